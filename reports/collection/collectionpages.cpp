/*
 * Lays out the left-for-collection report on a page frame while its bills are still being read.
 * The loop in draw takes a section, then its bills one by one, tests for room, prints each listed
 * bill's block and adds it to three totals sets: page, district and whole report. The methods
 * print through one surface, so its position and font size are shared state: a line stays open
 * until it is ended, and header must leave the font at size 8 for the height tests that follow.
 */
#include "collection.h"

#include "dates.h"
#include "publicfunctions.h"

#include <algorithm>
#include <cmath>

using core::Money;
using data::BillKind;
using data::TaxingBody;
using report::printRightAt;

namespace collection {

namespace {

/// The page totals stand here, unless the page is too short for their block.
constexpr double TotalsTop = 14000;
/// The page totals' block: a rule, an empty line and up to three lines of figures.
constexpr int TotalsLines = 5;
/// The columns' right-hand end, and where the rules and the centred titles start.
constexpr double RightEdge = 11000, LeftEdge = 500;

QString money(Money m)
{
    return FormatNumber(m, u"###,###,###.00");
}

QString dashes()
{
    return QString(20, u'-');
}

/// The pages of one report on one frame.
class Pages
{
public:
    Pages(report::PageFrame &frame, BillKind kind, const Heading &heading)
        : m_frame(frame), m_s(frame.surface()), m_kind(kind), m_heading(heading), m_re(kind == BillKind::RealEstate),
          m_page(kind), m_district(kind), m_all(kind)
    {
    }

    report::DrawEnd draw(report::RowReader<Section, CollectionBill> &bills, const Progress &progress)
    {
        m_s.setFontTransparent(false);
        Section section;
        CollectionBill b;
        while (bills.nextSection(section)) {
            // The page and district sets start from zero in each section. m_all is left alone, so
            // on real estate it holds both sections when the closing page prints.
            m_page.reset();
            m_district.reset();
            header(section.title);
            while (bills.nextRow(b)) {
                // This test comes before the listed test, so a bill that prints nothing can still
                // start a new page.
                if (breaksBeforeRow(m_kind, yOnPage(), m_frame.pageHeight()))
                    newPage(section.title);
                if (progress)
                    progress(b);
                // The bill has already been reported as progress when the run stops here. The open
                // page gets no page totals and the section no district totals.
                if (b.integrity != data::Integrity::Ok)
                    return b.integrity;
                if (!b.listed)
                    continue;
                // A block that would reach the page totals starts the next page.
                if (m_page.bills > 0 &&
                    blockReachesTotals(b.blockLines(m_kind), yOnPage(), lineHeight(), m_frame.pageHeight()))
                    newPage(section.title);
                if (m_re)
                    realEstateBlock(b);
                else
                    perCapitaBlock(b);
                // Added after any page break, so the bill counts on the page where its block
                // stands.
                for (UnpaidTotals *t : {&m_page, &m_district, &m_all})
                    t->add(b, section.instalments);
            }
            // The district totals under a header of their own: per capita always, real
            // estate when the last page holds bills.
            if (!m_re || m_page.bills > 0)
                newPage(section.title);
            // If the last real-estate page holds no bill, it already has its header and takes the
            // district totals itself. The instalment section adds only school instalments, so it
            // goes without the county and library breakdown.
            districtTotals(m_district, m_re && !section.instalments);
        }
        if (m_re) {
            // Calls header rather than newPage, because the page before ends in district totals
            // and needs no page totals.
            header(AllPayments.toString());
            districtTotals(m_all, true);
        }
        return report::DrawEnd::Ok;
    }

private:
    // Measured from the top of the current page, since on a preview picture the surface's position
    // runs on over several page heights.
    double yOnPage() const { return m_s.CurrentY() - m_frame.pageTop(); }
    // Follows the font in force at the call, so it fits a bill's block only at the body size.
    double lineHeight() const { return m_s.TextHeight(); }

