/*
 * Turns Qt widget events into the named handlers that forms attach to their controls (Change,
 * Click, GotFocus, LostFocus, KeyPress and the like). A handler goes through fireFromUser() or
 * fireFromCode(), which look up the enclosing form and let it run the handler, told whether the
 * user or the program caused it. Setters silence Qt's own signals while they change a value and
 * then fire from code, so one change is not reported twice. Focus events pass a common filter that
 * drops window switches and popups, and key presses pass keyPress(), which lets a handler swallow
 * or replace the character before the Qt base class sees it.
 */
#include "controls.h"

#include "form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSet>
#include <QStyleOption>
#include <QStylePainter>

namespace controls {

// Starts at the control itself and climbs the parents, so the nearest form wins when forms are
// nested. With no form above it the result is null, and the two functions below then call the
// handler directly.
Form *ownerForm(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget())
        if (auto *f = qobject_cast<Form *>(w))
            return f;
    return nullptr;
}

// The true passed to runHandler() marks a user's action; fireFromCode() passes false for a change
// made by the program. An unset handler is skipped before the form is looked for.
void fireFromUser(QWidget *control, const Handler &h)
{
    if (!h)
        return;
    if (Form *f = ownerForm(control))
        f->runHandler(h, true);
    else
        h();
}

void fireFromCode(QWidget *control, const Handler &h)
{
    if (!h)
        return;
    if (Form *f = ownerForm(control))
        f->runHandler(h, false);
    else
        h();
}

