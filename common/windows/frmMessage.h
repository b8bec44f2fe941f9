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

protected:
    void Form_Load() override;
};

/// The wait-box protocol: shows the box with a message, and on leaving the scope
/// puts the default text back and unloads it.
class WaitBox
{
public:
    explicit WaitBox(const QString &message);
    ~WaitBox();
    /// Closes the box early (before a message box, say).
    void close();

private:
    bool m_open = false;
};

/// Runs work on a thread of its own and returns when it has ended; meanwhile the wait
/// box shows the message and the windows keep painting, while the keyboard and mouse
/// wait. What the work throws is thrown again here, on the window's thread. The work
/// must touch no window.
void runWaiting(const QString &message, const std::function<void()> &work);
/// runWaiting() for a window that must know while it waits (its unload acts on it):
/// busy is set for the wait and cleared after it, unless the window has gone meanwhile.
void runWaiting(const QString &message, const std::function<void()> &work, QObject *window, bool &busy);
