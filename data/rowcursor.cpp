/*
 * Walks a long ordered result block by block, each block starting after the last key or row taken
 * instead of at an offset. With a keys statement, loadKeys reads a block of keys in order, load
 * fetches the rows of a smaller run of them, and next pairs each key with its row. In forward
 * mode, nextBlock reads the rows themselves through forwardBlock, and next steps through them.
 * Whether m_forward is set decides the mode; m_lastKeys marks the end of the data in both.
 */
#include "rowcursor.h"
#include "connection.h"
#include "preparedstatement.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace data {

// The first block of keys is read here, so a failing keys statement throws from the constructor.
// Conditions starting with " AND", then ORDER BY and LIMIT, are added to its text, so it must end
// inside a WHERE clause. Its first keyColumns columns are the key, and a keyColumns below 1 counts
// as 1.
RowCursor::RowCursor(db::Connection &c, const Statement &keys, QList<OrderColumn> order, Statement rows, int keyColumns)
    : m_c(c), m_moment(c), m_keysStatement(keys), m_order(std::move(order)), m_rows(std::move(rows)),
      m_keyColumns(std::max(1, keyColumns))
{
    if (m_order.isEmpty())
        throw std::logic_error("A row cursor needs the columns of its order.");
    for (int i = 0; i < m_keyColumns; ++i)
        m_keyPlaces.push_back(size_t(i));
    loadKeys();
}

// Runs no query until the first read. Without wholeGroups the order's columns together must tell
// any two rows apart: the next block asks for rows greater than the last one, so a row equal to it
// in all of them would be skipped.
RowCursor::RowCursor(db::Connection &c, Statement rows, Forward forward)
    : m_c(c), m_moment(c), m_rows(std::move(rows)), m_forward(std::move(forward))
{
    if (m_forward->order.isEmpty())
        throw std::logic_error("A row cursor needs the columns of its order.");
    if (m_forward->rows < 1)
        throw std::logic_error("A forward row cursor reads at least a row a block.");
}

