/*
 * Turns a date or receipt-number span into printed pages of tax receipts, a second section of
 * voids and a grand-totals page. checkSpan validates the typed boxes and spanOf turns its checked
 * result into the Span that the SQL conditions and page heads read. ReceiptReader selects keys
 * first and then the rows behind them; nextSection has to be called before nextRow, because it
 * opens the cursor nextRow reads. drawReceiptReport pulls sections and entries, adds each entry to
 * its section's Totals and formats the lines by bill kind. A void whose receipt lies in the same
 * span prints beneath that receipt, and a flag in the key query keeps it from appearing again
 * among the voids.
 */
#include "receiptreport.h"

#include "daterange.h"
#include "dates.h"
#include "fixedtext.h"
#include "publicfunctions.h"

#include <QLocale>

#include <cmath>

namespace deposit {

using core::Money;
using data::BillKind;

namespace {

QString blanks(int n)
{
    return QString(n, u' ');
}

// ---- Amount columns ----
//
// Line::amounts holds the kind's amount columns in stored order (face, D, P per levy
// line), then Overage and Refund. The real-estate lines by their face's index:
namespace re {
// Each index is a line's face, so lines step by three: County is 0 to 2, C1Face 3 to 5. The lines
// at 6, 15 and 18 have no name and no column here, but levySum and partSum count them.
constexpr int County = 0, C1Face = 3, Twp = 9, S1Face = 12, School = 21, Sch1Face = 24;
// Levy is the count of levy amounts, nine lines of three, and therefore also the index of the
// first amount behind them, Overage.
constexpr int Levy = 27, Overage = 27, Refund = 28;
} // namespace re
namespace pc {
constexpr int CPerCapita = 0, TPerCapita = 6, SPerCapita = 12;
// Six levy lines of three amounts make 18. The lines at 3, 9 and 15 enter the sums without a
// column of their own.
constexpr int Levy = 18, Overage = 18, Refund = 19;
} // namespace pc
// Offsets from a line's face index; they double as the part argument of partSum.
constexpr int Discount = 1, Penalty = 2;

/// The sum of the first n amounts.
Money levySum(const QList<Money> &a, int n)
{
    // The sum relies on a default Money being zero. The list must hold at least n amounts, which
    // is why totals are sized before they are formatted.
    Money sum;
    for (int i = 0; i < n; ++i)
        sum += a[i];
    return sum;
}

/// The sum of the discount (part 1) or penalty (part 2) columns of the first n amounts.
Money partSum(const QList<Money> &a, int n, int part)
{
    // Starting at the part's offset and stepping by three stays in one column: part 1 of 27
    // amounts reads 1, 4, 7 and so on up to 25.
    Money sum;
    for (int i = part; i < n; i += 3)
        sum += a[i];
    return sum;
}

/// Face, discount, penalty of one levy line, and their total.
struct Cells
{
    // The member order is the printed order, discount before face, and the brace initializers
    // below and in cellsOf depend on it.
    Money discount, face, penalty;
    Money total() const { return discount + face + penalty; }
    Cells operator+(const Cells &o) const { return {discount + o.discount, face + o.face, penalty + o.penalty}; }
};
Cells cellsOf(const QList<Money> &a, int face)
{
    // Storage has the face first, so the amounts are reordered here: for face 9 the cells take
    // indexes 10, 9 and 11.
    return {a[face + Discount], a[face], a[face + Penalty]};
}

QString money(Money m, const char16_t *pattern)
{
    return FormatRight(m, pattern);
}

QString shortYearDate(const QDate &d)
{
    // A receipt without a date keeps the columns behind it in place.
    return d.isValid() ? d.toString(u"MM/dd/yy") : blanks(8);
}

/// The bill number, with "-" and the two-digit adjustment when the bill was adjusted.
QString billText(const Line &l)
{
    return l.adjNo > 0 ? l.billNo + u'-' + FormatRight(l.adjNo, u"00") : l.billNo;
}

// The result has exactly eight characters, since longer words are cut and "City" gets four blanks
// in front. The headings and the table labels count on that width.
QString municipalityTitle(const data::DistrictContext &district)
{
    return district
        .municipalityWord(
            {QStringLiteral("Township"), QStringLiteral("Borough"), QStringLiteral("City"), QStringLiteral("City")})
        .rightJustified(8, u' ', true);
}

/// The first special tax's name right-justified in 10 characters: blanks without one.
QString specialTaxTitle(const data::DistrictContext &district)
{
    // The district is const, so the cursor is moved on a local Recordset.
    db::Recordset specials = district.specials;
    specials.moveFirst();
    if (specials.eof())
        return blanks(10);
    // A special tax with an empty name also comes out as ten blanks, so the result alone does not
    // tell whether the district has one.
    return specials.field(u"Desc1").toString().rightJustified(10, u' ', true);
}

// ---- Real estate ----

QStringList reEntry(const Line &l, bool isVoid)
{
    using namespace re;
    const QList<Money> &a = l.amounts;
    const Money due = levySum(a, Levy);
    // Overage and Refund are both added with the sign they are stored with; the totals lines
    // compute received the same way, so entries and totals agree.
    const Money received = due + a[Overage] + a[Refund];
    const auto m = [](Money v) { return money(v, u"###,###.00"); };
    // "BillNo-NN" is nine characters: it takes one of the two blanks behind the bill field.
    const QString first = billText(l).leftJustified(9) + u' ' + l.control + u' ' + l.recnum + blanks(11) +
                          m(a[County]) + u' ' + m(a[C1Face]) + u' ' + m(a[Twp]) + u' ' + m(a[S1Face]) + u' ' +
                          m(a[School] + a[Sch1Face]) + u' ' + m(partSum(a, Levy, Discount)) + u' ' +
                          m(partSum(a, Levy, Penalty)) + u' ' + m(due) + u' ' + money(a[Overage], u"###.00") + u' ' +
                          m(a[Refund]) + u' ' + m(received);
    const QString second = QStringLiteral("          Computer #: ") + core::fixedWidth(l.map, 20) + u' ' + l.name;
    // "Voided" is two letters shorter than "Credited", so its text has four blanks before
    // "Check/Cash" instead of two, and the check numbers of a receipt and its void stand under
    // each other.
    const QString third = isVoid ? QStringLiteral("          Date Payment Voided: ") + shortYearDate(l.date) +
                                       QStringLiteral("    Check/Cash: ") + l.checknum
                                 : QStringLiteral("          Date Payment Credited: ") + shortYearDate(l.date) +
                                       QStringLiteral("  Check/Cash: ") + l.checknum;
    // The empty last line separates entries and counts in the height the page test uses, so a
    // receipt takes four lines and eight with its void.
    return {first, second, third, QString()};
}

/// The two totals lines, under the heads' columns; label: the second line's 49 characters.
QStringList reTotalsLines(const Totals &t, const QString &label)
{
    using namespace re;
    const QList<Money> &a = t.amounts;
    const Money due = levySum(a, Levy);
    const Money received = due + a[Overage] + a[Refund];
    const auto m = [](Money v) { return money(v, u"#,###,###.00"); };
    // Totals are 12 characters wide by their pattern, but entry columns are only 11 apart, so
    // neighbouring columns alternate between two lines. A 12-character amount and a gap of 10 make
    // 22, two entry columns: County, Twp and School stand here, with C1Face and S1Face between
    // them on the second line.
    const QString first = QStringLiteral("     Number Of Transactions ") + FormatRight(t.transactions, u"###,##0") +
                          blanks(3) + m(a[County]) + blanks(10) + m(a[Twp]) + blanks(10) + m(a[School] + a[Sch1Face]) +
                          blanks(10) + m(partSum(a, Levy, Penalty)) + blanks(12) + money(a[Overage], u"###.00") +
                          blanks(10) + m(received);
    // The label's 49 characters are the 38 that precede the County amount on the first line (28 of
    // text, 7 for the count, 3 blanks) plus one 11-character column step.
    const QString second = label + m(a[C1Face]) + blanks(10) + m(a[S1Face]) + blanks(10) +
                           m(partSum(a, Levy, Discount)) + blanks(10) + m(due) + blanks(5) + m(a[Refund]);
    return {first, second};
}

QStringList reSectionTotals(const Totals &t)
{
    // The same 156 characters as the page head's rule for real estate in pageHeads.
    const QString rule(156, u'-');
    QStringList out{QString(), rule, QString()};
    out << reTotalsLines(t, QStringLiteral("        ***  Totals  ***                         "));
    out << QString() << rule;
    return out;
}

// Each label passed in is 18 characters long, the indent of the dashes and of the "=" rule, so the
// four cells line up with them.
QString reTableRow(const QString &label, const Cells &c)
{
    const auto m = [](Money v) { return money(v, u"#,###,###.00"); };
    return label + m(c.discount) + u' ' + m(c.face) + u' ' + m(c.penalty) + u' ' + m(c.total());
}

QStringList reGrandTotals(const data::DistrictContext &district, const Totals &t)
{
    using namespace re;
    const QList<Money> &a = t.amounts;
    QStringList out{QString()};
    out << reTotalsLines(t, QStringLiteral("     ***  Grand Totals  ***                      "));
    out << QString() << QString(156, u'-') << QString() << QString() << QString();
    out << QStringLiteral("                      Discount         Face      Penalty        Total")
        << QStringLiteral("                      ========         ====      =======        =====");

    const QString dashes = QStringLiteral("                  ------------ ------------ ------------ ------------");
    // Library is the line at C1Face and special the one at S1Face; the school row joins two levy
    // lines, as the entries do.
    const Cells county = cellsOf(a, County), library = cellsOf(a, C1Face), twp = cellsOf(a, Twp),
                special = cellsOf(a, S1Face), school = cellsOf(a, School) + cellsOf(a, Sch1Face);
    out << reTableRow(QStringLiteral("          County: "), county)
        << reTableRow(QStringLiteral("         Library: "), library) << dashes
        << reTableRow(QStringLiteral("    Total County: "), county + library) << QString();
    const QString title = municipalityTitle(district);
    out << reTableRow(blanks(8) + title + QStringLiteral(": "), twp);
    const QString specialTitle = specialTaxTitle(district);
    // The name alone decides: a named special tax shows its rows with zero amounts too.
    if (!specialTitle.trimmed().isEmpty()) {
        out << reTableRow(blanks(6) + specialTitle + QStringLiteral(": "), special) << dashes
            << reTableRow(QStringLiteral("  ") + (QStringLiteral("Total ") + title.trimmed()).rightJustified(14) +
                              QStringLiteral(": "),
                          twp + special);
    }
    // The TOTAL row includes the special tax even when its rows were left out above for want of a
    // name.
    out << QString() << reTableRow(QStringLiteral("          School: "), school)
        << QStringLiteral("                  ============ ============ ============ ============")
        << reTableRow(QStringLiteral("           TOTAL: "), county + library + twp + special + school);
    return out;
}

QStringList reColumnHeadings(const data::DistrictContext &district)
{
    const QString special = specialTaxTitle(district);
    // "Face" stands under a special tax the district has, named or not.
    const QString face = district.specials.recordCount() > 0 ? QStringLiteral("Face") : blanks(4);
    // Both headings are built from parts of fixed width: eight characters for the municipality,
    // ten for the special tax, four for "Face" or its blanks. A part of another width would shift
    // the headings to its right.
    return {QStringLiteral("Bill      Control    Receipt                County    Library   ") +
                municipalityTitle(district) + u' ' + special +
                QStringLiteral("     School  Discounts  Penalties      Total  Over/     Refund      Total"),
            QStringLiteral("Number    Number      Number                  Face       Face       Face       ") + face +
                QStringLiteral("       Face    Allowed    Applied        Due  Under     Amount   Received")};
}

// ---- Per capita ----

QStringList pcEntry(const Line &l, bool isVoid)
{
    using namespace pc;
    const QList<Money> &a = l.amounts;
    const Money due = levySum(a, Levy);
    const Money received = due + a[Overage] + a[Refund];
    const auto m = [](Money v) { return money(v, u"#,###,###.##"); };
    // No blanks stand between most amounts, because the 12-character pattern leaves room in front
    // of ordinary values. Unlike real estate, the check number closes this line instead of
    // following the date.
    const QString first = core::fixedWidth(billText(l), 11) + u' ' + l.control + u' ' + l.recnum + blanks(2) +
                          core::fixedWidth(l.name, 25) + m(a[CPerCapita]) + m(a[TPerCapita]) + m(a[SPerCapita]) +
                          m(partSum(a, Levy, Discount)) + m(partSum(a, Levy, Penalty)) + m(due) + blanks(3) +
                          money(a[Overage], u"###.##") + money(a[Refund], u"###,###.##") + m(received) + blanks(3) +
                          core::fixedWidth(l.checknum, 10);
    // Nothing follows the date, so the two texts may differ in length. With the empty line behind
    // it a per-capita entry takes three lines, or six with its void.
    const QString date = (isVoid ? QStringLiteral("            Date Payment Voided: ")
                                 : QStringLiteral("            Date Payment Credited: ")) +
                         shortYearDate(l.date);
    return {first, date, QString()};
}

QString pcTotalsLine(const Totals &t, const QString &label)
{
    using namespace pc;
    const QList<Money> &a = t.amounts;
    const Money due = levySum(a, Levy);
    const Money received = due + a[Overage] + a[Refund];
    const auto m = [](Money v) { return money(v, u"#,###,###.##"); };
    // Both labels passed in are 46 characters long; a label of another length would move the
    // amounts out from under the entry columns.
    return label + FormatRight(t.transactions, u"###,##0") + blanks(5) + m(a[CPerCapita]) + m(a[TPerCapita]) +
           m(a[SPerCapita]) + m(partSum(a, Levy, Discount)) + m(partSum(a, Levy, Penalty)) + m(due) + blanks(3) +
           money(a[Overage], u"###.##") + money(a[Refund], u"###,###.##") + m(received);
}

QStringList pcSectionTotals(const Totals &t)
{
    // The same 174 characters as the page head's rule for per capita in pageHeads.
    const QString rule(174, u'-');
    return {QString(), rule,
            QString(), pcTotalsLine(t, QStringLiteral("   ***  Totals  ***    Number Of Transactions ")),
            QString(), rule};
}

QString pcTableRow(const QString &label, const Cells &c)
{
    const auto m = [](Money v) { return money(v, u"###,###.00"); };
    return label + m(c.discount) + u' ' + m(c.face) + u' ' + m(c.penalty) + u' ' + m(c.total());
}

QStringList pcGrandTotals(const data::DistrictContext &district, const Totals &t)
{
    using namespace pc;
    const QList<Money> &a = t.amounts;
    const QString rule(174, u'-');
    QStringList out{
        QString(), rule, QString(), pcTotalsLine(t, QStringLiteral("***  Grand Totals  *** Number Of Transactions ")),
        QString(), rule, QString(), QString(),
        QString()};
    // Each of the three taxes is shown by its one named levy line, so this table needs no
    // subtotals and no special-tax rows.
    const Cells county = cellsOf(a, CPerCapita), twp = cellsOf(a, TPerCapita), school = cellsOf(a, SPerCapita);
    out << QStringLiteral("                    Discount       Face    Penalty      Total")
        << QStringLiteral("                    ========       ====    =======      =====")
        << pcTableRow(QStringLiteral("          County: "), county) << QString()
        << pcTableRow(blanks(8) + municipalityTitle(district) + QStringLiteral(": "), twp) << QString()
        << pcTableRow(QStringLiteral("          School: "), school)
        << QStringLiteral("                  ========== ========== ========== ==========")
        << pcTableRow(QStringLiteral("           TOTAL: "), county + twp + school);
    return out;
}

QStringList pcColumnHeadings(const data::DistrictContext &district)
{
    return {
        QStringLiteral("Bill        Control   Receipt                                   County    ") +
            municipalityTitle(district) +
            QStringLiteral("      School   Discounts   Penalties       Total    Over/    Refund       Total   Check"),
        QStringLiteral("Number      Number     Number              Name             Per Capita  Per Capita  Per "
                       "Capita     Allowed     Applied         Due    Under    Amount    Received   Number")};
}

// ---- The selections ----

/// A condition with its bound values.
struct Where
{
    // The placeholders are positional, so a statement joining several conditions must bind their
    // params in the order the conditions stand in its text.
    QString sql;
    db::Params params;
};

Where between(const QString &column, const db::Value &from, const db::Value &to)
{
    // Both ends are included, so a span whose start equals its end still selects that one day or
    // number.
    return {column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" <= ?"), {from, to}};
}

/// A receipt lies in the span by its date credited or its number; q qualifies the columns.
Where receiptCondition(const Span &span, const QString &q)
{
    // A Date Entered span selects receipts by number too: spanOf builds the keys from the two
    // dates, and the number is compared with them.
    if (span.mode == SpanMode::DateCredited)
        return between(q + QStringLiteral("RDate"), span.startDate, span.endDate);
    return between(q + QStringLiteral("Recnum"), span.startKey, span.endKey);
}

/// A void lies in the span by its date voided, its date entered or its number.
Where voidCondition(const Span &span, const QString &q)
{
    // Voids have an entry date of their own in SysDate, so a Date Entered span tests that column
    // here, while receipts are tested by number.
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
    // Recnum closes each list, so receipts sharing a bill number or a credit date still come in a
    // definite order.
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
    // The index counts the key statement's columns from zero. For receipts in bill order, first is
    // 2, behind Recnum and Paired, so BillNo is 2, AdjNo 3 and Recnum 4.
    QList<data::RowCursor::OrderColumn> out;
    for (const QString &c : columns)
        out.append({q + c, first++});
    return out;
}

/// The select list of a walk's order columns, q-qualified.
QString orderList(const QStringList &columns, const QString &q)
{
    // The names must come from the same list, in the same sequence, as those given to
    // orderColumns, or its indexes would point at other values.
    QStringList out;
    for (const QString &c : columns)
        out << q + c;
    return out.join(QStringLiteral(", "));
}

/// The columns an entry prints, in the order lineOf() reads them.
QStringList lineColumns(BillKind kind, bool isVoid)
{
    // Eight fixed columns come first. Per capita selects NULL in place of Map, so the amounts
    // start at index 8 for both kinds.
    QStringList cols{QStringLiteral("Control"),
                     QStringLiteral("BillNo"),
                     QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"),
                     QStringLiteral("Name"),
                     QStringLiteral("Checknum"),
                     isVoid ? QStringLiteral("VDate") : QStringLiteral("RDate"),
                     kind == BillKind::RealEstate ? QStringLiteral("Map") : QStringLiteral("NULL")};
    // Overage and Refund go last, matching the indexes in the re and pc namespaces.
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
    // The count must be at least 8, as the subtraction is unsigned. Real estate has 8 + 27 + 2 =
    // 37 columns, which leaves 29 amounts.
    l.amounts.reserve(qsizetype(count - 8));
    for (size_t i = first + 8; i < first + count; ++i)
        l.amounts << row[i].toMoney();
    return l;
}

// The first argument is taken by value and extended, so its parameters come first in the result
// and the caller's list stays as it was.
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
    // The void's condition stands in the select list, ahead of the WHERE clause, so its parameters
    // are bound before the receipt's. The statement has no ORDER BY; the order columns are
    // selected here and described to the cursor separately.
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
    // NULL is a literal and not a column, so it takes no table qualifier.
    for (const QString &c : receipt)
        cols << (c == u"NULL" ? c : QStringLiteral("r.") + c);
    // The void's columns under names of their own: Recnum names the receipt's alone.
    for (qsizetype i = 0; i < voided.size(); ++i)
        cols << (voided[i] == u"NULL" ? voided[i] : QStringLiteral("v.") + voided[i]) + QStringLiteral(" AS V%1").arg(i);
    // The last argument puts a "%1" back into the finished text, inside the IN list, as the place
    // for a block's keys. The arg call with several strings replaces in one pass, so that inserted
    // marker is not filled by the column list.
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
    // A receipt-number span has no dates, as spanOf leaves them unset, so there the existence of
    // the receipt is enough.
    if (span.mode != SpanMode::ReceiptNumber) {
        const Where entered = between(QStringLiteral("r.VDate"), span.startDate, span.endDate);
        listed.sql += QStringLiteral(" AND ") + entered.sql;
        listed.params = entered.params;
    }
    // The parameters follow the text: Paired's condition, then Listed's, then the WHERE clause.
    // Listed has none in receipt-number mode, and joining its empty list changes nothing. The two
    // flags become keys 1 and 2 in nextRow.
    return {QStringLiteral("SELECT v.Recnum, CASE WHEN EXISTS (SELECT 1 FROM %1 r WHERE r.Recnum = v.Recnum AND %2) "
                           "THEN 1 ELSE 0 END AS Paired, CASE WHEN EXISTS (SELECT 1 FROM %1 r WHERE %3) THEN 1 ELSE 0 "
                           "END AS Listed, %6 FROM %4 v WHERE %5")
                .arg(k.receipt, paired.sql, listed.sql, k.voidReceipt, voided.sql,
                     orderList(voidOrder(kind, span, order), QStringLiteral("v."))),
            joined(joined(paired.params, listed.params), voided.params)};
}

