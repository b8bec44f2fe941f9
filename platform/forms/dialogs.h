#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Form;

/// Buttons and icons of a message box, and its answers (the usual numeric codes,
/// so a box's style is buttons + icon).
namespace mb {
enum Style : int {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};
enum Answer : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
inline int buttonsOf(int style)
{
    return style & 7;
}
inline int iconOf(int style)
{
    return style & 0x70;
}
} // namespace mb

/// Every message box, input box and modal window of the program goes through here,
/// so tests can script the answers and read what was shown (tests/support's
/// ScriptedDialogs).
class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual int message(const QString &text, int style, const QString &title) = 0;
    /// The typed text; empty text when cancelled.
    virtual QString input(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    /// A long read-only text with an OK button.
    virtual void longText(const QString &text, const QString &caption) = 0;
    /// Runs a modal form until it unloads.
    virtual void runModal(Form &form) = 0;
};

/// The service in use (the Qt one unless a test installed another).
DialogService &dialogs();
/// Installs a service; returns the previous one. nullptr restores the Qt service.
DialogService *setDialogService(DialogService *service);

class QMessageBox;
class QInputDialog;
class QRect;
class QWidget;

/// The window a box opens over: the active modal window or the active window, else the
/// main window, else any window shown; nullptr when none is shown.
QWidget *boxOwner();
/// Where a box's frame belongs: centred on its owner window (the window of its parent),
/// or on the screen without one, and moved wholly onto the owner's screen.
QRect placeFor(const QWidget *box);

/// The box MsgBox shows, built and not yet shown. It is at least messageBoxTitleWidth wide,
/// and stands centred on its parent's window and whole on the screen each time it shows.
std::unique_ptr<QMessageBox> messageBox(const QString &text, int style, const QString &title,
                                        QWidget *parent = nullptr);
/// The box InputBox shows, built and not yet shown: at least messageBoxTitleWidth wide for
/// its title, placed as a message box is.
std::unique_ptr<QInputDialog> inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                                       QWidget *parent = nullptr);
/// The width a message box needs for its title as the window manager draws it: the
/// title in the desktop's title font, and the window manager's icon and buttons.
int messageBoxTitleWidth(const QString &title, const QWidget *box = nullptr);

/// The message box of the forms: text, buttons + icon, title.
int MsgBox(const QString &text, int style = mb::OKOnly, const QString &title = QString());
/// The input box: the typed text, or empty text on Cancel.
QString InputBox(const QString &prompt, const QString &title = QString(), const QString &defaultText = QString());
