#include "databasefile.h"

#include "connection.h"
#include "dberror.h"
#include "files.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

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
    return QStringLiteral("Dist") + district + baseName + u'-' + date.toString(QStringLiteral("MMddyyyy")) +
           QStringLiteral(".bkp");
}

QString safetyCopyPath(const QString &folder, const QDate &date, const QTime &time)
{
    const QString stem = QStringLiteral("Merovin ") + date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
                         QLocale::system().toString(time, QStringLiteral("hh-mm-ss AP"));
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
    for (const QString &name :
         dir.entryList({CopyPrefix + QStringLiteral("*") + journal}, QDir::Files | QDir::Hidden)) {
        const QString copy = dir.filePath(name.chopped(journal.size() - CopySuffix.size()));
        if (!QFileInfo::exists(copy))
            QFile::remove(dir.filePath(name));
    }
}

/// Tables every tax-year database holds.
const char *const TaxTables[] = {"Millfile", "tbl_District", "tbl_Twpboro",  "ZRMaster",    "ZRReceipt",
                                 "PCMaster", "PCReceipt",    "ZRReceiptNum", "PCReceiptNum"};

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
            if (reason.isEmpty() &&
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.Millfile WHERE District = ? AND Ward = ?")
                             .arg(CheckSchema),
                         {QStringLiteral("00"), QStringLiteral("0")})
                        .toInt() == 0)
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

QString diskFailure(const QString &what, const QString &folder, const QString &reason)
{
    return QStringLiteral("%1 could not be written to %2: %3. Nothing was saved.")
        .arg(what, QDir::toNativeSeparators(folder), reason);
}

QString backupDatabase(db::Connection &c, const QString &target, QString *diskReason)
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
    } catch (const db::DbError &e) {
        // The copy's own disk: its folder is named, never the statement or the driver.
        if (const QString reason = e.diskReason(); !reason.isEmpty()) {
            if (diskReason)
                *diskReason = reason;
            return diskFailure(QStringLiteral("The backup"), QFileInfo(target).absolutePath(), reason);
        }
        return fail(QString::fromUtf8(e.what()));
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
        // The engine's VACUUM changes the file whole or not at all.
        if (const QString reason = e.diskReason(); !reason.isEmpty())
            return QStringLiteral("The Tax Collector database could not be compacted in %1: %2. It is as it was.")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), reason);
        return QStringLiteral("The database %1 could not be compacted: %2").arg(path, QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        return QStringLiteral("The database %1 could not be compacted: %2").arg(path, QString::fromUtf8(e.what()));
    }
    return checkDatabaseCopy(c, path);
}

namespace {

/// Why a step on a connection of the engine's own failed, and whether it was waiting for
/// another workstation's lock.
struct EngineFailure
{
    QString reason;
    bool busy = false;
};

/// The failure of the last call on handle.
EngineFailure failureOf(sqlite3 *handle, int code)
{
    return {QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code)),
            code == SQLITE_BUSY || code == SQLITE_LOCKED};
}

/// The rows of one statement on a connection of the engine's own, with texts bound to
/// its parameters, as text; a statement that is not one whole statement, or that fails,
/// throws its failure.
std::vector<QStringList> engineRows(sqlite3 *handle, const QString &sql, const QStringList &params = {})
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    if (const int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, &tail);
        rc != SQLITE_OK)
        throw failureOf(handle, rc);
    struct Finaliser
    {
        sqlite3_stmt *s;
        ~Finaliser() { sqlite3_finalize(s); }
    } finalise{statement};
    // One statement and nothing after it: the schema of a chosen file runs here.
    if (!statement || !QByteArray(tail).trimmed().isEmpty())
        throw EngineFailure{QStringLiteral("not one statement: %1").arg(sql)};
    std::vector<QByteArray> bound;
    for (const QString &param : params) {
        bound.push_back(param.toUtf8());
        if (const int rc = sqlite3_bind_text(statement, int(bound.size()), bound.back().constData(),
                                             int(bound.back().size()), SQLITE_TRANSIENT);
            rc != SQLITE_OK)
            throw failureOf(handle, rc);
    }
    std::vector<QStringList> rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
        rows.push_back(row);
    }
    if (rc != SQLITE_DONE)
        throw failureOf(handle, rc);
    return rows;
}

void engineRun(sqlite3 *handle, const QString &sql, const QStringList &params = {})
{
    engineRows(handle, sql, params);
}

QString quotedName(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool isEngineObject(const QString &name)
{
    return name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive);
}