data::RowCursor::Statement voidRows(BillKind kind)
{
    // No join is needed, since a void read here prints on its own. As in receiptRows, a "%1" stays
    // in the text for the keys.
    return {QStringLiteral("SELECT %1 FROM %2 WHERE Recnum IN (%3)")
                .arg(lineColumns(kind, true).join(QStringLiteral(", ")), data::info(kind).voidReceipt,
                     QStringLiteral("%1")),
            {}};
}

db::RowView currentRow(const db::Recordset &rs)
{
    // The recordset must stand on a row, as the position is used as an index unchecked; nextRow
    // calls this after the cursor's next() has returned true.
    return rs.rows()[size_t(rs.position())];
}

} // namespace

// ---- The order and the span ----

Order orderOf(const QString &code)
{
    if (code == u"BILL")
        return Order::BillNumber;
    if (code == u"DATE")
        return Order::DateCredited;
    // Any other code, an empty one included, means receipt-number order.
    return Order::ReceiptNumber;
}

QString orderTitle(const QString &code)
{
    // An unknown code leaves the title empty, giving 20 blanks, although orderOf still sorts by
    // receipt number. The longest title, "Receipt Number Order", is exactly 20 characters.
    QString title;
    if (code == u"BILL")
        title = QStringLiteral("Bill Number Order");
    else if (code == u"DATE")
        title = QStringLiteral("Date Credited Order");
    else if (code == u"RECN")
        title = QStringLiteral("Receipt Number Order");
    return title.rightJustified(20);
}

