/*
 * Turns bill numbers, receipt numbers, distribution keys and pay flags into their stored forms,
 * and judges from them what a bill still owes. The two counters are advanced first and read
 * afterwards within a transaction. The unpaid test exists twice, as SQL conditions for selecting
 * bills and as unpaidBill for the amounts of one bill. The last functions build void and
 * distribution rows from a receipt, with the column lists of info() deciding what is copied,
 * negated or set to zero.
 */
#include "conventions.h"
#include "preparedstatement.h"
#include "transaction.h"

#include <cmath>
#include <initializer_list>
#include <optional>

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

// Counter 42 gives "A00042".
QString AddedBill(long long counter)
{
    return QStringLiteral("A") + QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0'));
}

// The length test makes this repeatable: "A01234" has six characters and passes through, so a
// second run changes nothing.
QString AddedBillNumberFixup(const QString &billNo)
{
    const QString t = billNo.trimmed();
    if (t.size() == 5 && billNo.startsWith(QLatin1Char('A')))
        return QStringLiteral("A0") + t.right(4);
    return billNo;
}

// Trimmed first because stored numbers are padded on the left.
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
    // The counter holds the next number to give out, so the one taken is the new value less 1: a
    // stored 42 becomes 43 and "A00042" is returned.
    const long long n = c.scalar(QStringLiteral("SELECT BillNum FROM %1").arg(table)).toInt() - 1;
    tx.commit();
    return AddedBill(n);
}

// 5 March 2024 and counter 7 give "202403050007". The width of four is a minimum, so
// MaxReceiptCounter is what keeps the result at twelve characters.
QString ReceiptNumber(const QDate &entryDate, long long counter)
{
    return entryDate.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
}

namespace {

// The range test sits in the update itself, so checking and advancing are one step. A counter
// outside 0 to 9999 matches no row.
QString advanceReceiptCounter(BillKind kind)
{
    return QStringLiteral("UPDATE %1 SET ReceiptNum = ReceiptNum + 1 WHERE ReceiptNum BETWEEN 0 AND ?")
        .arg(info(kind).receiptNum);
}

QString readReceiptCounter(BillKind kind)
{
    return QStringLiteral("SELECT ReceiptNum FROM %1").arg(info(kind).receiptNum);
}

} // namespace

std::optional<QString> takeReceiptNumber(db::Connection &c, BillKind kind, const QDate &entryDate)
{
    db::Transaction tx(c);
    // Advanced before it is read: the update takes the write lock, so two workstations
    // never read the same number, and a full counter is left as it is.
    if (c.prepared(kindText<advanceReceiptCounter>(kind)).execute({MaxReceiptCounter}) == 0)
        return std::nullopt;
    const long long n = c.prepared(kindText<readReceiptCounter>(kind)).query({}).field(0).toInt() - 1;
    tx.commit();
    return ReceiptNumber(entryDate, n);
}

