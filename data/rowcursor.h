#pragma once

// The rows of a selection walked in its order a block at a time, for a report or a file
// that would otherwise hold every row of a long run:
//
//     data::RowCursor rows(c, {QStringLiteral("SELECT Recnum FROM ZRReceipt WHERE RDate >= ? ORDER BY Recnum"), {from}},
//                          {QStringLiteral("SELECT * FROM ZRReceipt WHERE Recnum IN (%1)"), {}});
//     while (rows.next())
//         use(rows.row());
//
// The keys statement names the selection's rows in the walk's order, narrowly; then the
// rows of each block of keys come in one statement. A walk holds the keys and one block,
// and costs one statement per block, not per row. Given the walk's order as columns of
// the keys (Order), the keys too come a block at a time, each after the last key of the
// block before, as the grid's paging does, so that nothing a walk holds grows with its
// selection:
//
//     data::RowCursor rows(c, {QStringLiteral("SELECT Recnum, BillNo FROM ZRReceipt WHERE RDate >= ?"), {from}},
//                          {{QStringLiteral("BillNo"), 1}, {QStringLiteral("Recnum"), 0}},
//                          {QStringLiteral("SELECT * FROM ZRReceipt WHERE Recnum IN (%1)"), {}});
//
// It reads inside a read transaction of its own (or its caller's), so the keys and every
// block are of one moment, whatever another workstation commits meanwhile.

#include "database.h"
#include "readtransaction.h"

#include <QHash>
#include <QString>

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
    /// Keys a block of keys asks for, when the keys come in blocks.
    static constexpr int KeyBlockRows = 5000;

    /// A column of the walk's order: its expression in the keys statement and the place
    /// of its value among the keys' columns. Each sorts NULLS FIRST; the last is unique.
    struct OrderColumn
    {
        QString expression;
        int place = 0;
    };

    /// keys: the selection in the walk's order. Its first keyColumns columns name a row;
    /// any further columns are the caller's (key()). rows: "%1" stands for a block's
    /// placeholders, one per key, bound after rows' own parameters with the key's first
    /// column; its result carries the key columns under the names the keys statement
    /// gives them, and may hold rows of no key of the block (they are passed over).
    /// Rows whose key columns are all alike are taken in the order the block gives them.
    RowCursor(db::Connection &c, const Statement &keys, Statement rows, int keyColumns = 1);
    /// The same with the keys read a block at a time in order: keys has no ORDER BY (the
    /// cursor adds it, and the condition of the keys after a block's last), and its
    /// statement ends with a WHERE clause.
    RowCursor(db::Connection &c, const Statement &keys, QList<OrderColumn> order, Statement rows, int keyColumns = 1);

    /// The keys selected (only when the keys are read whole).
    int count() const { return m_keys.recordCount(); }
    /// Whether the selection has a key.
    bool hasKeys();
    /// Moves to the next row (the first at the first call); false past the last. A key
    /// whose row the block did not return is passed over.
    bool next();
    /// The current row of the block, positioned on it.
    const db::Recordset &row() const { return m_row; }
    /// A column of the current row's key, by its place in the keys statement.
    const db::Value &key(int column) const { return m_keys.rows()[size_t(m_current)][size_t(column)]; }

private:
    void load(int first);
    /// The next block of keys; false when there is none.
    bool loadKeys();
    QString keyText(const db::RowView &row, const std::vector<size_t> &columns) const;

    db::Connection &m_c;
    const db::ReadTransaction m_moment; ///< before the keys are read
    db::Recordset m_keys;
    Statement m_keysStatement;
    QList<OrderColumn> m_order; ///< empty: the keys were read whole
    bool m_lastKeys = true;     ///< no block of keys after m_keys
    Statement m_rows;
    int m_keyColumns = 1;
    std::vector<size_t> m_keyPlaces; ///< 0 .. keyColumns - 1
    int m_next = 0, m_current = -1, m_blockEnd = 0;
    db::Recordset m_block, m_row;
    /// The block's rows by key text: the first row not yet taken, and after each row the
    /// next one of the same key (-1 at the last).
    QHash<QString, int> m_first;
    std::vector<int> m_sameNext;
};

} // namespace data
