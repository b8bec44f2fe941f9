#include "receiptreport.h"

#include "fixedtext.h"
#include "publicfunctions.h"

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
constexpr int County = 0, C1Face = 3, Twp = 9, S1Face = 12, School = 21, Sch1Face = 24;
constexpr int Levy = 27, Overage = 27, Refund = 28;
} // namespace re
namespace pc {
constexpr int CPerCapita = 0, TPerCapita = 6, SPerCapita = 12;
constexpr int Levy = 18, Overage = 18, Refund = 19;
} // namespace pc
constexpr int Discount = 1, Penalty = 2;

/// The sum of the first n amounts.
Money levySum(const QList<Money> &a, int n)
{
    Money sum;
    for (int i = 0; i < n; ++i)
        sum += a[i];
    return sum;
}

/// The sum of the discount (part 1) or penalty (part 2) columns of the first n amounts.
Money partSum(const QList<Money> &a, int n, int part)
{
    Money sum;
    for (int i = part; i < n; i += 3)
        sum += a[i];
    return sum;
}

/// Face, discount, penalty of one levy line, and their total.
struct Cells
{
    Money discount, face, penalty;
    Money total() const { return discount + face + penalty; }
    Cells operator+(const Cells &o) const { return {discount + o.discount, face + o.face, penalty + o.penalty}; }
};
Cells cellsOf(const QList<Money> &a, int face)
{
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
    db::Recordset specials = district.specials;
    specials.moveFirst();
    if (specials.eof())
        return blanks(10);
    return specials.field(u"Desc1").toString().rightJustified(10, u' ', true);
}

// ---- Real estate ----

QStringList reEntry(const Line &l, bool isVoid)
{
    using namespace re;
    const QList<Money> &a = l.amounts;
    const Money due = levySum(a, Levy);
    const Money received = due + a[Overage] + a[Refund];
    const auto m = [](Money v) { return money(v, u"###,###.00"); };
    // "BillNo-NN" is nine characters: it takes one of the two blanks behind the bill field.
    const QString first = billText(l).leftJustified(9) + u' ' + l.control + u' ' + l.recnum + blanks(11) +
                          m(a[County]) + u' ' + m(a[C1Face]) + u' ' + m(a[Twp]) + u' ' + m(a[S1Face]) + u' ' +
                          m(a[School] + a[Sch1Face]) + u' ' + m(partSum(a, Levy, Discount)) + u' ' +
                          m(partSum(a, Levy, Penalty)) + u' ' + m(due) + u' ' + money(a[Overage], u"###.00") + u' ' +
                          m(a[Refund]) + u' ' + m(received);
    const QString second = QStringLiteral("          Computer #: ") + core::fixedWidth(l.map, 20) + u' ' + l.name;
    const QString third = isVoid ? QStringLiteral("          Date Payment Voided: ") + shortYearDate(l.date) +
                                       QStringLiteral("    Check/Cash: ") + l.checknum
                                 : QStringLiteral("          Date Payment Credited: ") + shortYearDate(l.date) +
                                       QStringLiteral("  Check/Cash: ") + l.checknum;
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
    const QString first = QStringLiteral("     Number Of Transactions ") + FormatRight(t.transactions, u"###,##0") +
                          blanks(3) + m(a[County]) + blanks(10) + m(a[Twp]) + blanks(10) + m(a[School] + a[Sch1Face]) +
                          blanks(10) + m(partSum(a, Levy, Penalty)) + blanks(12) + money(a[Overage], u"###.00") +
                          blanks(10) + m(received);
    const QString second = label + m(a[C1Face]) + blanks(10) + m(a[S1Face]) + blanks(10) +
                           m(partSum(a, Levy, Discount)) + blanks(10) + m(due) + blanks(5) + m(a[Refund]);
    return {first, second};
}

QStringList reSectionTotals(const Totals &t)
{
    const QString rule(156, u'-');
    QStringList out{QString(), rule, QString()};
    out << reTotalsLines(t, QStringLiteral("        ***  Totals  ***                         "));
    out << QString() << rule;
    return out;
}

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
    const QString first = core::fixedWidth(billText(l), 11) + u' ' + l.control + u' ' + l.recnum + blanks(2) +
                          core::fixedWidth(l.name, 25) + m(a[CPerCapita]) + m(a[TPerCapita]) + m(a[SPerCapita]) +
                          m(partSum(a, Levy, Discount)) + m(partSum(a, Levy, Penalty)) + m(due) + blanks(3) +
                          money(a[Overage], u"###.##") + money(a[Refund], u"###,###.##") + m(received) + blanks(3) +
                          core::fixedWidth(l.checknum, 10);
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
    return label + FormatRight(t.transactions, u"###,##0") + blanks(5) + m(a[CPerCapita]) + m(a[TPerCapita]) +
           m(a[SPerCapita]) + m(partSum(a, Levy, Discount)) + m(partSum(a, Levy, Penalty)) + m(due) + blanks(3) +
           money(a[Overage], u"###.##") + money(a[Refund], u"###,###.##") + m(received);
}

QStringList pcSectionTotals(const Totals &t)
{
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

} // namespace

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
    const int prefix = realEstate ? (byNumber ? 21 : 23) : (byNumber ? 30 : 32);
    const int trailer = realEstate ? (byNumber ? 34 : 36) : (byNumber ? 41 : 45);
    head.range = blanks(prefix) + QStringLiteral("Transactions From ") + span.start + QStringLiteral(" To ") +
                 span.end + blanks(trailer) + orderTitle;
    head.ruleWidth = realEstate ? 156 : 174;
    head.columnHeadings = realEstate ? reColumnHeadings(district) : pcColumnHeadings(district);

    PageHeads heads{head, head, head};
    if (realEstate) {
        heads.receipts.title = title(43, u"Tax Collector Real Estate Receipt Report", 47);
        heads.voided.title = title(39, u"Tax Collector Real Estate Voided Receipt Report", 44);
        heads.grandTotals.title = title(37, u"Tax Collector Real Estate Receipt Report Grand Totals", 40);
    } else {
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
        if (!fits(frame, lines.size()))
            frame.beginPage();
        print(frame, lines);
    };

    SectionStart section;
    while (rows.nextSection(section)) {
        const bool isVoid = section.which == SectionKind::Voids;
        Totals &totals = isVoid ? voidTotals : receiptTotals;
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
            countEntry(totals, e);
            progress(e.line, isVoid);
            if (!e.listed) {
                // Passed over, as it comes up: it may still have started a page.
                frame.breakPage();
                continue;
            }
            QStringList lines = entryLines(kind, e.line, isVoid);
            if (e.pairedVoid)
                lines << entryLines(kind, *e.pairedVoid, true);
            breakFor(lines.size());
            print(frame, lines);
        }
        totalsBlock(sectionTotalsLines(kind, totals));
    }

    frame.pageHeader(heads.grandTotals);
    print(frame, grandTotalsLines(kind, district, grandTotalsOf(receiptTotals, voidTotals)));
}

report::Pages receiptReportPages(db::Connection &c, const data::DistrictContext &district, BillKind kind,
                                 const Span &span, const QString &orderCode, DrawOptions options)
{
    options.orderTitle = orderTitle(orderCode);
    return {{}, [&c, district, kind, span, order = orderOf(orderCode), options](report::PageFrame &frame) {
                ReceiptReader rows(c, kind, span, order);
                drawReceiptReport(frame, district, kind, span, rows, options);
                return report::DrawEnd::Ok;
            }};
}

} // namespace deposit
