#pragma once

// A write that acts only on rows as a window showed them: inside its transaction it
// takes the write lock on the row first, reads the row again and compares it with what
// the window read, and writes only when nothing changed. The refusal's words are the
// caller's.

#include "dbfwd.h"
#include "rows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace data {

/// Which rows a checked save compares: one row of a table by its key, and how many
/// rows of other tables carry the same key.
struct CheckedRows
{
    QString table{}, key{};
    /// The columns compared; empty: every column of the row but those ignored.
    QStringList columns{};
    QStringList ignored{};
    /// The tables whose rows of the key are counted.
    QStringList counted{};
    /// A column of the row the lock writes back as it stands.
    QString lockColumn{};
};

/// What a checked save compares: the row's columns as "name=value" (none when there was
/// no row) and the counts of the counted tables, in their order.
struct RowsShown
{
    QStringList columns;
    QList<qint64> counts;
    bool operator==(const RowsShown &) const = default;
};

/// The row a window read (at its end: no row), with the counts it read beside it.
RowsShown rowsShown(const CheckedRows &rows, const db::Recordset &row, const QList<qint64> &counts);
/// The row and counts as they stand now on c.
RowsShown rowsNow(db::Connection &c, const CheckedRows &rows, const db::Value &key);

/// One transaction: the lock (an update of the row that changes nothing, so the lock is
/// held before anything is compared, on an engine that locks rows as on one that locks
/// the file), the rows compared with those shown, then write and the commit. False, with
/// nothing written, when the rows are no longer as shown. A database error rolls back
/// and propagates.
bool checkedSave(db::Connection &c, const CheckedRows &rows, const db::Value &key, const RowsShown &shown,
                 const std::function<void()> &write);

} // namespace data
