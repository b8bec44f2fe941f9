#include "billcursor.h"

#include <QStringList>

#include <algorithm>

namespace data {

namespace {

/// Bills read in one statement: well inside every engine's limit of bound parameters.
constexpr int BlockRows = 250;

QString placeholders(int n)
{
    QStringList marks;
    marks.reserve(n);
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

} // namespace

BillCursor::BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where)
    : m_c(c), m_info(info(kind)), m_moment(c), m_where(where)
{
}

bool BillCursor::next()
{
    if (!m_loaded || (m_next >= m_block.recordCount() && !m_last))
        load();
    if (m_next >= m_block.recordCount()) {
        m_master = db::Recordset();
        return false;
    }
    m_master = m_block;
    m_master.move(m_next++);
    const QString billNo = m_master.field(u"BillNo").toString();
    m_integrity = Integrity::Ok;
    m_hasAddress = m_master.field(u"CAddrFlag").toString() == QLatin1String("A");
    m_hasSnapshot = m_master.field(u"AdjFlag").toString() == QLatin1String("A");
    if (m_hasAddress && !find(m_addresses, billNo, m_address))
        m_integrity = Integrity::IncompleteAddress;
    else if (m_hasSnapshot && !find(m_snapshots, billNo, m_snapshot))
        m_integrity = Integrity::IncompleteAdjustment;
    if (m_integrity != Integrity::Ok)
        m_hasAddress = m_hasSnapshot = false;
    return true;
}

void BillCursor::load()
{
    db::Params params = m_where.params;
    QString after;
    if (m_loaded) {
        // After the last bill of the block before: the column's own order, as ORDER BY's.
        params.push_back(m_block.rows()[size_t(m_block.recordCount() - 1)][size_t(m_block.indexOf(u"BillNo"))]);
        after = QStringLiteral(" AND BillNo > ?");
    }
    params.emplace_back(BlockRows);
    m_master = db::Recordset();
    m_block = db::Recordset();
    m_block = m_c.query(QStringLiteral("SELECT * FROM %1 WHERE (%2)%3 ORDER BY BillNo LIMIT ?")
                            .arg(m_info.master, m_where.sql, after),
                        params);
    m_loaded = true;
    m_last = m_block.recordCount() < BlockRows;
    m_next = 0;
    m_snapshots = Latest();
    m_addresses = Latest();
    m_snapshots = readLatest("AdjFlag", m_info.adjust, "AdjNo");
    m_addresses = readLatest("CAddrFlag", m_info.address, "AddrID");
}

BillCursor::Latest BillCursor::readLatest(const char *flag, const QString &table, const char *number) const
{
    Latest out;
    db::Params keys;
    const int billColumn = m_block.indexOf(u"BillNo");
    const int flagColumn = m_block.indexOf(QLatin1StringView(flag));
    for (const db::RowView row : m_block.rows())
        if (row[size_t(flagColumn)].toString() == QLatin1String("A"))
            keys.push_back(row[size_t(billColumn)]);
    if (keys.empty())
        return out;
    // The row with the highest number of each bill: the last in that number's order.
    const QString n = QString::fromLatin1(number);
    out.rows = m_c.query(QStringLiteral("SELECT * FROM %1 h WHERE h.BillNo IN (%2) AND h.%3 = "
                                        "(SELECT MAX(l.%3) FROM %1 l WHERE l.BillNo = h.BillNo)")
                             .arg(table, placeholders(int(keys.size())), n),
                         keys);
    const int column = out.rows.indexOf(u"BillNo");
    for (int r = 0; r < out.rows.recordCount(); ++r)
        out.row.insert(out.rows.rows()[size_t(r)][size_t(column)].toString().toUpper(), r);
    return out;
}

bool BillCursor::find(const Latest &latest, const QString &billNo, db::Recordset &out)
{
    const auto it = latest.row.constFind(billNo.toUpper());
    if (it == latest.row.constEnd())
        return false;
    out = latest.rows;
    out.move(*it);
    return true;
}

} // namespace data
