#include "rowcursor.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace data {

RowCursor::RowCursor(db::Connection &c, const Statement &keys, Statement rows, int keyColumns)
    : m_c(c), m_moment(c), m_rows(std::move(rows)), m_keyColumns(std::max(1, keyColumns))
{
    m_keys = c.query(keys.sql, keys.params);
    for (int i = 0; i < m_keyColumns; ++i)
        m_keyPlaces.push_back(size_t(i));
}

RowCursor::RowCursor(db::Connection &c, const Statement &keys, QList<OrderColumn> order, Statement rows,
                     int keyColumns)
    : m_c(c), m_moment(c), m_keysStatement(keys), m_order(std::move(order)), m_lastKeys(false), m_rows(std::move(rows)),
      m_keyColumns(std::max(1, keyColumns))
{
    for (int i = 0; i < m_keyColumns; ++i)
        m_keyPlaces.push_back(size_t(i));
    loadKeys();
}

bool RowCursor::hasKeys()
{
    return count() > 0;
}

bool RowCursor::loadKeys()
{
    if (m_lastKeys)
        return false;
    db::Params params = m_keysStatement.params;
    QString after;
    if (m_keys.recordCount() > 0) {
        // The keys after the last one: each column equal up to one that is greater. A
        // null sorts first, so after a null comes any value, and the equal of a null is null.
        const db::RowView last = m_keys.rows()[size_t(m_keys.recordCount() - 1)];
        QStringList either, equal;
        db::Params values;
        for (const OrderColumn &o : m_order) {
            const db::Value &v = last[size_t(o.place)];
            QStringList term = equal;
            if (v.isNull()) {
                term << o.expression + QStringLiteral(" IS NOT NULL");
                equal << o.expression + QStringLiteral(" IS NULL");
            } else {
                term << o.expression + QStringLiteral(" > ?");
                equal << o.expression + QStringLiteral(" = ?");
            }
            either << u'(' + term.join(QStringLiteral(" AND ")) + u')';
        }
        // The values in the order of their marks: each term repeats the equal ones before it.
        for (int i = 0; i < m_order.size(); ++i)
            for (int j = 0; j <= i; ++j)
                if (const db::Value &v = last[size_t(m_order[j].place)]; !v.isNull())
                    values.push_back(v);
        // The first column's range too, for an index on it.
        const db::Value &first = last[size_t(m_order.front().place)];
        if (!first.isNull()) {
            after = QStringLiteral(" AND ") + m_order.front().expression + QStringLiteral(" >= ?");
            params.push_back(first);
        }
        after += QStringLiteral(" AND (") + either.join(QStringLiteral(" OR ")) + u')';
        params.insert(params.end(), values.begin(), values.end());
    }
    QStringList order;
    for (const OrderColumn &o : m_order)
        order << o.expression + QStringLiteral(" NULLS FIRST");
    params.emplace_back(KeyBlockRows);
    m_keys = db::Recordset();
    m_block = db::Recordset();
    m_row = db::Recordset();
    m_keys = m_c.query(m_keysStatement.sql + after + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "))
                           + QStringLiteral(" LIMIT ?"),
                       params);
    m_lastKeys = m_keys.recordCount() < KeyBlockRows;
    m_next = 0;
    m_current = -1;
    m_blockEnd = 0;
    return m_keys.recordCount() > 0;
}

bool RowCursor::next()
{
    for (;;) {
        if (m_next >= count() && !loadKeys()) {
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
    const int last = std::min(count(), first + BlockRows);
    db::Params params = m_rows.params;
    params.reserve(params.size() + size_t(last - first));
    QStringList marks;
    marks.reserve(last - first);
    for (int i = first; i < last; ++i) {
        params.push_back(m_keys.rows()[size_t(i)][0]);
        marks << QStringLiteral("?");
    }
    m_block = db::Recordset();
    m_row = db::Recordset();
    m_block = m_c.query(m_rows.sql.arg(marks.join(u',')), params);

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