namespace {

bool isReceiptNumber(const QString &text)
{
    // The length is tested after trimming, so blanks around the number do not count toward the
    // twelve characters.
    const QString t = text.trimmed();
    if (t.size() != 12)
        return false;
    bool ok = false;
    // The C locale keeps the result independent of the number format set on the machine.
    const double value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value);
}

} // namespace

SpanCheck checkSpan(const SpanBoxes &boxes)
{
    SpanCheck out;
    out.checked = boxes;
    if (boxes.mode == SpanMode::ReceiptNumber) {
        // The start box is tested first, so when both are wrong the message and the failed box
        // concern the start.
        if (!isReceiptNumber(boxes.start)) {
            out.failed = SpanCheck::Box::Start;
            out.message = QStringLiteral("Start Receipt Number Must Be A Valid Receipt Number");
            out.title = QStringLiteral("Enter Start Receipt Number");
        } else if (!isReceiptNumber(boxes.end)) {
            out.failed = SpanCheck::Box::End;
            out.message = QStringLiteral("End Receipt Number Must Be A Valid Receipt Number");
            out.title = QStringLiteral("Enter End Receipt Number");
        }
        return out;
    }
    const report::DateRangeCheck dates = report::checkDateRange(boxes.start, boxes.end);
    // The range check returns its own texts for the boxes, so spanOf has to be given the checked
    // boxes and not the ones typed.
    out.checked.start = dates.start;
    out.checked.end = dates.end;
    out.message = dates.message;
    out.title = dates.title;
    if (dates.failed == report::DateRangeCheck::Box::Start)
        out.failed = SpanCheck::Box::Start;
    else if (dates.failed == report::DateRangeCheck::Box::End)
        out.failed = SpanCheck::Box::End;
    return out;
}

