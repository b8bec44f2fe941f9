#include "receiptreport.h"

namespace deposit {

using data::BillKind;

namespace {

// ---- The selections ----

/// A condition with its bound values.
struct Where
{
    QString sql;
    db::Params params;
};

Where between(const QString &column, const db::Value &from, const db::Value &to)
{
    return {column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" <= ?"), {from, to}};
}

/// A receipt lies in the span by its date credited or its number; q qualifies the columns.
Where receiptCondition(const Span &span, const QString &q)
{
    if (span.mode == SpanMode::DateCredited)
        return between(q + QStringLiteral("RDate"), span.startDate, span.endDate);
    return between(q + QStringLiteral("Recnum"), span.startKey, span.endKey);
}

/// A void lies in the span by its date voided, its date entered or its number.
Where voidCondition(const Span &span, const QString &q)
{
    switch (span.mode) {
    case SpanMode::DateCredited:
        return between(q + QStringLiteral("VDate"), span.startDate, span.endDate);
    case SpanMode::DateEntered:
        return between(q + QStringLiteral("SysDate"), span.startDate, span.endDate);
    case SpanMode::ReceiptNumber:
        break;
    }
    return between(q + QStringLiteral("Recnum"), span.startKey, span.endKey);
}

/// The columns of a receipts walk's order.
QStringList receiptOrder(Order order)
{
    switch (order) {
    case Order::BillNumber:
        return {QStringLiteral("BillNo"), QStringLiteral("AdjNo"), QStringLiteral("Recnum")};
    case Order::DateCredited:
        return {QStringLiteral("RDate"), QStringLiteral("Recnum")};
    case Order::ReceiptNumber:
        break;
    }
    return {QStringLiteral("Recnum")};
}

QStringList voidOrder(BillKind kind, const Span &span, Order order)
{
    switch (order) {
    case Order::BillNumber:
        return {QStringLiteral("BillNo"), QStringLiteral("AdjNo"), QStringLiteral("Recnum")};
    case Order::DateCredited:
        // Only the real-estate report orders the voids of a Date Entered span by their entry.
        return {kind == BillKind::RealEstate && span.mode == SpanMode::DateEntered ? QStringLiteral("SysDate")
                                                                                   : QStringLiteral("VDate"),
                QStringLiteral("Recnum")};
    case Order::ReceiptNumber:
        break;
    }
    return {QStringLiteral("Recnum")};
}

/// A walk's order over the columns of table q, their values among the keys' columns
/// from first on.
QList<data::RowCursor::OrderColumn> orderColumns(const QStringList &columns, const QString &q, int first)
{
    QList<data::RowCursor::OrderColumn> out;
    for (const QString &c : columns)
        out.append({q + c, first++});
    return out;
}

/// The select list of a walk's order columns, q-qualified.
QString orderList(const QStringList &columns, const QString &q)
{
    QStringList out;
    for (const QString &c : columns)
        out << q + c;
    return out.join(QStringLiteral(", "));
}

/// The columns an entry prints, in the order lineOf() reads them.
QStringList lineColumns(BillKind kind, bool isVoid)
{
    QStringList cols{QStringLiteral("Control"),
                     QStringLiteral("BillNo"),
                     QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"),
                     QStringLiteral("Name"),
                     QStringLiteral("Checknum"),
                     isVoid ? QStringLiteral("VDate") : QStringLiteral("RDate"),
                     kind == BillKind::RealEstate ? QStringLiteral("Map") : QStringLiteral("NULL")};
    cols << data::info(kind).amountColumns << QStringLiteral("Overage") << QStringLiteral("Refund");
    return cols;
}

/// A line from the row's columns from first on, in lineColumns() order.
Line lineOf(const db::RowView &row, size_t first, size_t count)
{
    Line l;
    l.control = row[first].toString();
    l.billNo = row[first + 1].toString();
    l.adjNo = int(row[first + 2].toInt());
    l.recnum = row[first + 3].toString();
    l.name = row[first + 4].toString();
    l.checknum = row[first + 5].toString();
    l.date = row[first + 6].toDate();
    l.map = row[first + 7].toString();
    l.amounts.reserve(qsizetype(count - 8));
    for (size_t i = first + 8; i < first + count; ++i)
        l.amounts << row[i].toMoney();
    return l;
}

db::Params joined(db::Params a, const db::Params &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The receipts of the span, each with a flag for its void lying in the span too, and
/// the columns of the report's order.
data::RowCursor::Statement receiptKeys(BillKind kind, const Span &span, Order order)
{
    const data::KindInfo &k = data::info(kind);
    const Where receipt = receiptCondition(span, QStringLiteral("r."));
    const Where paired = voidCondition(span, QStringLiteral("v."));
    return {QStringLiteral("SELECT r.Recnum, CASE WHEN EXISTS (SELECT 1 FROM %1 v WHERE v.Recnum = r.Recnum AND %2) "
                           "THEN 1 ELSE 0 END AS Paired, %5 FROM %3 r WHERE %4")
                .arg(k.voidReceipt, paired.sql, k.receipt, receipt.sql,
                     orderList(receiptOrder(order), QStringLiteral("r."))),
            joined(paired.params, receipt.params)};
}

/// A block of receipts, each with its void's columns behind its own (nulls without one).
data::RowCursor::Statement receiptRows(BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    const QStringList receipt = lineColumns(kind, false), voided = lineColumns(kind, true);
    QStringList cols;
    for (const QString &c : receipt)
        cols << (c == u"NULL" ? c : QStringLiteral("r.") + c);
    // The void's columns under names of their own: Recnum names the receipt's alone.
    for (qsizetype i = 0; i < voided.size(); ++i)
        cols << (voided[i] == u"NULL" ? voided[i] : QStringLiteral("v.") + voided[i]) +
                    QStringLiteral(" AS V%1").arg(i);
    return {QStringLiteral("SELECT %1 FROM %2 r LEFT OUTER JOIN %3 v ON v.Recnum = r.Recnum WHERE r.Recnum IN (%4)")
                .arg(cols.join(QStringLiteral(", ")), k.receipt, k.voidReceipt, QStringLiteral("%1")),
            {}};
}

/// The voids of the span, each with a flag for its receipt lying in the span (it prints
/// beneath it) and one for the voided-receipts rule: its receipt exists and, in the date
/// modes, its void was entered within the span (a receipt's VDate is the day its void
/// was entered); then the columns of their order.
data::RowCursor::Statement voidKeys(BillKind kind, const Span &span, Order order)
{
    const data::KindInfo &k = data::info(kind);
    const Where voided = voidCondition(span, QStringLiteral("v."));
    const Where paired = receiptCondition(span, QStringLiteral("r."));
    Where listed{QStringLiteral("r.Recnum = v.Recnum"), {}};
    if (span.mode != SpanMode::ReceiptNumber) {
        const Where entered = between(QStringLiteral("r.VDate"), span.startDate, span.endDate);
        listed.sql += QStringLiteral(" AND ") + entered.sql;
        listed.params = entered.params;
    }
    return {QStringLiteral("SELECT v.Recnum, CASE WHEN EXISTS (SELECT 1 FROM %1 r WHERE r.Recnum = v.Recnum AND %2) "
                           "THEN 1 ELSE 0 END AS Paired, CASE WHEN EXISTS (SELECT 1 FROM %1 r WHERE %3) THEN 1 ELSE 0 "
                           "END AS Listed, %6 FROM %4 v WHERE %5")
                .arg(k.receipt, paired.sql, listed.sql, k.voidReceipt, voided.sql,
                     orderList(voidOrder(kind, span, order), QStringLiteral("v."))),
            joined(joined(paired.params, listed.params), voided.params)};
}

data::RowCursor::Statement voidRows(BillKind kind)
{
    return {QStringLiteral("SELECT %1 FROM %2 WHERE Recnum IN (%3)")
                .arg(lineColumns(kind, true).join(QStringLiteral(", ")), data::info(kind).voidReceipt,
                     QStringLiteral("%1")),
            {}};
}

db::RowView currentRow(const db::Recordset &rs)
{
    return rs.rows()[size_t(rs.position())];
}

} // namespace

// ---- The rows ----

void Totals::add(const Line &line)
{
    if (amounts.isEmpty())
        amounts.resize(line.amounts.size());
    for (qsizetype i = 0; i < line.amounts.size(); ++i)
        amounts[i] += line.amounts[i];
}

Totals emptyTotals(BillKind kind)
{
    Totals t;
    t.amounts.resize(data::info(kind).amountColumns.size() + 2);
    return t;
}

void countEntry(Totals &t, const Entry &e)
{
    if (!e.listed)
        return;
    ++t.transactions;
    if (e.pairedVoid)
        ++t.transactions;
    else
        t.add(e.line);
}

Totals grandTotalsOf(const Totals &receipts, const Totals &voids)
{
    Totals g = receipts;
    g.transactions += voids.transactions;
    for (qsizetype i = 0; i < g.amounts.size() && i < voids.amounts.size(); ++i)
        g.amounts[i] += voids.amounts[i];
    return g;
}

ReceiptReader::ReceiptReader(db::Connection &c, BillKind kind, const Span &span, Order order)
    : m_c(c), m_moment(c), m_kind(kind), m_span(span), m_order(order)
{
}

ReceiptReader::~ReceiptReader() = default;

bool ReceiptReader::nextSection(SectionStart &section)
{
    switch (m_sections++) {
    case 0:
        m_receipts.emplace(m_c, receiptKeys(m_kind, m_span, m_order),
                           orderColumns(receiptOrder(m_order), QStringLiteral("r."), 2), receiptRows(m_kind));
        section = {SectionKind::Receipts, m_receipts->hasKeys()};
        return true;
    case 1:
        // The receipts are through: their keys go before the voids' are read.
        m_receipts.reset();
        m_voids.emplace(m_c, voidKeys(m_kind, m_span, m_order),
                        orderColumns(voidOrder(m_kind, m_span, m_order), QStringLiteral("v."), 3), voidRows(m_kind));
        section = {SectionKind::Voids, m_voids->hasKeys()};
        return true;
    default:
        m_voids.reset();
        return false;
    }
}

bool ReceiptReader::nextRow(Entry &entry)
{
    if (m_receipts) {
        if (!m_receipts->next())
            return false;
        const db::RowView row = currentRow(m_receipts->row());
        const size_t width = size_t(lineColumns(m_kind, false).size());
        entry.line = lineOf(row, 0, width);
        entry.pairedVoid.reset();
        if (m_receipts->key(1).toInt() != 0)
            entry.pairedVoid = lineOf(row, width, width);
        entry.listed = true;
        return true;
    }
    while (m_voids && m_voids->next()) {
        if (m_voids->key(1).toInt() != 0)
            continue; // printed beneath its receipt
        const db::RowView row = currentRow(m_voids->row());
        entry.line = lineOf(row, 0, row.size());
        entry.pairedVoid.reset();
        entry.listed = m_voids->key(2).toInt() != 0;
        return true;
    }
    return false;
}

} // namespace deposit
