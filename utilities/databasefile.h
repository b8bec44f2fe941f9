#pragma once

// The database file that backup and restore work on, the names they give their
// copies, and a copy that replaces its target whole or not at all.

#include "dbfwd.h"

#include <QDate>
#include <QFileDevice>
#include <QString>
#include <QTime>

namespace utilities {

/// Where a database file lives: its folder (up to and including the last "/",
/// empty when the path has none) and its file name.
struct DatabaseFile
{
    QString folder;
    QString name;

    static DatabaseFile fromPath(const QString &path);
    QString path() const { return folder + name; }
    /// The file name without its last extension: "Merovin.mdb" gives "Merovin".
    QString baseName() const;
};

/// The database file of the main data source (command-line suffix included), from
/// the data source's definition.
DatabaseFile mainDatabaseFile();

/// The default backup name: "Dist", the district, the base name, "-", the date as
/// "mmddyyyy" and ".bkp". The restore reads characters 5-6 as the district.
QString backupFileName(const QString &district, const QString &baseName, const QDate &date);

/// The path of the restore's safety copy in folder: "Merovin yyyy-mm-dd hh-mm-ss AM.tmp"
/// (12-hour clock, the system's morning or afternoon designator). When that name is
/// taken (two restores within one second), " (2)", " (3)" ... come before ".tmp", so
/// an earlier safety copy is never replaced.
QString safetyCopyPath(const QString &folder, const QDate &date, const QTime &time);

/// Whether a typed name names a file inside its folder: not empty, not "." or "..",
/// and without "/" or a NUL, so it cannot reach another folder or another name.
bool isPlainFileName(const QString &name);

/// Writes a consistent copy of the database behind c to target, even while another
/// workstation commits: the engine's own copy into a temporary file of its own beside
/// target (readable by the user alone from the start; what a killed copy left in that
/// folder is removed first), checked (checkDatabaseCopy), then renamed over target. A
/// failure leaves target as it was and returns the reason; empty text when the copy stands.
/// When the disk kept the copy from being written, diskReason (where given) is set to
/// its words (db::DbError::diskReason), for a caller that names another folder.
QString backupDatabase(db::Connection &c, const QString &target, QString *diskReason = nullptr);

/// The words for a file the disk would not take: "<what> could not be written to
/// <folder>: <reason>. Nothing was saved."
QString diskFailure(const QString &what, const QString &folder, const QString &reason);

/// What a restore did.
struct Restored
{
    QString invalid;   ///< why the chosen file is no tax-year database: nothing was done
    QString failure;   ///< why the restore could not be made: the database is as it was
    bool busy = false; ///< it failed waiting for another workstation's lock
    bool ok() const { return invalid.isEmpty() && failure.isEmpty(); }
};

/// Restores the database behind c from the database file source, in place: source is
/// checked (checkDatabaseCopy), then under the database's write lock, held from before
/// the safety copy to the end, the database's consistent copy is written to safetyCopy
/// (backupDatabase) and what the database holds is replaced by what source holds, in
/// one transaction of the engine (whatever source's page size). So a write another
/// workstation was told is saved is in the safety copy or, waiting for the lock, lands
/// on the restored data; a connection open on the database there reads the restored
/// data. A failure leaves the database as it was and no safety copy. An engine-only step.
Restored restoreDatabase(db::Connection &c, const QString &source, const QString &safetyCopy);

/// The file of the SQLite database behind c, as the engine has it open.
QString databaseFilePath(db::Connection &c);

/// Compacts the database behind c (a connection of its own, with no transaction open)
/// in place with the engine's VACUUM, which rewrites the file under its locks and
/// waits for other workstations as long as c's busy wait; then checks it as a backup is
/// checked (checkDatabaseCopy). The file is never deleted or replaced: a failed VACUUM
/// leaves it as it was, and a connection another workstation has open on it goes on
/// reading and writing it. An engine-only step. The reason of a failure, or empty text;
/// busy, when given, says whether it failed waiting for another workstation's lock.
QString compactDatabase(db::Connection &c, bool *busy = nullptr);

/// Whether the database file at path is a sound tax-year database: the engine's
/// integrity check passes and the tax tables with the county row are there. Read
/// through c (which stays on its own database). The reason it is not, or empty text.
QString checkDatabaseCopy(db::Connection &c, const QString &path);

} // namespace utilities
