/*
 * Builds the late payer report of school installment bills: a bill is reported when at least two
 * of its three installments are unpaid or were paid after their grace date. LatePayerReader opens
 * a bill cursor in nextSection, and nextRow then walks it, loading the receipts of a whole block
 * of bills at once to test payment dates. A missing address or adjustment record ends the reading
 * through m_end. The drawing functions take the reader through the RowReader interface, print one
 * line per bill and close with statistics that combine the reader's counts with the number of
 * lines printed.
 */
#include "act1page.h"
#include "connection.h"
#include "conventions.h"
#include "readtransaction.h"

#include <QHash>
#include <QStringList>

namespace act1 {

namespace {

const QString Instalments = QStringLiteral("I");
// The one value tested in HFFlag, CAddrFlag and AdjFlag alike.
const QString Flagged = QStringLiteral("A");

const QString Title = QStringLiteral("School Installment Late Payer Report");

void drawHeader(report::PageFrame &frame, const LatePayerHead &r, const SurfaceFont &font)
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
    // This position and the next are repeated in drawLatePayerReport's row printing, so heading
    // and column must be moved together.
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
    // With endLine false the line stays open, so a second label and value can follow at a larger
    // x, as the pairs at 600 and 5775 do.
    if (endLine)
        s.PrintLine(value);
    else
        s.Print(value);
    s.setFontBold(false);
}

// The box hangs below the point where printing stopped, so its place depends on the current
// position on entry. The two percentages have different bases: with 200 eligible, 50 paying by
// installment and 5 listed, they are taken from 50 of 200 and 5 of 50.
void drawStatistics(DrawingSurface &s, const LatePayerHead &r, long long listed)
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
    labelled(s, 600, QStringLiteral("Total Late Payers: "), countText(listed), false);
    labelled(s, 5775, QStringLiteral("% Late Payers: "), percentage(listed, r.instalmentPayers), true);
}

} // namespace

// The last day each installment still counts as on time: ten days after its due date, so one due
// August 31 gives September 10. A missing district row or due date leaves an invalid date, and
// nextRow then skips the date test for that installment.
std::array<QDate, 3> graceDates(const data::DistrictContext &district)
{
    std::array<QDate, 3> out;
    if (!district.hasDistrictRow())
        return out;
    const db::Recordset &row = district.districtRow;
    const bool early = row.field(u"BillSchool").toString() == u"E";
    for (int i = 0; i < 3; ++i) {
        const QString column =
            (early ? QStringLiteral("Payment%1Date") : QStringLiteral("LatePayment%1Date")).arg(i + 1);
        const QDate due = row.field(column).toDate();
        if (due.isValid())
            out[size_t(i)] = due.addDays(10);
    }
    return out;
}

LatePayerReader::LatePayerReader(db::Connection &c, const data::DistrictContext &district)
    : m_c(c), m_moment(c), m_grace(graceDates(district))
{
    m_head.heading = pageHeading(district);
    m_head.eligible = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster WHERE HFFlag = ?"), {Flagged}).toInt();
    m_head.instalmentPayers =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster WHERE SPayFlag = ?"), {Instalments}).toInt();
}

LatePayerReader::~LatePayerReader() = default;

bool LatePayerReader::nextSection(LatePayerHead &head)
{
    // There is a single section; a second call ends the report. nextRow returns nothing until this
    // call has opened the cursor.
    if (m_started)
        return false;
    m_started = true;
    head = m_head;
    m_bills.emplace(
        m_c,
        data::RowCursor::Statement{QStringLiteral("SELECT BillNo FROM ZRMaster WHERE SPayFlag = ?"), {Instalments}},
        QList<data::RowCursor::OrderColumn>{{QStringLiteral("BillNo"), 0}},
        data::RowCursor::Statement{
            QStringLiteral("SELECT BillNo, Control, Map, Name, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, "
                           "AdjFlag, Payment1, Payment2, Payment3 FROM ZRMaster WHERE BillNo IN (%1)"),
            {}});
    return true;
}

void LatePayerReader::readBlockReceipts()
{
    // Recorded before the empty-block return, so nextRow does not load the same block twice.
    m_receiptsBlock = m_bills->blocksRead();
    m_receipts.clear();
    const db::RowList &block = m_bills->block().rows();
    if (block.empty())
        return;
    db::Params params;
    QStringList places;
    for (const db::RowView row : block) {
        // Parameters and placeholders grow together, one of each per bill, to keep the IN list
        // matched to its values.
        params.push_back(row[0].toString());
        places << QStringLiteral("?");
    }
    // The receipts that count: unvoided, in receipt order.
    const db::Recordset paid =
        m_c.query(QStringLiteral(
                      "SELECT BillNo, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, RDate FROM ZRReceipt WHERE VDate IS NULL "
                      "AND BillNo IN (%1) ORDER BY BillNo, Recnum")
                      .arg(places.join(u", ")),
                  params);
    for (const db::RowView row : paid.rows()) {
        if (data::isBlankFlag(row[1])) // the receipt paid nothing of the school tax
            continue;
        // Keyed in upper case, as nextRow looks it up, so a difference in letter case between
        // receipt and master row does not lose a receipt.
        m_receipts[row[0].toString().toUpper()].append(
            {{row[2].toString(), row[3].toString(), row[4].toString()}, row[5].toDate()});
    }
}

