#pragma once

// The controls of the forms, over Qt widgets. Every event is a handler member the
// form sets (txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); }). Setting a
// value from code runs its Change or Click handler at once, nested in the caller;
// events from the user run through the owning form's error boundary.
//
// Every control has a font of its own, the forms' font unless a form sets another:
// nothing of a frame's or a form's font reaches the controls inside it.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "fontfaces.h"
#include "money.h"

#include <optional>

#include <functional>

class Form;

using Handler = std::function<void()>;
using KeyHandler = std::function<void(int &keyAscii)>;

namespace controls {
/// Runs a handler from a user event, inside the owning form's error boundary.
void fireFromUser(QWidget *control, const Handler &h);
/// Runs a handler caused by code: nested, errors pass to the caller.
void fireFromCode(QWidget *control, const Handler &h);
/// The form that holds a control.
Form *ownerForm(QWidget *control);
/// True for focus changes that are not the user leaving or entering a box
/// (another window or a popup took the focus).
bool isWindowFocusReason(Qt::FocusReason r);

/// The forms' font ("MS Sans Serif", drawn with core::FormsFace) at a size.
QFont formFont(double points = core::FormsPointSize, bool bold = false);
/// Gives a widget a font of its own: every attribute set, so nothing of its frame's
/// or form's font is inherited, as Qt otherwise does for what a font leaves unset.
void setOwnFont(QWidget *w, QFont font);
/// Once per program: "MS Sans Serif" asked by name draws with the forms' face, and
/// message boxes and menus use the forms' font instead of the desktop's. The first
/// control or form does it.
void installFonts();
} // namespace controls

/// Events every focusable control offers.
struct FocusEvents
{
    Handler GotFocus;
    Handler LostFocus;
    KeyHandler KeyPress;
};

/// A single-line text box.
class TextBox : public QLineEdit, public FocusEvents
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    QString Text() const { return text(); }
    /// Sets the text; runs Change when it differs.
    void setText(const QString &t);
    int MaxLength() const { return maxLength(); }
    /// 0 means no limit.
    void setMaxLength(int n) { QLineEdit::setMaxLength(n > 0 ? n : 32767); }
    bool Locked() const { return isReadOnly(); }
    /// A locked box takes no typing and is no tab stop (a click still reaches it); unlocked,
    /// it is a tab stop again.
    void setLocked(bool l);
    /// A box the program fills and the collector only reads: locked, its text in the
    /// normal colour on the button face, and never given the focus, as a disabled box.
    void setDisplayOnly();
    void setToolTipText(const QString &t) { setToolTip(t); }
    void setSelStart(int s) { setCursorPosition(s); }
    void setSelLength(int n) { setSelection(cursorPosition(), n); }
    /// Selects the whole text.
    void selectAllText() { selectAll(); }

    Handler Change;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool m_tabStopWhenUnlocked = false;
};

/// A text box for an amount: it hands over what was typed as money. It takes what the
/// collector types ("1500", "1,500.5", "$1,500.00") and is a text box in every other way.
class MoneyBox : public TextBox
{
    Q_OBJECT
public:
    explicit MoneyBox(QWidget *parent = nullptr) : TextBox(parent) {}
    /// The amount typed; nullopt when the text is no amount (empty text included).
    std::optional<core::Money> value() const { return core::Money::parse(text()); }
};

/// A text box for a rate or a count with a given number of decimals.
class NumberBox : public TextBox
{
    Q_OBJECT
public:
    explicit NumberBox(QWidget *parent = nullptr) : TextBox(parent) {}
    int decimals() const { return m_decimals; }
    void setDecimals(int n) { m_decimals = n; }
    /// The number typed; nullopt when the text is no number or has more decimals.
    std::optional<double> value() const { return core::parseNumber(text(), m_decimals); }

private:
    int m_decimals = 0;
};

/// A multi-line text box.
class TextArea : public QPlainTextEdit, public FocusEvents
{
    Q_OBJECT
public:
    explicit TextArea(QWidget *parent = nullptr);
    QString Text() const { return toPlainText(); }
    void setText(const QString &t);
    void setMaxLength(int n) { m_maxLength = n; }
    int MaxLength() const { return m_maxLength; }
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool l) { setReadOnly(l); }
    void setToolTipText(const QString &t) { setToolTip(t); }

    Handler Change;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    int m_maxLength = 0;
};

class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(const QString &caption = QString(), QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    /// Sets the caption; runs Change when it differs.
    void setCaption(const QString &c);
    void setBorderStyle(bool single);
    /// Sizes the label to its caption.
    void setAutoSize(bool on);
    Handler Change;
    Handler Click;

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    bool m_autoSize = false;
};

/// A button: a mouse press runs MouseDown before the box being left loses the focus.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(const QString &caption = QString(), QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    void setCaption(const QString &c) { setText(c); }
    void setToolTipText(const QString &t) { setToolTip(t); }
    /// Enter or an access key: Click alone, no MouseDown.
    void pressFromKeyboard();

    Handler MouseDown;
    Handler Click;
    Handler GotFocus;
    Handler LostFocus;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

