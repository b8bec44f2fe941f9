#pragma once

#include "controls.h"
#include "form.h"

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
