#include "databasefile.h"

#include "database.h"
#include "files.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace utilities {

DatabaseFile DatabaseFile::fromPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

QString DatabaseFile::baseName() const
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

DatabaseFile mainDatabaseFile()
{
    return DatabaseFile::fromPath(db::Connection::dataSourceDatabase(DataSourceName()));
}

QString backupFileName(const QString &district, const QString &baseName, const QDate &date)
{
    return QStringLiteral("Dist") + district + baseName + u'-' + date.toString(QStringLiteral("MMddyyyy"))
           + QStringLiteral(".bkp");
}

QString safetyCopyPath(const QString &folder, const QDate &date, const QTime &time)
{
    const QString stem = QStringLiteral("Merovin ") + date.toString(QStringLiteral("yyyy-MM-dd")) + u' '
                         + QLocale::system().toString(time, QStringLiteral("hh-mm-ss AP"));
    QString path = folder + stem + QStringLiteral(".tmp");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + stem + QStringLiteral(" (%1).tmp").arg(n);
    return path;
}

bool isPlainFileName(const QString &name)
{
    // A NUL ends the name the system is given: the file would take another name.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

namespace {

/// The mode bits of Qt's permissions (the owner's, the group's and the others').
mode_t permissionBits(QFileDevice::Permissions p)
{
    mode_t m = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},  {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[qt, mode] : bits)
        if (p.testFlag(qt))
            m |= mode;
    return m;
}

} // namespace

QString copyAll(QIODevice &in, QFileDevice &out)
{
    // Written straight to the descriptor: Qt gives "Unknown error" for a write the disk
    // cut short, where writing the rest again gives the system's reason.
    if (!out.flush())
        return out.errorString();
    const int fd = out.handle();
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return in.errorString();
        if (n == 0)
            break;
        if (fd < 0) {
            if (out.write(buffer.constData(), n) != n)
                return out.errorString();
        } else if (const QString reason = core::writeAll(fd, QByteArrayView(buffer.constData(), n));
                   !reason.isEmpty()) {
            return reason;
        }
    }
    // The error of a failed flush is lost once the file closes: read it here.
    if (!out.flush())
        return out.errorString();
    return {};
}

QString copyFileReplacing(const QString &source, const QString &target)
{
    const auto failed = [&](const QString &reason) {
        return QStringLiteral("%1 could not be copied to %2: %3").arg(source, target, reason);
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(in.errorString());
    const DatabaseFile named = DatabaseFile::fromPath(target);
    const QString folder = named.folder.isEmpty() ? QStringLiteral("./") : named.folder;
    const QString prefix = u'.' + named.name + u'.';
    const QString suffix = QStringLiteral(".part");
    core::removeLeftovers(folder, prefix, suffix);
    // Readable by the user alone until it is whole; then as private as its source.
    core::OwnTemporary part;
    if (const QString reason = part.create(folder, prefix, suffix, core::Access::UserAlone); !reason.isEmpty())
        return failed(reason);
    QFile out;
    if (!out.open(part.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return failed(out.errorString());
    if (const QString reason = copyAll(in, out); !reason.isEmpty())
        return failed(reason);
    out.close();
    if (::fsync(part.handle()) != 0 || ::fchmod(part.handle(), permissionBits(in.permissions())) != 0)
        return failed(core::systemReason(errno));
    if (const QString reason = part.renameTo(target); !reason.isEmpty())
        return failed(reason);
    return {};
}

namespace {

const QString CheckSchema = QStringLiteral("backupcheck");

/// The temporary name of a copy of the database on its way to its name.
const QString CopyPrefix = QStringLiteral(".dbcopy-");
const QString CopySuffix = QStringLiteral(".part");

/// What copies of the database left in a folder when their writer was killed: the
/// copies, and the engine's journals of copies that are no longer there.
void removeCopyLeftovers(const QString &folder)
{
    core::removeLeftovers(folder, CopyPrefix, CopySuffix);
    const QString journal = CopySuffix + QStringLiteral("-journal");
    const QDir dir(folder);
    for (const QString &name : dir.entryList({CopyPrefix + QStringLiteral("*") + journal}, QDir::Files | QDir::Hidden)) {
        const QString copy = dir.filePath(name.chopped(journal.size() - CopySuffix.size()));
        if (!QFileInfo::exists(copy))
            QFile::remove(dir.filePath(name));
    }
}

/// Tables every tax-year database holds.
const char *const TaxTables[] = {"Millfile", "tbl_District", "tbl_Twpboro", "ZRMaster", "ZRReceipt", "PCMaster",
                                 "PCReceipt", "ZRReceiptNum", "PCReceiptNum"};

} // namespace

QString checkDatabaseCopy(db::Connection &c, const QString &path)
{
    if (c.engineName() != u"SQLite")
        return QStringLiteral("A copy of a %1 database cannot be checked here.").arg(c.engineName());
    if (!QFileInfo(path).isFile())
        return QStringLiteral("%1 does not exist.").arg(path);
    try {
        c.execute(QStringLiteral("ATTACH DATABASE ? AS ") + CheckSchema, {path});
    } catch (const std::exception &e) {
        return QStringLiteral("The copy %1 cannot be read: %2").arg(path, QString::fromUtf8(e.what()));
    }
    QString reason;
    try {
        const QString integrity = c.scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(CheckSchema)).toString();
        if (integrity != u"ok") {
            reason = QStringLiteral("The copy %1 is damaged: %2").arg(path, integrity);
        } else {
            for (const char *table : TaxTables) {
                const long long n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = "
                                                            "'table' AND name = ?")
                                                 .arg(CheckSchema),
                                             {QString::fromLatin1(table)})
                                        .toInt();
                if (n == 0) {
                    reason = QStringLiteral("The copy %1 has no table %2.").arg(path, QString::fromLatin1(table));
                    break;
                }
            }
            if (reason.isEmpty()
                && c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.Millfile WHERE District = ? AND Ward = ?")
                                .arg(CheckSchema),
                            {QStringLiteral("00"), QStringLiteral("0")})
                           .toInt()
                       == 0)
                reason = QStringLiteral("The copy %1 has no county row in Millfile.").arg(path);
        }
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    try {
        c.execute(QStringLiteral("DETACH DATABASE ") + CheckSchema);
    } catch (const std::exception &e) {
        if (reason.isEmpty())
            reason = QString::fromUtf8(e.what());
    }
    return reason;
}

