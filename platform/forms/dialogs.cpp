#include "dialogs.h"

#include "form.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

/// How far a window's inside stands from its frame's top-left. Qt sometimes misses the
/// frame a window manager puts round a new window and reports none: a framed window then
/// takes the frame of its owner, or of another framed window of the program.
QPoint frameOffset(const QWidget *w)
{
    const auto offset = [](const QWidget *x) { return x->geometry().topLeft() - x->frameGeometry().topLeft(); };
    if (!offset(w).isNull() || (w->windowFlags() & Qt::FramelessWindowHint))
        return offset(w);
    if (const QWidget *owner = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (owner->isVisible() && !offset(owner).isNull())
            return offset(owner);
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && !offset(other).isNull())
            return offset(other);
    return {};
}

/// The frame's size, with a frame Qt missed as frameOffset() takes it.
QSize frameSize(const QWidget *w)
{
    const QPoint o = frameOffset(w);
    const QSize known = w->frameGeometry().size() - w->geometry().size();
    if (!known.isEmpty() || o.isNull())
        return w->frameGeometry().size();
    // The frame's left edge again on the right, and its left width below (a title bar above).
    return w->geometry().size() + QSize(2 * o.x(), o.y() + o.x());
}

/// The buttons of a box style, with the answer each gives.
struct BoxButton
{
    QMessageBox::StandardButton qt;
    int code;
};

QList<BoxButton> boxButtons(int style)
{
    switch (mb::buttonsOf(style)) {
    case mb::OKCancel:
        return {{QMessageBox::Ok, mb::OK}, {QMessageBox::Cancel, mb::Cancel}};
    case mb::AbortRetryIgnore:
        return {{QMessageBox::Abort, mb::Abort}, {QMessageBox::Retry, mb::Retry}, {QMessageBox::Ignore, mb::Ignore}};
    case mb::YesNoCancel:
        return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}, {QMessageBox::Cancel, mb::Cancel}};
    case mb::YesNo:
        return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}};
    case mb::RetryCancel:
        return {{QMessageBox::Retry, mb::Retry}, {QMessageBox::Cancel, mb::Cancel}};
    default:
        return {{QMessageBox::Ok, mb::OK}};
    }
}

/// Keeps a box centred on its owner window and whole on the owner's screen, frame and
/// title bar included. Qt centres a dialog once, before it is shown, on a frame it
/// cannot know yet; a window manager then frames it (and may place it itself), and Qt
/// or the box may resize it after that. So for a moment after each showing the box is
/// placed again whenever it moves or resizes, and once more on a few timers for a frame
/// that arrives without a move; a move after that moment is the user's own.
class BoxPlacer : public QObject
{
public:
    explicit BoxPlacer(QWidget *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_box) {
            switch (e->type()) {
            case QEvent::Show:
                m_shown.start();
                place();
                for (int ms : {0, 20, 60, 120, 250, 500, 900})
                    QTimer::singleShot(ms, this, [this] { placeWhileSettling(); });
                break;
            case QEvent::Resize:
            case QEvent::Move:
            case QEvent::WindowActivate:
                placeWhileSettling();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void placeWhileSettling()
    {
        if (m_shown.isValid() && m_shown.elapsed() < 1000)
            place();
    }
    void place()
    {
        if (!m_box->isVisible() || m_placing)
            return;
        m_placing = true;
        // The inside's place for the frame's, with the frame as Qt knows it (move() adds
        // that frame, which may be none where Qt missed the window manager's).
        const QPoint inside = placeFor(m_box).topLeft() + frameOffset(m_box);
        const QPoint known = m_box->geometry().topLeft() - m_box->frameGeometry().topLeft();
        if (inside != m_box->geometry().topLeft())
            m_box->move(inside - known);
        m_placing = false;
    }

    QWidget *m_box;
    QElapsedTimer m_shown;
    bool m_placing = false;
};

/// A message box at least as wide as its title as the window manager draws it: Qt
/// sizes the box for the title in the application's font, which is the forms' small
/// one, so the window manager cut the title short.
class TitledMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sets its own fixed size again whenever the text or the layout changes.
    void resizeEvent(QResizeEvent *e) override
    {
        QMessageBox::resizeEvent(e);
        widen();
    }
    void showEvent(QShowEvent *e) override
    {
        QMessageBox::showEvent(e);
        widen();
    }

private:
    void widen()
    {
        if (!isVisible())
            return;
        const int need = messageBoxTitleWidth(windowTitle(), this);
        if (width() >= need)
            return;
        QLayout *l = layout();
        const int h = l && l->hasHeightForWidth()
                          ? std::max(l->totalHeightForWidth(need), l->totalMinimumSize().height())
                          : height();
        setFixedSize(need, h);
    }
};

class QtDialogs : public DialogService
{
public:
    int message(const QString &text, int style, const QString &title) override
    {
        const std::unique_ptr<QMessageBox> box = messageBox(text, style, title, boxOwner());
        const int r = box->exec();
        const QList<BoxButton> buttons = boxButtons(style);
        for (const BoxButton &b : buttons)
            if (b.qt == r)
                return b.code;
        return buttons.size() > 1 && mb::buttonsOf(style) != mb::YesNo ? mb::Cancel : buttons.last().code;
    }

    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        const std::unique_ptr<QInputDialog> d = inputBox(prompt, title, defaultText, boxOwner());
        return d->exec() == QDialog::Accepted ? d->textValue() : QString();
    }