    // Moves the position even for an empty text and leaves the line open, so several fields can
    // share it.
    void at(double x, const QString &text)
    {
        m_s.setCurrentX(x);
        if (!text.isEmpty())
            m_s.Print(text);
    }
    void right(double x, const QString &text)
    {
        if (!text.isEmpty())
            printRightAt(m_s, x, text);
    }
    /// Ending at x, a blank clear of the field before it, which ends at leftEnd.
    void rightAfter(double leftEnd, double x, const QString &text)
    {
        if (!text.isEmpty())
            report::printRightKeepingBlank(m_s, x, leftEnd, text);
    }
    void end() { m_s.PrintLine(); }
    void centred(const QString &text)
    {
        // Centres between 500 and 11000: a text 2500 wide starts at (10500 - 2500) / 2 + 500 =
        // 4500 and ends at 7000.
        m_s.setCurrentX((10500 - std::round(m_s.TextWidth(text))) / 2 + LeftEdge);
        m_s.PrintLine(text);
    }
    /// "-" from 500 until the position reaches 11000, as one text, then the line ends.
    void rule()
    {
        // With a dash 48 wide, 10500 / 48 = 218.75 is rounded up to 219 dashes. A width of 0 gives
        // an empty line instead of a division by zero.
        const double w = m_s.TextWidth(QStringLiteral("-"));
        const int n = w > 0 ? int(std::ceil((RightEdge - LeftEdge) / w)) : 0;
        m_s.setCurrentX(LeftEdge);
        m_s.PrintLine(QString(n, u'-'));
    }

    void newPage(const QString &title)
    {
        // The totals must come first: header starts the next page, and with it the page top they
        // are placed from.
        pageTotals();
        header(title);
    }

    // ---- The page header ----

    void header(const QString &sectionTitle)
    {
        m_frame.startPage();
        const Heading &h = m_heading;
        m_s.setFontSize(10);
        end();
        // Kept so that the centred titles can go back up and share the height of the district,
        // collector, page number and date lines.
        const double top = m_s.CurrentY();
        m_s.setFontSize(8);
        at(LeftEdge, h.districtLine);
        right(RightEdge, QStringLiteral("Page: ") + QString::number(m_frame.pageNumber()));
        end();
        at(LeftEdge, h.collector);
        right(RightEdge, core::shortDate(core::today()));
        end();
        m_s.setFontSize(10);
        m_s.setCurrentY(top);
        centred(h.county);
        centred(m_re ? QStringLiteral("REAL ESTATE") : QStringLiteral("PER CAPITA"));
        centred(QStringLiteral("LEFT FOR COLLECTION REPORT FOR TAX YEAR ") + h.taxYear);
        if (m_re)
            centred(sectionTitle);
        // Back to the body size before the rules, whose number of dashes depends on the width of
        // one.
        m_s.setFontSize(8);
        end();
        end();
        rule();
        if (m_re) {
            at(LeftEdge, QStringLiteral("Map Number"));
            at(3500, QStringLiteral("Control Number"));
            at(6500, QStringLiteral("R/E"));
            right(8000, QStringLiteral("Assessed"));
        } else {
            at(6500, QStringLiteral("P/C"));
        }
        right(9000, QStringLiteral("Unpaid"));
        right(10000, QStringLiteral("Unpaid"));
        end();
        at(LeftEdge, QStringLiteral("Name and Address"));
        at(3500, m_re ? QStringLiteral("Property Description") : QStringLiteral("Control Number"));
        at(6500, QStringLiteral("Tax"));
        if (m_re)
            right(8000, QStringLiteral("Value"));
        right(9000, QStringLiteral("Face"));
        right(10000, QStringLiteral("Penalty"));
        right(RightEdge, QStringLiteral("Total"));
        end();
        rule();
    }

    // ---- A bill's block ----

    /// Label, value, face, penalty and total of a body line, ending the line.
    void figures(const QString &value, const BodyLine &l)
    {
        at(6250, l.label);
        const double labelEnd = 6250 + m_s.TextWidth(l.label);
        rightAfter(labelEnd, 8000, value);
        // Without a value the face may reach back as far as the label's end; otherwise it stays
        // clear of the value column, which ends at 8000.
        rightAfter(value.isEmpty() ? labelEnd : 8000, 9000, money(l.face));
        rightAfter(9000, 10000, money(l.penalty));
        rightAfter(10000, RightEdge, money(l.face + l.penalty));
        end();
    }

    // Past the end of the list, value() gives an empty text, so short addresses need no size test.
    static QString entry(const QStringList &lines, qsizetype i) { return lines.value(i); }

