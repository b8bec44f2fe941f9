#pragma once

#include "controls.h"
#include "form.h"

#include <functional>

/// The wait box: shown while long work runs, with the work's message.
class frmMessage : public Form
{
    Q_OBJECT
public:
    frmMessage();
    Label *lblMessage;

    static QString defaultText();
    static QString defaultCaption();

protected:
    void Form_Load() override;
};

/// The wait-box protocol: shows the box with a message, and on leaving the scope
/// puts the default text back and unloads it.
class WaitBox
{
public:
    /// caption: what the box waits for, as its title says.
    explicit WaitBox(const QString &message, const QString &caption = frmMessage::defaultCaption());
    ~WaitBox();
    /// Closes the box early (before a message box, say).
    void close();

private:
    bool m_open = false;
};

/// Runs work on a thread of its own and returns when it has ended; meanwhile the wait
/// box shows message and the windows keep painting, while the keyboard and mouse wait.
/// What the work throws is thrown again here, on the window's thread. The work touches
/// no window and no connection a window uses.
void runWaiting(const QString &message, const std::function<void()> &work);

/// The same, but a wait box already open (a longer work's) stays open with its own
/// message, and the work runs under it.
void runWaitingUnder(const QString &message, const std::function<void()> &work,
                     const QString &caption = frmMessage::defaultCaption());

/// The same for a window's work: busy is true while it runs, so that the window can refuse
/// to close meanwhile. False when the window went away during the work (busy is then gone too).
bool runWaitingFor(QObject *window, bool &busy, const QString &message, const std::function<void()> &work);