// Activating another window, or opening a menu or a drop-down list, moves Qt's focus although the
// user has not left the box. Both directions are filtered by this test, so coming back does not
// fire GotFocus again either.
bool isWindowFocusReason(Qt::FocusReason r)
{
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

namespace {

QFont faceFont(double points, bool bold)
{
    QFont f(core::FormsFace.toString());
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    f.setStyleHint(QFont::SansSerif);
    // Light hinting keeps the widths the same whatever hinting the desktop asks for.
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

} // namespace

void installFonts()
{
    // The static initialiser runs on the first call alone, so this can be called before each font
    // is made at no cost. It needs the QApplication to exist, as it sets the application font.
    static const bool installed = [] {
        // A font asked for by the first name resolves to the second where the first is not
        // installed.
        QFont::insertSubstitution(core::FormsFontName.toString(), core::FormsFace.toString());
        QApplication::setFont(faceFont(core::FormsPointSize, false));
        return true;
    }();
    (void)installed;
}

QFont formFont(double points, bool bold)
{
    installFonts();
    return faceFont(points, bold);
}

void setOwnFont(QWidget *w, QFont font)
{
    installFonts();
    // Marks each font property as set on this widget. Qt otherwise fills the unmarked ones from
    // the parent, and a bold frame would turn the boxes inside it bold.
    font.setResolveMask(QFont::AllPropertiesResolved);
    w->setFont(font);
}

} // namespace controls

using controls::fireFromCode;
using controls::fireFromUser;
using controls::formFont;
using controls::isWindowFocusReason;
using controls::setOwnFont;

namespace {

// Runs a KeyPress handler on a key event; returns false when the key was swallowed.
// The handler may also change the key: the changed character replaces it.
bool keyPress(QWidget *w, const KeyHandler &handler, QKeyEvent *e, QKeyEvent *&replacement)
{
    // A replacement event belongs to the caller, which hands it to the base class or reads its
    // text and then deletes it.
    replacement = nullptr;
    if (!handler)
        return true;
    const QString t = e->text();
    int key = 0;
    // These keys are given fixed codes because their event text is a control character or empty,
    // which the printable test below would reject.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        key = 13;
    else if (e->key() == Qt::Key_Backspace)
        key = 8;
    else if (e->key() == Qt::Key_Escape)
        key = 27;
    else if (t.size() == 1 && t.at(0).isPrint())
        key = t.at(0).unicode();
    // Arrows, function keys and combinations such as Ctrl+C carry no printable character; they go
    // on to the control without the handler hearing of them.
    if (key == 0)
        return true;
    int changed = key;
    fireFromUser(w, [&] { handler(changed); });
    if (changed == 0)
        return false;
    // A handler that turns 97 ("a") into 65 ("A") gets a new event with the text "A". The key code
    // can be 0 because the text is what gets inserted. A change to a code from 1 to 31 makes no
    // replacement, and the key first pressed goes through.
    if (changed != key && changed >= 32)
        replacement = new QKeyEvent(QEvent::KeyPress, 0, e->modifiers(), QString(QChar(changed)));
    return true;
}

// The controls whose LostFocus is running now, shared by all kinds of control. The pointers serve
// as keys and are not followed.
QSet<const QWidget *> &losingFocus()
{
    static QSet<const QWidget *> controls;
    return controls;
}

// Runs LostFocus when the user left the control. Not when another window or a popup
// took the focus (a window of the document area opened or brought forward takes it with
// a reason of its own: the box that gets it is outside the control's form); not when the
// control was disabled (the original kept the focus on a
// disabled control: nobody left it, and a lookup that closes its own box would run
// itself again); not while the control's own LostFocus runs (a handler that moves
// the focus away from its own box does not re-enter itself).
void fireLostFocus(QWidget *w, Qt::FocusReason reason, const Handler &h)
{
    if (!h || isWindowFocusReason(reason) || !w->isEnabled() || losingFocus().contains(w))
        return;
    // A window being unloaded takes its focus with it: no box of it is being left.
    const Form *f = controls::ownerForm(w);
    if (f && !f->isLoaded())
        return;
    // Qt names the widget that takes the focus before the one losing it hears of it: none
    // when the window's focus is cleared as another window of the area is activated.
    if (QWidget *next = QApplication::focusWidget(); next != w && (!next || controls::ownerForm(next) != f))
        return;
    // The mark must be set before the handler runs, since the handler may move the focus and bring
    // this function back for the same control. Done takes it off again even when the handler
    // throws.
    losingFocus().insert(w);
    struct Done
    {
        const QWidget *w;
        ~Done() { losingFocus().remove(w); }
    } done{w};
    fireFromUser(w, h);
}

// Paints a check box or an option button with its caption wrapped at word breaks
// inside the contents rectangle, as the original's were; the indicator as the style draws it.
void paintWrapped(QAbstractButton *b, const QStyleOptionButton &opt, bool radio)
{
    QStylePainter p(b);
    QStyle *style = b->style();
    const QString caption = opt.text;
    QStyleOptionButton indicator = opt;
    // The indicator gets a copy of the option because its rectangle is narrowed here, while the
    // contents below must still be measured from the whole widget's.
    indicator.rect =
        style->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, b);
    p.drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, indicator);
    const QRect contents =
        style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    style->drawItemText(&p, contents, flags, opt.palette, b->isEnabled(), caption, QPalette::WindowText);
    if ((opt.state & QStyle::State_HasFocus) && !caption.isEmpty()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(b);
        // The focus frame follows the wrapped caption rather than the whole contents area, 2
        // pixels wider at each side and 1 higher, and is clipped to the widget.
        focus.rect = b->fontMetrics().boundingRect(contents, flags, caption).adjusted(-2, -1, 2, 1) & b->rect();
        focus.backgroundColor = opt.palette.color(QPalette::Window);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

/// Paints a button whose caption is too wide for one line with the caption wrapped at
/// its word breaks and centred, as the original's buttons did; Qt's buttons never wrap.
class WrappedButtonCaption : public QObject
{
public:
    // The button is this object's parent, so the filter is destroyed with it and needs no other
    // owner.
    explicit WrappedButtonCaption(QPushButton *b) : QObject(b) { b->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *b = qobject_cast<QPushButton *>(watched);
        if (!b || e->type() != QEvent::Paint)
            return false;
        // The option is filled by hand because a button's own initStyleOption() is protected and
        // cannot be called from a filter.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.features = QStyleOptionButton::None;
        if (b->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (b->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        if (b->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (b->isDown())
            opt.state |= QStyle::State_Sunken;
        else if (!b->isFlat())
            opt.state |= QStyle::State_Raised;
        if (b->isChecked())
            opt.state |= QStyle::State_On;
        opt.text = b->text();
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        // Measured without the wrap flag, so this is the caption's width on one line: 110 pixels
        // in a contents area of 80 goes on to the wrapped painting, 70 is left to Qt.
        if (b->fontMetrics().boundingRect(contents, flags, opt.text).width() <= contents.width())
            return false; // one line: Qt paints it
        QStylePainter p(b);
        // With its text cleared the style draws only the button's face; the caption then goes over
        // it in a separate call that can wrap.
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        p.drawItemText(contents, flags | Qt::TextWordWrap, b->palette(), b->isEnabled(), b->text(),
                       QPalette::ButtonText);
        // Returning true keeps the paint event from the button, which would otherwise draw its
        // one-line caption over this.
        return true;
    }
};

} // namespace

// --- TextBox ---------------------------------------------------------------------

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    setOwnFont(this, formFont());
    // Qt emits textEdited for typing and pasting but not for setText(), so this path reports the
    // user's edits and TextBox::setText() reports the program's.
    connect(this, &QLineEdit::textEdited, this, [this] { fireFromUser(this, Change); });
}

// Setting the text already shown does nothing, so handlers that write to each other's boxes settle
// once the texts agree.
void TextBox::setText(const QString &t)
{
    if (t == text())
        return;
    const bool blocked = blockSignals(true);
    QLineEdit::setText(t);
    // Puts back the earlier state rather than false, so a caller that had blocked the signals
    // itself still has them blocked.
    blockSignals(blocked);
    fireFromCode(this, Change);
}

namespace {

/// The button face behind a box's text, in every state.
void greyBase(QWidget *w)
{
    QPalette p = w->palette();
    // Setting a role without naming a colour group writes it for the active, inactive and disabled
    // groups alike.
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    w->setPalette(p);
}

} // namespace

// A locked box leaves the Tab order but can still be clicked, for selecting and copying.
// m_tabStopWhenUnlocked records that the Tab stop was taken away here, so unlocking gives it back
// only to a box that had one.
void TextBox::setLocked(bool l)
{
    setReadOnly(l);
    if (l && focusPolicy() == Qt::StrongFocus) {
        setFocusPolicy(Qt::ClickFocus);
        m_tabStopWhenUnlocked = true;
    } else if (!l && m_tabStopWhenUnlocked) {
        setFocusPolicy(Qt::StrongFocus);
        m_tabStopWhenUnlocked = false;
    }
}

void TextBox::setDisplayOnly()
{
    // Forgets the Tab stop, or a later setLocked(false) would make the box focusable again.
    m_tabStopWhenUnlocked = false;
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    greyBase(this);
}

void TextBox::keyPressEvent(QKeyEvent *e)
{
    QKeyEvent *replacement = nullptr;
    // A swallowed key ends here and never reaches the line edit.
    if (!keyPress(this, KeyPress, e, replacement))
        return;
    if (replacement) {
        QLineEdit::keyPressEvent(replacement);
        delete replacement;
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TextBox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (!isWindowFocusReason(e->reason()))
        fireFromUser(this, GotFocus);
}

void TextBox::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    fireLostFocus(this, e->reason(), LostFocus);
}

// --- TextArea --------------------------------------------------------------------

TextArea::TextArea(QWidget *parent) : QPlainTextEdit(parent)
{
    setOwnFont(this, formFont());
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit has no length limit of its own, so the text is cut after the edit: with a
        // limit of 10, a paste that makes 14 characters keeps the first 10. Signals are blocked
        // because setPlainText() would emit textChanged and enter this function again. The cursor
        // goes to the end because resetting the text moves it to the start.
        if (m_maxLength > 0 && toPlainText().size() > m_maxLength) {
            const bool blocked = blockSignals(true);
            setPlainText(toPlainText().left(m_maxLength));
            moveCursor(QTextCursor::End);
            blockSignals(blocked);
        }
        fireFromUser(this, Change);
    });
}

void TextArea::setText(const QString &t)
{
    if (t == toPlainText())
        return;
    // Unlike a line edit's textEdited, textChanged also answers the program's changes; unblocked,
    // it would report this one as the user's before the line below reports it as code's.
    const bool blocked = blockSignals(true);
    setPlainText(m_maxLength > 0 ? t.left(m_maxLength) : t);
    blockSignals(blocked);
    fireFromCode(this, Change);
}

void TextArea::keyPressEvent(QKeyEvent *e)
{
    QKeyEvent *replacement = nullptr;
    if (!keyPress(this, KeyPress, e, replacement))
        return;
    if (replacement) {
        QPlainTextEdit::keyPressEvent(replacement);
        delete replacement;
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextArea::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (!isWindowFocusReason(e->reason()))
        fireFromUser(this, GotFocus);
}

void TextArea::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    fireLostFocus(this, e->reason(), LostFocus);
}

// --- Label -----------------------------------------------------------------------

Label::Label(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setOwnFont(this, formFont());
}

void Label::setCaption(const QString &c)
{
    if (c == text())
        return;
    setText(c);
    // The label is resized before Change fires, so a handler that reads its size gets the new one.
    if (m_autoSize)
        adjustSize();
    fireFromCode(this, Change);
}

void Label::setBorderStyle(bool single)
{
    setFrameStyle(single ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

void Label::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on)
        adjustSize();
}

void Label::mousePressEvent(QMouseEvent *e)
{
    // A label's Click comes on the press, with any mouse button, not on the release.
    QLabel::mousePressEvent(e);
    fireFromUser(this, Click);
}

// --- CommandButton ---------------------------------------------------------------

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setOwnFont(this, formFont());
    new WrappedButtonCaption(this);
    // The click gives no focus by itself: the press handler takes it after MouseDown.
    setFocusPolicy(Qt::TabFocus);
    // Inside a dialog Qt would otherwise let Enter in another control press this button.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { fireFromUser(this, Click); });
}

