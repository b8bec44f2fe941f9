#include "datafilemail.h"

#include "czip.h"
#include "databasefile.h"
#include "files.h"
#include "mail.h"
#include "rows.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <cerrno>
#include <cstdio>

namespace utilities {

QString dataFileArchiveName()
{
    return QStringLiteral("Merovin.zip");
}

std::optional<QString> dataFileMailText(const db::Recordset &districtRow)
{
    if (districtRow.eof())
        return std::nullopt;
    return QStringLiteral("Brelwick County Tax Collector Data File - District ") + districtRow[u"District"].toString() +
           u'-' + districtRow[u"Ward"].toString();
}

QString zipDatabase(db::Connection &c, const QString &entryName, const QString &archivePath)
{
    const auto failed = [&](const QString &reason) {
        return QStringLiteral("The data file could not be zipped into %1: %2").arg(archivePath, reason);
    };
    if (!isPlainFileName(entryName))
        return failed(QStringLiteral("\"%1\" is not a file name.").arg(entryName));
    // A folder of its own beside the archive, readable by the user alone: the copy and
    // the archive are never open to others, and the rename stays on one disk.
    const QFileInfo target(archivePath);
    const QString prefix = QStringLiteral(".zip-");
    // What a zip killed half-way left beside the archive, a copy of the database in it.
    core::removeLeftovers(target.absolutePath(), prefix, QString());
    core::OwnTemporary work;
    if (const QString reason = work.create(target.absolutePath(), prefix, QString(), core::Access::UserAlone,
                                           core::OwnTemporary::Kind::Folder);
        !reason.isEmpty())
        return failed(reason);
    const QDir workFolder(work.path());
    const QString copy = workFolder.filePath(entryName);
    QString diskReason;
    if (const QString reason = backupDatabase(c, copy, &diskReason); !reason.isEmpty())
        return diskReason.isEmpty() ? failed(reason)
                                    : diskFailure(QStringLiteral("The data file"), target.absolutePath(), diskReason);
    const QString written = workFolder.filePath(target.fileName());
    archive::cZip zip;
    zip.setZipFile(written);
    zip.setStoreFolderNames(false);
    zip.setRecurseSubDirs(false);
    zip.ClearFileSpecs();
    zip.AddFileSpec(copy);
    if (const QString reason = zip.Zip(); !reason.isEmpty())
        return failed(reason);
    if (const QString reason = archive::checkSingleEntry(written, entryName, copy); !reason.isEmpty())
        return failed(reason);
    if (!QFile::setPermissions(written, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failed(QStringLiteral("its permissions could not be set."));
    // rename(2) replaces the archive in one step: a reader finds the old one or the new one.
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(archivePath).constData()) != 0)
        return failed(core::systemReason(errno));
    return {};
}

QString mailDataFile(const QString &recipient, const char *recipientSetting, const QString &text,
                     const QString &archivePath)
{
    if (recipient.trimmed().isEmpty())
        return QStringLiteral("The setting %1 is missing: it holds the address the data file is mailed to. Nothing "
                              "was sent.")
            .arg(QString::fromLatin1(recipientSetting));
    try {
        mail::send(mail::serverFromSettings(), {recipient.trimmed(), text, text, archivePath, dataFileArchiveName()});
    } catch (const mail::MailError &e) {
        return e.text();
    }
    return {};
}

} // namespace utilities