    // Takes four lines, one more for each address line from the third on, and the closing empty
    // line: four address lines make 4 + 2 + 1 = 7. draw tests the room with blockLines, so a
    // change of layout here must be matched there.
    void realEstateBlock(const CollectionBill &b)
    {
        at(LeftEdge, b.mapNumber);
        at(3500, b.number);
        figures(b.value, b.lines.value(0));
        at(LeftEdge, b.owner);
        at(3500, b.desc1);
        if (b.lines.size() >= 2)
            figures(b.value, b.lines[1]);
        else
            end();
        at(LeftEdge, entry(b.addressLines, 0));
        if (b.lines.size() >= 3)
            figures(b.value, b.lines[2]);
        else
            end();
        at(LeftEdge, entry(b.addressLines, 1));
        at(3500, b.desc2);
        end();
        for (qsizetype i = 2; i < b.addressLines.size(); ++i) {
            at(LeftEdge, b.addressLines[i]);
            end();
        }
        end();
    }

    // The second and third body lines share their lines with the first two address lines. The
    // block is 4 lines high, or 5 with a third address line, and blockLines has to agree with that
    // too.
    void perCapitaBlock(const CollectionBill &b)
    {
        at(LeftEdge, b.owner);
        at(3500, b.number);
        figures(b.value, b.lines.value(0));
        for (qsizetype k = 1; k < 3; ++k) {
            at(LeftEdge, entry(b.addressLines, k - 1));
            if (b.lines.size() > k)
                figures(b.value, b.lines[k]);
            else
                end();
        }
        if (b.addressLines.size() >= 3) {
            at(LeftEdge, b.addressLines[2]);
            end();
        }
        end();
    }

    // ---- Totals ----

    /// The line of each body whose face is above 0, the first on the open line.
    void bodyLines(const UnpaidTotals &t)
    {
        for (TaxingBody body : {TaxingBody::County, TaxingBody::Municipality, TaxingBody::School}) {
            const Money face = t.bodyFace(body), penalty = t.bodyPenalty(body);
            // If no body has a face above 0, the caller's line stays open, and in districtTotals
            // the next end() closes it.
            if (face <= Money())
                continue;
            const QString &label = m_heading.bodyLabels[size_t(body)];
            at(6250, label);
            rightAfter(6250 + m_s.TextWidth(label), 9000, money(face));
            rightAfter(9000, 10000, money(penalty));
            rightAfter(10000, RightEdge, money(face + penalty));
            end();
        }
    }

    void pageTotals()
    {
        // Jumps down from wherever the last block ended. blockReachesTotals measures against the
        // same height, so the two must go on using pageTotalsTop.
        m_s.setCurrentY(m_frame.pageTop() + pageTotalsTop(m_frame.pageHeight(), lineHeight()));
        rule();
        end();
        at(LeftEdge, QStringLiteral("Page Totals: ") + QString::number(m_page.bills));
        bodyLines(m_page);
        // Cleared only after printing, so the next page counts from zero and m_page.bills tells
        // draw whether that page holds a bill yet.
        m_page.reset();
    }

    struct Row
    {
        QString label;
        QList<QString> cells;
    };
    /// A summary row: every cell right-aligned, the label at 2000, the cells from 4000 on
    /// at steps of 2000.
    void row(const Row &r)
    {
        right(2000, r.label);
        // The first cell ends at 4000 and keeps clear of the label's end at 2000; a fourth ends at
        // 10000 and keeps clear of 8000.
        for (qsizetype i = 0; i < r.cells.size(); ++i)
            rightAfter(2000 * double(i + 1), 4000 + 2000 * double(i), r.cells[i]);
        end();
    }