void CommandButton::pressFromKeyboard()
{
    // Calls Click directly: there is no MouseDown, no pressed look and no clicked signal on this
    // path.
    fireFromUser(this, Click);
}

void CommandButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        // MouseDown has to come before the focus moves. setFocus() makes the box being left run
        // its LostFocus, and a flag raised in MouseDown is then already up for that handler to
        // see. Click follows last, when the button is released.
        fireFromUser(this, MouseDown);
        setFocus(Qt::MouseFocusReason);
    }
    QPushButton::mousePressEvent(e);
}

void CommandButton::keyPressEvent(QKeyEvent *e)
{
    // A push button that is neither default nor auto-default answers only Space in Qt, so Enter is
    // handled here.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        pressFromKeyboard();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void CommandButton::focusInEvent(QFocusEvent *e)
{
    QPushButton::focusInEvent(e);
    if (!isWindowFocusReason(e->reason()))
        fireFromUser(this, GotFocus);
}

void CommandButton::focusOutEvent(QFocusEvent *e)
{
    QPushButton::focusOutEvent(e);
    fireLostFocus(this, e->reason(), LostFocus);
}

// --- CheckBox --------------------------------------------------------------------

CheckBox::CheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    // A tick box painted in a colour shows the window's colour role, as a label does (a
    // button's own role is the button face).
    setBackgroundRole(QPalette::Window);
    setOwnFont(this, formFont());
    // As a button: the click gives no focus by itself, the press takes it after MouseDown.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QCheckBox::clicked, this, [this] {
        // Qt steps a three-state box from unchecked to partial to checked. A click that lands on
        // partial is moved on to checked, so the user's clicks only switch between on and off and
        // the partial state comes from setValue() alone. setCheckState() emits no clicked, so this
        // does not repeat.
        if (checkState() == Qt::PartiallyChecked)
            setCheckState(Qt::Checked);
        fireFromUser(this, Click);
    });
}

