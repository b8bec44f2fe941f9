#include "billcursor.h"
#include "connection.h"
#include "preparedstatement.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace data {

namespace {

QString placeholders(int n)
{
    QStringList marks;
    marks.reserve(n);
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

/// "t.A, t.B": the columns named, those always read first, each once; "t.*" for none.
QString selected(const QString &table, const QStringList &always, const QStringList &columns)
{
    if (columns.isEmpty())
        return table + QStringLiteral(".*");
    QStringList out;
    for (const QString &c : always + columns)
        if (!out.contains(table + u'.' + c, Qt::CaseInsensitive))
            out << table + u'.' + c;
    return out.join(QStringLiteral(", "));
}

} // namespace

BillCursor::BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where)
    : BillCursor(c, kind, where, {OrderBy{QStringLiteral("BillNo"), false}}, Columns())
{
}

BillCursor::BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where, const QList<OrderBy> &order)
    : BillCursor(c, kind, where, order, Columns())
{
}

BillCursor::BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where, const Columns &columns)
    : BillCursor(c, kind, where, {OrderBy{QStringLiteral("BillNo"), false}}, columns)
{
}

BillCursor::BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where, const QList<OrderBy> &order,
                       const Columns &read)
    : m_c(c), m_info(info(kind)), m_columns(read)
{
    if (order.isEmpty() || order.back().column.compare(u"BillNo", Qt::CaseInsensitive) != 0)
        throw std::logic_error("A bill cursor's order ends in BillNo.");
    // The keys: the bill number, then the order's columns.
    QStringList columns{QStringLiteral("BillNo")};
    QList<RowCursor::OrderColumn> keyOrder;
    for (const OrderBy &o : order) {
        keyOrder.append({o.column, int(columns.size()), o.descending});
        columns << o.column;
    }
    m_bills.emplace(c,
                    RowCursor::Statement{QStringLiteral("SELECT %1 FROM %2 WHERE (%3)")
                                             .arg(columns.join(QStringLiteral(", ")), m_info.master, where.sql),
                                         where.params},
                    keyOrder,
                    RowCursor::Statement{QStringLiteral("SELECT %1 FROM %2 WHERE BillNo IN (%3)")
                                             .arg(selected(m_info.master,
                                                           {QStringLiteral("BillNo"), QStringLiteral("AdjFlag"),
                                                            QStringLiteral("CAddrFlag")},
                                                           m_columns.master),
                                                  m_info.master, QStringLiteral("%1")),
                                         {}});
}

bool BillCursor::next()
{
    if (!m_bills->next()) {
        m_master = db::Recordset();
        return false;
    }
    if (m_bills->blocksRead() != m_latestBlock) {
        m_latestBlock = m_bills->blocksRead();
        m_snapshots = Latest();
        m_addresses = Latest();
        m_snapshots = readLatest(m_bills->block(), "AdjFlag", m_info.adjust, "AdjNo");
        m_addresses = readLatest(m_bills->block(), "CAddrFlag", m_info.address, "AddrID");
    }
    m_master = m_bills->row();
    m_billNo = m_master.field(u"BillNo").toString();
    m_integrity = Integrity::Ok;
    m_hasAddress = m_master.field(u"CAddrFlag").toString() == QLatin1String("A");
    m_hasSnapshot = m_master.field(u"AdjFlag").toString() == QLatin1String("A");
    if (m_hasAddress && !find(m_addresses, m_billNo, m_address))
        m_integrity = Integrity::IncompleteAddress;
    else if (m_hasSnapshot && !find(m_snapshots, m_billNo, m_snapshot))
        m_integrity = Integrity::IncompleteAdjustment;
    if (m_integrity != Integrity::Ok)
        m_hasAddress = m_hasSnapshot = false;
    return true;
}

db::Recordset BillCursor::latestSnapshot() const
{
    db::Recordset out;
    find(m_snapshots, m_billNo, out);
    return out;
}

db::Recordset BillCursor::latestAddress() const
{
    db::Recordset out;
    find(m_addresses, m_billNo, out);
    return out;
}

BillCursor::Latest BillCursor::readLatest(const db::Recordset &block, const char *flag, const QString &table,
                                          const char *number) const
{
    Latest out;
    db::Params keys;
    const int billColumn = block.indexOf(u"BillNo");
    const int flagColumn = block.indexOf(QLatin1StringView(flag));
    for (const db::RowView row : block.rows())
        if (row[size_t(flagColumn)].toString() == QLatin1String("A"))
            keys.push_back(row[size_t(billColumn)]);
    if (keys.empty())
        return out;
    // The row with the highest number of each bill: the last in that number's order.
    // One statement of a block's places a run, prepared once and rebound: fewer bills
    // repeat the last, which selects no row twice.
    const int places = std::max(int(keys.size()), RowCursor::BlockRows);
    const db::Value lastKey = keys.back();
    keys.resize(size_t(places), lastKey);
    const QString n = QString::fromLatin1(number);
    const QStringList &columns = table == m_info.adjust ? m_columns.snapshot : m_columns.address;
    out.rows = m_c.prepared(QStringLiteral("SELECT %4 FROM %1 h WHERE h.BillNo IN (%2) AND h.%3 = "
                                           "(SELECT MAX(l.%3) FROM %1 l WHERE l.BillNo = h.BillNo)")
                                .arg(table, placeholders(places), n,
                                     selected(QStringLiteral("h"), {QStringLiteral("BillNo")}, columns)))
                   .query(keys);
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
