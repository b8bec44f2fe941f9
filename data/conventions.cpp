#include "conventions.h"

#include <cmath>

namespace data {

QString BillNumber(const QString &typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok && !t.isEmpty() && std::isfinite(n)) {
        const long long whole = static_cast<long long>(n < 0 ? n - 0.5 : n + 0.5);
        return QString::number(whole).rightJustified(6, QLatin1Char(' '));
    }
    return typed.rightJustified(6, QLatin1Char(' '));
}

QString AddedBill(long long counter)
{
    return QStringLiteral("A") + QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0'));
}

QString AddedBillNumberFixup(const QString &billNo)
{
    const QString t = billNo.trimmed();
    if (t.size() == 5 && billNo.startsWith(QLatin1Char('A')))
        return QStringLiteral("A0") + t.right(4);
    return billNo;
}

bool isNonTaxableBill(const QString &billNo)
{
    return billNo.trimmed().startsWith(QLatin1Char('X'), Qt::CaseInsensitive);
}

QString takeAddedBillNumber(db::Connection &c, BillKind kind)
{
    const QString table = info(kind).billNum;
    db::Transaction tx(c);
    // Advanced before it is read, as the receipt counter is.
    c.execute(QStringLiteral("UPDATE %1 SET BillNum = BillNum + 1").arg(table));
    const long long n = c.scalar(QStringLiteral("SELECT BillNum FROM %1").arg(table)).toInt() - 1;
    tx.commit();
    return AddedBill(n);
}

QString ReceiptNumber(const QDate &entryDate, long long counter)
{
    return entryDate.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
}

std::optional<QString> takeReceiptNumber(db::Connection &c, BillKind kind, const QDate &entryDate)
{
    const QString table = info(kind).receiptNum;
    db::Transaction tx(c);
    // Advanced before it is read: the update takes the write lock, so two workstations
    // never read the same number, and a full counter is left as it is.
    if (c.execute(QStringLiteral("UPDATE %1 SET ReceiptNum = ReceiptNum + 1 WHERE ReceiptNum BETWEEN 0 AND ?").arg(table),
                  {MaxReceiptCounter})
        == 0)
        return std::nullopt;
    const long long n = c.scalar(QStringLiteral("SELECT ReceiptNum FROM %1").arg(table)).toInt() - 1;
    tx.commit();
    return ReceiptNumber(entryDate, n);
}

QString receiptCounterFullMessage()
{
    return QStringLiteral("The receipt counter has reached 9999: no further receipt numbers are available in "
                          "this tax year's database. Payment NOT received.");
}

QString blankDistributionKey()
{
    return QStringLiteral("      ");
}

