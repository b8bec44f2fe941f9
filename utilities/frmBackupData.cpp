/*
 * Fills in a proposed backup name, checks what the user entered and then copies the database. The
 * checks come first because the later steps close the other windows and the main connection. The
 * copy is made through a connection of its own, and the desktop file is then copied from the
 * finished backup. The window unloads after success and stays open after a refusal or a failed
 * copy.
 */
#include "frmBackupData.h"

#include "builder.h"
#include "connection.h"
#include "databasefile.h"
#include "dates.h"
#include "dialogs.h"
#include "files.h"
#include "publicfunctions.h"
#include "reconnectform.h"
#include "session.h"

#include <QFileInfo>

namespace {

const QString Title = QStringLiteral("Backup Tax Collector Database");

/// "-" and the trimmed command line when there is one: what the data-source name
/// carries after the edition's name.
QString commandLineSuffix()
{
    // When nothing follows the edition's name, mid() gives empty text and the desktop copy keeps
    // the backup's name. With an edition name of 8 characters and a source name of 12, the last 4
    // are returned.
    return DataSourceName().mid(qsizetype(qstrlen(EditionDataSource)));
}

} // namespace

frmBackupData::frmBackupData()
    : DatabaseFileDialog({QStringLiteral("BACKUP Tax Collector Data"),
                          QStringLiteral("  You are about to make a backup of your Tax Collector database.   "
                                         "Use the RESTORE option in the UTILITIES menu to retrieve your data."),
                          QStringLiteral("Backup Tax Collector Database"),
                          QStringLiteral("              Copy the Tax Collector database backup to your desktop."
                                         "             (This is useful if you plan to make a copy of the data "
                                         "file on CD or USB drive."),
                          QStringLiteral("&Backup")})
{
    // The base class has already made these controls; here they get this dialog's own names and
    // members.
    lblBackupMessage = named(m_explanation, "lblBackupMessage");
    fraBackupDatabase = named(m_lowerFrame, "fraBackupDatabase");
    cmdBackup = named(m_action, "cmdBackup");
    cmdBackup->Click = [this] { cmdBackup_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void frmBackupData::Form_Load()
{
    loadDatabaseInfo();
    if (onServer())
        return;
    txtFileName->setText(utilities::backupFileName(m_district, m_database.baseName(), core::today()));
    txtFileLocation->setText(m_database.folder);
}

void frmBackupData::cmdBackup_Click()
{
    if (onServer())
        return;
    // Name, folder and desktop choice are read once, so the checks and the copy work on the same
    // values.
    const QString name = txtFileName->Text();
    const QString folder = txtFileLocation->Text();
    const bool toDesktop = chkDesktop->Value() == 1;
    const QString desktopName = name + commandLineSuffix();
    // What the collector typed or chose is refused before anything closes, the window
    // staying for another try, as the restore window refuses.
    const auto refuse = [&](const QString &text) { MsgBox(text, mb::Exclamation, Title); };
    const auto leadsOut = [&](const QString &fileName, const QString &into) {
        return QStringLiteral("The file name ") + fileName +
               QStringLiteral(" leads out of its folder. Please enter the name of a file in ") + into;
    };
    // The folder text is joined to the name without a slash, so it has to end in one; the desktop
    // path gets its slash added.
    if (!utilities::isPlainFileName(name)) {
        refuse(leadsOut(name, folder));
        return;
    }
    // Checked now, since otherwise a missing desktop would show only after the first copy had been
    // written.
    if (toDesktop && (DesktopPath().isEmpty() || !QFileInfo(DesktopPath()).isDir())) {
        refuse(DesktopPath().isEmpty()
                   ? QStringLiteral("The desktop folder is not known.")
                   : QStringLiteral("The desktop folder ") + DesktopPath() + QStringLiteral(" does not exist."));
        return;
    }
    // The suffix comes from the command line, so a plain name can stop being one: "a.bkp" followed
    // by "-x/y" would point into another folder.
    if (toDesktop && !utilities::isPlainFileName(desktopName)) {
        refuse(leadsOut(desktopName, DesktopPath() + u'/'));
        return;
    }

    showWait(QStringLiteral("     ***  Backing Up Data  ***     ***  Please Wait  ***"));
    utilities::unloadOtherForms(*this);
    repaint();

    const bool copied = utilities::withMainConnectionClosed(
        Title, QStringLiteral("Your data has not been backed up."), [&]() -> QString {
            // The engine's consistent copy, checked before it takes the name.
            db::Connection source;
            OpenDataSource(source);
            if (QString failure = utilities::backupDatabase(source, folder + name); !failure.isEmpty())
                return failure;
            // The desktop copy below reads the backup file, so the database connection is no
            // longer needed.
            source.close();
            if (!toDesktop)
                return {};
            return core::copyFileReplacing(folder + name, DesktopPath() + u'/' + desktopName);
        });
    if (!copied) {
        // Nothing was backed up: the window stays for another try.
        hideWait();
        return;
    }
    MsgBox(QStringLiteral("Your data has been backed up successfully!"), mb::Information, Title);
    Unload();
}

void frmBackupData::cmdCancel_Click()
{
    Unload();
}
