#pragma once

#include "dbfwd.h"

#include <QString>

namespace data {

/// Why the database file cannot be written, as the system tells it: the file itself, the
/// file system it is on, or its folder, where the write-ahead log goes beside the file.
/// Empty when the system lets the program write both (which says nothing of the engine).
QString unwritableFileReason(const QString &file);

/// The same for the file of an open connection, and then the engine's own answer to a
/// write of nothing in a transaction rolled back (it refuses a file it opened read-only,
/// whoever runs the program). Empty when it can be written, and on a server.
QString unwritableDatabaseReason(db::Connection &c, const QString &file);

} // namespace data
