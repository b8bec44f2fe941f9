#pragma once

#include "databasefiledialog.h"

/// The restore dialog: puts a backup file in place of the open database file behind
/// a safety copy, and puts the safety copy back when the file is no tax-year database.
class frmRestoreData : public DatabaseFileDialog
{
    Q_OBJECT
public:
    frmRestoreData();

    Label *lblRestoreMessage;
    Frame *fraRestoreDatabase;
    CommandButton *cmdRestore;

public slots:
    void chkDesktop_Click();
    void cmdRestore_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;

private:
    /// The file the user named: on the desktop or in the database folder.
    QString chosenFile() const;
};
