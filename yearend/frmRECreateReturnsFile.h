#pragma once

#include "controls.h"
#include "form.h"

/// Creates the year-end returns file of the unpaid real-estate bills on the desktop and
/// mails it, when asked, to the county's tax claim office.
class frmRECreateReturnsFile : public Form
{
    Q_OBJECT
public:
    frmRECreateReturnsFile();

    Label *lblCreate;
    CheckBox *chkEmail;
    CommandButton *cmdCreate;

public slots:
    /// The whole run: the file, the message, the mail. The window closes at its end,
    /// except when the file could not be made or the mail not sent.
    void cmdCreate_Click();

protected:
    void Form_Load() override;
    /// The close box waits while the mail goes.
    void Form_Unload(bool &cancel) override;

private:
    /// Mails the file; false when it was not sent (the failure shown).
    bool mail(const QString &path, const QString &fileName, const QString &line);

    bool m_mailing = false;
};