// Has no range test, unlike the advancing update, so the lock is taken even when the counter is
// full.
void lockReceiptCounter(db::Connection &c, BillKind kind)
{
    c.execute(QStringLiteral("UPDATE %1 SET ReceiptNum = ReceiptNum").arg(info(kind).receiptNum));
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

// "2024" and 3 give "202403". Number 0 would give the same key as RefundDistributionKey, so runs
// have to count from 1.
QString DistributionKey(const QString &taxYear, int number)
{
    return taxYear.left(4) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString RefundDistributionKey(const QString &taxYear)
{
    return taxYear.left(4) + QStringLiteral("00");
}

// The discount test comes first, so "D" wins if the dates overlap. With both dates missing the
// result is "F".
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
    // Per capita rows lack these columns. Their flags are left empty, which reads as blank.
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

// A flag that is not blank counts as paid, "X" included. Instalments matter only when the school
// flag is "I": with the third one blank the bill is not paid in full. With no body shown the
// result is true.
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
    // Without this the test below would hold for a district that shows no body, and such bills
    // would count as exonerated.
    if (!shown.county && !shown.municipality && !shown.school)
        return false;
    const auto x = [](const QString &s) { return s.trimmed() == QLatin1String("X"); };
    return (!shown.county || x(f.county)) && (!shown.municipality || x(f.municipality)) &&
           (!shown.school || x(f.school));
}

namespace {

/// A blank test in SQL: trimmed, the flag is empty, so null, "" and " " all count.
QString blankTest(const char *column)
{
    return QStringLiteral("COALESCE(TRIM(%1), ?) = ?").arg(QString::fromLatin1(column));
}

// The number of tests must match the blankTest calls in the SQL text, or later parameters bind to
// the wrong placeholders.
void addBlankParams(SqlCondition &c, int tests)
{
    for (int i = 0; i < tests; ++i) {
        c.params.push_back(QString());
        c.params.push_back(QString());
    }
}

} // namespace

// The kind is not used, since both kinds name these three flags alike. The outer parentheses keep
// the ORs together when a caller adds an AND.
SqlCondition unpaidBodyCondition(BillKind)
{
    SqlCondition c;
    c.sql = QStringLiteral("(%1 OR %2 OR %3)").arg(blankTest("CPayFlag"), blankTest("TPayFlag"), blankTest("SPayFlag"));
    addBlankParams(c, 3);
    return c;
}

SqlCondition unpaidInstalmentCondition()
{
    SqlCondition c;
    c.sql = QStringLiteral("(SPayFlag = ? AND (%1 OR %2 OR %3))")
                .arg(blankTest("Pay1Flag"), blankTest("Pay2Flag"), blankTest("Pay3Flag"));
    // Pushed first because its placeholder stands first in the text. With three blank tests after
    // it, the condition carries seven parameters.
    c.params.push_back(QStringLiteral("I"));
    addBlankParams(c, 3);
    return c;
}

SqlCondition unpaidBillCondition(BillKind kind)
{
    SqlCondition c = unpaidBodyCondition(kind);
    if (kind == BillKind::RealEstate) {
        const SqlCondition i = unpaidInstalmentCondition();
        c.sql = QStringLiteral("(%1 OR %2)").arg(c.sql, i.sql);
        // Appended in the order of the SQL text: 6 parameters for the bodies, then 7 for the
        // instalments, 13 in all. A per capita condition keeps its 6.
        c.params.insert(c.params.end(), i.params.begin(), i.params.end());
    }
    return c;
}

namespace {

/// The sum of the row's columns, or none when one of them is null.
std::optional<core::Money> sumOf(const db::Recordset &row, std::initializer_list<QStringView> columns)
{
    core::Money sum;
    for (QStringView col : columns) {
        const db::Value &v = row.field(col);
        if (v.isNull())
            return std::nullopt;
        sum += v.toMoney();
    }
    return sum;
}

} // namespace

// Works in two passes. The first goes body by body and fills the amounts of the levy lines; the
// second handles a school paid by instalments. Flags come from master and amounts from the other
// row, so after an adjustment the latest amounts are measured against the current flags.
UnpaidBill unpaidBill(BillKind kind, const db::Recordset &master, const db::Recordset &amounts, PenaltyMeasure measure)
{
    const KindInfo &k = info(kind);
    UnpaidBill out;
    const qsizetype lines = k.levyLines.size();
    // Filled with zeros for every line up front, so positions match levyLines and the lines of
    // skipped bodies stay 0.
    out.face.fill(core::Money(), lines);
    out.penalty.fill(core::Money(), lines);
    const char16_t *flags[3] = {u"CPayFlag", u"TPayFlag", u"SPayFlag"};
    for (const TaxingBody body : {TaxingBody::County, TaxingBody::Municipality, TaxingBody::School}) {
        // The flag names are indexed by the enum's value, so they must stay in the order County,
        // Municipality, School.
        if (!isBlankFlag(master.field(flags[size_t(body)])))
            continue;
        core::Money faces;
        bool known = true;
        for (const LevyLine &l : k.levyLines) {
            if (l.body != body)
                continue;
            const db::Value &v = amounts.field(l.face);
            // One null face makes the whole body count as not unpaid, however large its other
            // faces are.
            known = known && !v.isNull();
            faces += v.toMoney();
        }
        if (!known || faces <= core::Money())
            continue;
        out.body[size_t(body)] = true;
        for (qsizetype i = 0; i < lines; ++i) {
            const LevyLine &l = k.levyLines[i];
            if (l.body != body)
                continue;
            const core::Money face = amounts.field(l.face).toMoney();
            const core::Money gross = amounts.field(l.penalty).toMoney();
            out.face[i] = face;
            // With a face of 100 and a penalty column of 110, Gross gives 110 and Proper gives 10.
            out.penalty[i] = measure == PenaltyMeasure::Gross ? gross : gross - face;
        }
    }
    // An "I" is not blank, so the first pass has skipped the school and its levy lines are 0. Its
    // debt appears only in the instalment fields and is not counted twice.
    if (kind != BillKind::RealEstate || master.field(u"SPayFlag").toString().trimmed() != QLatin1String("I"))
        return out;

    out.instalmentBill = true;
    const char16_t *payment[3] = {u"Payment1", u"Payment2", u"Payment3"};
    const char16_t *payFlag[3] = {u"Pay1Flag", u"Pay2Flag", u"Pay3Flag"};
    const core::Money pen1 = amounts.field(u"PenPayment1").toMoney();
    const core::Money pen2 = amounts.field(u"PenPayment2").toMoney();
    const core::Money pen3 = amounts.field(u"PenPayment3").toMoney();
    bool anyUnpaid = false;
    for (size_t n = 0; n < 3; ++n) {
        if (!isBlankFlag(master.field(payFlag[n])))
            continue;
        anyUnpaid = true;
        out.instalmentUnpaid[n] = true;
        const core::Money face = amounts.field(payment[n]).toMoney();
        core::Money gross;
        if (n == 0) {
            // Proper uses PenPayment2 even when PenPayment1 is filled. With Payment1 100,
            // PenPayment1 0 and PenPayment2 110, Gross gives 110 and Proper 10; with PenPayment1
            // 105, Gross gives 105 and Proper still 10.
            if (measure == PenaltyMeasure::Proper)
                gross = pen2;
            else
                gross = !face.isZero() && pen1.isZero() ? pen2 : pen1;
        } else {
            gross = n == 1 ? pen2 : pen3;
        }
        out.instalmentFace[n] = face;
        out.instalmentPenalty[n] = measure == PenaltyMeasure::Gross ? gross : gross - face;
    }
    // Adds up all three payments, those already paid included, so this asks whether the bill has
    // instalment amounts at all and not how much is left.
    const std::optional<core::Money> payments = sumOf(amounts, {u"Payment1", u"Payment2", u"Payment3"});
    out.instalmentsOwed = anyUnpaid && payments && *payments > core::Money();
    return out;
}

namespace {

void copyColumns(db::Row &out, const db::Recordset &from, const QStringList &columns)
{
    for (const QString &col : columns)
        out.set(col, from.field(col));
}

// Goes through Money, so use it for amount columns only; copyColumns passes values on as they are.
void copyNegated(db::Row &out, const db::Recordset &from, const QStringList &columns)
{
    for (const QString &col : columns)
        out.set(col, -from.field(col).toMoney());
}

} // namespace

// A receipt's 100 becomes -100 here, so receipt and void add up to 0 column by column. The pay
// flags are copied as they stood on the receipt.
db::Row NegatedVoidCopy(BillKind kind, const db::Recordset &receipt, const QDate &voidDate, const QString &reason,
                        const QDate &entryDate)
{
    const KindInfo &k = info(kind);
    const bool re = kind == BillKind::RealEstate;
    db::Row row;
    copyColumns(row, receipt,
                {QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"), QStringLiteral("Recnum"),
                 QStringLiteral("Name")});
    if (re)
        copyColumns(row, receipt, {QStringLiteral("Map")});
    copyColumns(row, receipt, {QStringLiteral("RDate")});
    copyNegated(row, receipt, k.amountColumns);
    copyNegated(row, receipt, k.instalmentColumns);
    copyNegated(row, receipt, {QStringLiteral("Overage"), QStringLiteral("Refund")});
    copyColumns(row, receipt, payorColumns());
    copyColumns(row, receipt,
                {QStringLiteral("Checknum"), QStringLiteral("CPayFlag"), QStringLiteral("TPayFlag"),
                 QStringLiteral("SPayFlag")});
    copyColumns(row, receipt, k.instalmentFlags);
    // Reads the old keys from the receipt, while the same names in the new row are blanked below.
    // A receipt distributed under "202403" gives RCDisbNum "202403" and a blank CDisbNum, so the
    // void can be distributed in a run of its own.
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

// Splits a receipt by body: with one row made for each of the three bodies, every levy amount
// appears in just one of them and the rows add up to the receipt. Signs are kept, so the negative
// amounts of a void stay negative.
db::Row DistributionRow(BillKind kind, TaxingBody body, const db::Recordset &from, const QString &distributionKey)
{
    const KindInfo &k = info(kind);
    const bool re = kind == BillKind::RealEstate;
    const bool school = body == TaxingBody::School;
    db::Row row;
    row.set(QStringLiteral("CTS"), ctsCode(body));
    copyColumns(row, from,
                {QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"), QStringLiteral("Recnum"),
                 QStringLiteral("Name")});
    if (re)
        copyColumns(row, from, {QStringLiteral("Map")});
    for (const LevyLine &l : k.levyLines) {
        // Columns of the other bodies are written as 0 rather than left out, so each row carries
        // the full set of amounts.
        for (const QString &col : {l.face, l.discount, l.penalty})
            row.set(col, l.body == body ? from.field(col).toMoney() : core::Money());
    }
    const QString blank = QStringLiteral(" ");
    // Ties each body to its flag and key columns, so the loops below fill one body's columns and
    // blank the other two.
    const struct
    {
        const char *flag;
        const char *key;
        TaxingBody body;
    } bodies[] = {
        {"CPayFlag", "CDisbNum", TaxingBody::County},
        {"TPayFlag", "TDisbNum", TaxingBody::Municipality},
        {"SPayFlag", "SDisbNum", TaxingBody::School},
    };
    for (const auto &b : bodies)
        row.set(QString::fromLatin1(b.flag),
                b.body == body ? from.field(QString::fromLatin1(b.flag)) : db::Value(blank));
    // Instalments belong to the school, so flags here and amounts below are taken over only on the
    // school's row.
    for (const QString &f : k.instalmentFlags)
        row.set(f, school ? from.field(f) : db::Value(blank));
    for (const auto &b : bodies)
        row.set(QString::fromLatin1(b.key), b.body == body ? distributionKey : blankDistributionKey());
    for (const QString &col : k.instalmentColumns)
        row.set(col, school ? from.field(col).toMoney() : core::Money());
    return row;
}

} // namespace data