// With the order a, b and the values 5 and 7 this adds "AND (a, b) > (?, ?) ORDER BY a, b LIMIT
// ?". The values are bound in the order of the marks: the statement's own, the position, the
// limit. The position may hold fewer values than the order has columns; whole groups pass only the
// first, giving "AND a > ?".
RowCursor::Statement RowCursor::forwardBlock(const Statement &rows, const Forward &forward, const db::Params &after,
                                             int limit)
{
    QStringList order, range, marks;
    for (const Forward::Column &o : forward.order)
        order << o.expression;
    QString sql = rows.sql;
    db::Params params = rows.params;
    if (!after.empty()) {
        // After the last row taken in the order: a row value compares its columns in turn,
        // each under its own collation, as the ORDER BY does.
        for (size_t i = 0; i < after.size(); ++i) {
            range << order[qsizetype(i)];
            marks << QStringLiteral("?");
        }
        sql += range.size() == 1 ? QStringLiteral(" AND %1 > ?").arg(range.front())
                                 : QStringLiteral(" AND (%1) > (%2)")
                                       .arg(range.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        params.insert(params.end(), after.begin(), after.end());
    }
    params.emplace_back(limit);
    return {sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ?"), params};
}

int RowCursor::nextBlock()
{
    if (!m_forward)
        throw std::logic_error("Only a forward row cursor reads its rows a block at a time.");
    m_block = db::Recordset();
    m_row = db::Recordset();
    m_current = -1;
    m_taken = 0;
    // The block before came back short of its limit, so nothing follows and no query is needed.
    if (m_lastKeys)
        return 0;
    const Forward &f = *m_forward;
    // Compared without regard to case because the database's collation may do so too: if "Abc" and
    // "ABC" are equal there, a block starting after one would skip the other, so they have to stay
    // in one group.
    const auto folded = [](const db::Value &v) { return v.toString().toCaseFolded(); };
    for (int limit = f.rows;;) {
        const Statement st = forwardBlock(m_rows, f, m_after, limit);
        m_block = db::Recordset();
        m_block = m_c.prepared(st.sql).query(st.params);
        const int n = m_block.recordCount();
        m_lastKeys = n < limit;
        m_taken = n;
        if (n == 0)
            return 0;
        const int first = m_block.indexOf(f.order.front().field);
        if (first < 0)
            throw std::logic_error("The rows of a forward block lack their order's first column.");
        // With a limit of 4 and first-column values A, A, B, B, the two B rows are held back and
        // the next block starts after A. When all four are B nothing is left to take, so the same
        // position is read again with a limit of 8.
        if (!m_lastKeys && f.wholeGroups) {
            // The last value's rows may go on in the next block: they wait for it.
            const QString last = folded(m_block.rows()[size_t(n - 1)][size_t(first)]);
            while (m_taken > 0 && folded(m_block.rows()[size_t(m_taken - 1)][size_t(first)]) == last)
                --m_taken;
            if (m_taken == 0) {
                limit *= 2;
                continue;
            }
        }
        break;
    }
    // The position comes from the last row taken, not the last row read, so that held-back rows
    // are read again.
    const db::RowView last = m_block.rows()[size_t(m_taken - 1)];
    m_after.clear();
    for (qsizetype i = 0; i < (f.wholeGroups ? 1 : f.order.size()); ++i) {
        const int place = m_block.indexOf(f.order[i].field);
        if (place < 0)
            throw std::logic_error("The rows of a forward block lack a column of their order.");
        // A comparison with null is never true, so going on from a null would end the walk early
        // without a sign; throwing makes it visible.
        if (last[size_t(place)].isNull())
            throw std::logic_error("A forward row cursor met a null in its order.");
        m_after.push_back(last[size_t(place)]);
    }
    ++m_blocksRead;
    return m_taken;
}

bool RowCursor::nextForward()
{
    // Rows beyond m_taken are in the block but not handed out. nextBlock sets m_current back to
    // -1, so the increment below lands on row 0 of a new block.
    if (m_current + 1 >= m_taken && nextBlock() == 0)
        return false;
    m_row = m_block;
    m_row.move(++m_current);
    return true;
}

bool RowCursor::alikeInOrder(const db::RowView &a, const db::RowView &b) const
{
    for (const OrderColumn &o : m_order)
        if (!(a[size_t(o.place)] == b[size_t(o.place)]))
            return false;
    return true;
}

bool RowCursor::loadKeys()
{
    if (m_lastKeys)
        return false;
    db::Params params = m_keysStatement.params;
    QString after;
    if (m_started) {
        // The keys after the last one taken: each column alike up to one that comes
        // after it. Ascending, a null comes first, so after a null comes any value;
        // descending, a null comes last, and after it only nulls. Alike with a null is null.
        const db::RowView last = m_keys.rows()[size_t(m_keyCount - 1)];
        QStringList alike, either;
        db::Params alikeValues, eitherValues;
        // With the order a ascending, b descending and the last key (5, 7), the parts are "(a >
        // ?)" and "(a = ? AND (b < ? OR b IS NULL))", bound to 5, 5, 7. Had b been null, nothing
        // could follow within a = 5 and only the first part would remain.
        for (const OrderColumn &o : m_order) {
            const QString &e = o.expression;
            const db::Value &v = last[size_t(o.place)];
            QString past;
            if (v.isNull())
                past = o.descending ? QString() : e + QStringLiteral(" IS NOT NULL");
            else if (o.descending)
                past = QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(e);
            else
                past = e + QStringLiteral(" > ?");
            if (!past.isEmpty()) {
                either << u'(' + (QStringList(alike) << past).join(QStringLiteral(" AND ")) + u')';
                eitherValues.insert(eitherValues.end(), alikeValues.begin(), alikeValues.end());
                if (!v.isNull())
                    eitherValues.push_back(v);
            }
            alike << (v.isNull() ? e + QStringLiteral(" IS NULL") : e + QStringLiteral(" = ?"));
            if (!v.isNull())
                alikeValues.push_back(v);
        }
        // Only when every column is descending and null in the last key: no key can come after it.
        if (either.isEmpty()) {
            m_lastKeys = true;
            return false;
        }
        // The first column's range too, for an index on it.
        const OrderColumn &front = m_order.front();
        // It uses >= because keys with the same first value may still follow; the OR parts do the
        // exact selection. A descending column gets no range, since a plain comparison would drop
        // the nulls that come last. The value is bound before the others because its mark stands
        // first.
        if (const db::Value &first = last[size_t(front.place)]; !front.descending && !first.isNull()) {
            after = QStringLiteral(" AND ") + front.expression + QStringLiteral(" >= ?");
            params.push_back(first);
        }
        after += QStringLiteral(" AND (") + either.join(QStringLiteral(" OR ")) + u')';
        params.insert(params.end(), eitherValues.begin(), eitherValues.end());
    }
    QStringList order;
    // The place of nulls is spelled out because databases differ in their default, and the
    // conditions above hold only for this one.
    for (const OrderColumn &o : m_order)
        order << o.expression + (o.descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    const QString sql = m_keysStatement.sql + after + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
                        QStringLiteral(" LIMIT ?");
    m_keys = db::Recordset();
    m_block = db::Recordset();
    m_row = db::Recordset();
    for (int limit = KeyBlockRows;; limit *= 2) {
        db::Params withLimit = params;
        withLimit.emplace_back(limit);
        m_keys = db::Recordset();
        m_keys = m_c.query(sql, withLimit);
        m_keyCount = m_keys.recordCount();
        m_lastKeys = m_keyCount < limit;
        if (m_lastKeys)
            break;
        // Keys alike the last in every order column may go on past the block: they are
        // left to the next block, which begins after the last key taken. A block alike
        // in every key is read again longer.
        int taken = m_keyCount - 1;
        // The last key is held back even when it stands alone, as its equals might lie just past
        // the limit. Of the keys A, B, C, C two are taken; of A, B, C, D three.
        const db::RowView last = m_keys.rows()[size_t(taken)];
        while (taken > 0 && alikeInOrder(m_keys.rows()[size_t(taken - 1)], last))
            --taken;
        if (taken > 0) {
            m_keyCount = taken;
            break;
        }
    }
    // An m_blockEnd of 0 makes next fetch rows for the new keys before it uses any of the old
    // block.
    m_started = true;
    m_next = 0;
    m_current = -1;
    m_blockEnd = 0;
    return m_keyCount > 0;
}

bool RowCursor::next()
{
    if (m_forward)
        return nextForward();
    for (;;) {
        if (m_next >= m_keyCount && !loadKeys()) {
            m_row = db::Recordset();
            return false;
        }
        if (m_next >= m_blockEnd)
            load(m_next);
        m_current = m_next++;
        // m_first gives the next unused row of a key, and m_sameNext the one after it. A key
        // listed twice thus takes its first row, then its second; once the chain ends at -1, a
        // further mention is passed over.
        const auto it = m_first.find(keyText(m_keys.rows()[size_t(m_current)], m_keyPlaces));
        // A row gone since its key was read (outside one moment) is passed over.
        if (it == m_first.end() || *it < 0)
            continue;
        const int r = *it;
        *it = m_sameNext[size_t(r)];
        m_row = m_block;
        m_row.move(r);
        return true;
    }
}

void RowCursor::load(int first)
{
    const int last = std::min(m_keyCount, first + BlockRows);
    // Every block binds BlockRows keys to one statement, prepared once and rebound: a
    // shorter block repeats its last key, which selects no row twice.
    if (m_blockSql.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < BlockRows; ++i)
            marks << QStringLiteral("?");
        // The marks replace %1 in the rows statement. The keys are bound after the statement's own
        // parameters, so %1 must stand after its other marks.
        m_blockSql = m_rows.sql.arg(marks.join(u','));
    }
    db::Params params = m_rows.params;
    params.reserve(params.size() + size_t(BlockRows));
    // Only the first key column is bound. With more key columns the block may hold rows that no
    // listed key names; they are never looked up in next and so not returned.
    for (int i = first; i < first + BlockRows; ++i)
        params.push_back(m_keys.rows()[size_t(std::min(i, last - 1))][0]);
    m_block = db::Recordset();
    m_row = db::Recordset();
    m_block = m_c.prepared(m_blockSql).query(params);
    ++m_blocksRead;

    std::vector<size_t> places;
    for (int k = 0; k < m_keyColumns; ++k) {
        // Key columns are found by name, so the rows statement must return them under the names
        // the keys statement uses.
        const int place = m_block.indexOf(m_keys.fieldName(k));
        if (place < 0)
            throw std::logic_error(
                QStringLiteral("The rows of a block lack the key column %1.").arg(m_keys.fieldName(k)).toStdString());
        places.push_back(size_t(place));
    }
    m_first.clear();
    m_sameNext.assign(size_t(m_block.recordCount()), -1);
    // From the last row up, so that rows of one key are taken in the block's order.
    for (int r = m_block.recordCount() - 1; r >= 0; --r) {
        const QString text = keyText(m_block.rows()[size_t(r)], places);
        // If rows 2 and 4 share a key, 4 is entered first, then 2 takes its place and points to 4.
        // next then returns 2 before 4.
        const auto it = m_first.find(text);
        if (it != m_first.end()) {
            m_sameNext[size_t(r)] = *it;
            *it = r;
        } else {
            m_first.insert(text, r);
        }
    }
    m_blockEnd = last;
}

// Both the listed keys and the fetched rows pass through here, so a key column must give the same
// text in both statements. The separator keeps composite keys apart: without it, "1" with "23" and
// "12" with "3" would both read "123".
QString RowCursor::keyText(const db::RowView &row, const std::vector<size_t> &columns) const
{
    if (columns.size() == 1)
        return row[columns[0]].toString();
    QString text;
    for (size_t c : columns) {
        text += row[c].toString();
        text += QChar(0x1f);
    }
    return text;
}

} // namespace data