Span spanOf(const SpanBoxes &checked)
{
    Span s;
    s.mode = checked.mode;
    // The trimmed texts are those the page head prints as the span; the keys and dates below are
    // what the queries bind.
    s.start = checked.start.trimmed();
    s.end = checked.end.trimmed();
    switch (checked.mode) {
    case SpanMode::ReceiptNumber:
        s.startKey = checked.start;
        s.endKey = checked.end;
        break;
    case SpanMode::DateEntered:
        // A text that does not parse becomes an invalid QDate instead of an error, so checkSpan
        // has to have passed first.
        s.startDate = core::parseDate(checked.start).value_or(QDate());
        s.endDate = core::parseDate(checked.end).value_or(QDate());
        // The start key is the date padded with blanks to twelve characters, and a blank sorts
        // before the digits of a receipt number. The end key closes with "9999", the highest
        // four-digit tail, so numbers of the last day are included.
        s.startKey = core::compactDate(s.startDate).leftJustified(12);
        s.endKey = core::compactDate(s.endDate) + QStringLiteral("9999");
        break;
    case SpanMode::DateCredited:
        // The keys stay empty here, because each condition built for a Date Credited span compares
        // dates.
        s.startDate = core::parseDate(checked.start).value_or(QDate());
        s.endDate = core::parseDate(checked.end).value_or(QDate());
        break;
    }
    return s;
}

