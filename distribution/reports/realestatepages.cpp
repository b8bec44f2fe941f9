/*
 * Builds the page descriptions of the real-estate reports for county, municipality and school, and
 * draws the school's summary. Each page function fills a PageSet with three headings, the totals
 * labels, two levy columns and a summary callback that runs later with the totals. County and
 * township hand a row layout to the common period summary; the school has its own drawing, with
 * the instalments beside the periods. TownshipWords and SchoolDebt bring names from the district
 * rows to fixed widths beforehand, since titles, heads and labels are lined up by character
 * position.
 */
#include "realestatepages.h"

#include <cmath>

namespace distreports {

using core::Money;

namespace {

const QString Rule(149, u'-');
const QString Sep(1, u' ');

QString blanks(int n)
{
    return QString(n, u' ');
}

/// A title of line 1: the words between their blanks, ending in "Page: " (129 characters
/// with the kind word of the township report).
QString title(int before, const QString &words, int after)
{
    return blanks(before) + words + blanks(after) + QStringLiteral("Page: ");
}

/// The three headings with the run's texts, the titles and the column heads.
std::array<report::PageHeader, 3> headings(const HeadingText &h, const std::array<QString, 3> &titles,
                                           int blanksBeforeNumber, const QStringList &columnHeads)
{
    std::array<report::PageHeader, 3> out;
    // The titles come in the order receipts, voids, grand totals, and the headings keep it. The
    // flag true puts the district and ward on all three.
    for (size_t i = 0; i < 3; ++i)
        out[i] = distributionHeading(h, titles[i], true, blanksBeforeNumber, columnHeads);
    return out;
}

const QString TransactionsLabel = QStringLiteral("               ***  Totals  ***      Number Of Transactions     ");
const QString GrandTransactionsLabel =
    QStringLiteral("        ***  Grand  Totals  ***      Number Of Transactions     ");

// Draws the summary in three passes over the same stretch of the page: the periods at the left, a
// column of dashes, then the instalments at the right. The second and third pass go back to the
// top and step down by counted lines, so a line added or removed in one pass has to be matched in
// the others.
void drawSchoolSummary(report::PageFrame &frame, const Totals &totals, const SchoolDebt &debt, bool preview)
{
    DrawingSurface &s = frame.surface();
    // Kept for the two returns to the top; the passes only line up when they start from the same
    // position.
    const double top = std::round(s.CurrentY()); // SummaryTop
    // The grand totals supply the discounts and penalties of the blocks below; the three periods
    // supply only their counts and faces.
    const ColumnTotals &g = totals.grand;
    const PeriodTotals &f = totals.period(Totals::Face);
    const PeriodTotals &d = totals.period(Totals::Discount);
    const PeriodTotals &p = totals.period(Totals::Penalty);
    const InstalmentTotals &inst = totals.instalments;
    const auto fr = amountText;
    const auto fc = countText;
    const auto face = [](const PeriodTotals &t, int levy) { return t.faces.value(levy); };
    // The levy numbers, the same two that schoolPages puts in levyColumns.
    const int school = 0, schoolDebt = 1;
    // 6 blanks, a name of 10 characters and a colon with a blank make 18, the width of the other
    // row labels, so the amounts stand under each other.
    const QString label = QStringLiteral("      ") + debt.label + QStringLiteral(": ");
    const QString dashes1 = QStringLiteral("                  ------------");
    const QString dashes3 = QStringLiteral("                  ------------ ------------ ------------");
    const QString dashes4 = QStringLiteral("                  ------------ ------------ ------------ ------------");
    const QString penaltyHeads = QStringLiteral("                          Face      Penalty        Total");
    const QString penaltyUnderline = QStringLiteral("                          ====      =======        =====");
    // Steps down n lines on the surface. It prints nothing, so what another pass has drawn on
    // those lines stays.
    const auto empty = [&](int n) {
        for (int i = 0; i < n; ++i)
            s.PrintLine();
    };

    // The periods, from the left margin.
    const Money disc = g.discount(school), debtDisc = g.discount(schoolDebt);
    const Money pen = g.penalty(school), debtPen = g.penalty(schoolDebt);
    const Money fac = g.face(school), debtFace = g.face(schoolDebt);
    empty(2);
    // This word is the only thing the preview flag changes in the summary.
    frame.line(QStringLiteral("  Summary Totals:      ") + fc(g.count) +
               (preview ? QStringLiteral(" Payments") : QStringLiteral(" Receipts")));
    frame.line();
    frame.line(QStringLiteral("                      Discount         Face      Penalty        Total"));
    frame.line(QStringLiteral("                      ========         ====      =======        ====="));
    frame.line(QStringLiteral("          School: ") + fr(disc) + Sep + fr(fac) + Sep + fr(pen) + Sep +
               fr(disc + fac + pen));
    // Without a school debt an empty line takes the row's place, so this block has the same height
    // either way. The later blocks leave the row out instead and become one line shorter.
    if (debt.present)
        frame.line(label + fr(debtDisc) + Sep + fr(debtFace) + Sep + fr(debtPen) + Sep +
                   fr(debtFace + debtDisc + debtPen));
    else
        frame.line();
    frame.line(dashes4);
    // debt.present decides only whether the debt's own row is printed; the total rows add the debt
    // amounts in either case.
    frame.line(QStringLiteral("    Total School: ") + fr(disc + debtDisc) + Sep + fr(fac + debtFace) + Sep +
               fr(pen + debtPen) + Sep + fr(g.total()));
    frame.line();
    frame.line(Rule);
    empty(2);

    frame.line(QStringLiteral("       Face Only:      ") + fc(f.count) + QStringLiteral(" Payments"));
    frame.line();
    frame.line(QStringLiteral("                          Face"));
    frame.line(QStringLiteral("                          ===="));
    frame.line(QStringLiteral("          School: ") + fr(face(f, school)));
    if (debt.present)
        frame.line(label + fr(face(f, schoolDebt)));
    frame.line(dashes1);
    frame.line(QStringLiteral("      Total Face: ") + fr(face(f, school) + face(f, schoolDebt)));
    empty(4);

    frame.line(QStringLiteral("   Discount Only:      ") + fc(d.count) + QStringLiteral(" Payments"));
    frame.line();
    frame.line(QStringLiteral("                          Face     Discount        Total"));
    frame.line(QStringLiteral("                          ====     ========        ====="));
    frame.line(QStringLiteral("          School: ") + fr(face(d, school)) + Sep + fr(disc) + Sep +
               fr(face(d, school) + disc));
    if (debt.present)
        frame.line(label + fr(face(d, schoolDebt)) + Sep + fr(debtDisc) + Sep + fr(face(d, schoolDebt) + debtDisc));
    frame.line(dashes3);
    // The third amount is the sum of the other two: face and discount of the school tax and of the
    // school debt.
    frame.line(QStringLiteral("  Total Discount: ") + fr(face(d, school) + face(d, schoolDebt)) + Sep +
               fr(disc + debtDisc) + Sep + fr(face(d, school) + disc + face(d, schoolDebt) + debtDisc));
    empty(4);

    // The school's penalty leaves out the instalments' penalties, which the instalment
    // column shows; the school debt has no instalments and keeps its whole penalty.
    const Money schoolPen = pen - inst.penalty;
    // If the school's penalties come to 50.00 and 12.00 of that belongs to instalments, this block
    // shows 38.00 and the instalment block 12.00, while the summary at the top keeps the full
    // 50.00.
    frame.line(QStringLiteral("    Penalty Only:      ") + fc(p.count) + QStringLiteral(" Payments"));
    frame.line();
    frame.line(penaltyHeads);
    frame.line(penaltyUnderline);
    frame.line(QStringLiteral("          School: ") + fr(face(p, school)) + Sep + fr(schoolPen) + Sep +
               fr(face(p, school) + schoolPen));
    if (debt.present)
        frame.line(label + fr(face(p, schoolDebt)) + Sep + fr(debtPen) + Sep + fr(face(p, schoolDebt) + debtPen));
    frame.line(dashes3);
    frame.line(QStringLiteral("   Total Penalty: ") + fr(face(p, school) + face(p, schoolDebt)) + Sep +
               fr(schoolPen + debtPen) + Sep + fr(face(p, school) + schoolPen + face(p, schoolDebt) + debtPen));

    // The divider, back at the top of the summary.
    s.setCurrentY(top);
    // Each dash sets its own X, because PrintLine returns to the left margin after the line.
    const auto dash = [&](int n) {
        for (int i = 0; i < n; ++i) {
            s.setCurrentX(7800);
            s.PrintLine(QStringLiteral("-"));
        }
    };
    // One more line for each place where the debt row lengthens a pass.
    const int extra = debt.present ? 1 : 0;
    dash(9 + extra);
    dash(2);
    empty(1);
    dash(9 + extra);
    dash(11 + extra);
    dash(11 + extra);
    dash(3);
    s.PrintLine(Rule);

    // The instalments, back at the top again.
    s.setCurrentY(top);
    // Prints one line of the right-hand column; X has to be set again for each line.
    const auto text = [&](const QString &t) {
        s.setCurrentX(8900);
        s.PrintLine(t);
    };
    empty(4 + extra);
    for (size_t n = 0; n < 3; ++n) {
        if (n > 0)
            empty(1);
        // The amount distributed is the instalment's face plus its penalty. The index runs from 0
        // to 2, the printed number from 1 to 3.
        text(QStringLiteral("Payment #%1 Distributed ").arg(n + 1) + fr(inst.faces[n] + inst.penalties[n]) + blanks(5) +
             fc(inst.count[n]) + QStringLiteral(" Payments"));
    }
    empty(5);
    text(QStringLiteral(" Inst. Face Only:      ") + fc(inst.faceCount) + QStringLiteral(" Payments"));
    empty(1);
    text(QStringLiteral("                          Face"));
    text(QStringLiteral("                          ===="));
    text(QStringLiteral("          School: ") + fr(inst.face));
    // Instalments have no school debt, so an empty line stands where the periods print that row.
    empty(extra);
    text(dashes1);
    text(QStringLiteral("Inst. Total Face: ") + fr(inst.face));
    // Stands for the debt row of the discount block at the left.
    empty(extra);
    empty(15);
    text(QStringLiteral(" Inst. Pen. Only:      ") + fc(inst.penaltyCount) + QStringLiteral(" Payments"));
    empty(1);
    text(penaltyHeads);
    text(penaltyUnderline);
    // Used for both the School row and the total row, which are equal because the school tax is
    // the only levy here.
    const QString penaltyAmounts =
        fr(inst.penaltyFace) + Sep + fr(inst.penalty) + Sep + fr(inst.penaltyFace + inst.penalty);
    text(QStringLiteral("          School: ") + penaltyAmounts);
    empty(extra);
    text(dashes3);
    text(QStringLiteral("   Total Penalty: ") + penaltyAmounts);
}

} // namespace

// ---- County ----

PageSet countyPages(const HeadingText &heading)
{
    PageSet p;
    // The blanks balance the lengths of the words: 31 + 54 + 38, 28 + 61 + 34 and 25 + 67 + 31 all
    // come to 123, so the page label starts at column 124 on each heading.
    p.headings = headings(
        heading,
        {title(31, QStringLiteral("Tax Collector Real Estate Distribution Report - County"), 38),
         title(28, QStringLiteral("Tax Collector Real Estate Voided Distribution Report - County"), 34),
         title(25, QStringLiteral("Tax Collector Real Estate Distribution Report Grand Totals - County"), 31)},
        17,
        {QStringLiteral("Bill         Control      Map          Receipt                                             "
                        "County        Disc/      Library        Disc/        Total"),
         QStringLiteral("Number       Number      Number         Number                   Name                       "
                        "Face          Pen         Face          Pen          Due")});
    p.levyColumns = {0, 1}; // county, library; the county debt only in the total due
    p.totalsLabel = TransactionsLabel;
    p.grandTotalsLabel = GrandTransactionsLabel;
    // The three labels are 18 characters wide, which keeps the amounts in line. A longer name
    // needs fewer blanks before it.
    const SummaryLayout layout{{{QStringLiteral("          County: "), 0}, {QStringLiteral("         Library: "), 1}},
                               QStringLiteral("    Total County: ")};
    // The layout is captured by copy, since the callback is called after this function has
    // returned.
    p.summary = [layout](report::PageFrame &frame, const Totals &totals) { drawPeriodSummary(frame, layout, totals); };
    return p;
}

// ---- Township, borough or city ----

TownshipWords TownshipWords::of(const data::DistrictContext &district)
{
    TownshipWords w;
    w.kindWord = district.municipalityWord(
        {QStringLiteral("Township"), QStringLiteral("Borough"), QStringLiteral("City"), QString()});
    // Only the row the recordset stands on is used. Its name is brought to 10 characters: Fire
    // gets 6 blanks before it, and Street Light is cut to "Street Lig". Without a row the title is
    // 10 blanks, so the column heads keep their width.
    if (!district.specials.eof()) {
        w.special = true;
        w.specialTitle = district.specials.field(u"Desc1").toString().rightJustified(10, u' ', true);
    } else {
        w.specialTitle = blanks(10);
    }
    return w;
}

PageSet townshipPages(const HeadingText &heading, const TownshipWords &words, bool preview)
{
    // Padded or cut to 8 characters, on the right for the titles and on the left for the column
    // head. City, for example, gets 4 blanks after it in a title and 4 before it above the face
    // column.
    const QString kindTitle = words.kindWord.leftJustified(8, u' ', true);
    const QString kindColumn = words.kindWord.rightJustified(8, u' ', true);
    // The preview's receipts title stands one column further left, the page label as on paper.
    const QString receipts = preview ? blanks(32) + QStringLiteral("Tax Collector Real Estate Distribution Report - ") +
                                           kindTitle + blanks(35) + QStringLiteral("Page: ")
                                     : blanks(33) + QStringLiteral("Tax Collector Real Estate Distribution Report - ") +
                                           kindTitle + blanks(34) + QStringLiteral("Page: ");
    const QString voids = blanks(29) + QStringLiteral("Tax Collector Real Estate Voided Distribution Report - ") +
                          kindTitle + blanks(31) + QStringLiteral("Page: ");
    const QString grand = blanks(26) + QStringLiteral("Tax Collector Real Estate Distribution Report Grand Totals - ") +
                          kindTitle + blanks(28) + QStringLiteral("Page: ");
    // Without a special tax these heads turn into blanks of the same width, so Total and Due stay
    // in their columns.
    const QString faceHead = words.special ? QStringLiteral("Face") : blanks(4);
    const QString discHead = words.special ? QStringLiteral("Disc/") : blanks(5);
    const QString penHead = words.special ? QStringLiteral("Pen") : blanks(3);

    PageSet p;
    p.headings = headings(
        heading, {receipts, voids, grand}, 17,
        {QStringLiteral("Bill         Control      Map          Receipt                                          ") +
             kindColumn + QStringLiteral("         Disc/     ") + words.specialTitle + blanks(6) + discHead +
             QStringLiteral("        Total"),
         QStringLiteral("Number       Number      Number         Number                   Name                       "
                        "Face          Pen         ") +
             faceHead + blanks(10) + penHead + QStringLiteral("          Due")});
    p.levyColumns = {0, 1}; // the municipal tax and the first special tax
    p.totalsLabel = TransactionsLabel;
    p.grandTotalsLabel = GrandTransactionsLabel;
    // The special tax's row flag follows the text of its title and not words.special: a special
    // tax with a blank name keeps its column heads while the flag is false. Both row labels come
    // to 18 characters, 8 + 8 + 2 and 6 + 10 + 2.
    const SummaryLayout layout{
        {{blanks(8) + kindColumn + QStringLiteral(": "), 0},
         {blanks(6) + words.specialTitle + QStringLiteral(": "), 1, !words.specialTitle.trimmed().isEmpty()}},
        (QStringLiteral("Total ") + kindColumn.trimmed() + u':').rightJustified(17) + u' '};
    p.summary = [layout](report::PageFrame &frame, const Totals &totals) { drawPeriodSummary(frame, layout, totals); };
    return p;
}

// ---- School ----

QString schoolDebtHead(const QString &name)
{
    // Centres the name in 10 characters. Debt has 4, so (10 - 4) / 2 = 3 blanks go before it; a
    // name of 5 gives 2.5, rounded to 2, and one of 3 gives 3.5, rounded to 4. For names longer
    // than 10 the count is held at 0 and the text is cut.
    const QString trimmed = name.trimmed();
    const int before = std::max(0, int(std::nearbyint((10.0 - double(trimmed.size())) / 2))); // halves to even
    return (blanks(before) + trimmed).leftJustified(10, u' ', true);
}

// Right-justified in exactly 10 characters, cut if longer, and not trimmed first.
// drawSchoolSummary relies on this width for its row labels.
QString schoolDebtLabel(const QString &name)
{
    return name.rightJustified(10, u' ', true);
}

SchoolDebt SchoolDebt::of(const db::Recordset &districtRow)
{
    SchoolDebt d;
    const QString name = districtRow.eof() ? QString() : districtRow.field(u"S1TaxName").toString();
    // The debt counts as present only with a district row and a rate other than zero. The eof test
    // comes first so that no field is read without a row.
    d.present = !districtRow.eof() && !districtRow.field(u"S1MR").toMoney().isZero();
    // Both texts are filled even when the debt is not present; without a row they are 10 blanks.
    d.head = schoolDebtHead(name);
    d.label = schoolDebtLabel(name);
    return d;
}

PageSet schoolPages(const HeadingText &heading, const SchoolDebt &debt, bool preview)
{
    // Without a school debt, blanks take the place of the second pair of column heads. debt.head
    // must be 10 characters wide, or Pen and Due after it would shift.
    const QStringList heads =
        debt.present
            ? QStringList{QStringLiteral(
                              "Bill         Control     Map           Receipt                                "
                              "             School        Disc/       School        Disc/        Total"),
                          QStringLiteral("Number       Number     Number          Number                  Name       "
                                         "                 Face          Pen      ") +
                              debt.head + QStringLiteral("       Pen          Due")}
            : QStringList{
                  QStringLiteral("Bill         Control     Map           Receipt                                "
                                 "             School        Disc/                                  Total"),
                  QStringLiteral("Number       Number     Number          Number                  Name       "
                                 "                 Face          Pen                                    Due")};
    PageSet p;
    // The blanks are set as on the county report: 31 + 54 + 38, 27 + 61 + 35 and 25 + 67 + 31 each
    // put the page label at column 124.
    p.headings =
        headings(heading,
                 {title(31, QStringLiteral("Tax Collector Real Estate Distribution Report - School"), 38),
                  title(27, QStringLiteral("Tax Collector Real Estate Voided Distribution Report - School"), 35),
                  title(25, QStringLiteral("Tax Collector Real Estate Distribution Report Grand Totals - School"), 31)},
                 16, heads);
    p.levyColumns = {0, 1}; // the school tax and the school debt, whatever S1MR holds
    p.totalsLabel = QStringLiteral("               ***  Totals  ***      Number Of Receipts         ");
    p.grandTotalsLabel = QStringLiteral("        ***  Grand  Totals  ***      Number Of Receipts         ");
    // The debt and the preview flag are captured by copy, because the summary is drawn when the
    // caller's arguments may be gone.
    p.summary = [debt, preview](report::PageFrame &frame, const Totals &totals) {
        drawSchoolSummary(frame, totals, debt, preview);
    };
    return p;
}

} // namespace distreports