    void districtTotals(const UnpaidTotals &t, bool breakdown)
    {
        end();
        at(LeftEdge, QStringLiteral("District Totals: ") + QString::number(t.bills));
        bodyLines(t);
        for (int i = 0; i < 15; ++i)
            end();

        const auto fig = [&](TaxingBody body, bool face) {
            return money(face ? t.bodyFace(body) : t.bodyPenalty(body));
        };
        const auto total = [&](TaxingBody body) { return money(t.bodyFace(body) + t.bodyPenalty(body)); };
        using B = TaxingBody;
        row({{},
             {QStringLiteral("County"), m_heading.municipalWord, QStringLiteral("School"), QStringLiteral("Totals")}});
        end();
        if (m_re) {
            const auto count = [](long long n) { return FormatNumber(n, u"###,##0"); };
            // The school column adds the instalment bills to the school returns: 40 returns and 5
            // instalment bills print as 45.
            row({QStringLiteral("Number Of Returns:"),
                 {count(t.returns[size_t(B::County)]), count(t.returns[size_t(B::Municipality)]),
                  count(t.returns[size_t(B::School)] + t.instalmentReturns)}});
            end();
        }
        row({QStringLiteral("Face:"),
             {fig(B::County, true), fig(B::Municipality, true), fig(B::School, true), money(t.allFace())}});
        row({QStringLiteral("Penalty:"),
             {fig(B::County, false), fig(B::Municipality, false), fig(B::School, false), money(t.allPenalty())}});
        row({{}, {dashes(), dashes(), dashes(), dashes()}});
        row({QStringLiteral("Totals:"),
             {total(B::County), total(B::Municipality), total(B::School), money(t.allFace() + t.allPenalty())}});
        if (!breakdown)
            return;

        // The county's figures with the library's apart.
        for (int i = 0; i < 3; ++i)
            end();
        const Money lessFace = t.countyLessLibraryFace(), lessPenalty = t.countyLessLibraryPenalty();
        // The library's share is found by subtraction, so the two columns add up to the county
        // total: 1,200.00 less 1,000.00 leaves 200.00.
        const Money libFace = t.bodyFace(B::County) - lessFace, libPenalty = t.bodyPenalty(B::County) - lessPenalty;
        row({{}, {QStringLiteral("County"), QStringLiteral("Library"), QStringLiteral("Totals")}});
        end();
        row({QStringLiteral("Face:"), {money(lessFace), money(libFace), fig(B::County, true)}});
        row({QStringLiteral("Penalty:"), {money(lessPenalty), money(libPenalty), fig(B::County, false)}});
        row({{}, {dashes(), dashes(), dashes()}});
        row({QStringLiteral("Totals:"),
             {money(lessFace + lessPenalty), money(libFace + libPenalty), total(B::County)}});
    }

    report::PageFrame &m_frame;
    DrawingSurface &m_s;
    const BillKind m_kind;
    const Heading &m_heading;
    const bool m_re;
    UnpaidTotals m_page, m_district, m_all;
};

} // namespace

bool breaksBeforeRow(BillKind kind, double yOnPage, double pageHeight)
{
    // On a page 15840 high a real-estate row breaks past 13240 and a per-capita row past 12840; a
    // row exactly at the limit still stays.
    const double reserve = kind == BillKind::RealEstate ? 2600 : 3000;
    return yOnPage > std::floor(pageHeight) - reserve;
}

double pageTotalsTop(double pageHeight, double lineHeight)
{
    return std::min(TotalsTop, pageHeight - TotalsLines * lineHeight);
}

// With the totals at 14000, 7 lines of 180 starting at 12800 would end at 14060 and do not fit;
// from 12740 they end exactly at 14000 and do. The caller asks only when the page already holds a
// bill, as a block too tall for a fresh page would otherwise leave an empty page before it.
bool blockReachesTotals(int blockLines, double yOnPage, double lineHeight, double pageHeight)
{
    return yOnPage + blockLines * lineHeight > pageTotalsTop(pageHeight, lineHeight);
}

report::DrawEnd drawCollection(report::PageFrame &frame, BillKind kind, const Heading &heading,
                               report::RowReader<Section, CollectionBill> &bills, const Progress &progress)
{
    return Pages(frame, kind, heading).draw(bills, progress);
}

report::DrawEnd drawCollection(report::PageFrame &frame, const CollectionReport &rows, const Progress &progress)
{
    QList<report::GatheredReader<Section, CollectionBill>::Part> parts;
    for (const Section &s : rows.sections) {
        // The head carries only the title and the instalment flag; the bills go beside it as the
        // rows of the part.
        Section head = s;
        head.bills.clear();
        parts.append({head, s.bills});
    }
    report::GatheredReader<Section, CollectionBill> bills(parts, rows.stop);
    return drawCollection(frame, rows.kind, rows.heading, bills, progress);
}

report::Pages collectionPages(db::Connection &c, const data::DistrictContext &district, BillKind kind,
                              const Progress &progress)
{
    // The reader, and so its read transaction, begins only when the pages are drawn and ends with
    // the drawing. The connection is held by reference and must outlive the returned pages;
    // district and progress are copied.
    return {{}, [&c, district, kind, progress](report::PageFrame &frame) {
                CollectionReader bills(c, district, kind);
                drawCollection(frame, kind, bills.heading(), bills, progress);
                return bills.end();
            }};
}

} // namespace collection
