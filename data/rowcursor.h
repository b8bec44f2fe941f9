#pragma once

// The rows of a selection walked in its order a block at a time, for a report or a file
// that would otherwise hold every row of a long run:
//
//     data::RowCursor rows(c, {QStringLiteral("SELECT Recnum, BillNo FROM ZRReceipt WHERE RDate >= ?"), {from}},
//                          {{QStringLiteral("BillNo"), 1}, {QStringLiteral("Recnum"), 0}},
//                          {QStringLiteral("SELECT * FROM ZRReceipt WHERE Recnum IN (%1)"), {}});
//     while (rows.next())
//         use(rows.row());
//
// The keys statement names the selection's rows narrowly, with the columns of the walk's
// order (Order); the keys come a block at a time in that order, each block after the
// last key of the block before, as the grid's paging does; then the rows of each part of
// a block of keys come in one statement. A walk holds one block of keys and one of rows,
// nothing that grows with its selection, and costs one statement per block, not per row.
//
// It reads inside a read transaction of its own (or its caller's), so every block is of
// one moment, whatever another workstation commits meanwhile.

#include "dbfwd.h"
#include "rows.h"
#include "readtransaction.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace data {

class RowCursor
{
public:
    struct Statement
    {
        QString sql;
        db::Params params;
    };

    /// Rows a block statement asks for at most: well inside every engine's limit of
    /// bound parameters.
    static constexpr int BlockRows = 250;
    /// Keys a block of keys asks for.
    static constexpr int KeyBlockRows = 5000;

    /// A column of the walk's order: its expression in the keys statement and the place
    /// of its value among the keys' columns. Ascending sorts nulls first, descending
    /// last (the one order of every engine). Keys the engine orders as alike in every
    /// column must be alike as values too: a column under a case-blind collation is
    /// followed by one whose value names the row.
    struct OrderColumn
    {
        QString expression;
        int place = 0;
        bool descending = false;
    };

    /// keys: the selection, with no ORDER BY (the cursor adds it, and the condition of
    /// the keys after a block's last), its statement ending with a WHERE clause. Its
    /// first keyColumns columns name a row; further columns are the order's and the
    /// caller's (key()). rows: "%1" stands for a block's placeholders, one per key,
    /// bound after rows' own parameters with the key's first column; its result carries
    /// the key columns under the names the keys statement gives them, and may hold rows
    /// of no key of the block (they are passed over). Rows whose key columns are all
    /// alike are taken in the order the block gives them.
    RowCursor(db::Connection &c, const Statement &keys, QList<OrderColumn> order, Statement rows, int keyColumns = 1);

    /// Whether the selection has a key (before the walk begins).
    bool hasKeys() const { return m_keyCount > 0; }
    /// Moves to the next row (the first at the first call); false past the last. A key
    /// whose row the block did not return is passed over.
    bool next();
    /// The current row of the block, positioned on it.
    const db::Recordset &row() const { return m_row; }
    /// A column of the current row's key, by its place in the keys statement.
    const db::Value &key(int column) const { return m_keys.rows()[size_t(m_current)][size_t(column)]; }
    /// The block of rows the current row is in, and how many blocks were read so far:
    /// a caller that reads more for each block reads it when the count moves.
    const db::Recordset &block() const { return m_block; }
    std::uint64_t blocksRead() const { return m_blocksRead; }

private:
    void load(int first);
    /// The next block of keys; false when there is none.
    bool loadKeys();
    QString keyText(const db::RowView &row, const std::vector<size_t> &columns) const;
    bool alikeInOrder(const db::RowView &a, const db::RowView &b) const;

    db::Connection &m_c;
    const db::ReadTransaction m_moment; ///< before the keys are read
    db::Recordset m_keys;
    int m_keyCount = 0; ///< the keys of m_keys the walk takes
    Statement m_keysStatement;
    QList<OrderColumn> m_order;
    bool m_started = false, m_lastKeys = false; ///< a block of keys read; no block after m_keys
    Statement m_rows;
    QString m_blockSql; ///< m_rows with BlockRows places
    int m_keyColumns = 1;
    std::vector<size_t> m_keyPlaces; ///< 0 .. keyColumns - 1
    int m_next = 0, m_current = -1, m_blockEnd = 0;
    db::Recordset m_block, m_row;
    std::uint64_t m_blocksRead = 0;
    /// The block's rows by key text: the first row not yet taken, and after each row the
    /// next one of the same key (-1 at the last).
    QHash<QString, int> m_first;
    std::vector<int> m_sameNext;
};

} // namespace data