    void longText(const QString &text, const QString &caption) override
    {
        QDialog d(boxOwner());
        new BoxPlacer(&d);
        d.setWindowTitle(caption);
        auto *layout = new QVBoxLayout(&d);
        auto *view = new QPlainTextEdit(text, &d);
        view->setReadOnly(true);
        view->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
        view->setMinimumSize(640, 400);
        layout->addWidget(view);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        layout->addWidget(buttons);
        d.exec();
    }

    void runModal(Form &form) override
    {
        QEventLoop loop;
        QObject::connect(&form, &Form::unloaded, &loop, &QEventLoop::quit);
        if (form.isLoaded())
            loop.exec();
    }
};

QtDialogs &qtDialogs()
{
    static QtDialogs d;
    return d;
}

DialogService *g_service = nullptr;

} // namespace

QWidget *boxOwner()
{
    const auto shown = [](QWidget *w) { return w && w->isVisible() && !w->isMinimized() ? w->window() : nullptr; };
    if (QWidget *w = shown(QApplication::activeModalWidget()))
        return w;
    if (QWidget *w = shown(QApplication::activeWindow()))
        return w;
    if (QMdiArea *area = Form::documentArea())
        if (QWidget *w = shown(area->window()))
            return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (shown(w) && !w->inherits("QMenu"))
            return w;
    return nullptr;
}

QRect placeFor(const QWidget *box)
{
    const QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    if (owner && !owner->isVisible())
        owner = nullptr;
    const QScreen *screen = owner ? owner->screen() : box->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    QRect frame(box->geometry().topLeft() - frameOffset(box), frameSize(box));
    frame.moveCenter(owner ? owner->frameGeometry().center() : room.center());
    if (room.isValid()) {
        // Whole on the screen; a box larger than the screen keeps its top-left corner on it.
        frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())));
        frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height())));
    }
    return frame;
}

int messageBoxTitleWidth(const QString &title, const QWidget *box)
{
    // Window managers draw titles in the desktop's title font, mostly bold, between an
    // icon and up to three buttons of about the title's height.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics fm(font);
    const int want = fm.horizontalAdvance(title) + 7 * fm.height();
    const QScreen *screen = box ? box->screen() : QGuiApplication::primaryScreen();
    return screen ? std::min(want, screen->availableGeometry().width()) : want;
}

std::unique_ptr<QInputDialog> inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                                       QWidget *parent)
{
    auto box = std::make_unique<QInputDialog>(parent);
    new BoxPlacer(box.get());
    box->setWindowTitle(title);
    box->setLabelText(prompt);
    box->setTextValue(defaultText);
    // Qt sizes the box for its prompt and its text box alone, and the window manager then
    // cut the title short. The box's layout sets its width from its controls' at each
    // showing: the prompt is made that wide.
    if (QLabel *label = box->findChild<QLabel *>())
        label->setMinimumWidth(messageBoxTitleWidth(box->windowTitle(), box.get()));
    return box;
}

std::unique_ptr<QMessageBox> messageBox(const QString &text, int style, const QString &title, QWidget *parent)
{
    auto box = std::make_unique<TitledMessageBox>(parent);
    new BoxPlacer(box.get());
    box->setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    box->setText(text);
    switch (mb::iconOf(style)) {
    case mb::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    case mb::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case mb::Exclamation:
        box->setIcon(QMessageBox::Warning);
        break;
    case mb::Information:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    const QList<BoxButton> buttons = boxButtons(style);
    QMessageBox::StandardButtons all;
    for (const BoxButton &b : buttons)
        all |= b.qt;
    box->setStandardButtons(all);
    box->setDefaultButton(buttons.first().qt);
    return box;
}

DialogService &dialogs()
{
    return g_service ? *g_service : static_cast<DialogService &>(qtDialogs());
}

DialogService *setDialogService(DialogService *service)
{
    DialogService *old = g_service;
    g_service = service;
    return old;
}

int MsgBox(const QString &text, int style, const QString &title)
{
    return dialogs().message(text, style, title);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return dialogs().input(prompt, title, defaultText);
}
