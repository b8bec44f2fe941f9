/*
 * Turns one body's distribution into the printed text of a report, from the typed distribution
 * number to the finished pages. The number is checked against the tbl_DisbDates rows, which also
 * give the period for the headings. RowsReader then streams the receipts and after them the voids,
 * leaving out rows whose partner in the other table has the same key, and drawReport prints each
 * line and adds it to a Totals. The grand-totals page and its summary are drawn last because they
 * read what both sections have accumulated. Amounts travel as flat lists of face, discount and
 * penalty per levy, so a levy index must mean the same in BodyColumns, Line, the totals and
 * PageSet.
 */
#include "distreport.h"

#include "connection.h"
#include "conventions.h"
#include "dates.h"
#include "publicfunctions.h"

#include <QLocale>

#include <cmath>

namespace distreports {

using core::Money;
using data::BillKind;
using data::TaxingBody;

namespace {

// As wide as the ruleWidth that distributionHeading sets, so the rules of the totals blocks line
// up with those of the headings.
const QString Rule(149, u'-');

// Two is a minimum width: 3 gives "03", 12 stays "12" and 100 stays whole.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

struct DisbRow
{
    int number = 0;
    QDate date;
};

/// The body's tbl_DisbDates rows of the kind, in number order; up to a number when given.
QList<DisbRow> disbRows(db::Connection &c, BillKind kind, TaxingBody body, std::optional<int> upTo)
{
    QString sql = QStringLiteral("SELECT Disbnum, DisbDate FROM tbl_DisbDates WHERE CTS = ? AND DisbType = ?");
    // The parameters stand in the order of the question marks, so the optional number has to be
    // appended after these two, just as its condition is appended to the text.
    db::Params params{data::ctsCode(body), data::info(kind).disbType};
    if (upTo) {
        sql += QStringLiteral(" AND Disbnum <= ?");
        params.emplace_back(*upTo);
    }
    // The callers take the last row as the distribution itself and the one before it as its
    // predecessor, so this order is what makes the periods right.
    sql += QStringLiteral(" ORDER BY Disbnum");
    const db::Recordset rs = c.query(sql, params);
    QList<DisbRow> out;
    for (const auto &row : rs.rows())
        out.append({int(row[0].toInt()), row[1].toDate()});
    return out;
}

/// The period of the last of rows (not empty).
Period periodOfLast(const QList<DisbRow> &rows, const QString &taxYear)
{
    Period p;
    p.to = core::shortDate(rows.last().date);
    // The predecessor is the row before in the list, not the number less one: with rows 1, 2 and
    // 4, the period of 4 starts at the date of 2. A single row has no predecessor and starts at
    // the tax year's fixed first day.
    p.from = rows.size() > 1 ? core::shortDate(rows.at(rows.size() - 2).date) : QStringLiteral("03/01/") + taxYear;
    return p;
}

/// The value of a typed number, or none when the text is not a number.
std::optional<double> numericValue(const QString &text)
{
    bool ok = false;
    // The C locale reads the point as the decimal sign whatever the user's regional settings are.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Infinity and NaN can parse as numbers. NaN would slip through both range comparisons in
    // checkDistributionNumber and reach a conversion to int that has no defined result.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString textOf(const db::Value &v)
{
    return v.toString();
}

/// The rows a section prints: each row's receipt number, with a flag for the rows whose
/// partner in the other table carries the same key, and the columns of its order.
data::RowCursor::Statement sectionKeys(const BodyColumns &columns, const QString &table, const QString &partner,
                                       const QString &key)
{
    const QString keyCol = columns.keyColumn();
    // The select order is a contract: sectionOrder refers to Recnum, BillNo and AdjNo as columns
    // 0, 2 and 3, and nextRow reads Paired as column 1. The key column has one name in both
    // tables, so the same name serves both sides of the EXISTS test.
    return {QStringLiteral("SELECT d.Recnum, CASE WHEN EXISTS (SELECT 1 FROM %1 p WHERE p.CTS = d.CTS AND p.Recnum = "
                           "d.Recnum AND p.%2 = d.%2) THEN 1 ELSE 0 END AS Paired, d.BillNo, d.AdjNo FROM %3 d WHERE "
                           "d.CTS = ? AND d.%2 = ?")
                .arg(partner, keyCol, table),
            {data::ctsCode(columns.body), key}};
}

/// A section's order: by bill, adjustment and receipt.
QList<data::RowCursor::OrderColumn> sectionOrder()
{
    // Each number is the column's position in the select list of sectionKeys. Recnum comes last to
    // settle the order of rows that share a bill and adjustment.
    return {{QStringLiteral("d.BillNo"), 2}, {QStringLiteral("d.AdjNo"), 3}, {QStringLiteral("d.Recnum"), 0}};
}

/// The columns of a line, in the order lineOf() reads them, for a block of receipt numbers.
data::RowCursor::Statement sectionRows(const BodyColumns &columns, const QString &table)
{
    // readLine reads by position, so a column added or moved here must be changed there too.
    // Tables without a Map column select NULL in its place, which keeps the later positions
    // unchanged.
    QStringList cols{QStringLiteral("d.Recnum"),
                     QStringLiteral("d.BillNo"),
                     QStringLiteral("d.AdjNo"),
                     QStringLiteral("d.Control"),
                     columns.map ? QStringLiteral("d.Map") : QStringLiteral("NULL"),
                     QStringLiteral("d.Name"),
                     QStringLiteral("d.") + columns.payFlagColumn()};
    for (const data::LevyLine &l : columns.levies)
        cols << QStringLiteral("d.") + l.face << QStringLiteral("d.") + l.discount << QStringLiteral("d.") + l.penalty;
    if (columns.instalments) {
        const data::KindInfo &k = data::info(columns.kind);
        // The flags must come first, then the three payments, then the three penalties, since
        // readLine takes them in that sequence.
        for (const QString &c : k.instalmentFlags + k.instalmentColumns)
            cols << QStringLiteral("d.") + c;
    }
    // The last argument puts a literal %1 back where %3 stood, leaving a placeholder for the block
    // of receipt numbers. This works because the arguments are replaced in a single pass; chained
    // arg calls would fill the new %1 again.
    return {QStringLiteral("SELECT %1 FROM %2 d WHERE d.CTS = ? AND d.Recnum IN (%3)")
                .arg(cols.join(QStringLiteral(", ")), table, QStringLiteral("%1")),
            {data::ctsCode(columns.body)}};
}

void readLine(const BodyColumns &columns, const db::RowView &row, Line &l)
{
    l.recnum = textOf(row[0]);
    l.billNo = textOf(row[1]);
    l.adjNo = int(row[2].toInt());
    l.control = textOf(row[3]);
    l.map = textOf(row[4]);
    l.name = textOf(row[5]);
    l.payFlag = textOf(row[6]);
    const int amounts = columns.amountCount();
    l.amounts.resize(amounts);
    // Seven fixed columns come first. With one levy the amounts are columns 7 to 9, and with
    // instalments the flags follow at 10 to 12, the payments at 13 to 15 and the penalties at 16
    // to 18.
    size_t i = 7;
    for (int a = 0; a < amounts; ++a)
        l.amounts[a] = row[i++].toMoney();
    // The caller reuses one Line for all rows. Without instalments these fields are left as they
    // were, which for a fresh Line means empty texts and zero amounts.
    if (columns.instalments) {
        for (size_t n = 0; n < 3; ++n)
            l.instalmentFlags[n] = textOf(row[i++]);
        for (size_t n = 0; n < 3; ++n)
            l.payments[n] = row[i++].toMoney();
        for (size_t n = 0; n < 3; ++n)
            l.penalties[n] = row[i++].toMoney();
    }
}

Money sumOf(const QList<Money> &amounts)
{
    Money total;
    for (const Money &m : amounts)
        total += m;
    return total;
}

void addTo(ColumnTotals &t, const Line &line)
{
    ++t.count;
    // The totals' own length sets the loop, so a list that clear has not sized would gather
    // nothing. A line with fewer amounts adds zero for the rest.
    for (qsizetype i = 0; i < t.amounts.size(); ++i)
        t.amounts[i] += line.amounts.value(i);
}

void clear(ColumnTotals &t, int amounts)
{
    t.count = 0;
    t.amounts = QList<Money>(amounts);
}

/// The face and discount-or-penalty columns of a line or totals line.
template <class Amounts> QString amountColumns(const PageSet &pages, const Amounts &a)
{
    // Serves Line and ColumnTotals alike, as both offer face, discount and penalty by levy.
    // Sharing it keeps the totals under the detail amounts.
    QString out;
    for (int levy : pages.levyColumns) {
        if (levy < 0) {
            // 26 blanks replace two amounts of 12 characters, each with its trailing blank.
            out += QString(26, u' ');
            continue;
        }
        // Discount and penalty share one column as their sum.
        out += amountText(a.face(levy)) + u' ' + amountText(a.discount(levy) + a.penalty(levy)) + u' ';
    }
    return out;
}

} // namespace

QString reportTaxYear(const data::DistrictContext &district)
{
    if (district.hasDistrictRow())
        return district.districtRow.field(u"TaxYear").toString().trimmed();
    return district.taxYear;
}

QString Distributions::openingRefusal() const
{
    // A body whose last row is numbered 0 is refused as well, although it has a row.
    return any && last != 0 ? QString() : QStringLiteral("There are no distributions to print.");
}

Distributions loadDistributions(db::Connection &c, BillKind kind, TaxingBody body, const QString &taxYear)
{
    const QList<DisbRow> rows = disbRows(c, kind, body, std::nullopt);
    Distributions d;
    // The defaults returned here, with any false and last 0, are what openingRefusal turns into
    // its message.
    if (rows.isEmpty())
        return d;
    d.any = true;
    d.last = rows.last().number;
    d.lastDate = core::shortDate(rows.last().date);
    d.period = periodOfLast(rows, taxYear);
    return d;
}

std::optional<Period> distributionPeriod(db::Connection &c, BillKind kind, TaxingBody body, int number,
                                         const QString &taxYear)
{
    const QList<DisbRow> rows = disbRows(c, kind, body, number);
    // The query also returns the lower numbers. With rows 1, 2 and 4, asking for 3 ends the list
    // at 2, and without this test the period of 2 would pass for that of 3.
    if (rows.isEmpty() || rows.last().number != number)
        return std::nullopt;
    return periodOfLast(rows, taxYear);
}

NumberCheck checkDistributionNumber(const QString &typed, int lastNumber)
{
    NumberCheck check;
    const std::optional<double> value = numericValue(typed);
    if (!value) {
        check.message = QStringLiteral("Distribution Number Must Be Numeric");
        return check;
    }
    // With a last number of 5, "2.5" becomes 2 and "5.4" becomes 5, while "0.5" becomes 0 and
    // "5.5" becomes 6, and both of those are refused.
    const double n = std::nearbyint(*value); // halves to the even number
    // The range is tested on the double, so a huge value is refused before the conversion to int
    // below could overflow.
    if (n < 1 || n > lastNumber) {
        check.message = QStringLiteral("Distribution Number Must Be A Valid Distribution Number between 1 and ") +
                        QString::number(lastNumber);
        return check;
    }
    check.number = int(n);
    check.boxText = twoDigits(check.number);
    return check;
}

ReportNumber checkReportNumber(db::Connection &c, BillKind kind, TaxingBody body, const QString &typed, int lastNumber,
                               const QString &taxYear)
{
    ReportNumber check;
    // Assigns just the base part of the result; the period stays empty until the row of the number
    // is found.
    static_cast<NumberCheck &>(check) = checkDistributionNumber(typed, lastNumber);
    if (!check.ok())
        return check;
    if (const std::optional<Period> period = distributionPeriod(c, kind, body, check.number, taxYear)) {
        check.period = *period;
        return check;
    }
    // The message needs the number, so it is built before the number is cleared. Clearing number
    // and box text leaves a refused check with nothing that could be mistaken for an accepted
    // distribution.
    check.message = QStringLiteral("There is no distribution number %1 to print.").arg(check.number);
    check.number = 0;
    check.boxText.clear();
    return check;
}

// ---- Rows ----

BodyColumns BodyColumns::of(BillKind kind, TaxingBody body)
{
    const data::KindInfo &k = data::info(kind);
    BodyColumns b;
    b.kind = kind;
    b.body = body;
    // The position in this filtered list is the levy index used by Line::face,
    // PageSet::levyColumns and SummaryRow::levy, so the order of levyLines matters to the page
    // definitions.
    for (const data::LevyLine &l : k.levyLines)
        if (l.body == body)
            b.levies.append(l);
    b.map = kind == BillKind::RealEstate;
    // A school report of a kind without instalment flags gets no instalment columns, and Totals
    // then skips the instalments too.
    b.instalments = body == TaxingBody::School && !k.instalmentFlags.isEmpty();
    return b;
}

QString BodyColumns::keyColumn() const
{
    return data::ctsCode(body) + QStringLiteral("DisbNum");
}

QString BodyColumns::payFlagColumn() const
{
    return data::ctsCode(body) + QStringLiteral("PayFlag");
}

Money Line::total() const
{
    // Amounts are added as stored, with no sign change: a face of 100.00 and a discount of -2.00
    // give 98.00.
    return sumOf(amounts);
}

// The read transaction is opened here, ahead of any query, so that receipts and voids match each
// other. Its member is declared before the cursor, so the cursor is destroyed first, while the
// transaction is still open.
RowsReader::RowsReader(db::Connection &c, const BodyColumns &columns, const QString &key)
    : m_c(c), m_moment(c), m_columns(columns), m_key(key)
{
}

RowsReader::~RowsReader() = default;

bool RowsReader::nextSection(SectionStart &section)
{
    // Drops the cursor of the previous section, including any rows not yet read. After the last
    // section this also makes nextRow return false.
    m_rows.reset();
    if (m_sections >= 2)
        return false;
    // The first call sees 0 and opens the receipts, the second sees 1 and opens the voids.
    const bool isVoid = m_sections++ == 1;
    const data::KindInfo &k = data::info(m_columns.kind);
    // Table and partner swap roles between the sections, so a matching pair is dropped from both.
    const QString &table = isVoid ? k.voidDistribution : k.distribution;
    const QString &partner = isVoid ? k.distribution : k.voidDistribution;
    m_rows.emplace(m_c, sectionKeys(m_columns, table, partner, m_key), sectionOrder(), sectionRows(m_columns, table));
    m_paired = 0;
    // hasKeys also counts paired rows. A section whose rows are all paired therefore reports rows,
    // and drawSection prints a totals block with a count of 0 for it instead of the empty-section
    // line.
    section = {isVoid ? Heading::Voids : Heading::Receipts, m_rows->hasKeys()};
    return true;
}

bool RowsReader::nextRow(Line &line)
{
    if (!m_rows)
        return false;
    while (m_rows->next()) {
        // Key column 1 is the Paired flag of sectionKeys. The loop moves past any run of paired
        // rows, so the caller receives a printable line or the end of the section.
        if (m_rows->key(1).toInt() != 0) {
            ++m_paired;
            continue;
        }
        const db::Recordset &row = m_rows->row();
        readLine(m_columns, row.rows()[size_t(row.position())], line);
        return true;
    }
    return false;
}

// ---- Accumulators ----

Money ColumnTotals::total() const
{
    return sumOf(amounts);
}

Totals::Totals(const BodyColumns &columns) : m_amounts(columns.amountCount()), m_instalments(columns.instalments)
{
    ResetSectionTotals();
    ResetGrandTotals();
}

void Totals::AccumulateLine(const Line &line)
{
    addTo(section, line);
    addTo(grand, line);
    // The order matches the Pay enum, which indexes the same periods array.
    static const QString flags[3] = {QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("P")};
    for (size_t p = 0; p < 3; ++p) {
        if (line.payFlag != flags[p])
            continue;
        PeriodTotals &t = periods[p];
        ++t.count;
        // Only faces are kept per period; drawPeriodSummary takes the discounts and penalties from
        // the grand totals.
        for (qsizetype levy = 0; levy < t.faces.size(); ++levy)
            t.faces[levy] += line.face(int(levy));
    }
    if (!m_instalments)
        return;
    InstalmentTotals &i = instalments;
    // Flags "F", "P" and empty with payments 100, 50 and 0 and a second penalty of 5 give face
    // 100, penaltyFace 50 and penalty 5 over this loop and the next, with count 1, 1 and 0. An
    // instalment flagged "D" reaches none of these totals.
    for (size_t n = 0; n < 3; ++n) {
        if (line.instalmentFlags[n] != flags[0])
            continue;
        ++i.faceCount;
        i.face += line.payments[n];
        ++i.count[n];
        i.faces[n] += line.payments[n];
    }
    for (size_t n = 0; n < 3; ++n) {
        if (line.instalmentFlags[n] != flags[2])
            continue;
        ++i.penaltyCount;
        i.penaltyFace += line.payments[n];
        i.penalty += line.penalties[n];
        ++i.count[n];
        i.faces[n] += line.payments[n];
        i.penalties[n] += line.penalties[n];
    }
}

void Totals::ResetSectionTotals()
{
    clear(section, m_amounts);
}

void Totals::ResetGrandTotals()
{
    clear(grand, m_amounts);
    // There are three amounts per levy, so a third of them is the number of levies. The list must
    // have that size because AccumulateLine loops over it.
    for (PeriodTotals &p : periods)
        p = PeriodTotals{0, QList<Money>(m_amounts / 3)};
    instalments = InstalmentTotals();
}

// ---- Pages ----

HeadingText headingText(const data::DistrictContext &district, const QString &number, const Period &period)
{
    // Filled in the order HeadingText declares its members. The first four are all texts, so a
    // swapped pair would still compile and print under the wrong label.
    return {district.district, district.ward, district.municipalityName(), number, period};
}

report::PageHeader distributionHeading(const HeadingText &text, const QString &title, bool districtWard,
                                       int blanksBeforeNumber, const QStringList &columnHeads)
{
    report::PageHeader p;
    p.title = title;
    p.district = text.district;
    p.ward = text.ward;
    p.districtWard = districtWard;
    p.municipality = text.municipality;
    // The number is printed as given, so the caller passes it already in two digits, such as
    // boxText.
    p.range = QString(blanksBeforeNumber, u' ') + QStringLiteral("Distribution #") + text.number +
              QStringLiteral(" from ") + text.period.from + QStringLiteral(" To ") + text.period.to;
    p.ruleWidth = 149;
    p.columnHeadings = columnHeads;
    return p;
}

QString amountText(Money amount)
{
    return FormatRight(amount, u"#,###,###.00");
}

QString countText(int count)
{
    return FormatRight(count, u"###,##0");
}

QString billText(const Line &line)
{
    QString bill = line.billNo;
    // Bill 1234 with adjustment 2 prints as "1234-02" followed by four blanks.
    if (line.adjNo > 0)
        bill += u'-' + FormatRight(line.adjNo, u"00");
    return bill.leftJustified(11);
}

QString detailLine(const PageSet &pages, const Line &line)
{
    // The columns before the amounts take 85 characters: 19 for bill and control, 18 for the map
    // or its blanks, 15 for the receipt number and 33 for the name. Two levy columns of 26 each
    // and the total of 12 bring the line to 149. Map and name are cut to fit, whereas a longer
    // control or receipt number shifts the rest to the right.
    QString text = billText(line) + QStringLiteral("  ") + line.control.leftJustified(6);
    if (pages.mapColumn)
        text += QStringLiteral("  ") + line.map.leftJustified(14, u' ', true) + QStringLiteral("  ");
    else
        text += QString(18, u' ');
    text += line.recnum.leftJustified(12) + QStringLiteral("   ") + line.name.leftJustified(30, u' ', true) +
            QStringLiteral("   ") + amountColumns(pages, line) + amountText(line.total());
    return text;
}

QString totalsLine(const PageSet &pages, const QString &label, const ColumnTotals &totals)
{
    // A label of 64, the count of 7 and 14 blanks also make 85, which puts the totals under the
    // amounts of detailLine.
    return label + countText(totals.count) + QString(14, u' ') + amountColumns(pages, totals) +
           amountText(totals.total());
}

QString noReceiptsLine()
{
    return QString(68, u' ') + QStringLiteral("***  NO RECEIPTS FOUND  ***");
}

QString noVoidsLine()
{
    return QString(58, u' ') + QStringLiteral("***  NO VOIDED RECEIPTS FOUND  ***");
}

namespace {

/// Empty line, rule, empty line, the totals line, empty line, rule.
void totalsBlock(report::PageFrame &frame, const QString &line)
{
    frame.line();
    frame.line(Rule);
    frame.line();
    frame.line(line);
    frame.line();
    frame.line(Rule);
}

void drawSection(report::PageFrame &frame, const PageSet &pages, const SectionStart &section,
                 report::RowReader<SectionStart, Line> &lines, Totals &totals, const Progress &progress)
{
    const report::PageHeader &header = pages.heading(section.which);
    const bool isVoid = section.which == Heading::Voids;
    frame.pageHeader(header);
    // An empty section ends after its one line, without a totals block.
    if (!section.hasRows) {
        frame.line(isVoid ? noVoidsLine() : noReceiptsLine());
        return;
    }
    Line line;
    while (lines.nextRow(line)) {
        // The test comes before the line is drawn, so a new page with its heading is in place
        // before the line that needs it.
        frame.breakPage(header);
        if (progress)
            progress(line, isVoid);
        frame.line(detailLine(pages, line));
        // Accumulating exactly the lines that are printed keeps counts and totals in step with the
        // page.
        totals.AccumulateLine(line);
    }
    totalsBlock(frame, totalsLine(pages, pages.totalsLabel, totals.section));
}

} // namespace

void drawReport(report::PageFrame &frame, const BodyColumns &columns, const PageSet &pages,
                report::RowReader<SectionStart, Line> &lines, const Progress &progress)
{
    Totals totals(columns);
    totals.ResetGrandTotals();
    SectionStart section;
    while (lines.nextSection(section)) {
        // Without this reset the voids' totals line would include the receipts. The grand totals
        // run on across both sections.
        totals.ResetSectionTotals();
        drawSection(frame, pages, section, lines, totals, progress);
    }
    frame.pageHeader(pages.heading(Heading::GrandTotals));
    totalsBlock(frame, totalsLine(pages, pages.grandTotalsLabel, totals.grand));
    // The summary is optional, and calling an empty std::function would throw.
    if (pages.summary)
        pages.summary(frame, totals);
}

// ---- The one-column period summary ----

void drawPeriodSummary(report::PageFrame &frame, const SummaryLayout &layout, const Totals &totals)
{
    const ColumnTotals &g = totals.grand;
    const QString sep(1, u' ');
    const auto shownRows = [&](const std::function<QString(const SummaryRow &)> &amounts) {
        for (const SummaryRow &r : layout.rows)
            if (r.shown)
                frame.line(r.label + amounts(r));
    };
    // Adds every row of the layout, shown or not, so a total line can exceed the sum of the lines
    // above it. With a visible 100.00 and a hidden 5.00 the total reads 105.00. A levy missing
    // from the layout is not included.
    const auto sum = [&](const std::function<Money(int levy)> &of) {
        Money m;
        for (const SummaryRow &r : layout.rows)
            m += of(r.levy);
        return m;
    };
    const auto blank = [&](int n) {
        for (int i = 0; i < n; ++i)
            frame.line();
    };
    const QString dashes1 = QStringLiteral("                  ------------");
    const QString dashes3 = QStringLiteral("                  ------------ ------------ ------------");

    blank(3);
    frame.line(QStringLiteral("  Summary Totals:      ") + countText(g.count) + QStringLiteral(" Transactions"));
    frame.line();
    frame.line(QStringLiteral("                      Discount         Face      Penalty        Total"));
    frame.line(QStringLiteral("                      ========         ====      =======        ====="));
    shownRows([&](const SummaryRow &r) {
        const int l = r.levy;
        // The columns run discount, face, penalty here, unlike the face-first order of the stored
        // amounts, and the total line below must follow the same order.
        return amountText(g.discount(l)) + sep + amountText(g.face(l)) + sep + amountText(g.penalty(l)) + sep +
               amountText(g.face(l) + g.discount(l) + g.penalty(l));
    });
    frame.line(QStringLiteral("                  ------------ ------------ ------------ ------------"));
    {
        const Money d = sum([&](int l) { return g.discount(l); });
        const Money f = sum([&](int l) { return g.face(l); });
        const Money p = sum([&](int l) { return g.penalty(l); });
        frame.line(layout.totalLabel + amountText(d) + sep + amountText(f) + sep + amountText(p) + sep +
                   amountText(d + f + p));
    }
    blank(5);

    const PeriodTotals &face = totals.period(Totals::Face);
    frame.line(QStringLiteral("       Face Only:      ") + countText(face.count) + QStringLiteral(" Transactions"));
    frame.line();
    frame.line(QStringLiteral("                          Face"));
    frame.line(QStringLiteral("                          ===="));
    // These faces come from lines whose pay flag is "F", not from the grand totals. A levy index
    // outside the list reads as zero.
    shownRows([&](const SummaryRow &r) { return amountText(face.faces.value(r.levy)); });
    frame.line(dashes1);
    frame.line(QStringLiteral("      Total Face: ") + amountText(sum([&](int l) { return face.faces.value(l); })));
    blank(5);

    // The discount and penalty columns are the grand totals: only lines paid in that
    // period carry such amounts.
    const auto periodBlock = [&](const PeriodTotals &p, const QString &head, const QString &heads,
                                 const QString &underline, const QString &totalLabel,
                                 const std::function<Money(int levy)> &extra) {
        frame.line(head + countText(p.count) + QStringLiteral(" Transactions"));
        frame.line();
        frame.line(heads);
        frame.line(underline);
        shownRows([&](const SummaryRow &r) {
            // Faces are those of the period, while the second column comes from the extra function
            // the caller supplies. In the penalty block, faces of 200.00 and a grand penalty of
            // 10.00 give a total of 210.00.
            const Money f = p.faces.value(r.levy);
            const Money e = extra(r.levy);
            return amountText(f) + sep + amountText(e) + sep + amountText(f + e);
        });
        frame.line(dashes3);
        const Money f = sum([&](int l) { return p.faces.value(l); });
        const Money e = sum(extra);
        frame.line(totalLabel + amountText(f) + sep + amountText(e) + sep + amountText(f + e));
    };
    periodBlock(totals.period(Totals::Discount), QStringLiteral("   Discount Only:      "),
                QStringLiteral("                          Face     Discount        Total"),
                QStringLiteral("                          ====     ========        ====="),
                QStringLiteral("  Total Discount: "), [&](int l) { return g.discount(l); });
    blank(5);
    periodBlock(totals.period(Totals::Penalty), QStringLiteral("    Penalty Only:      "),
                QStringLiteral("                          Face      Penalty        Total"),
                QStringLiteral("                          ====      =======        ====="),
                QStringLiteral("   Total Penalty: "), [&](int l) { return g.penalty(l); });
}

report::Pages reportPages(db::Connection &c, const BodyColumns &columns, const QString &taxYear, int number,
                          const PageSet &pages, const Progress &progress)
{
    // The connection is captured by reference and must outlive the returned Pages; the columns,
    // key, pages and progress function are copied.
    return {{}, [&c, columns, key = data::DistributionKey(taxYear, number), pages, progress](report::PageFrame &frame) {
                // A new reader for each drawing starts again at the receipts. A shared one would
                // have no sections left for a second copy.
                RowsReader rows(c, columns, key);
                drawReport(frame, columns, pages, rows, progress);
                return report::DrawEnd::Ok;
            }};
}

} // namespace distreports
