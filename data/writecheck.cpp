#include "writecheck.h"
#include "dberror.h"
#include "transaction.h"

#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace data {

QString unwritableFileReason(const QString &file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    const QByteArray native = QFile::encodeName(path);
    // The effective user's rights: access() alone would judge the real user.
    if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0)
        return QStringLiteral("The database file %1 cannot be written: %2.")
            .arg(QDir::toNativeSeparators(path), core::systemReason(errno));
    struct statvfs fs;
    if (::statvfs(native.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return QStringLiteral("The database file %1 cannot be written: %2.")
            .arg(QDir::toNativeSeparators(path), core::systemReason(EROFS));
    const QString folder = QFileInfo(path).absolutePath();
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral("The folder %1 of the database file cannot be written: %2. The database keeps its "
                              "write-ahead log in that folder, beside the file, so nothing could be saved.")
            .arg(QDir::toNativeSeparators(folder), core::systemReason(errno));
    return {};
}

QString unwritableDatabaseReason(db::Connection &c, const QString &file)
{
    if (!c.isFileEngine())
        return {};
    if (const QString reason = unwritableFileReason(file); !reason.isEmpty())
        return reason;
    // A write that changes nothing, rolled back: the header's own user version set to what
    // it is. It waits for no other workstation: a desk writing now shows the file writable.
    const auto wait = c.busyWait();
    c.setBusyWait(std::chrono::milliseconds(0));
    QString refusal;
    try {
        const long long version = c.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        db::Transaction tx(c);
        c.execute(QStringLiteral("PRAGMA user_version = %1").arg(version)); // the program's own number
    } catch (const db::DbError &e) {
        if (!e.isBusy())
            refusal = e.text().trimmed();
    }
    c.setBusyWait(wait);
    if (refusal.isEmpty())
        return {};
    return QStringLiteral("The database file %1 cannot be written: the database refuses to write it (%2).")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), refusal);
}

} // namespace data