bool LatePayerReader::nextRow(LatePayer &p)
{
    if (!m_bills || m_end != report::DrawEnd::Ok)
        return false;
    while (m_bills->next()) {
        // Checked after next(), which is what may move the cursor into a new block; otherwise
        // bills would be tested against the previous block's receipts.
        if (m_bills->blocksRead() != m_receiptsBlock)
            readBlockReceipts();
        const db::Recordset &row = m_bills->row();
        const QString billNo = row.field(0).toString();
        std::array<bool, 3> late{};
        // A blank flag counts at once, without looking at the grace date.
        for (size_t i = 0; i < 3; ++i)
            late[i] = data::isBlankFlag(row.field(int(4 + i))); // unpaid
        for (const SchoolReceipt &receipt : m_receipts.value(billNo.toUpper()))
            for (size_t i = 0; i < 3; ++i)
                if (receipt.flags[i] == u"P" && receipt.received.isValid() && m_grace[i].isValid() &&
                    receipt.received > m_grace[i])
                    late[i] = true;
        // One late installment is not enough. A bill with the first unpaid and the second paid
        // after its grace date reaches two and goes on.
        if (int(late[0]) + int(late[1]) + int(late[2]) < 2)
            continue;

        p = LatePayer{};
        p.billNo = billNo;
        p.control = row.field(1).toString();
        p.map = row.field(2).toString();
        p.masterName = p.name = row.field(3).toString();
        if (row.field(7).toString() == Flagged) {
            const std::optional<QString> name = latestAddressName(m_c, billNo);
            if (!name) {
                // The row is still handed back so that the caller sees the integrity code; m_end
                // makes the following call return false.
                p.integrity = m_end = data::Integrity::IncompleteAddress;
                return true;
            }
            p.name = *name;
        }
        std::array<db::Value, 3> instalments{row.field(9), row.field(10), row.field(11)};
        if (row.field(8).toString() == Flagged) {
            // Highest AdjNo first, so the fields read below come from the latest snapshot, whose
            // installments replace the master row's.
            const db::Recordset snapshot =
                m_c.query(QStringLiteral(
                              "SELECT Payment1, Payment2, Payment3 FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo DESC"),
                          {billNo});
            if (snapshot.eof()) {
                p.integrity = m_end = data::Integrity::IncompleteAdjustment;
                return true;
            }
            instalments = {snapshot.field(0), snapshot.field(1), snapshot.field(2)};
        }
        // A null instalment leaves the bill out.
        if (!instalments[0].isNull() && !instalments[1].isNull() && !instalments[2].isNull()) {
            const Money total = instalments[0].toMoney() + instalments[1].toMoney() + instalments[2].toMoney();
            // A bill whose installments add up to 0 is still returned, but not marked as listed.
            p.listed = total > Money();
        }
        return true;
    }
    return false;
}

report::DrawEnd drawLatePayerReport(report::PageFrame &frame, report::RowReader<LatePayerHead, LatePayer> &bills,
                                    const Progress &progress)
{
    DrawingSurface &s = frame.surface();
    // Shared by the two lambdas below: raised for each printed row, then read by the statistics,
    // which are right only after the last row.
    long long listed = 0;
    return drawBillPages(
        frame, bills, progress, drawHeader,
        [&](const LatePayer &p) {
            printRight(s, headingEnd(s, LeftEdge, QStringLiteral("Bill #")), p.billNo);
            printAt(s, 3500, p.control);
            printAt(s, 6500, p.name);
            s.PrintLine();
            ++listed;
        },
        [&](const LatePayerHead &head) { drawStatistics(s, head, listed); });
}

report::Pages latePayerPages(db::Connection &c, const data::DistrictContext &district, const Progress &progress)
{
    // The connection is captured by reference and must outlive the returned pages; district and
    // progress are copied. The reader is created inside the lambda, so each drawing queries the
    // database afresh and starts with an unused reader.
    return {{}, [&c, district, progress](report::PageFrame &frame) {
                LatePayerReader bills(c, district);
                return drawLatePayerReport(frame, bills, progress);
            }};
}

} // namespace act1