// The numbers are mapped by name because Qt's differ: its partial state is 1 and its checked state
// 2, so a cast would swap them.
int CheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    return 0;
}

void CheckBox::setValue(int v)
{
    if (v == Value())
        return;
    const Qt::CheckState s = v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    if (s == Qt::PartiallyChecked)
        setTristate(true);
    const bool blocked = blockSignals(true);
    setCheckState(s);
    blockSignals(blocked);
    // A value changed by the program fires Click, as there is no separate Change for a tick box.
    fireFromCode(this, Click);
}

void CheckBox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        // The same order as a command button's: MouseDown, then the LostFocus of the box being
        // left, then Click on release.
        fireFromUser(this, MouseDown);
        setFocus(Qt::MouseFocusReason);
    }
    QCheckBox::mousePressEvent(e);
}

void CheckBox::focusInEvent(QFocusEvent *e)
{
    QCheckBox::focusInEvent(e);
    if (!isWindowFocusReason(e->reason()))
        fireFromUser(this, GotFocus);
}

void CheckBox::focusOutEvent(QFocusEvent *e)
{
    QCheckBox::focusOutEvent(e);
    fireLostFocus(this, e->reason(), LostFocus);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    paintWrapped(this, opt, false);
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    // The whole rectangle takes the click, since a wrapped caption can lie outside the area the
    // style counts for a single line.
    return rect().contains(pos);
}