// ---- The rows ----

void Totals::add(const Line &line)
{
    // The first line sets the size of totals that were not sized beforehand. Later lines must not
    // have more amounts than that, as the loop indexes by the line's length.
    if (amounts.isEmpty())
        amounts.resize(line.amounts.size());
    for (qsizetype i = 0; i < line.amounts.size(); ++i)
        amounts[i] += line.amounts[i];
}

Totals emptyTotals(BillKind kind)
{
    Totals t;
    // The two extra places are Overage and Refund. Sizing up front lets the formatters index every
    // amount even when no entry was added, as on the grand-totals page of an empty span.
    t.amounts.resize(data::info(kind).amountColumns.size() + 2);
    return t;
}

void countEntry(Totals &t, const Entry &e)
{
    // An entry that is not printed counts neither as a transaction nor in the amounts, so the
    // totals match the lines above them.
    if (!e.listed)
        return;
    ++t.transactions;
    // A receipt and the void beneath it are two transactions whose amounts are left out. A receipt
    // of 100.00 with its void raises the count by 2 and the sums by 0.
    if (e.pairedVoid)
        ++t.transactions;
    else
        t.add(e.line);
}

Totals grandTotalsOf(const Totals &receipts, const Totals &voids)
{
    Totals g = receipts;
    g.transactions += voids.transactions;
    // Both bounds are tested so that totals of different lengths cannot be read past their end;
    // those from emptyTotals have equal lengths for one kind.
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
    // The counter makes the first call open the receipts, the second the voids, and further calls
    // return false. Both sections are reported even when empty, so the caller can print its own
    // notice.
    switch (m_sections++) {
    case 0:
        // The 2 skips Recnum and Paired in the key statement; the voids below use 3 because Listed
        // comes as well.
        m_receipts.emplace(m_c, receiptKeys(m_kind, m_span, m_order),
                           orderColumns(receiptOrder(m_order), QStringLiteral("r."), 2), receiptRows(m_kind));
        section = {SectionKind::Receipts, m_receipts->hasKeys()};
        return true;
    case 1:
        // The receipts are through: their keys go before the voids' are read.
        m_receipts.reset();
        m_voids.emplace(m_c, voidKeys(m_kind, m_span, m_order),
                        orderColumns(voidOrder(m_kind, m_span, m_order), QStringLiteral("v."), 3), voidRows(m_kind));
        // The keys include voids that print beneath their receipts, so a section can have rows by
        // this flag and yet give no entry from nextRow.
        section = {SectionKind::Voids, m_voids->hasKeys()};
        return true;
    default:
        m_voids.reset();
        return false;
    }
}

