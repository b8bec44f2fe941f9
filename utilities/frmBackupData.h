#pragma once

#include "databasefiledialog.h"

/// The backup dialog: copies the open database file to a dated backup file in its
/// own folder and, when asked, to the desktop, with the main connection closed.
class frmBackupData : public DatabaseFileDialog
{
    Q_OBJECT
public:
    frmBackupData();

    Label *lblBackupMessage;
    Frame *fraBackupDatabase;
    CommandButton *cmdBackup;

public slots:
    void cmdBackup_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
};
