#pragma once

#include "dbfwd.h"

namespace data {

/// The DDL of a tax-year database, statement by statement.
QStringList schemaStatements();

/// Whether the connection's engine is a server (PostgreSQL) rather than a file (SQLite).
bool isServerEngine(const db::Connection &c);

/// What the engine needs before the schema: on PostgreSQL the case-blind collation.
QStringList engineStatements(const db::Connection &c);

/// The indexes the taxpayer grids seek their rows by: each table of the grids in each
/// order a grid reads it by (name, bill, control; a real-estate bill's map and situs
/// too), the columns as the grids order them on the engine (case-blind, nulls first),
/// and the bills by number, control and name for their address rows' join. Made with
/// the schema, and on an older database at start-up; a second run changes nothing.
QStringList searchIndexStatements(const db::Connection &c);
/// The same for a server (PostgreSQL), or for SQLite.
QStringList searchIndexStatements(bool server);
/// Makes the search indexes a database lacks, in a transaction of their own: false when
/// the engine refused (the grids read the same rows without them, only slower).
bool ensureSearchIndexes(db::Connection &c);

/// The tables of the program's own, which no other program reads: the mark of each
/// distribution run (DistributionRunMark: its token, kind, body and number), written in
/// the run's transaction, by which a desk knows a run of its own stood. Made with the
/// schema, and on an older database at start-up; a second run changes nothing.
QStringList programTableStatements();
/// Makes the program's tables a database lacks, in a transaction of their own: false
/// when the engine refused.
bool ensureProgramTables(db::Connection &c);

/// A text column, or a function of columns, as it sorts and compares on every engine:
/// without regard to case, by code point once the ASCII letters are folded to lower case
/// (SQLite's NOCASE order). The server's case-blind collation keeps its equality but
/// sorts punctuation its own way ("-" before ","), so ORDER BY terms of names and texts
/// a collector reads, and the comparisons that go with them, use this.
QString caseBlind(const db::Connection &c, const QString &expression);
/// The same for a server (PostgreSQL), or for SQLite.
QString caseBlind(bool server, const QString &expression);
/// A value to compare with caseBlind(): its ASCII letters in lower case.
QString caseBlindValue(const QString &value);

/// Takes, as a transaction's first step, the lock a change of a table's definition
/// needs, so that another workstation making the same change waits, then finds it made:
/// on PostgreSQL the table's own exclusive lock (an ALTER TABLE takes it too, but only
/// after the columns were read), on SQLite the database's write lock (a write that
/// changes nothing). The table's name is the program's.
void lockTableDefinition(db::Connection &c, const QString &table);

/// Creates every table and index of a tax-year database, in one transaction.
void createSchema(db::Connection &c);

} // namespace data
