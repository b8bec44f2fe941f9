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
// Where the selection's own rows come out of one forward read along its order, the
// cursor reads them whole instead (Forward): each block of rows after the last row taken
// from the block before, by one statement prepared once and rebound:
//
//     data::RowCursor rows(c, {QStringLiteral("SELECT BillNo, AdjNo, Name FROM ZRAdjust WHERE 1 = 1"), {}},
//                          {{{QStringLiteral("BillNo"), QStringLiteral("BillNo")}, {QStringLiteral("AdjNo")}},
//                           1000, true});
//     while (const int n = rows.nextBlock())
//         use(rows.block(), n);
//
// It reads inside a read transaction of its own (or its caller's), so every block is of
// one moment, whatever another workstation commits meanwhile.

#include "dbfwd.h"
#include "rows.h"
#include "readtransaction.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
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

    /// The walk of whole rows: their order, ascending and unique over the rows, and how
    /// a block ends.
    struct Forward
    {
        struct Column
        {
            QString expression; ///< in the rows statement
            /// The name of its value among the rows' columns: needed for the columns a
            /// block starts after (the first alone with wholeGroups, else every one).
            QString field;
        };
        QList<Column> order;
        int rows = 1000; ///< rows a block asks for
        /// A block ends where the order's first column changes (its values compared
        /// case-blind), so that the rows of one value come in one block; one value whose
        /// rows fill a block is read again in a block twice as long. A block then starts
        /// after that first column alone.
        bool wholeGroups = false;
    };

    /// rows: the selection, its statement ending with a WHERE clause, with no ORDER BY;
    /// the order's columns hold no null (the conditions leave nulls out, or the columns
    /// are NOT NULL). The range and the order compare the columns under their own
    /// collation, so a case-blind column is walked in its case-blind order.
    RowCursor(db::Connection &c, Statement rows, Forward forward);
    /// The statement of a forward block of at most limit rows after the values of the
    /// last row taken (none: the first block). The cursor's own; the benchmark runs it bare.
    static Statement forwardBlock(const Statement &rows, const Forward &forward, const db::Params &after, int limit);

    /// Whether the selection has a key (before the walk begins; a walk of keys only).
    bool hasKeys() const { return m_keyCount > 0; }
    /// Moves to the next row (the first at the first call); false past the last. A key
    /// whose row the block did not return is passed over.
    bool next();
    /// The current row of the block, positioned on it.
    const db::Recordset &row() const { return m_row; }
    /// A column of the current row's key, by its place in the keys statement (a walk of keys only).
    const db::Value &key(int column) const { return m_keys.rows()[size_t(m_current)][size_t(column)]; }
    /// The block of rows the current row is in, and how many blocks were read so far:
    /// a caller that reads more for each block reads it when the count moves.
    const db::Recordset &block() const { return m_block; }
    std::uint64_t blocksRead() const { return m_blocksRead; }
    /// A forward walk's next block (block()); the rows of it taken, 0 past the last.
    /// Rows past those taken belong to the next block.
    int nextBlock();

private:
    void load(int first);
    bool nextForward();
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
    /// The forward walk: its order, the values its next block starts after and the rows
    /// of its block taken.
    std::optional<Forward> m_forward;
    db::Params m_after;
    int m_taken = 0;
};

} // namespace data