// --- OptionButton ----------------------------------------------------------------

OptionButton::OptionButton(const QString &caption, QWidget *parent) : QRadioButton(caption, parent)
{
    setBackgroundRole(QPalette::Window); // as a tick box

    setOwnFont(this, formFont());
    // As a button: the click gives no focus by itself, the press takes it after MouseDown.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QRadioButton::clicked, this, [this] { fireFromUser(this, Click); });
}

void OptionButton::setValue(bool v)
{
    const bool was = isChecked();
    const bool blocked = blockSignals(true);
    setChecked(v);
    blockSignals(blocked);
    // Only the step from off to on fires Click. Switching a button off is silent, as is the
    // switching off of its neighbours when this one goes on, because they listen to clicked and
    // not to toggled.
    if (v && !was)
        fireFromCode(this, Click);
}

void OptionButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        fireFromUser(this, MouseDown);
        setFocus(Qt::MouseFocusReason);
    }
    QRadioButton::mousePressEvent(e);
}

void OptionButton::focusInEvent(QFocusEvent *e)
{
    QRadioButton::focusInEvent(e);
    if (!isWindowFocusReason(e->reason()))
        fireFromUser(this, GotFocus);
}

void OptionButton::focusOutEvent(QFocusEvent *e)
{
    QRadioButton::focusOutEvent(e);
    fireLostFocus(this, e->reason(), LostFocus);
}

void OptionButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    paintWrapped(this, opt, true);
}

bool OptionButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

// --- ComboBox --------------------------------------------------------------------

namespace {

/// The desktop's style with a combo box's drop-down button as narrow as the original
/// platform's (16 pixels): the desktop's own is wider and leaves a box of the forms' sizes
/// too little room for its text ("MD" in a state box of 615 twips).
class NarrowArrowStyle : public QProxyStyle
{
public:
    static constexpr int Arrow = 16;

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *w) const override
    {
        if (cc != CC_ComboBox || (sc != SC_ComboBoxArrow && sc != SC_ComboBoxEditField))
            return QProxyStyle::subControlRect(cc, opt, sc, w);
        const QRect wide = QProxyStyle::subControlRect(cc, opt, SC_ComboBoxArrow, w);
        const QRect field = QProxyStyle::subControlRect(cc, opt, SC_ComboBoxEditField, w);
        // Whatever the arrow has beyond 16 pixels goes to the text: an arrow of 24 gives a spare
        // of 8, so the arrow starts 8 further right and the field grows by 8. An arrow of 16 or
        // less gives 0 and both stay as they are.
        const int spare = std::max(0, wide.width() - Arrow);
        if (sc == SC_ComboBoxArrow)
            return visualRect(opt->direction, opt->rect,
                              QRect(wide.x() + spare, wide.y(), wide.width() - spare, wide.height()));
        return visualRect(opt->direction, opt->rect,
                          QRect(field.x(), field.y(), field.width() + spare, field.height()));
    }
};

QStyle *narrowArrowStyle()
{
    // One for every combo box, kept for the program's life.
    static QPointer<QStyle> style;
    // QWidget::setStyle() takes no ownership, so a combo box that is destroyed leaves the shared
    // style alive for the others. Should the style itself be deleted, the QPointer turns null and
    // a new one is made.
    if (!style)
        style = new NarrowArrowStyle;
    return style;
}

} // namespace

