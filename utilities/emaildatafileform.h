#pragma once

// The window both zip-and-mail forms share: its one button zips a consistent copy of
// the database into Merovin.zip in the data folder and mails it to the recipient of a
// setting. The twins differ in their caption and that setting.

#include "controls.h"
#include "rows.h"
#include "form.h"

class EmailDataFileForm : public Form
{
    Q_OBJECT
public:
    EmailDataFileForm(const QString &caption, const char *recipientSetting);

    CommandButton *cmdZipAndEmail;

    /// What the forms say on a database server, which has no file to zip.
    static QString serverLine();

public slots:
    void cmdZipAndEmail_Click();

protected:
    void Form_Load() override;
    /// The close box waits while the mail goes.
    void Form_Unload(bool &cancel) override;

private:
    bool onServer() const;

    const char *const m_recipientSetting;
    Label *m_serverLine;
    /// The tbl_District row, as it was when the window loaded.
    db::Recordset m_district;
    bool m_mailing = false;
};