/// A check box: 0 unticked, 1 ticked, 2 grayed. A caption longer than the box is wide
/// wraps at word breaks within its height, as the original's did; a click anywhere on
/// the box ticks it.
class CheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CheckBox(const QString &caption = QString(), QWidget *parent = nullptr);
    int Value() const;
    /// Sets the value; runs Click when it changes.
    void setValue(int v);
    QString Caption() const { return text(); }
    void setCaption(const QString &c) { setText(c); }
    void setToolTipText(const QString &t) { setToolTip(t); }

    Handler Click;
    Handler MouseDown;
    Handler GotFocus;
    Handler LostFocus;
    KeyHandler KeyPress;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool hitButton(const QPoint &pos) const override;
};

/// An option button; the buttons of one parent are a group. Its caption wraps as a
/// check box's does.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit OptionButton(const QString &caption = QString(), QWidget *parent = nullptr);
    bool Value() const { return isChecked(); }
    /// Setting true runs Click.
    void setValue(bool v);
    QString Caption() const { return text(); }
    void setCaption(const QString &c) { setText(c); }

    Handler Click;
    Handler MouseDown;
    Handler GotFocus;
    Handler LostFocus;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool hitButton(const QPoint &pos) const override;
};

/// A combo box with a text part (or a plain drop-down list).
class ComboBox : public QComboBox, public FocusEvents
{
    Q_OBJECT
public:
    enum class Style { DropDownCombo, DropDownList };
    explicit ComboBox(QWidget *parent = nullptr, Style style = Style::DropDownCombo);

    QString Text() const { return currentText(); }
    /// Sets the text part; runs Change when it differs.
    void setText(const QString &t);
    void AddItem(const QString &item) { addItem(item); }
    void RemoveItem(int index) { removeItem(index); }
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    /// The selected entry, -1 for none.
    int ListIndex() const;
    /// Selects an entry; runs Click.
    void setListIndex(int index);
    /// Locked against typing; the list can still be dropped down.
    bool Locked() const { return m_locked; }
    void setLocked(bool l);
    /// Shows a text the program sets and nothing else: locked, its list never dropped
    /// down, its text in the normal colour on the button face, never given the focus.
    void setDisplayOnly();
    void setToolTipText(const QString &t) { setToolTip(t); }
    void setMaxLength(int n);
    /// The text part's maximum length; 0 for none (or a plain drop-down list).
    int MaxLength() const;

    Handler Change;
    Handler Click;
    Handler DropDown;

    void showPopup() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    bool handleKey(QKeyEvent *e);
    bool m_locked = false;
    bool m_displayOnly = false;
    bool m_inFocus = false;
};

/// A frame: its font is its caption's alone.
class Frame : public QGroupBox
{
    Q_OBJECT
public:
    explicit Frame(const QString &caption = QString(), QWidget *parent = nullptr);
    QString Caption() const { return title(); }
    void setCaption(const QString &c) { setTitle(c); }
};

class Image : public QLabel
{
    Q_OBJECT
public:
    explicit Image(QWidget *parent = nullptr);
    void setPicture(const QPixmap &p) { setPixmap(p); }
    void setStretch(bool s) { setScaledContents(s); }
    void setBorderStyle(bool single);
    Handler Click;

protected:
    void mousePressEvent(QMouseEvent *e) override;
};

/// A plain picture box: a container with a background.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    void setBorderStyle(bool single);
    void setBackColor(const QColor &c);
    Handler Click;
    Handler Resize;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_border = false;
};

/// A line between two points of its parent, in twips.
class Line : public QWidget
{
    Q_OBJECT
public:
    explicit Line(QWidget *parent = nullptr);
    void setPoints(double x1, double y1, double x2, double y2);
    void setBorderWidth(int w)
    {
        m_width = w;
        update();
    }
    void setBorderColor(const QColor &c)
    {
        m_color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    int m_width = 1;
    QColor m_color = Qt::black;
};

class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation o, QWidget *parent = nullptr);
    int Value() const { return value(); }
    /// Sets the value; runs Change when it changes.
    void setValue(int v);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void setMin(int v) { setMinimum(v); }
    void setMax(int v) { setMaximum(v); }
    int SmallChange() const { return singleStep(); }
    int LargeChange() const { return pageStep(); }
    void setSmallChange(int v) { setSingleStep(v); }
    void setLargeChange(int v) { setPageStep(v); }

    Handler Change;
    Handler Scroll;

private:
    bool m_fromCode = false;
};

/// Controls sharing one name, told apart by index (txtSpecFace(1) .. (3)).
template <class C> class ControlArray
{
public:
    void add(int index, C *c) { m_items.insert(index, c); }
    C *operator()(int index) const { return m_items.value(index); }
    QList<int> indexes() const { return m_items.keys(); }
    int count() const { return int(m_items.size()); }

private:
    QMap<int, C *> m_items;
};
