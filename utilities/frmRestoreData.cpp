/*
 * Takes the name of a backup file, puts it through a series of checks and questions, and writes
 * its contents into the open database. A wrong name, a missing file, a No or an invalid database
 * ends the click before anything is closed. The restore itself then runs on a second connection
 * while the main one is closed, with a path for a safety copy handed to it. Two results come back
 * from it, whether the run went through and whether the file was valid, and both must be true
 * before success is reported and the window unloads.
 */
#include "frmRestoreData.h"

#include "builder.h"
#include "connection.h"
#include "dates.h"
#include "dialogs.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "reconnectform.h"
#include "session.h"

#include <QFileInfo>
#include <QLocale>

namespace {

const QString Title = QStringLiteral("Restore Tax Collector Database");
const QString RefusedTitle = QStringLiteral("Restore Database");
const QString NotValid = QStringLiteral("This is not a valid tax collector database to restore!");

/// The system's general date: the short date and the time of day.
QString generalDate(const QDateTime &when)
{
    // With AP in the format the hours run to 12, so 14:05:09 is shown as 2:05:09 with the
    // afternoon mark.
    return core::shortDate(when.date()) + u' ' + QLocale::system().toString(when.time(), QStringLiteral("h:mm:ss AP"));
}

} // namespace

frmRestoreData::frmRestoreData()
    : DatabaseFileDialog({QStringLiteral("RESTORE Tax Collector Data"),
                          QStringLiteral("You are about to restore a previous backup of your Tax Collector "
                                         "database. Using the feature will destroy all data currently in your "
                                         "database."),
                          QStringLiteral("Restore Tax Collector Database"),
                          QStringLiteral("         Copy the Tax Collector database backup from your desktop."
                                         "      (This is useful if you plan to restore the data file from a CD "
                                         "or USB drive.)"),
                          QStringLiteral("&Restore")})
{
    lblRestoreMessage = named(m_explanation, "lblRestoreMessage");
    fraRestoreDatabase = named(m_lowerFrame, "fraRestoreDatabase");
    cmdRestore = named(m_action, "cmdRestore");
    chkDesktop->Click = [this] { chkDesktop_Click(); };
    cmdRestore->Click = [this] { cmdRestore_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void frmRestoreData::Form_Load()
{
    loadDatabaseInfo();
    if (onServer())
        return;
    // The letters mmddyyyy are literal text for the user to overwrite with the backup's date.
    // District "05" and base name "Tax" give "Dist05Tax-mmddyyyy.bkp". The district starts at
    // position 4, where cmdRestore_Click looks for it.
    txtFileName->setText(QStringLiteral("Dist") + m_district + m_database.baseName() + QStringLiteral("-mmddyyyy.bkp"));
    txtFileLocation->setText(m_database.folder);
}

void frmRestoreData::chkDesktop_Click()
{
    // The folder box is hidden while the desktop is chosen, because chosenFile() then ignores it.
    // Its text is kept for when the box is unticked.
    txtFileLocation->setVisible(chkDesktop->Value() != 1);
}

QString frmRestoreData::chosenFile() const
{
    if (chkDesktop->Value() == 1)
        return DesktopPath() + u'/' + txtFileName->Text();
    // No slash is added here: the folder text has to end in one, while the desktop path above does
    // not.
    return txtFileLocation->Text() + txtFileName->Text();
}

void frmRestoreData::cmdRestore_Click()
{
    if (onServer())
        return;
    const QString chosen = chosenFile();
    // The name alone is tested, before the joined path is looked up on disk, so a name with
    // folders in it cannot pick a file elsewhere.
    if (!utilities::isPlainFileName(txtFileName->Text())) {
        MsgBox(QStringLiteral("The file name ") + txtFileName->Text() +
                   QStringLiteral(" leads out of its folder. Please enter the name of a file in ") +
                   (chkDesktop->Value() == 1 ? DesktopPath() + u'/' : txtFileLocation->Text()),
               mb::Exclamation, RefusedTitle);
        return;
    }
    // isFile() is also false for a folder of that name, which is refused with the same text.
    if (!QFileInfo(chosen).isFile()) {
        MsgBox(QStringLiteral("The file named ") + chosen +
                   QStringLiteral(" does not exist. Please enter a valid file name"),
               mb::Exclamation, RefusedTitle);
        return;
    }
    // Whatever answer is not Yes, closing the box included, counts as a refusal.
    if (MsgBox(QStringLiteral("Do you want to restore the file named '") + chosen +
                   QStringLiteral("' with a date of '") + generalDate(QFileInfo(chosen).lastModified()) +
                   QStringLiteral("'?"),
               mb::YesNo | mb::Question, Title) != mb::Yes) {
        MsgBox(QStringLiteral("File Not Restored"), mb::Exclamation, RefusedTitle);
        return;
    }
    // Reads two characters from position 4: "Dist12Tax-01312024.bkp" gives "12", so with district
    // "05" in use the question is asked. A file renamed to another pattern usually triggers it
    // too. It is a warning only, and Yes carries on.
    if (txtFileName->Text().mid(4, 2) != m_district &&
        MsgBox(QStringLiteral("WARNING - You have selected a file that has a different district number than "
                              "the file currently in use. Do you want to proceed with the restore operation "
                              "using the file '") +
                   txtFileName->Text() + QStringLiteral("' ?"),
               mb::YesNo | mb::Question, Title) != mb::Yes) {
        MsgBox(QStringLiteral("File Not Restored"), mb::Exclamation, RefusedTitle);
        return;
    }

    // Checked before anything closes: a file that is no tax-year database is refused as
    // the questions' answers are, the window staying for another name.
    if (!utilities::checkDatabaseCopy(MainConnection, chosen).isEmpty()) {
        // The check's own reason is not shown; the user gets one general sentence.
        MsgBox(NotValid, mb::Critical, Title);
        return;
    }

    showWait(QStringLiteral("       ***  Restoring Data  ***       ***  Please Wait  ***"));
    utilities::unloadOtherForms(*this);
    repaint();

    // Set inside the lambda as a second result beside its text. It starts false, so a run that
    // ends before the restore cannot pass for a valid one.
    bool valid = false;
    const bool done = utilities::withMainConnectionClosed(
        Title, QStringLiteral("Your data has not been restored."), [&]() -> QString {
            // Written into the database file in place, so a workstation with it open keeps
            // working on the restored data.
            db::Connection live;
            // Gives this connection the same patience with other workstations' locks as the
            // program's own.
            live.setBusyWait(MainConnection.busyWait());
            OpenDataSource(live);
            // The safety copy's path is built from the date and the time, so that restores at
            // different times can be told apart.
            const utilities::Restored restored = utilities::restoreDatabase(
                live, chosen, utilities::safetyCopyPath(m_database.folder, core::today(), QTime::currentTime()));
            valid = restored.invalid.isEmpty();
            return restored.busy ? Form::busyMessage() : restored.failure;
        });
    // The run went through but the file was found invalid; this case is not a failure text from
    // the lambda, so it has to be reported here.
    if (done && !valid)
        MsgBox(NotValid, mb::Critical, Title);
    if (!done || !valid) {
        // Nothing was restored: the window stays for another try.
        hideWait();
        return;
    }
    MsgBox(QStringLiteral("Your data has been restored successfully!"), mb::Information, Title);
    Unload();
}

void frmRestoreData::cmdCancel_Click()
{
    Unload();
}