/// Replaces what the main database of handle holds by what the attached database
/// "restored" holds: its tables, rows, indexes, triggers and views, its AUTOINCREMENT
/// counters and its version numbers. Runs inside handle's write transaction, so it
/// stands whole or not at all; the main database keeps its own page size and journal.
void replaceByRestored(sqlite3 *handle)
{
    // Views first (one may name a table); a table takes its indexes and triggers along.
    for (const char *type : {"view", "table"})
        for (const QStringList &row :
             engineRows(handle, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = ?"),
                        {QString::fromLatin1(type)}))
            if (!isEngineObject(row[0]))
                engineRun(
                    handle,
                    QStringLiteral("DROP %1 main.%2").arg(QString::fromLatin1(type).toUpper(), quotedName(row[0])));

    std::vector<QStringList> tables, rest;
    for (QStringList &row : engineRows(handle, QStringLiteral("SELECT type, name, sql FROM restored.sqlite_master "
                                                              "WHERE sql IS NOT NULL"))) {
        if (isEngineObject(row[1]))
            continue;
        (row[0] == u"table" ? tables : rest).push_back(std::move(row));
    }
    // The rows go in before the indexes are built and before a trigger could act on them.
    for (const QStringList &table : tables) {
        engineRun(handle, table[2]);
        engineRun(handle, QStringLiteral("INSERT INTO main.%1 SELECT * FROM restored.%1").arg(quotedName(table[1])));
    }
    const auto hasSequence = [&](const char *schema) {
        return !engineRows(
                    handle,
                    QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name = ?").arg(QString::fromLatin1(schema)),
                    {QStringLiteral("sqlite_sequence")})
                    .empty();
    };
    if (hasSequence("main")) {
        engineRun(handle, QStringLiteral("DELETE FROM main.sqlite_sequence"));
        if (hasSequence("restored"))
            engineRun(handle,
                      QStringLiteral("INSERT INTO main.sqlite_sequence SELECT * FROM restored.sqlite_sequence"));
    }
    // A trigger may stand on a view: the views before the triggers.
    for (const char *type : {"index", "view", "trigger"})
        for (const QStringList &object : rest)
            if (object[0] == QLatin1String(type))
                engineRun(handle, object[2]);
    for (const char *pragma : {"user_version", "application_id"}) {
        const QString name = QString::fromLatin1(pragma);
        const qlonglong value = engineRows(handle, QStringLiteral("PRAGMA restored.") + name).at(0).at(0).toLongLong();
        engineRun(handle, QStringLiteral("PRAGMA main.%1 = %2").arg(name).arg(value));
    }
}

/// Whether two paths name one file.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first, second;
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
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
    const QString target = databaseFilePath(c);
    // Restored over itself, its tables would be dropped while they are read.
    if (sameFile(source, target)) {
        out.failure = QStringLiteral("%1 is the database itself: it cannot be restored over itself.").arg(source);
        return out;
    }
    const auto fail = [&](const EngineFailure &f) {
        out.failure = QStringLiteral("%1 could not be restored into %2: %3").arg(source, target, f.reason);
        out.busy = f.busy;
        return out;
    };

    sqlite3 *handle = nullptr;
    struct Closer
    {
        sqlite3 *&handle;
        ~Closer() { sqlite3_close(handle); } // a null handle is a no-op; an open transaction rolls back
    } close{handle};
    const int opened = sqlite3_open_v2(QFile::encodeName(target).constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (opened != SQLITE_OK)
        return fail(failureOf(handle, opened));
    sqlite3_busy_timeout(handle, int(std::min<long long>(c.busyWait().count(), INT_MAX)));
    try {
        engineRun(handle, QStringLiteral("PRAGMA synchronous = FULL"));
        engineRun(handle, QStringLiteral("PRAGMA foreign_keys = OFF"));
        // Read only: the chosen file stays as it was.
        const QString uri = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                            QStringLiteral("?mode=ro");
        engineRun(handle, QStringLiteral("ATTACH DATABASE ? AS restored"), {uri});
        // The write lock first, held to the end: no other workstation commits between the
        // safety copy and the overwrite, so every write told saved before is in the safety
        // copy, and every one after lands on the restored data.
        engineRun(handle, QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const EngineFailure &f) {
        return fail(f);
    }
    // Read on c's connection: a reader goes past the lock held here.
    out.failure = backupDatabase(c, safetyCopy);
    if (!out.failure.isEmpty())
        return out;
    try {
        replaceByRestored(handle);
        engineRun(handle, QStringLiteral("COMMIT"));
    } catch (const EngineFailure &f) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        // The database is as it was: the safety copy holds nothing it does not.
        QFile::remove(safetyCopy);
        return fail(f);
    }
    return out;
}

} // namespace utilities