ComboBox::ComboBox(QWidget *parent, Style style) : QComboBox(parent)
{
    setOwnFont(this, formFont());
    setStyle(narrowArrowStyle());
    // Only an editable box has a line edit. The tests of lineEdit() below tell the two kinds
    // apart: with one, keys and focus arrive through eventFilter(); without one, at the combo box
    // itself.
    setEditable(style == Style::DropDownCombo);
    // Keeps Enter from adding the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit *le = lineEdit()) {
        le->installEventFilter(this);
        connect(le, &QLineEdit::textEdited, this, [this] { fireFromUser(this, Change); });
    }
    // Qt emits activated only for the user's choice, and also when the entry already shown is
    // chosen again.
    connect(this, &QComboBox::activated, this, [this](int) { fireFromUser(this, Click); });
}

void ComboBox::setText(const QString &t)
{
    if (t == currentText())
        return;
    const bool blocked = blockSignals(true);
    if (isEditable()) {
        setEditText(t);
    } else {
        // A text not in the list gives -1, which leaves nothing selected.
        setCurrentIndex(findText(t));
    }
    blockSignals(blocked);
    fireFromCode(this, Change);
}

// Emptying the list fires neither Change nor Click.
void ComboBox::Clear()
{
    const bool blocked = blockSignals(true);
    clear();
    blockSignals(blocked);
}

int ComboBox::ListIndex() const
{
    // Typing does not move Qt's index: with "MD" chosen at 0 and then edited to "MX", it stays 0
    // and this returns -1.
    const int i = currentIndex();
    if (i < 0)
        return -1;
    // An edited text that is not the entry's own means no entry is selected.
    return isEditable() && currentText() != itemText(i) ? -1 : i;
}

// Fires Click even when the index is the one already set, unlike setText(), which stops at an
// equal text. An index below 0 also empties the text part.
void ComboBox::setListIndex(int index)
{
    const bool blocked = blockSignals(true);
    setCurrentIndex(index);
    if (isEditable())
        setEditText(index >= 0 ? itemText(index) : QString());
    blockSignals(blocked);
    fireFromCode(this, Click);
}

void ComboBox::setLocked(bool l)
{
    // Remembered beside the line edit's read-only state because handleKey() inserts text by a call
    // that read-only does not stop.
    m_locked = l;
    if (QLineEdit *le = lineEdit())
        le->setReadOnly(l);
}

void ComboBox::setDisplayOnly()
{
    m_displayOnly = true;
    setLocked(true);
    setFocusPolicy(Qt::NoFocus);
    if (QLineEdit *le = lineEdit())
        le->setFocusPolicy(Qt::NoFocus);
    greyBase(this);
}

void ComboBox::setMaxLength(int n)
{
    // 32767 is a line edit's own default limit and stands for none: 0 is stored as 32767 and
    // MaxLength() gives it back as 0. A box without a line edit ignores the call and reports 0.
    if (QLineEdit *le = lineEdit())
        le->setMaxLength(n > 0 ? n : 32767);
}

int ComboBox::MaxLength() const
{
    const QLineEdit *le = lineEdit();
    return le && le->maxLength() < 32767 ? le->maxLength() : 0;
}

void ComboBox::showPopup()
{
    if (m_displayOnly)
        return;
    // DropDown runs before the list opens, so a handler can still fill it.
    fireFromUser(this, DropDown);
    QComboBox::showPopup();
}

// True means the key is dealt with and must go no further, either swallowed or already inserted as
// its replacement.
bool ComboBox::handleKey(QKeyEvent *e)
{
    QKeyEvent *replacement = nullptr;
    const bool pass = keyPress(this, KeyPress, e, replacement);
    if (replacement) {
        // insert() writes at the cursor, over any selection, and works on a read-only line edit
        // too, hence the test of m_locked.
        if (!m_locked && lineEdit())
            lineEdit()->insert(replacement->text());
        delete replacement;
        return true;
    }
    return !pass;
}

bool ComboBox::eventFilter(QObject *o, QEvent *e)
{
    if (o == lineEdit()) {
        if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(e)))
            return true;
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            auto *fe = static_cast<QFocusEvent *>(e);
            if (!isWindowFocusReason(fe->reason())) {
                const bool in = e->type() == QEvent::FocusIn;
                // m_inFocus pairs the events: a GotFocus is not repeated until a focus loss has
                // been seen. Opening the list does not count as one, because its popup reason was
                // filtered out above.
                if (in != m_inFocus) {
                    m_inFocus = in;
                    if (in)
                        fireFromUser(this, GotFocus);
                    else
                        fireLostFocus(this, fe->reason(), LostFocus);
                }
            }
        }
    }
    return QComboBox::eventFilter(o, e);
}

