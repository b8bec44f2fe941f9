#pragma once

// The data file zipped and mailed: a consistent copy of the database in use, zipped
// into Merovin.zip in the data folder, checked, and sent as the one attachment of a
// message to a recipient of the settings. No widget code.

#include "dbfwd.h"

#include <QString>

#include <optional>

namespace utilities {

/// "Merovin.zip": the archive's name in the data folder and in the mail.
QString dataFileArchiveName();

/// The subject and text of the mail: "Brelwick County Tax Collector Data File - District ",
/// the District, "-" and the Ward of the tbl_District row (a null adds nothing);
/// nullopt when there is no row.
std::optional<QString> dataFileMailText(const db::Recordset &districtRow);

/// Writes archivePath: a consistent copy of the database behind c (backupDatabase, into
/// a folder of its own beside the archive) zipped as the one entry entryName, checked
/// against the copy (entry, size, checksum), readable by the user alone, then renamed
/// over archivePath, which it replaces whole. A failure leaves archivePath as it was and
/// no copy behind; the reason, or empty text. SQLite only.
QString zipDatabase(db::Connection &c, const QString &entryName, const QString &archivePath);

/// Mails the archive to recipient (the value of the setting recipientSetting) with
/// text as subject and text, through the server of the settings, as the distribution
/// files are mailed. Returns once the server accepted the message (empty text), or the
/// reason it was not sent: the setting missing, the server's or the library's words.
/// Blocks for as long as the server takes; it touches no window, so it may run away
/// from the windows' thread.
QString mailDataFile(const QString &recipient, const char *recipientSetting, const QString &text,
                     const QString &archivePath);

} // namespace utilities
