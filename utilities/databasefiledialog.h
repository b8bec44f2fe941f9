#pragma once

#include "controls.h"
#include "databasefile.h"
#include "form.h"

/// The layout the backup and restore dialogs share (6625 x 5800 twips): the upper
/// frame with the open database's name and folder and the hidden wait label over
/// them, the lower frame with the file name, its folder and the desktop box, and the
/// action and Cancel buttons. Only the texts differ.
class DatabaseFileDialog : public Form
{
    Q_OBJECT
public:
    /// What the dialogs say when the database is on a server.
    static QString serverBackupLine();

    Frame *fraCurrentDatabaseInfo;
    Image *imgBackup;
    Label *lblFileName;
    Label *lblFileName1;
    Label *lblLocation;
    Label *lblLocation1;
    Label *lblMessage;
    Label *Label3;
    TextBox *txtFileName;
    Label *Label2;
    TextBox *txtFileLocation;
    CheckBox *chkDesktop;
    CommandButton *cmdCancel;

protected:
    struct Texts
    {
        QString caption;
        QString explanation;
        QString lowerFrame;
        QString desktop;
        QString action;
    };
    explicit DatabaseFileDialog(const Texts &texts);

    /// Sizes and centres the dialog, reads the district and the open database's file
    /// and shows its folder and name; the name proposal is the caller's. A database on
    /// a server has no file here: the dialog says so in one line and copies nothing.
    void loadDatabaseInfo();
    /// Whether the open database is a server's (no file to copy).
    bool onServer() const;
    /// Shows the wait text over the file labels and paints it at once.
    void showWait(const QString &text);
    /// Hides the wait text again, for another try after a refusal or a failure.
    void hideWait();

    Label *m_explanation;
    Frame *m_lowerFrame;
    CommandButton *m_action;
    /// The District of the first tbl_District row.
    QString m_district;
    utilities::DatabaseFile m_database;
};
