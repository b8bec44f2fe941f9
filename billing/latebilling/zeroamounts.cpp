/*
 * Lists the bills whose School amount is zero and whose HFFlag is "A", a line for each, with the
 * totals at the end. zeroAmountPages wraps the run in a drawing callback, which builds a
 * ZeroAmountReader and hands it to drawZeroAmountReport. The reader takes its candidates from
 * ZRMaster, then consults ZRAdjust and the latest address name where the master row's flags ask
 * for them. A bill whose adjustment or address row is missing sets m_end, and the reader gives no
 * further rows after it.
 */
#include "act1page.h"
#include "connection.h"
#include "publicfunctions.h"
#include "readtransaction.h"

#include <cmath>

namespace act1 {

namespace {

const QString Flagged = QStringLiteral("A");
const QString Title = QStringLiteral("Act 1 Zero Amount Properties As Billed");
const QString BillHeading = QStringLiteral("Bill #");
const QString AssessmentHeading = QStringLiteral("Prev Assessment");
constexpr double AssessmentX = 7500;
constexpr char16_t TaxPattern[] = u"$###,###,###.00";

/// A number as plain text: no grouping, no decimal point when it is whole.
QString plain(Money m)
{
    // Fifteen significant digits keep 'g' out of exponent form below 1e15: 125000 prints as
    // "125000" and 1250.5 as "1250.5".
    return QString::number(m.toDouble(), 'g', 15);
}

void drawHeader(report::PageFrame &frame, const PageHeading &heading, const SurfaceFont &font)
{
    frame.startPage();
    DrawingSurface &s = frame.surface();
    s.setFont(font);
    s.PrintLine();
    printDistrictTitlePage(s, heading, Title, frame.pageNumber());
    printAt(s, LeftEdge, heading.municipality);
    printRight(s, RightEdge, fiscalYear(heading.taxYear));
    s.PrintLine();
    s.PrintLine();
    printRule(s);
    // The column headings.
    printAt(s, LeftEdge, BillHeading);
    // The positions 1500 and 3500 are repeated where drawZeroAmountReport draws its rows, so both
    // places must change together.
    printAt(s, 1500, QStringLiteral("Control #"));
    printAt(s, 3500, QStringLiteral("Name"));
    printAt(s, AssessmentX, AssessmentHeading);
    printRight(s, RightEdge, QStringLiteral("Prev Tax"));
    s.PrintLine();
    printRule(s);
    s.PrintLine();
}

} // namespace

ZeroAmountReader::ZeroAmountReader(db::Connection &c, const data::DistrictContext &district)
    : m_c(c), m_moment(c), m_heading(pageHeading(district))
{
}

ZeroAmountReader::~ZeroAmountReader() = default;

bool ZeroAmountReader::nextSection(PageHeading &head)
{
    // The report has a single section: the first call opens the cursor and later calls return
    // false.
    if (m_started)
        return false;
    m_started = true;
    head = m_heading;
    // Numbered before "A": neither added bills nor the non-taxable "X" ones.
    m_bills.emplace(
        m_c,
        data::RowCursor::Statement{QStringLiteral("SELECT BillNo FROM ZRMaster WHERE School = ? AND BillNo < ?"),
                                   {0.0, QStringLiteral("A")}},
        QList<data::RowCursor::OrderColumn>{{QStringLiteral("BillNo"), 0}},
        data::RowCursor::Statement{
            QStringLiteral("SELECT BillNo, Control, Map, Name, AdjFlag, CAddrFlag, School, HFFlag, ExcFace, "
                           "AssLand, AssImpr FROM ZRMaster WHERE BillNo IN (%1)"),
            {}});
    return true;
}

// True means that a bill was read, not that it belongs on the report: the caller must look at
// listed. A bill with missing history is also handed out once, with its integrity set, and the
// next call returns false because m_end is no longer Ok.
bool ZeroAmountReader::nextRow(ZeroAmountBill &b)
{
    if (!m_bills || m_end != report::DrawEnd::Ok || !m_bills->next())
        return false;
    // Fields are read by their position in the SELECT list of nextSection, so a column added or
    // moved there changes the numbers here.
    const db::Recordset &row = m_bills->row();
    b = ZeroAmountBill{};
    b.billNo = row.field(0).toString();
    b.control = row.field(1).toString();
    b.map = row.field(2).toString();
    b.masterName = b.name = row.field(3).toString();
    db::Value school = row.field(6), hfFlag = row.field(7);
    // For an adjusted bill the row with the highest AdjNo decides the listing: a master School of
    // 0 with a latest adjusted School of 350 is left off. The amounts printed still come from the
    // master row.
    if (row.field(4).toString() == Flagged) {
        const db::Recordset snapshot = m_c.query(
            QStringLiteral("SELECT School, HFFlag FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo DESC"), {b.billNo});
        if (snapshot.eof()) {
            b.integrity = m_end = data::Integrity::IncompleteAdjustment;
            return true;
        }
        school = snapshot.field(0);
        hfFlag = snapshot.field(1);
    }
    // A null flag is not an approved exclusion.
    b.listed = school.toMoney().isZero() && hfFlag.toString() == Flagged;
    // The address is looked up for listed bills alone, so a missing address on a bill that would
    // not print does not end the run.
    if (b.listed && row.field(5).toString() == Flagged) {
        const std::optional<QString> name = latestAddressName(m_c, b.billNo);
        if (!name) {
            b.listed = false;
            b.integrity = m_end = data::Integrity::IncompleteAddress;
            return true;
        }
        b.name = *name;
    }
    if (b.listed) {
        b.assessment = row.field(9).toMoney() + row.field(10).toMoney();
        b.prevTax = row.field(6).toMoney() + row.field(8).toMoney();
    }
    return true;
}

void ZeroAmountTotals::add(const ZeroAmountBill &b)
{
    ++parcels;
    // Each assessment is rounded before it is added: 100.5 and 101.5 count as 100 and 102.
    totalAssessment += std::llrint(b.assessment.toDouble()); // halves to even
    totalPrevTax += b.prevTax;
}

report::DrawEnd drawZeroAmountReport(report::PageFrame &frame, report::RowReader<PageHeading, ZeroAmountBill> &bills,
                                     const Progress &progress)
{
    DrawingSurface &s = frame.surface();
    // Both callbacks below share these totals by reference: the row callback adds to them and the
    // closing one prints them.
    ZeroAmountTotals totals;
    return drawBillPages(
        frame, bills, progress, drawHeader,
        [&](const ZeroAmountBill &b) {
            printRight(s, headingEnd(s, LeftEdge, BillHeading), b.billNo);
            printAt(s, 1500, b.control);
            printAt(s, 3500, b.name);
            printRight(s, headingEnd(s, AssessmentX, AssessmentHeading), plain(b.assessment));
            printRight(s, RightEdge, FormatNumber(b.prevTax, TaxPattern));
            s.PrintLine();
            totals.add(b);
        },
        [&](const PageHeading &) {
            s.PrintLine();
            printRule(s);
            printAt(s, LeftEdge, QStringLiteral("Total Parcels: ") + countText(totals.parcels));
            printRight(s, headingEnd(s, AssessmentX, AssessmentHeading), QString::number(totals.totalAssessment));
            printRight(s, RightEdge, FormatNumber(totals.totalPrevTax, TaxPattern));
            s.PrintLine();
        });
}

report::Pages zeroAmountPages(db::Connection &c, const data::DistrictContext &district, const Progress &progress)
{
    // The connection is captured by reference and must outlive the returned pages; the district
    // and the progress are copied. The reader is made inside the callback because it can be read
    // through just once.
    return {{}, [&c, district, progress](report::PageFrame &frame) {
                ZeroAmountReader bills(c, district);
                return drawZeroAmountReport(frame, bills, progress);
            }};
}

} // namespace act1
