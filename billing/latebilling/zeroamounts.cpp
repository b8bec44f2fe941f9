#include "act1page.h"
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
    return QString::number(m.toDouble(), 'g', 15);
}

void drawHeader(report::PageFrame &frame, const ZeroAmountReport &r, const SurfaceFont &font)
{
    frame.startPage();
    DrawingSurface &s = frame.surface();
    s.setFont(font);
    s.PrintLine();
    printDistrictTitlePage(s, r.heading, Title, frame.pageNumber());
    printAt(s, LeftEdge, r.heading.municipality);
    printRight(s, RightEdge, fiscalYear(r.heading.taxYear));
    s.PrintLine();
    s.PrintLine();
    printRule(s);
    // The column headings.
    printAt(s, LeftEdge, BillHeading);
    printAt(s, 1500, QStringLiteral("Control #"));
    printAt(s, 3500, QStringLiteral("Name"));
    printAt(s, AssessmentX, AssessmentHeading);
    printRight(s, RightEdge, QStringLiteral("Prev Tax"));
    s.PrintLine();
    printRule(s);
    s.PrintLine();
}

} // namespace

ZeroAmountReport zeroAmountRows(db::Connection &c, const data::DistrictContext &district)
{
    const db::ReadTransaction moment(c);
    ZeroAmountReport r;
    r.heading = pageHeading(district);
    // Numbered before "A": neither added bills nor the non-taxable "X" ones.
    const db::Recordset masters = c.query(
        QStringLiteral("SELECT BillNo, Control, Map, Name, AdjFlag, CAddrFlag, School, HFFlag, ExcFace, AssLand, "
                       "AssImpr FROM ZRMaster WHERE School = ? AND BillNo < ? ORDER BY BillNo"),
        {0.0, QStringLiteral("A")});
    for (const db::RowView row : masters.rows()) {
        ZeroAmountBill b;
        b.billNo = row[0].toString();
        b.control = row[1].toString();
        b.map = row[2].toString();
        b.masterName = b.name = row[3].toString();
        db::Value school = row[6], hfFlag = row[7];
        if (row[4].toString() == Flagged) {
            const db::Recordset snapshot = c.query(
                QStringLiteral("SELECT School, HFFlag FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo DESC"), {b.billNo});
            if (snapshot.eof()) {
                r.bills.append(b);
                r.stop = data::Integrity::IncompleteAdjustment;
                return r;
            }
            school = snapshot.field(0);
            hfFlag = snapshot.field(1);
        }
        // A null flag is not an approved exclusion.
        b.listed = school.toMoney().isZero() && hfFlag.toString() == Flagged;
        if (b.listed && row[5].toString() == Flagged) {
            const std::optional<QString> name = latestAddressName(c, b.billNo);
            if (!name) {
                b.listed = false;
                r.bills.append(b);
                r.stop = data::Integrity::IncompleteAddress;
                return r;
            }
            b.name = *name;
        }
        if (b.listed) {
            b.assessment = row[9].toMoney() + row[10].toMoney();
            b.prevTax = row[6].toMoney() + row[8].toMoney();
            ++r.parcels;
            r.totalAssessment += std::llrint(b.assessment.toDouble()); // halves to even
            r.totalPrevTax += b.prevTax;
        }
        r.bills.append(b);
    }
    return r;
}

report::DrawEnd drawZeroAmountReport(report::PageFrame &frame, const ZeroAmountReport &r, const Progress &progress)
{
    DrawingSurface &s = frame.surface();
    return drawBillPages(
        frame, r, progress, drawHeader,
        [&](const ZeroAmountBill &b) {
            printRight(s, headingEnd(s, LeftEdge, BillHeading), b.billNo);
            printAt(s, 1500, b.control);
            printAt(s, 3500, b.name);
            printRight(s, headingEnd(s, AssessmentX, AssessmentHeading), plain(b.assessment));
            printRight(s, RightEdge, FormatNumber(b.prevTax, TaxPattern));
            s.PrintLine();
        },
        [&] {
            s.PrintLine();
            printRule(s);
            printAt(s, LeftEdge, QStringLiteral("Total Parcels: ") + countText(r.parcels));
            printRight(s, headingEnd(s, AssessmentX, AssessmentHeading), QString::number(r.totalAssessment));
            printRight(s, RightEdge, FormatNumber(r.totalPrevTax, TaxPattern));
            s.PrintLine();
        });
}

report::Pages zeroAmountPages(db::Connection &c, const data::DistrictContext &district, const Progress &progress)
{
    return {{}, [&c, district, progress](report::PageFrame &frame) {
                return drawZeroAmountReport(frame, zeroAmountRows(c, district), progress);
            }};
}

} // namespace act1
