#include "act1page.h"
#include "conventions.h"
#include "readtransaction.h"

#include <QHash>

namespace act1 {

namespace {

const QString Instalments = QStringLiteral("I");
const QString Flagged = QStringLiteral("A");

const QString Title = QStringLiteral("School Installment Late Payer Report");

/// One school receipt of an instalment payer, as the late test reads it.
struct SchoolReceipt
{
    std::array<QString, 3> flags;
    QDate received;
};

void drawHeader(report::PageFrame &frame, const LatePayerReport &r, const SurfaceFont &font)
{
    frame.startPage();
    DrawingSurface &s = frame.surface();
    s.setFont(font);
    s.PrintLine();
    printDistrictTitlePage(s, r.heading, Title, frame.pageNumber());
    printAt(s, LeftEdge, r.heading.municipality);
    printCentred(s, QStringLiteral("(Denial Of Priveleges For Next Year)"));
    const QString year = fiscalYear(r.heading.taxYear);
    printRight(s, RightEdge, year);
    s.PrintLine();
    s.PrintLine();
    s.PrintLine();
    printRule(s);
    // The column headings.
    printAt(s, LeftEdge, QStringLiteral("Bill #"));
    printAt(s, 3500, QStringLiteral("Control #"));
    printAt(s, 6500, QStringLiteral("Name"));
    s.PrintLine();
    printRule(s);
    s.PrintLine();
}

/// A label in the block's regular face, then its value in bold.
void labelled(DrawingSurface &s, double x, const QString &label, const QString &value, bool endLine)
{
    s.setFontBold(false);
    printAt(s, x, label);
    s.setFontBold(true);
    if (endLine)
        s.PrintLine(value);
    else
        s.Print(value);
    s.setFontBold(false);
}

void drawStatistics(DrawingSurface &s, const LatePayerReport &r)
{
    const double y = s.CurrentY();
    s.setDrawWidth(3);
    s.Box(LeftEdge, y + 1000, LeftEdge + 10550, y + 1000 + 2500);
    s.setCurrentY(y + 1250);
    s.setFontSize(12);
    s.setFontBold(true);
    printCentred(s, QStringLiteral("District ") + r.heading.district + u'-' + r.heading.ward +
                        QStringLiteral(" Act 1 Installment Payment Statistics"));
    s.PrintLine();
    s.setFontBold(false);
    s.PrintLine();
    labelled(s, 600, QStringLiteral("Total Eligible Act 1 H/F Properties: "), countText(r.eligible), false);
    labelled(s, 5775, QStringLiteral("Number Paying By Installment: "), countText(r.instalmentPayers), true);
    s.PrintLine();
    labelled(s, 600, QStringLiteral("% Using Installments: "), percentage(r.instalmentPayers, r.eligible), true);
    s.PrintLine();
    labelled(s, 600, QStringLiteral("Total Late Payers: "), countText(r.listed), false);
    labelled(s, 5775, QStringLiteral("% Late Payers: "), percentage(r.listed, r.instalmentPayers), true);
}

} // namespace

std::array<QDate, 3> graceDates(const data::DistrictContext &district)
{
    std::array<QDate, 3> out;
    if (!district.hasDistrictRow())
        return out;
    const db::Recordset &row = district.districtRow;
    const bool early = row.field(u"BillSchool").toString() == u"E";
    for (int i = 0; i < 3; ++i) {
        const QString column = (early ? QStringLiteral("Payment%1Date") : QStringLiteral("LatePayment%1Date")).arg(i + 1);
        const QDate due = row.field(column).toDate();
        if (due.isValid())
            out[size_t(i)] = due.addDays(10);
    }
    return out;
}

LatePayerReport latePayerRows(db::Connection &c, const data::DistrictContext &district)
{
    const db::ReadTransaction moment(c);
    LatePayerReport r;
    r.heading = pageHeading(district);
    const std::array<QDate, 3> grace = graceDates(district);
    r.eligible = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster WHERE HFFlag = ?"), {Flagged}).toInt();

    // The receipts that count: unvoided, in receipt order, of the instalment payers.
    QHash<QString, QList<SchoolReceipt>> receipts;
    const db::Recordset paid = c.query(
        QStringLiteral("SELECT BillNo, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, RDate FROM ZRReceipt WHERE VDate IS NULL "
                       "AND BillNo IN (SELECT BillNo FROM ZRMaster WHERE SPayFlag = ?) ORDER BY BillNo, Recnum"),
        {Instalments});
    for (const db::RowView row : paid.rows()) {
        if (data::isBlankFlag(row[1])) // the receipt paid nothing of the school tax
            continue;
        receipts[row[0].toString().toUpper()].append(
            {{row[2].toString(), row[3].toString(), row[4].toString()}, row[5].toDate()});
    }

    const db::Recordset masters =
        c.query(QStringLiteral("SELECT BillNo, Control, Map, Name, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, AdjFlag, "
                               "Payment1, Payment2, Payment3 FROM ZRMaster WHERE SPayFlag = ? ORDER BY BillNo"),
                {Instalments});
    r.instalmentPayers = masters.recordCount();
    for (const db::RowView row : masters.rows()) {
        const QString billNo = row[0].toString();
        std::array<bool, 3> late{};
        for (size_t i = 0; i < 3; ++i)
            late[i] = data::isBlankFlag(row[4 + i]); // unpaid
        for (const SchoolReceipt &receipt : receipts.value(billNo.toUpper()))
            for (size_t i = 0; i < 3; ++i)
                if (receipt.flags[i] == u"P" && receipt.received.isValid() && grace[i].isValid() &&
                    receipt.received > grace[i])
                    late[i] = true;
        if (int(late[0]) + int(late[1]) + int(late[2]) < 2)
            continue;

        LatePayer p;
        p.billNo = billNo;
        p.control = row[1].toString();
        p.map = row[2].toString();
        p.masterName = p.name = row[3].toString();
        if (row[7].toString() == Flagged) {
            const std::optional<QString> name = latestAddressName(c, billNo);
            if (!name) {
                r.bills.append(p);
                r.stop = data::Integrity::IncompleteAddress;
                return r;
            }
            p.name = *name;
        }
        std::array<db::Value, 3> instalments{row[9], row[10], row[11]};
        if (row[8].toString() == Flagged) {
            const db::Recordset snapshot = c.query(
                QStringLiteral("SELECT Payment1, Payment2, Payment3 FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo DESC"),
                {billNo});
            if (snapshot.eof()) {
                r.bills.append(p);
                r.stop = data::Integrity::IncompleteAdjustment;
                return r;
            }
            instalments = {snapshot.field(0), snapshot.field(1), snapshot.field(2)};
        }
        // A null instalment leaves the bill out.
        if (!instalments[0].isNull() && !instalments[1].isNull() && !instalments[2].isNull()) {
            const Money total = instalments[0].toMoney() + instalments[1].toMoney() + instalments[2].toMoney();
            p.listed = total > Money();
        }
        if (p.listed)
            ++r.listed;
        r.bills.append(p);
    }
    return r;
}

report::DrawEnd drawLatePayerReport(report::PageFrame &frame, const LatePayerReport &r, const Progress &progress)
{
    DrawingSurface &s = frame.surface();
    return drawBillPages(
        frame, r, progress, drawHeader,
        [&](const LatePayer &p) {
            printRight(s, headingEnd(s, LeftEdge, QStringLiteral("Bill #")), p.billNo);
            printAt(s, 3500, p.control);
            printAt(s, 6500, p.name);
            s.PrintLine();
        },
        [&] { drawStatistics(s, r); });
}

report::Pages latePayerPages(db::Connection &c, const data::DistrictContext &district, const Progress &progress)
{
    return {{}, [&c, district, progress](report::PageFrame &frame) {
                return drawLatePayerReport(frame, latePayerRows(c, district), progress);
            }};
}

} // namespace act1
