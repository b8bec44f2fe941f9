#pragma once

// One way for every form to build its controls, with what a design gives each one:
// its name, caption, place in twips, maximum length, tooltip, alignment, state and font.
//
//     txtBillNo = make<TextBox>(this, "txtBillNo").at(840, 120, 1000, 315).maxLength(6).tip(u"Enter Bill #");
//     lblBillNo = make<Label>(this, "lblBillNo").caption(u"Bill #:").right().at(120, 180, 700, 285);
//
// The chain ends where a pointer to the control is wanted; get() says so where the
// type is not spelled out. A control built with arguments of its own (a drop-down list,
// a scroll bar) goes through named() instead.

#include "controls.h"
#include "form.h"

#include <QAnyStringView>

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

template <class C> class Make
{
public:
    /// Names a control (an empty name leaves it unnamed), to go on setting it up.
    Make(C *control, QAnyStringView name) : m_c(control)
    {
        if (!name.isEmpty())
            m_c->setObjectName(name.toString());
    }

    /// The caption of a label, button, check box, option button or frame.
    Make &caption(QAnyStringView text)
    {
        m_c->setCaption(text.toString());
        return *this;
    }
    /// Left, top, width and height in twips, inside the parent.
    Make &at(double left, double top, double width, double height)
    {
        place(m_c, left, top, width, height);
        return *this;
    }
    /// The longest text the box takes; 0 for no limit.
    Make &maxLength(int n)
    {
        m_c->setMaxLength(n);
        return *this;
    }
    /// The decimals a number box takes.
    Make &decimals(int n)
    {
        m_c->setDecimals(n);
        return *this;
    }
    Make &tip(QAnyStringView text)
    {
        m_c->setToolTip(text.toString());
        return *this;
    }
    Make &align(Qt::Alignment a)
    {
        m_c->setAlignment(a);
        return *this;
    }
    /// Right-aligned and centred on its height: a caption that ends at its box.
    Make &right() { return align(Qt::AlignRight | Qt::AlignVCenter); }
    Make &enabled(bool on)
    {
        m_c->setEnabled(on);
        return *this;
    }
    Make &disabled() { return enabled(false); }
    /// A box the user cannot type into.
    Make &locked(bool on = true)
    {
        m_c->setLocked(on);
        return *this;
    }
    /// A box the program fills and the collector only reads.
    Make &display()
    {
        m_c->setDisplayOnly();
        return *this;
    }
    Make &visible(bool on)
    {
        m_c->setVisible(on);
        return *this;
    }
    Make &hidden() { return visible(false); }
    /// The forms' face at another size or weight (the control's own font, as every font is).
    Make &font(double points, bool bold = false)
    {
        controls::setOwnFont(m_c, controls::formFont(points, bold));
        return *this;
    }
    Make &bold(bool on = true)
    {
        QFont f = m_c->font();
        f.setBold(on);
        controls::setOwnFont(m_c, f);
        return *this;
    }

    C *get() const { return m_c; }
    operator C *() const { return m_c; }
    C *operator->() const { return m_c; }

    /// A new control of the class inside parent.
    static C *create(QWidget *parent)
    {
        if constexpr (std::is_constructible_v<C, QWidget *>)
            return new C(parent);
        else
            return new C(QString(), parent);
    }

private:
    C *m_c;
};

/// Builds a control of the forms inside parent, named as its design names it.
template <class C> Make<C> make(QWidget *parent, QAnyStringView name)
{
    return Make<C>(Make<C>::create(parent), name);
}

/// Names a control built with arguments of its own and goes on setting it up.
template <class C> Make<C> named(C *control, QAnyStringView name)
{
    return Make<C>(control, name);
}

/// Raises a form's button-pressed flag for one handler and lowers it however the
/// handler ends, an error included: the field checks stay quiet while it runs.
class ButtonPressedGuard
{
public:
    explicit ButtonPressedGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~ButtonPressedGuard() { m_flag = false; }
    ButtonPressedGuard(const ButtonPressedGuard &) = delete;
    ButtonPressedGuard &operator=(const ButtonPressedGuard &) = delete;

private:
    bool &m_flag;
};

/// Lowers flags another step raised (a MouseDown, an earlier handler) however the
/// handler ends, an error included, without raising them itself.
class FlagsLoweredOnExit
{
public:
    FlagsLoweredOnExit(std::initializer_list<std::reference_wrapper<bool>> flags) : m_flags(flags) {}
    ~FlagsLoweredOnExit()
    {
        for (bool &f : m_flags)
            f = false;
    }
    FlagsLoweredOnExit(const FlagsLoweredOnExit &) = delete;
    FlagsLoweredOnExit &operator=(const FlagsLoweredOnExit &) = delete;

private:
    std::vector<std::reference_wrapper<bool>> m_flags;
};