QString backupDatabase(db::Connection &c, const QString &target)
{
    if (c.engineName() != u"SQLite")
        return QStringLiteral("A consistent copy of a %1 database cannot be made here.").arg(c.engineName());
    const auto fail = [&](const QString &reason) {
        return QStringLiteral("The backup %1 could not be made: %2").arg(target, reason);
    };
    const DatabaseFile named = DatabaseFile::fromPath(target);
    const QString folder = named.folder.isEmpty() ? QStringLiteral("./") : named.folder;
    removeCopyLeftovers(folder);
    // A copy of the database is as secret as the database: readable by the user alone
    // from its first byte.
    core::OwnTemporary part;
    if (const QString reason = part.create(folder, CopyPrefix, CopySuffix, core::Access::UserAlone); !reason.isEmpty())
        return fail(reason);
    try {
        // The engine's own copy: one read transaction, so a commit elsewhere is either
        // all in it or not at all. It writes into the empty file made for it.
        c.execute(QStringLiteral("VACUUM INTO ?"), {part.path()});
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (const QString reason = checkDatabaseCopy(c, part.path()); !reason.isEmpty())
        return fail(reason);
    // rename(2) replaces the target in one step.
    if (const QString reason = part.renameTo(target); !reason.isEmpty())
        return fail(reason);
    return {};
}

QString databaseFilePath(db::Connection &c)
{
    for (db::Recordset files = c.query(QStringLiteral("PRAGMA database_list")); !files.eof(); files.moveNext())
        if (files.field(u"name").toString() == u"main")
            return files.field(u"file").toString();
    return {};
}

QString compactDatabase(db::Connection &c, bool *busy)
{
    if (busy)
        *busy = false;
    if (c.engineName() != u"SQLite")
        return QStringLiteral("A %1 database cannot be compacted here.").arg(c.engineName());
    const QString path = databaseFilePath(c);
    try {
        c.execute(QStringLiteral("VACUUM"));
    } catch (const db::DbError &e) {
        if (busy)
            *busy = e.isBusy();
        return QStringLiteral("The database %1 could not be compacted: %2").arg(path, QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        return QStringLiteral("The database %1 could not be compacted: %2").arg(path, QString::fromUtf8(e.what()));
    }
    return checkDatabaseCopy(c, path);
}

namespace {

/// How the engine's write of one database file into another ended.
struct Written
{
    QString reason; ///< empty when it went through
    bool busy = false;
};

// Writes the database file source over the database file target through the engine:
// one step of its online backup under target's write lock, with c's busy wait. A
// failure rolls target back by the engine's own journal.
Written writeDatabaseInto(const db::Connection &c, const QString &source, const QString &target)
{
    sqlite3 *from = nullptr;
    sqlite3 *into = nullptr;
    struct Closer
    {
        sqlite3 *&handle;
        ~Closer() { sqlite3_close(handle); } // a null handle is a no-op
    } closeFrom{from}, closeInto{into};
    const auto reason = [](sqlite3 *handle) { return Written{QString::fromUtf8(sqlite3_errmsg(handle))}; };
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return reason(from);
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &into, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return reason(into);
    const int wait = int(std::min<long long>(c.busyWait().count(), INT_MAX));
    sqlite3_busy_timeout(from, wait);
    sqlite3_busy_timeout(into, wait);
    sqlite3_backup *backup = sqlite3_backup_init(into, "main", from, "main");
    if (!backup)
        return reason(into);
    const int step = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE)
        return {QString::fromUtf8(sqlite3_errstr(step)), step == SQLITE_BUSY || step == SQLITE_LOCKED};
    return {};
}

} // namespace

Restored restoreDatabase(db::Connection &c, const QString &source, const QString &safetyCopy)
{
    Restored out;
    if (c.engineName() != u"SQLite") {
        out.failure = QStringLiteral("A %1 database cannot be restored here.").arg(c.engineName());
        return out;
    }
    // Checked before anything is written: a refused file leaves the database and no copy.
    out.invalid = checkDatabaseCopy(c, source);
    if (!out.invalid.isEmpty())
        return out;
    out.failure = backupDatabase(c, safetyCopy);
    if (!out.failure.isEmpty())
        return out;
    const QString target = databaseFilePath(c);
    if (const Written w = writeDatabaseInto(c, source, target); !w.reason.isEmpty()) {
        out.failure = QStringLiteral("%1 could not be restored into %2: %3").arg(source, target, w.reason);
        out.busy = w.busy;
    }
    return out;
}

} // namespace utilities