QString DistributionKey(const QString &taxYear, int number)
{
    return taxYear.left(4) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString RefundDistributionKey(const QString &taxYear)
{
    return taxYear.left(4) + QStringLiteral("00");
}

QString PeriodCode(const QDate &received, const QDate &discountDate, const QDate &penaltyDate)
{
    if (discountDate.isValid() && received <= discountDate)
        return QStringLiteral("D");
    if (penaltyDate.isValid() && received >= penaltyDate)
        return QStringLiteral("P");
    return QStringLiteral("F");
}

bool isBlankFlag(const QString &flag)
{
    return flag.trimmed().isEmpty();
}

bool isBlankFlag(const db::Value &flag)
{
    return isBlankFlag(flag.toString());
}

PayFlags PayFlags::of(const db::Recordset &row)
{
    PayFlags f;
    f.county = row.field(u"CPayFlag").toString();
    f.municipality = row.field(u"TPayFlag").toString();
    f.school = row.field(u"SPayFlag").toString();
    static const char16_t *names[3] = {u"Pay1Flag", u"Pay2Flag", u"Pay3Flag"};
    for (int i = 0; i < 3; ++i)
        f.instalment[i] = row.hasField(names[i]) ? row.field(names[i]).toString() : QString();
    return f;
}

bool PayFlags::sameAs(const PayFlags &o) const
{
    const auto same = [](const QString &a, const QString &b) { return a.trimmed() == b.trimmed(); };
    for (int i = 0; i < 3; ++i)
        if (!same(instalment[i], o.instalment[i]))
            return false;
    return same(county, o.county) && same(municipality, o.municipality) && same(school, o.school);
}

bool isPaidInFull(const PayFlags &f, ShownBodies shown)
{
    if (shown.county && isBlankFlag(f.county))
        return false;
    if (shown.municipality && isBlankFlag(f.municipality))
        return false;
    if (shown.school) {
        if (isBlankFlag(f.school))
            return false;
        if (f.school.trimmed() == QLatin1String("I"))
            for (const QString &i : f.instalment)
                if (isBlankFlag(i))
                    return false;
    }
    return true;
}

bool isExonerated(const PayFlags &f, ShownBodies shown)
{
    if (!shown.county && !shown.municipality && !shown.school)
        return false;
    const auto x = [](const QString &s) { return s.trimmed() == QLatin1String("X"); };
    return (!shown.county || x(f.county)) && (!shown.municipality || x(f.municipality))
           && (!shown.school || x(f.school));
}

SqlCondition unpaidBillCondition(BillKind kind)
{
    // Blank means trimmed empty, so null, "" and " " all count.
    const auto blank = [](const char *col) {
        return QStringLiteral("COALESCE(TRIM(%1), ?) = ?").arg(QString::fromLatin1(col));
    };
    SqlCondition c;
    QStringList parts{blank("CPayFlag"), blank("TPayFlag"), blank("SPayFlag")};
    c.params = {QString(), QString(), QString(), QString(), QString(), QString()};
    if (kind == BillKind::RealEstate) {
        parts << QStringLiteral("(SPayFlag = ? AND (%1 OR %2 OR %3))")
                     .arg(blank("Pay1Flag"), blank("Pay2Flag"), blank("Pay3Flag"));
        c.params.push_back(QStringLiteral("I"));
        for (int i = 0; i < 6; ++i)
            c.params.push_back(QString());
    }
    c.sql = QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    return c;
}

namespace {

void copyColumns(db::Row &out, const db::Recordset &from, const QStringList &columns)
{
    for (const QString &col : columns)
        out.set(col, from.field(col));
}

void copyNegated(db::Row &out, const db::Recordset &from, const QStringList &columns)
{
    for (const QString &col : columns)
        out.set(col, -from.field(col).toMoney());
}

} // namespace

db::Row NegatedVoidCopy(BillKind kind, const db::Recordset &receipt, const QDate &voidDate,
                        const QString &reason, const QDate &entryDate)
{
    const KindInfo &k = info(kind);
    const bool re = kind == BillKind::RealEstate;
    db::Row row;
    copyColumns(row, receipt, {QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                               QStringLiteral("Recnum"), QStringLiteral("Name")});
    if (re)
        copyColumns(row, receipt, {QStringLiteral("Map")});
    copyColumns(row, receipt, {QStringLiteral("RDate")});
    copyNegated(row, receipt, k.amountColumns);
    copyNegated(row, receipt, k.instalmentColumns);
    copyNegated(row, receipt, {QStringLiteral("Overage"), QStringLiteral("Refund")});
    copyColumns(row, receipt, payorColumns());
    copyColumns(row, receipt, {QStringLiteral("Checknum"), QStringLiteral("CPayFlag"), QStringLiteral("TPayFlag"),
                               QStringLiteral("SPayFlag")});
    copyColumns(row, receipt, k.instalmentFlags);
    row.set(QStringLiteral("RCDisbNum"), receipt.field(u"CDisbNum"));
    row.set(QStringLiteral("RTDisbNum"), receipt.field(u"TDisbNum"));
    row.set(QStringLiteral("RSDisbNum"), receipt.field(u"SDisbNum"));
    row.set(QStringLiteral("VDate"), voidDate);
    row.set(QStringLiteral("Reason"), reason);
    for (const char *key : {"CDisbNum", "TDisbNum", "SDisbNum"})
        row.set(QString::fromLatin1(key), blankDistributionKey());
    row.set(QStringLiteral("SysDate"), entryDate);
    return row;
}

db::Row DistributionRow(BillKind kind, TaxingBody body, const db::Recordset &from, const QString &distributionKey)
{
    const KindInfo &k = info(kind);
    const bool re = kind == BillKind::RealEstate;
    const bool school = body == TaxingBody::School;
    db::Row row;
    row.set(QStringLiteral("CTS"), ctsCode(body));
    copyColumns(row, from, {QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                            QStringLiteral("Recnum"), QStringLiteral("Name")});
    if (re)
        copyColumns(row, from, {QStringLiteral("Map")});
    for (const LevyLine &l : k.levyLines) {
        for (const QString &col : {l.face, l.discount, l.penalty})
            row.set(col, l.body == body ? from.field(col).toMoney() : core::Money());
    }
    const QString blank = QStringLiteral(" ");
    const struct { const char *flag; const char *key; TaxingBody body; } bodies[] = {
        {"CPayFlag", "CDisbNum", TaxingBody::County},
        {"TPayFlag", "TDisbNum", TaxingBody::Municipality},
        {"SPayFlag", "SDisbNum", TaxingBody::School},
    };
    for (const auto &b : bodies)
        row.set(QString::fromLatin1(b.flag), b.body == body ? from.field(QString::fromLatin1(b.flag)) : db::Value(blank));
    for (const QString &f : k.instalmentFlags)
        row.set(f, school ? from.field(f) : db::Value(blank));
    for (const auto &b : bodies)
        row.set(QString::fromLatin1(b.key), b.body == body ? distributionKey : blankDistributionKey());
    for (const QString &col : k.instalmentColumns)
        row.set(col, school ? from.field(col).toMoney() : core::Money());
    return row;
}

} // namespace data
