#include "rowcursor.h"
#include "connection.h"
#include "preparedstatement.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace data {

RowCursor::RowCursor(db::Connection &c, const Statement &keys, QList<OrderColumn> order, Statement rows,
                     int keyColumns)
    : m_c(c), m_moment(c), m_keysStatement(keys), m_order(std::move(order)), m_rows(std::move(rows)),
      m_keyColumns(std::max(1, keyColumns))
{
    if (m_order.isEmpty())
        throw std::logic_error("A row cursor needs the columns of its order.");
    for (int i = 0; i < m_keyColumns; ++i)
        m_keyPlaces.push_back(size_t(i));
    loadKeys();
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
        if (either.isEmpty()) {
            m_lastKeys = true;
            return false;
        }
        // The first column's range too, for an index on it.
        const OrderColumn &front = m_order.front();
        if (const db::Value &first = last[size_t(front.place)]; !front.descending && !first.isNull()) {
            after = QStringLiteral(" AND ") + front.expression + QStringLiteral(" >= ?");
            params.push_back(first);
        }
        after += QStringLiteral(" AND (") + either.join(QStringLiteral(" OR ")) + u')';
        params.insert(params.end(), eitherValues.begin(), eitherValues.end());
    }
    QStringList order;
    for (const OrderColumn &o : m_order)
        order << o.expression + (o.descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    const QString sql =
        m_keysStatement.sql + after + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ?");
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
        const db::RowView last = m_keys.rows()[size_t(taken)];
        while (taken > 0 && alikeInOrder(m_keys.rows()[size_t(taken - 1)], last))
            --taken;
        if (taken > 0) {
            m_keyCount = taken;
            break;
        }
    }
    m_started = true;
    m_next = 0;
    m_current = -1;
    m_blockEnd = 0;
    return m_keyCount > 0;
}

bool RowCursor::next()
{
    for (;;) {
        if (m_next >= m_keyCount && !loadKeys()) {
            m_row = db::Recordset();
            return false;
        }
        if (m_next >= m_blockEnd)
            load(m_next);
        m_current = m_next++;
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
        m_blockSql = m_rows.sql.arg(marks.join(u','));
    }
    db::Params params = m_rows.params;
    params.reserve(params.size() + size_t(BlockRows));
    for (int i = first; i < first + BlockRows; ++i)
        params.push_back(m_keys.rows()[size_t(std::min(i, last - 1))][0]);
    m_block = db::Recordset();
    m_row = db::Recordset();
    m_block = m_c.prepared(m_blockSql).query(params);
    ++m_blocksRead;

    std::vector<size_t> places;
    for (int k = 0; k < m_keyColumns; ++k) {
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
