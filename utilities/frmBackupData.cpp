#include "frmBackupData.h"

#include "builder.h"
#include "databasefile.h"
#include "dates.h"
#include "dialogs.h"
#include "publicfunctions.h"
#include "reconnect.h"
#include "session.h"

namespace {

const QString Title = QStringLiteral("Backup Tax Collector Database");

/// "-" and the trimmed command line when there is one: what the data-source name
/// carries after the edition's name.
QString commandLineSuffix()
{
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
    showWait(QStringLiteral("     ***  Backing Up Data  ***     ***  Please Wait  ***"));
    utilities::unloadOtherForms(*this);
    repaint();

    const QString name = txtFileName->Text();
    const QString folder = txtFileLocation->Text();
    const bool toDesktop = chkDesktop->Value() == 1;
    const bool copied = utilities::withMainConnectionClosed(
        Title, QStringLiteral("Your data has not been backed up."), [&]() -> QString {
            // The typed name is a file name, never a way into another folder.
            if (!utilities::isPlainFileName(name))
                return QStringLiteral("\"%1\" is not a file name.").arg(name);
            // The engine's consistent copy, checked before it takes the name.
            db::Connection source;
            OpenDataSource(source);
            if (QString failure = utilities::backupDatabase(source, folder + name); !failure.isEmpty())
                return failure;
            source.close();
            if (!toDesktop)
                return {};
            if (DesktopPath().isEmpty())
                return QStringLiteral("The desktop folder is not known.");
            const QString desktopName = name + commandLineSuffix();
            if (!utilities::isPlainFileName(desktopName))
                return QStringLiteral("\"%1\" is not a file name.").arg(desktopName);
            return utilities::copyFileReplacing(folder + name, DesktopPath() + u'/' + desktopName);
        });
    if (copied)
        MsgBox(QStringLiteral("Your data has been backed up successfully!"), mb::Information, Title);
    Unload();
}

void frmBackupData::cmdCancel_Click()
{
    Unload();
}