void ComboBox::keyPressEvent(QKeyEvent *e)
{
    // With a line edit the filter has already run KeyPress for this key; running it here too would
    // call the handler twice.
    if (!lineEdit() && handleKey(e))
        return;
    QComboBox::keyPressEvent(e);
}

void ComboBox::wheelEvent(QWheelEvent *e)
{
    // The wheel would choose another entry.
    if (m_displayOnly) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void ComboBox::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    // An editable box reports its focus from eventFilter(), so this and focusOutEvent() act only
    // for a box without a line edit.
    if (!lineEdit() && !isWindowFocusReason(e->reason()) && !m_inFocus) {
        m_inFocus = true;
        fireFromUser(this, GotFocus);
    }
}

void ComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (!lineEdit() && !isWindowFocusReason(e->reason()) && m_inFocus) {
        m_inFocus = false;
        fireLostFocus(this, e->reason(), LostFocus);
    }
}

// --- Frame, Image, PictureBox, Line --------------------------------------------------

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    setOwnFont(this, formFont());
}

Image::Image(QWidget *parent) : QLabel(parent) {}

void Image::setBorderStyle(bool single)
{
    setFrameStyle(single ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

void Image::mousePressEvent(QMouseEvent *e)
{
    QLabel::mousePressEvent(e);
    fireFromUser(this, Click);
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setOwnFont(this, formFont());
    // A plain child widget paints no background of its own; without this the colour given to
    // setBackColor() would not show.
    setAutoFillBackground(true);
}

void PictureBox::setBorderStyle(bool single)
{
    m_border = single;
    update();
}

void PictureBox::setBackColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void PictureBox::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    fireFromUser(this, Click);
}

void PictureBox::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Fires for a resize by the program as well, and is still passed on as a user's action.
    fireFromUser(this, Resize);
}

void PictureBox::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    if (m_border) {
        QPainter p(this);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so a box
        // 100 wide is drawn as 99 to keep its right edge at pixel 99.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

Line::Line(QWidget *parent) : QWidget(parent)
{
    // Lets clicks through to whatever lies under the line's rectangle, which for a slanted line is
    // much larger than the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::setPoints(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    const int l = px(std::min(x1, x2)), t = px(std::min(y1, y2));
    // A vertical or horizontal line has no extent one way; the least size of 1 plus the pen's
    // width keeps the widget from being empty and leaves room for the stroke.
    setGeometry(l, t, std::max(1, px(std::abs(x2 - x1))) + m_width, std::max(1, px(std::abs(y2 - y1))) + m_width);
    update();
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(m_color, m_width));
    // The points are in the parent's coordinates. Taking off the corner that setPoints() gave the
    // widget turns them into its own, and the slope is kept whichever end was named first.
    const QPointF origin(px(std::min(m_x1, m_x2)), px(std::min(m_y1, m_y2)));
    p.drawLine(QPointF(px(m_x1), px(m_y1)) - origin, QPointF(px(m_x2), px(m_y2)) - origin);
}

// --- ScrollBar ---------------------------------------------------------------------

ScrollBar::ScrollBar(Qt::Orientation o, QWidget *parent) : QScrollBar(o, parent)
{
    connect(this, &QScrollBar::valueChanged, this, [this] {
        // While the slider is held down a move fires Scroll; arrows, page clicks and keys fire
        // Change.
        if (!m_fromCode)
            fireFromUser(this, isSliderDown() ? Scroll : Change);
    });
}

void ScrollBar::setValue(int v)
{
    const int before = value();
    // A flag is used instead of blocked signals, so others connected to valueChanged still hear of
    // the change.
    m_fromCode = true;
    QScrollBar::setValue(v);
    m_fromCode = false;
    // Compared after setting because Qt clamps to the range: at 10 in a range of 0 to 10, setting
    // 15 changes nothing and fires nothing.
    if (value() != before)
        fireFromCode(this, Change);
}