bool ReceiptReader::nextRow(Entry &entry)
{
    // An open receipts cursor decides which section is read, so nextSection has to drop it before
    // the voids can be reached.
    if (m_receipts) {
        if (!m_receipts->next())
            return false;
        const db::RowView row = currentRow(m_receipts->row());
        // A receipt row holds two groups of this width, the receipt's columns and then its void's;
        // the lists for both have the same length.
        const size_t width = size_t(lineColumns(m_kind, false).size());
        entry.line = lineOf(row, 0, width);
        entry.pairedVoid.reset();
        // The join brings the void's columns even when the void lies outside the span, so the
        // Paired flag decides whether it is taken. The reset before it clears the void of the
        // previous entry, as callers reuse the object.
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
        // A void that fails the Listed test is still handed out, marked, and the caller decides
        // what to do with it.
        entry.listed = m_voids->key(2).toInt() != 0;
        return true;
    }
    return false;
}

// ---- The pages ----

PageHeads pageHeads(BillKind kind, const data::DistrictContext &district, const Span &span, const QString &orderTitle)
{
    const bool realEstate = kind == BillKind::RealEstate;
    const bool byNumber = span.mode == SpanMode::ReceiptNumber;
    // The title stands near the middle of the page and "Page: " ends four columns short of its edge.
    const auto title = [&](int before, const char16_t *text, int after) {
        return blanks(before) + QString::fromUtf16(text) + blanks(after) + QStringLiteral("Page: ");
    };
    report::PageHeader head = report::districtHeader(district);
    // The gaps make up for the length of the span's texts. For real estate, 21 + 12 + 12 + 34 with
    // two receipt numbers and 23 + 10 + 10 + 36 with two ten-character dates both give 79, so the
    // order title starts at the same column.
    const int prefix = realEstate ? (byNumber ? 21 : 23) : (byNumber ? 30 : 32);
    const int trailer = realEstate ? (byNumber ? 34 : 36) : (byNumber ? 41 : 45);
    head.range = blanks(prefix) + QStringLiteral("Transactions From ") + span.start + QStringLiteral(" To ") +
                 span.end + blanks(trailer) + orderTitle;
    head.ruleWidth = realEstate ? 156 : 174;
    head.columnHeadings = realEstate ? reColumnHeadings(district) : pcColumnHeadings(district);

    // The three heads share district, range, rule and column headings, and differ in their titles
    // alone.
    PageHeads heads{head, head, head};
    if (realEstate) {
        // Blanks and text add up to 130 in each of the three: 43 + 40 + 47 here, 39 + 47 + 44 for
        // the voids, 37 + 53 + 40 for the grand totals.
        heads.receipts.title = title(43, u"Tax Collector Real Estate Receipt Report", 47);
        heads.voided.title = title(39, u"Tax Collector Real Estate Voided Receipt Report", 44);
        heads.grandTotals.title = title(37, u"Tax Collector Real Estate Receipt Report Grand Totals", 40);
    } else {
        // The same reckoning gives 148 here: 53 + 39 + 56, 49 + 46 + 53 and 47 + 52 + 49.
        heads.receipts.title = title(53, u"Tax Collector Per Capita Receipt Report", 56);
        heads.voided.title = title(49, u"Tax Collector Per Capita Voided Receipt Report", 53);
        heads.grandTotals.title = title(47, u"Tax Collector Per Capita Receipt Report Grand Totals", 49);
    }
    return heads;
}

