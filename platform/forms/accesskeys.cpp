#include "accesskeys.h"

#include "controls.h"
#include "form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

namespace accesskeys {

namespace {

/// The letter of Alt with a letter or a digit; a null character for any other key.
QChar altLetter(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::AltModifier && mods != (Qt::AltModifier | Qt::ShiftModifier))
        return {};
    const int key = e->key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return QChar(key);
    return {};
}

/// The window a key belongs to: the form holding the widget it was sent to, or the
/// active child window when it went to the main window itself. None while a menu is
/// open or the key went to the menu bar, and none for a form that is not the active one.
Form *formOf(QObject *receiver)
{
    auto *w = qobject_cast<QWidget *>(receiver);
    if (!w || QApplication::activePopupWidget() || qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w))
        return nullptr;
    Form *f = controls::ownerForm(w);
    if (!f) {
        QMdiArea *area = Form::documentArea();
        if (!area || w->window() != area->window())
            return nullptr;
        f = Form::activeForm();
    }
    if (!f || !f->isLoaded())
        return nullptr;
    if (f->isTopLevelForm())
        return f->isActiveWindow() ? f : nullptr;
    return Form::activeForm() == f ? f : nullptr;
}

bool canTakeFocus(const QWidget *w, const Form *form)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form);
}

/// The controls of a form in its tab order.
QList<QWidget *> tabOrder(Form *form)
{
    QList<QWidget *> out;
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (form->isAncestorOf(w))
            out << w;
    return out;
}

/// Where a target's access key sends the focus: the control itself, or for a frame the
/// first control inside it that takes the focus.
QWidget *focusTarget(QWidget *target, Form *form, const QList<QWidget *> &order)
{
    if (!qobject_cast<QGroupBox *>(target))
        return canTakeFocus(target, form) ? target : nullptr;
    for (QWidget *w : order)
        if (target->isAncestorOf(w) && canTakeFocus(w, form))
            return w;
    return nullptr;
}

/// The form's enabled, visible controls whose access key is the letter, in tab order.
QList<QWidget *> targetsOf(Form *form, QChar letter)
{
    QList<QWidget *> out;
    for (QWidget *w : tabOrder(form))
        if (w->isEnabled() && w->isVisibleTo(form) && accessKey(captionOf(w)) == letter)
            out << w;
    return out;
}

/// Presses the one control that carries the key: a button clicks (a command button as
/// from the keyboard, with no mouse-down), a tick box or option button takes the focus
/// and is clicked, a frame gives the focus to its first control.
void press(QWidget *target, Form *form)
{
    if (auto *button = qobject_cast<CommandButton *>(target)) {
        button->pressFromKeyboard();
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(target)) {
        if (canTakeFocus(button, form))
            button->setFocus(Qt::ShortcutFocusReason);
        if (button->isEnabled() && button->isVisible())
            button->click();
        return;
    }
    if (QWidget *w = focusTarget(target, form, tabOrder(form)))
        w->setFocus(Qt::ShortcutFocusReason);
}

/// Several controls share the key: the focus goes to the next of them after the one
/// that has it, in tab order, and nothing is pressed.
void moveAmong(const QList<QWidget *> &targets, Form *form)
{
    const QList<QWidget *> order = tabOrder(form);
    QList<QWidget *> stops;
    for (QWidget *t : targets)
        if (QWidget *w = focusTarget(t, form, order); w && !stops.contains(w))
            stops << w;
    if (stops.isEmpty())
        return;
    QWidget *focus = QApplication::focusWidget();
    const qsizetype here = focus ? order.indexOf(focus) : -1;
    QWidget *next = stops.first();
    for (QWidget *w : stops)
        if (order.indexOf(w) > here) {
            next = w;
            break;
        }
    next->setFocus(Qt::ShortcutFocusReason);
}

class Filter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *receiver, QEvent *e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(e);
        const QChar letter = altLetter(key);
        if (letter.isNull())
            return false;
        Form *form = formOf(receiver);
        if (!form)
            return false;
        const QList<QWidget *> targets = targetsOf(form, letter);
        if (e->type() == QEvent::ShortcutOverride) {
            // Taken here, the key skips the shortcuts (the menu bar's among them) and
            // comes back as a key press.
            if (targets.isEmpty())
                return false;
            e->accept();
            return true;
        }
        // The key press: the window's own key, or a key that neither the window nor the
        // menu bar has, which types nothing.
        if (targets.size() == 1)
            press(targets.first(), form);
        else if (!targets.isEmpty())
            moveAmong(targets, form);
        return true;
    }
};

} // namespace

void install()
{
    static const bool installed = [] {
        qApp->installEventFilter(new Filter(qApp));
        return true;
    }();
    (void)installed;
}

QChar accessKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return {};
}

QString captionOf(const QWidget *control)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(control))
        return b->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(control))
        return g->title();
    return {};
}

} // namespace accesskeys
