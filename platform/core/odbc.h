#pragma once

// The layer's own ODBC calls, shared by its files (database.cpp, dberror.cpp,
// fetch.cpp): nothing outside platform/core includes this.

#include "dberror.h"
#include "rows.h"

#include <sql.h>

#include <functional>

namespace db::odbc {

/// The columns of a prepared statement's last query, kept bound for its next run (fetch.cpp).
struct KeptResult;

/// The driver's diagnostic records of a handle.
QList<Diagnostic> diagnostics(SQLSMALLINT type, SQLHANDLE handle);
/// Throws DbError with the handle's diagnostics.
[[noreturn]] void fail(const QString &context, SQLSMALLINT type, SQLHANDLE handle);
/// fail() unless rc is a success or SQL_NO_DATA.
void check(SQLRETURN rc, const QString &context, SQLSMALLINT type, SQLHANDLE handle);

/// Reads every row of an executed statement, then closes its cursor. again runs the
/// statement once more, its parameters bound anew; only a SELECT is fetched in blocks.
/// A prepared statement hands its kept result: the columns are described again (only
/// counted, where they are fixed), and named, planned and bound again only when they
/// differ from the last run's; they are left bound for the next run.
Recordset fetchAll(SQLHSTMT stmt, const QString &sql, unsigned getDataExtensions, const std::function<void()> &again,
                   KeptResult *kept = nullptr);
/// A new kept result, for a prepared statement's first query.
KeptResult *newKeptResult();
/// Whether the statement's columns, once described, stand for every later run of it
/// (then a run with as many columns is not described again).
void setFixedColumns(KeptResult &kept, bool fixed);

} // namespace db::odbc
