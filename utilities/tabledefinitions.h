#pragma once

// The table definitions of a verify run, on SQLite: every column a value is required
// of, text defaulting to '' and numbers to 0, and its nulls replaced. SQLite cannot
// change a column's definition in place, so a table not yet so is rebuilt in one
// transaction: a new table with the tightened definitions (types, collations and keys
// kept), its rows copied with their rowids (the stored order the program reads by),
// nulls replaced on the way, the old table dropped, the new one renamed, its indexes
// and triggers made again. An engine-only step: callers test the engine first.

#include "dbfwd.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace utilities {

/// How the step treats a column, by its declared type.
enum class ColumnKind {
    Text,        ///< VARCHAR(n), CHAR(n), TEXT: required, default ''
    WholeNumber, ///< INTEGER, INT, BIGINT: required, default 0
    Number,      ///< DOUBLE PRECISION, DOUBLE, REAL, FLOAT, NUMERIC, DECIMAL: required, default 0
    Date,        ///< DATE, DATETIME, TIMESTAMP: no default; required only where no row has none
    Other,       ///< anything else (CURRENCY, BLOB, BOOLEAN, no type): left as it is
};
ColumnKind columnKind(const QString &declaredType);

/// The engine's tables ("sqlite_" names) and any whose name holds "MSys" in any case
/// are left out, uncounted.
bool isSkippedTable(const QString &name);
/// Columns whose name holds "s_" or "Gen_" in any case are left out, uncounted.
bool isSkippedColumn(const QString &name);
/// Date columns that stay optional whatever they hold: every date of Millfile, every
/// Birthdate and VDate of PCReceipt and ZRReceipt (names in any case).
bool isOptionalDate(const QString &table, const QString &column);

/// What the step tells as it goes.
struct DefinitionSteps
{
    std::function<void(const QString &table)> table;   ///< a table is taken
    std::function<void(const QString &column)> column; ///< a column of it is taken
    /// A column of a type the step does not know (ColumnKind::Other), told once its
    /// table's transaction has ended, so that nothing waits holding the lock.
    std::function<void(const QString &table, const QString &column)> invalidType;
};

struct Tightened
{
    QStringList rebuilt; ///< the tables rebuilt, in order
    /// The statements each rebuild ran in its transaction, in order (the benchmark runs
    /// them bare).
    QList<QStringList> statements;
    /// Why a table could not be: it and the tables after it are as they were.
    QString failure;
    /// The failure was the wait for another workstation's lock running out.
    bool busy = false;
    bool ok() const { return failure.isEmpty(); }
};

/// Tightens every table of the database file behind c (SQLite only), table by table
/// in name order, each in a transaction of its own that takes the write lock first
/// and waits for it as long as c's busy wait. A table already as the step makes it is
/// left alone, so a second run rebuilds none.
Tightened tightenTableDefinitions(db::Connection &c, const DefinitionSteps &steps);

} // namespace utilities