QStringList entryLines(BillKind kind, const Line &line, bool isVoid)
{
    return kind == BillKind::RealEstate ? reEntry(line, isVoid) : pcEntry(line, isVoid);
}

QStringList sectionTotalsLines(BillKind kind, const Totals &totals)
{
    return kind == BillKind::RealEstate ? reSectionTotals(totals) : pcSectionTotals(totals);
}

QStringList grandTotalsLines(BillKind kind, const data::DistrictContext &district, const Totals &totals)
{
    return kind == BillKind::RealEstate ? reGrandTotals(district, totals) : pcGrandTotals(district, totals);
}

namespace {

/// Whether lines more lines of the surface's font still fit above the page's foot.
bool fits(report::PageFrame &frame, qsizetype lines)
{
    DrawingSurface &s = frame.surface();
    // Lines that end exactly at the foot still fit: at 704 of 800, eight lines of height 12 reach
    // 800 and pass, nine reach 812 and do not.
    return s.CurrentY() + double(lines) * s.TextHeight() <= s.ScaleHeight();
}

void print(report::PageFrame &frame, const QStringList &lines)
{
    for (const QString &l : lines)
        frame.line(l);
}

} // namespace

void drawReceiptReport(report::PageFrame &frame, const data::DistrictContext &district, BillKind kind, const Span &span,
                       report::RowReader<SectionStart, Entry> &rows, const DrawOptions &options)
{
    const PageHeads heads = pageHeads(kind, district, span, options.orderTitle);
    // The sections are totalled apart, as each prints its own block, and are added together for
    // the last page.
    Totals receiptTotals = emptyTotals(kind), voidTotals = emptyTotals(kind);
    const auto progress = [&](const Line &l, bool isVoid) {
        if (options.progress)
            options.progress(l, isVoid);
    };
    // The page test before an entry: past the foot less the margin, or the entry would
    // run below the paper's edge. An entry never splits.
    const auto breakFor = [&](qsizetype lines) {
        if (frame.pageFull() || !fits(frame, lines))
            frame.beginPage();
    };
    const auto totalsBlock = [&](const QStringList &lines) {
        // A totals block is kept whole like an entry, but it is tested against the paper's edge
        // alone and not against pageFull().
        if (!fits(frame, lines.size()))
            frame.beginPage();
        print(frame, lines);
    };

    SectionStart section;
    while (rows.nextSection(section)) {
        const bool isVoid = section.which == SectionKind::Voids;
        Totals &totals = isVoid ? voidTotals : receiptTotals;
        // An empty receipts section still gets a page with a notice, an empty voids section only
        // when the option asks for it. Neither prints a totals block.
        if (!section.hasRows) {
            if (!isVoid) {
                frame.pageHeader(heads.receipts);
                frame.line(blanks(68) + QStringLiteral("***  NO RECEIPTS FOUND  ***"));
            } else if (options.noVoidsPage) {
                frame.pageHeader(heads.voided);
                frame.line(blanks(58) + QStringLiteral("***  NO VOIDED RECEIPTS FOUND  ***"));
            }
            continue;
        }
        frame.pageHeader(isVoid ? heads.voided : heads.receipts);
        Entry e;
        while (rows.nextRow(e)) {
            // Counting and progress come before the listed test, so a void that is passed over is
            // still reported to the caller, while countEntry leaves it out of the totals.
            countEntry(totals, e);
            progress(e.line, isVoid);
            if (!e.listed) {
                // Passed over, as it comes up: it may still have started a page.
                frame.breakPage();
                continue;
            }
            QStringList lines = entryLines(kind, e.line, isVoid);
            // The void's lines join the receipt's before the page test, so the pair moves to a new
            // page together.
            if (e.pairedVoid)
                lines << entryLines(kind, *e.pairedVoid, true);
            breakFor(lines.size());
            print(frame, lines);
        }
        totalsBlock(sectionTotalsLines(kind, totals));
    }

    // The grand totals come out even when both sections were empty, with zero counts and amounts.
    // They start under a head of their own, so no fit test precedes them.
    frame.pageHeader(heads.grandTotals);
    print(frame, grandTotalsLines(kind, district, grandTotalsOf(receiptTotals, voidTotals)));
}

} // namespace deposit
