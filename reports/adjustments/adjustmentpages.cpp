/*
 * Turns adjustment report data into lines of fixed-width text and draws them on a page frame, for
 * real estate bills (164 characters wide) and per capita bills (146). The line-building functions
 * return string lists and touch no frame; drawAdjustmentReport pulls sections and blocks from a
 * reader, prints those lines and decides where pages begin. adjustmentPages ties that drawing to a
 * database reader, and another overload feeds it blocks gathered beforehand. A reader is taken
 * strictly in order, a section first and then its rows, and the section totals are summed while
 * the blocks print.
 */
#include "adjustmentreport.h"

#include "dates.h"
#include "fixedtext.h"
#include "publicfunctions.h"

#include <optional>

namespace adjreports {

using core::Money;
using data::BillKind;

namespace {

QString blanks(int n)
{
    return QString(n, u' ');
}

// This picture is 13 characters wide and the one in assessment is 11. The runs of blanks in the
// block, levy and totals lines are counted on these widths, so changing a picture shifts the
// columns.
QString money(Money m)
{
    return FormatRight(m, u"$#,###,##0.00");
}

QString assessment(qint64 v)
{
    return FormatRight(v, u"###,###,##0");
}

bool realEstate(const AdjustmentReport &r)
{
    return r.input.kind == BillKind::RealEstate;
}

/// The line width of the kind's pages.
int width(BillKind kind)
{
    return kind == BillKind::RealEstate ? 164 : 146;
}

/// The pay banners of a bill, each in its field: 40 characters on real estate, 26 on
/// per capita (which cuts the longer ones' closing asterisks).
QStringList banners(BillKind kind, const Block &b)
{
    // A fixed field keeps the levy labels in one column whatever the banner says. The longest
    // text, the township's at a discount, has 35 characters and fits in 40; in 26, the county's
    // Face banner of 29 loses its last three.
    const int field = kind == BillKind::RealEstate ? 40 : 26;
    const auto banner = [&](const QString &flag, const QString &body) {
        QString text;
        if (flag == u"D")
            text = QStringLiteral("***  ") + body + QStringLiteral(" Paid at Discount  ***");
        else if (flag == u"F")
            text = QStringLiteral("***  ") + body + QStringLiteral(" Paid at Face  ***");
        else if (flag == u"P")
            text = QStringLiteral("***  ") + body + QStringLiteral(" Paid at Penalty  ***");
        return text;
    };
    QString school = banner(b.sPayFlag, QStringLiteral("School"));
    // The lambda returns an empty text for flag I, so real estate fills in the installment wording
    // here. On per capita the same flag leaves the school field blank.
    if (kind == BillKind::RealEstate && b.sPayFlag == u"I")
        school = QStringLiteral("***  School Installments Paid  ***");
    return {core::fixedWidth(banner(b.cPayFlag, QStringLiteral("County")), field),
            core::fixedWidth(banner(b.tPayFlag, QStringLiteral("Township")), field), core::fixedWidth(school, field)};
}

/// The levy lines whose adjusted amount differs from the previous one. Banners: county,
/// municipal and school, each in its field; blanks on the totals.
QStringList levyLines(const AdjustmentReport &r, const Amounts &previous, const Amounts &adjusted,
                      const QStringList &banner)
{
    // A banner is part of its levy's label, so it prints only when that levy changed: a bill paid
    // at discount whose county amount stays the same shows no county banner.
    const Heading &h = r.heading;
    QStringList labels; // what stands before the previous amount, in the levies' stored order
    QList<int> order;   // the printing order, by stored index
    QString gap;        // between the previous and the adjusted amount
    if (realEstate(r)) {
        const QString after = blanks(25);
        // The labels line up on their colons: 1 + 40 + 25 + 7 for the county and 65 + 8 for the
        // library both make 73. A missing special tax name is replaced by ten blanks to hold the
        // same column.
        labels = {u' ' + banner[0] + QStringLiteral("                         COUNTY:") + after, // County
                  blanks(65) + QStringLiteral("LIBRARY:") + after,                               // C1Face
                  blanks(62) + h.countyDebtName + u':' + after,                                  // C2Face
                  u' ' + banner[1] + blanks(23) + h.municipalWord + u':' + after,                // Twp
                  blanks(62) + h.specialTaxNames.value(0, blanks(10)) + u':' + after,
                  blanks(62) + h.specialTaxNames.value(1, blanks(10)) + u':' + after,
                  blanks(62) + h.specialTaxNames.value(2, blanks(10)) + u':' + after,
                  u' ' + banner[2] + QStringLiteral("                         SCHOOL:") + after, // School
                  blanks(62) + h.schoolDebtName + u':' + after};                                 // Sch1Face
        // County debt, stored at index 2, prints ahead of the library at index 1. The labels stay
        // in stored order, because the loop uses one index for the label and both amounts.
        order = {0, 2, 1, 3, 4, 5, 6, 7, 8};
        // The gap spans the adjusted land and impr columns of the bill line, 2 + 11 + 1 + 11 + 1 =
        // 26, so the adjusted levy stands under the adjusted tax.
        gap = blanks(26);
    } else {
        const QString after = blanks(26);
        // These labels end at column 54, for example 1 + 26 + 9 + 18 or 36 + 18. With 26 blanks,
        // three amounts of 13, the gap and one blank, the line comes to 146.
        labels = {u' ' + banner[0] + QStringLiteral("         COUNTY PER CAPITA:") + after,
                  blanks(36) + QStringLiteral("COUNTY OCCUPATION:") + after,
                  u' ' + banner[1] + blanks(7) + h.municipalWord + QStringLiteral(" PER CAPITA:") + after,
                  blanks(34) + h.municipalWord + QStringLiteral(" OCCUPATION:") + after,
                  u' ' + banner[2] + QStringLiteral("         SCHOOL PER CAPITA:") + after,
                  blanks(36) + QStringLiteral("SCHOOL OCCUPATION:") + after};
        order = {0, 1, 2, 3, 4, 5};
        gap = blanks(26);
    }
    QStringList out;
    for (int i : order) {
        // QList::value gives a default Money for an index the list lacks, where operator[] would
        // fail.
        const Money before = previous.levies.value(i);
        const Money after = adjusted.levies.value(i);
        // With no change at all the result is empty and the caller adds no line. On totals, 10.00
        // more on one bill and 10.00 less on another cancel out, and that levy's line is dropped.
        if (before == after)
            continue;
        out << labels[i] + money(before) + gap + money(after) + u' ' + money(after - before);
    }
    return out;
}

} // namespace

QStringList pageHeadingLines(const AdjustmentReport &r, int pageNumber)
{
    // The blanks are counted for the width of the kind: with a ten-character date and a
    // four-character page number, the first real estate line is 16 + 45 + 43 + 50 + 10 = 164.
    const Heading &h = r.heading;
    const QString start = core::shortDate(r.input.start), end = core::shortDate(r.input.end);
    const QString districtWard = h.district + u'-' + h.ward + u' ' + h.municipality;
    const QString page = FormatRight(pageNumber, u"###0");
    const QString today = QStringLiteral("Date: ") + core::shortDate(core::today());
    const QString order = orderCaption(r.input.order);
    if (realEstate(r))
        return {today + blanks(45) + QStringLiteral("Tax Collector Real Estate Adjustment Report") + blanks(50) +
                    QStringLiteral("Page: ") + page,
                districtWard + blanks(27) + QStringLiteral("Transactions From ") + start + QStringLiteral(" To ") +
                    end + blanks(39) + order,
                QString()};
    return {today + blanks(36) + QStringLiteral("Tax Collector Per Capita Adjustment Report") + blanks(42) +
                QStringLiteral("Page: ") + page,
            districtWard + blanks(18) + QStringLiteral("Transactions From ") + start + QStringLiteral(" To ") + end +
                blanks(30) + order,
            QString()};
}

QStringList columnHeadingLines(BillKind kind, const QString &sectionCaption)
{
    // The caption line below puts fixed blanks after the caption, so the caption has to arrive
    // padded to its 16 characters or the titles move.
    const QString rule(width(kind), u'=');
    if (kind == BillKind::RealEstate)
        return {rule,
                sectionCaption + blanks(58) + QStringLiteral("-------- Previous Assessment --------") + blanks(2) +
                    QStringLiteral("-------- Adjusted Assessment --------") + blanks(10) + QStringLiteral("Net"),
                QStringLiteral("Control #              Name                   Map #           Bill #  Adj        "
                               "Land        Impr           Tax         Land        Impr           Tax        Change"),
                rule};
    return {rule,
            sectionCaption + blanks(70) + QStringLiteral("Previous") + blanks(31) + QStringLiteral("Adjusted") +
                blanks(9) + QStringLiteral("Net"),
            QStringLiteral("Control #") + blanks(15) + QStringLiteral("Name") + blanks(17) +
                QStringLiteral("Bill # Adj") + blanks(35) + QStringLiteral("Tax") + blanks(36) + QStringLiteral("Tax") +
                blanks(8) + QStringLiteral("Change"),
            rule};
}

// The printed control number and name are b.control and b.name; the row fields of the block serve
// the progress display and do not appear here.
QStringList blockLines(const AdjustmentReport &r, const Block &b)
{
    const BillKind kind = r.input.kind;
    const QString adjNo = FormatRight(b.adjNo, u"##");
    // The net change is adjusted less previous, so an exonerated bill with 500.00 before and zero
    // after shows a change of minus 500.00.
    const Money before = b.previous.total(), after = b.adjusted.total();
    const QString reason = core::fixedWidth(b.reason, 30), date = core::fixedWidth(b.adjDate, 10);
    const QString name = core::fixedWidth(b.name, 30);
    QStringList out;
    if (kind == BillKind::RealEstate) {
        out << blanks(42) + b.mapRef;
        out << u' ' + b.control + blanks(4) + name + u' ' + core::fixedWidth(b.map, 20) + u' ' + b.billNo + blanks(2) +
                   adjNo + u' ' + assessment(b.previous.land) + u' ' + assessment(b.previous.impr) + u' ' +
                   money(before) + blanks(2) + assessment(b.adjusted.land) + u' ' + assessment(b.adjusted.impr) + u' ' +
                   money(after) + u' ' + money(after - before);
        // Blank lines are skipped, so the height of a block varies from bill to bill. The city
        // line below prints in any case.
        for (const QString *line : {&b.coOwner, &b.addr1, &b.addr2})
            if (!line->trimmed().isEmpty())
                out << blanks(11) + *line;
        out << blanks(11) + b.city.trimmed() + QStringLiteral(", ") + b.state + QStringLiteral(".  ") + b.zipCode;
        out << QStringLiteral(" Reason:   ") + reason + u' ' + date;
        out << levyLines(r, b.previous, b.adjusted, banners(kind, b));
        out << QString() << QString(164, u'-');
        return out;
    }
    out << u' ' + b.control + blanks(5) + name + blanks(4) + b.billNo + u' ' + adjNo +
               QStringLiteral("         Total Tax:      ") + money(before) + blanks(26) + money(after) + u' ' +
               money(after - before);
    // The co-owner is not in this list: per capita blocks print the two address lines alone.
    for (const QString *line : {&b.addr1, &b.addr2})
        if (!line->trimmed().isEmpty())
            out << blanks(12) + *line;
    out << blanks(12) + b.city.trimmed() + QStringLiteral(", ") + b.state + QStringLiteral(".  ") + b.zipCode;
    out << QStringLiteral(" Reason:    ") + reason + blanks(3) + date;
    out << levyLines(r, b.previous, b.adjusted, banners(kind, b));
    out << QString(146, u'-');
    return out;
}

// The count is an argument because drawAdjustmentReport passes a SectionRows that holds totals but
// no blocks, so it can't be taken from the section.
QStringList totalsLines(const AdjustmentReport &r, const SectionRows &s, int billCount)
{
    const BillKind kind = r.input.kind;
    const Amounts &p = s.previousTotals, &a = s.adjustedTotals;
    const Money before = p.total(), after = a.total();
    const QString count = FormatRight(billCount, u"###,##0");
    // Has to equal the field in banners, or the levy lines of the totals would leave the columns
    // of the blocks.
    const int field = kind == BillKind::RealEstate ? 40 : 26;
    const QStringList noBanners{blanks(field), blanks(field), blanks(field)};
    QStringList out{QString()};
    if (kind == BillKind::RealEstate) {
        out << QStringLiteral("           Total Transactions: ") + count +
                   QStringLiteral("                         Total Tax: ") + assessment(p.land) + u' ' +
                   assessment(p.impr) + u' ' + money(before) + blanks(2) + assessment(a.land) + u' ' +
                   assessment(a.impr) + u' ' + money(after) + u' ' + money(after - before);
        out << QString();
        out << levyLines(r, p, a, noBanners);
        // The preview's closing empty line and rule are left out: the page ends as printed.
        return out;
    }
    // The text before the first amount is 12 + 20 + 7 + 25 + 16 = 80 characters, the same as in
    // levyLines, so the levies stand under the total tax.
    out << QStringLiteral("            Total Transactions: ") + count +
               QStringLiteral("                         Total Tax:      ") + money(before) + blanks(26) + money(after) +
               u' ' + money(after - before);
    out << QString();
    out << levyLines(r, p, a, noBanners);
    out << QString(146, u'-');
    return out;
}

report::DrawEnd drawAdjustmentReport(report::PageFrame &frame, const AdjustmentReport &r, const Progress &progress)
{
    QList<report::GatheredReader<SectionStart, Block>::Part> parts;
    // Totals stored in the gathered sections are not carried over; the drawing sums the blocks
    // again.
    for (const SectionRows &s : r.sections)
        parts.append({{s.section, !s.blocks.isEmpty()}, s.blocks});
    report::GatheredReader<SectionStart, Block> blocks(parts);
    // The reader argument selects the overload that draws, so this does not call itself.
    return drawAdjustmentReport(frame, r, blocks, progress);
}

report::DrawEnd drawAdjustmentReport(report::PageFrame &frame, const AdjustmentReport &r,
                                     report::RowReader<SectionStart, Block> &blocks, const Progress &progress)
{
    frame.clearHeader();
    const auto print = [&](const QStringList &lines) {
        for (const QString &l : lines)
            frame.line(l);
    };
    const auto heading = [&](const QString &caption) {
        // The page number is read after the page is started, so the heading carries the number of
        // the page it stands on.
        frame.startPage();
        print(pageHeadingLines(r, frame.pageNumber()));
        print(columnHeadingLines(r.input.kind, caption));
    };
    bool billsFound = false;
    std::optional<Section> lastSection;
    SectionStart section;
    while (blocks.nextSection(section)) {
        // Noted before the test for rows, because the page for a run without bills needs a caption
        // even though its sections were skipped.
        lastSection = section.which;
        if (!section.hasRows)
            continue;
        billsFound = true;
        const QString caption = sectionCaption(section.which);
        heading(caption);
        // Totals start at zero for each section and grow with the printed blocks, so rows need not
        // be held in memory.
        SectionRows totals = SectionRows::empty(r.input.kind, section.which);
        int count = 0;
        Block b;
        while (blocks.nextRow(b)) {
            // Progress comes ahead of both tests below, so the window already shows the bill whose
            // address stops the run.
            if (progress)
                progress(b);
            // Tested once per block and not per line: this loop doesn't split a block, and the
            // frame's margin has to leave room for the one that starts last.
            if (frame.pageFull())
                heading(caption);
            // Leaves before the block and the section's totals are printed. A page heading may
            // already stand on a new page, and closing the document is left to the caller.
            if (b.incompleteAddress)
                return report::DrawEnd::IncompleteAddress;
            print(blockLines(r, b));
            totals.addTotals(b);
            ++count;
        }
        // When the last block filled the page, the totals go to a new page under the same caption.
        if (frame.pageFull())
            heading(caption);
        print(totalsLines(r, totals, count));
    }
    // A full run without bills ends on the exonerated section's caption, a late-billing run on the
    // adjusted one's. The 16 blanks keep the titles in place if the reader gave no section.
    if (!billsFound) {
        // The captions of the last section run head the page.
        heading(lastSection ? sectionCaption(*lastSection) : blanks(16));
        frame.line();
        // The text has 30 characters, so 67 blanks centre it on the 164 of real estate; per capita
        // uses the same indent.
        frame.line(blanks(67) + QStringLiteral("***  NO ADJUSTMENTS FOUND  ***"));
    }
    return report::DrawEnd::Ok;
}

report::Pages adjustmentPages(db::Connection &c, const data::DistrictContext &district, const Input &in,
                              const Progress &progress)
{
    // The connection is captured by reference and must outlive the returned pages; the district,
    // input and progress callback are copies.
    return {{}, [&c, district, in, progress](report::PageFrame &frame) {
                // Made inside the callback, so the read transaction begins when drawing starts and
                // ends with it, and a second draw reads the database again.
                AdjustmentReader rows(c, district, in);
                return drawAdjustmentReport(frame, rows.report(), rows, progress);
            }};
}

} // namespace adjreports
