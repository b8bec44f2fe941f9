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

bool RowCursor::next()
{
    for (;;) {
        if (m_next >= count()) {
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
