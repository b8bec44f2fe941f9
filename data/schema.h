#pragma once

#include "database.h"

namespace data {

/// The DDL of a tax-year database, statement by statement.
QStringList schemaStatements();

/// Whether the connection's engine is a server (PostgreSQL) rather than a file (SQLite).
bool isServerEngine(const db::Connection &c);

/// What the engine needs before the schema: on PostgreSQL the case-blind collation.
QStringList engineStatements(const db::Connection &c);

/// Creates every table and index of a tax-year database, in one transaction.
void createSchema(db::Connection &c);

} // namespace data
