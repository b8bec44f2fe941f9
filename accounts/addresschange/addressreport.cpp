/*
 * Selects the address changes of a date range, pairs each with the master row of its Control and
 * prints both sides beside each other. changePages builds a ChangeReader, which fixes its read
 * moment and then selects the keys in the chosen order; drawChangeReport takes its one section and
 * then change after change. changeBlock turns a change into finished lines, carrying the last
 * Control shown from block to block, and the drawing decides whether those lines still fit the
 * page.
 */
#include "addressreport.h"

#include "connection.h"
#include "dates.h"
#include "fixedtext.h"
#include "schema.h"

#include <memory>

namespace addressreport {

namespace {

constexpr int RuleWidth = 103;

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

bool realEstate(BillKind kind)
{
    return kind == BillKind::RealEstate;
}

QString text(const db::Recordset &rs, QStringView column)
{
    return rs.field(column).toString();
}

/// The columns of an order, the texts in the one case-blind order of every engine. The
/// change's number and bill last keep rows with equal texts in one sequence from run to run.
QStringList orderColumns(const db::Connection &c, BillKind kind, Order order)
{
    const auto text = [&c](const char *column) { return data::caseBlind(c, QString::fromLatin1(column)); };
    switch (order) {
    case Order::MapRef:
        // Only this order joins ZRMaster, so its columns carry their table's name. A per capita
        // request leaves the switch and gets the Control order.
        if (realEstate(kind))
            return {text("ZRMaster.MapRef"), QStringLiteral("ZRAddress.AddrID"), QStringLiteral("ZRAddress.BillNo")};
        break;
    case Order::Map:
        if (realEstate(kind))
            return {text("Map"), QStringLiteral("AddrID"), QStringLiteral("BillNo")};
        break;
    case Order::Name:
        return {text("Name"), QStringLiteral("AddrID"), QStringLiteral("BillNo")};
    case Order::BillNo:
        return {QStringLiteral("BillNo"), QStringLiteral("AddrID")};
    case Order::Control:
        break;
    }
    return {text("Control"), QStringLiteral("AddrID"), QStringLiteral("BillNo")};
}

Address afterOf(const db::Recordset &row, BillKind kind)
{
    // Reads just the columns that address and master rows share, so that beforeOf can use it on a
    // master row too; mapRef stays empty here.
    Address a;
    a.control = text(row, u"Control");
    a.name = text(row, u"Name");
    a.addr1 = text(row, u"Addr1");
    a.addr2 = text(row, u"Addr2");
    a.city = text(row, u"City");
    a.state = text(row, u"State");
    a.zipCode = text(row, u"ZipCode");
    a.zipCode2 = text(row, u"ZipCode2");
    if (realEstate(kind)) {
        a.map = text(row, u"Map");
        a.coOwner = text(row, u"CoOwner");
    }
    return a;
}

Address beforeOf(const db::Recordset &master, BillKind kind)
{
    Address a = afterOf(master, kind);
    if (realEstate(kind))
        a.mapRef = text(master, u"MapRef");
    return a;
}

/// Whether either side of a conditional line has text.
bool eitherSide(const QString &before, const QString &after)
{
    return !before.trimmed().isEmpty() || !after.trimmed().isEmpty();
}

} // namespace

QString orderTitle(Order order)
{
    const char *title = "Name Order";
    switch (order) {
    case Order::MapRef:
        title = "Map Ref. Number Order";
        break;
    case Order::Control:
        title = "Control Nummber Order";
        break;
    case Order::Map:
        title = "Map Number Order";
        break;
    case Order::Name:
        break;
    case Order::BillNo:
        title = "Bill Nummber Order";
        break;
    }
    // The left padding lets every title end in one column: "Name Order" has 10 characters and gets
    // 11 blanks, "Map Ref. Number Order" fills all 21.
    return QString::fromLatin1(title).rightJustified(21, QLatin1Char(' '), true);
}

namespace {

/// The changes of a run, named by BillNo and AddrID, with the columns of its order.
data::RowCursor::Statement changeKeys(const db::Connection &c, const Request &request)
{
    const BillKind kind = request.kind;
    const data::KindInfo &k = data::info(kind);
    // Only the map-reference order joins the master rows, and so leaves out a change
    // whose master row is missing.
    const bool joined = realEstate(kind) && request.order == Order::MapRef;
    // Under the join the prefix makes the condition read ZRAddress.ADate, as a bare name found in
    // both tables would be ambiguous. Without the join it is empty.
    const QString column = joined ? k.address + QLatin1Char('.') : QString();
    const QString order = orderColumns(c, kind, request.order).join(QStringLiteral(", "));
    QString sql = joined ? QStringLiteral("SELECT ZRAddress.BillNo, ZRAddress.AddrID, %1 FROM ZRAddress INNER JOIN "
                                          "ZRMaster ON ZRMaster.Control = ZRAddress.Control")
                               .arg(order)
                         : QStringLiteral("SELECT BillNo, AddrID, %1 FROM %2").arg(order, k.address);
    sql += QStringLiteral(" WHERE %1ADate >= ? AND %1ADate <= ?").arg(column);
    db::Params params{request.range.startDate, request.range.endDate};
    if (request.reportableOnly) {
        sql += QStringLiteral(" AND %1Reportable = ?").arg(column);
        params.push_back(QStringLiteral("1"));
    }
    return {sql, params};
}

/// The order's columns, their values behind the change's BillNo and AddrID.
QList<data::RowCursor::OrderColumn> changeOrder(const db::Connection &c, const Request &request)
{
    QList<data::RowCursor::OrderColumn> out;
    // Positions 0 and 1 hold BillNo and AddrID, so Name order gives Name 2, AddrID 3 and BillNo 4.
    // changeKeys must select the columns in this same sequence.
    int place = 2;
    for (const QString &column : orderColumns(c, request.kind, request.order))
        out.append({column, place++});
    return out;
}

} // namespace

// Members are initialised in the order of their declaration, so m_moment is in place before m_rows
// selects. In the row statement the second argument puts %1 where %2 stood: the text handed on
// ends in IN (%1), still open for the bill numbers.
ChangeReader::ChangeReader(db::Connection &c, const Request &request)
    : m_c(c), m_moment(c), m_rows(c, changeKeys(c, request), changeOrder(c, request),
                                  {QStringLiteral("SELECT * FROM %1 WHERE BillNo IN (%2)")
                                       .arg(data::info(request.kind).address, QStringLiteral("%1")),
                                   {}},
                                  2)
{
    m_report.kind = request.kind;
    m_report.start = request.range.start.trimmed();
    m_report.end = request.range.end.trimmed();
    m_report.order = request.order;
}

ChangeReader::~ChangeReader() = default;

bool ChangeReader::nextSection(ChangeReport &head)
{
    if (m_started)
        return false;
    m_started = true;
    head = m_report;
    return true;
}

bool ChangeReader::nextRow(Change &ch)
{
    if (!m_rows.next())
        return false;
    const BillKind kind = m_report.kind;
    const data::KindInfo &k = data::info(kind);
    const db::Recordset &row = m_rows.row();
    // The caller passes one object again and again; without this reset a change with no master row
    // would keep the BEFORE side of an earlier one.
    ch = Change();
    ch.billNo = text(row, u"BillNo");
    ch.addrId = int(row.field(u"AddrID").toInt());
    ch.changeDate = row.field(u"ADate").toDate();
    ch.reason = text(row, u"Reason");
    ch.after = afterOf(row, kind);
    // Runs once for each change. Without a match before stays empty, the added bills are not
    // counted and addedBill stays false.
    const db::Recordset master =
        m_c.query(QStringLiteral("SELECT * FROM %1 WHERE Control = ?").arg(k.master), {ch.after.control});
    ch.masterFound = !master.eof();
    if (ch.masterFound) {
        ch.before = beforeOf(master, kind);
        ch.addedBill =
            m_c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Control = ?").arg(k.adds), {ch.before.control})
                .toInt() > 0;
    }
    return true;
}

QString cityLine(const QString &city, const QString &state, const QString &zipCode, const QString &zipCode2)
{
    // The 50 characters include padding, so the text is trimmed before the extension goes on,
    // which would otherwise fall behind the blanks and be cut. Town, PA, 12345 and 6789 give
    // "Town, PA.  12345-6789".
    core::FixedText<50> line(city.trimmed() + QStringLiteral(", ") + state + QStringLiteral(".  ") + zipCode);
    if (!zipCode2.trimmed().isEmpty())
        line = line.trimmed() + QLatin1Char('-') + zipCode2;
    return line;
}

report::PageHeader pageHeader(const data::DistrictContext &district, const ChangeReport &rows)
{
    report::PageHeader header = report::districtHeader(district);
    header.title = realEstate(rows.kind)
                       ? blanks(17) + QStringLiteral("Tax Collector Real Estate Address Change Report") + blanks(13) +
                             QStringLiteral("Page: ")
                       : blanks(16) + QStringLiteral("Tax Collector Per Capita Address Change Report") + blanks(14) +
                             QStringLiteral("Page: ");
    header.range = QStringLiteral(" Transactions From ") + rows.start + QStringLiteral(" To ") + rows.end + blanks(4) +
                   orderTitle(rows.order);
    header.ruleWidth = RuleWidth;
    // The second heading begins behind 4 + 25 + 27 = 56 characters, where changeBlock puts the
    // AFTER side: 4 of indent, 50 of BEFORE and 2 between.
    header.columnHeadings = {blanks(4) + QStringLiteral("B E F O R E   C H A N G E") + blanks(27) +
                             QStringLiteral("A F T E R    C H A N G E")};
    return header;
}

QStringList changeBlock(BillKind kind, const Change &change, QString &lastControl)
{
    const bool re = realEstate(kind);
    core::FixedText<30> beforeControl, beforeMap;
    core::FixedText<50> beforeMapRef, beforeName, beforeCoOwner, beforeAddr1, beforeAddr2, beforeCity;
    const Address &m = change.before;
    // Only the Control printed just before counts: in Name order a bill may come up again after
    // another one, and its BEFORE side is then shown again.
    if (core::fixedWidth(change.after.control, 6) != lastControl) {
        beforeControl = QStringLiteral("Control #: ") + m.control;
        beforeMap = QStringLiteral("Map #: ") + m.map;
        beforeMapRef = QStringLiteral("Map Ref #: ") + m.mapRef;
        beforeName = m.name;
        beforeCoOwner = m.coOwner;
        beforeAddr1 = m.addr1;
        beforeAddr2 = m.addr2;
        beforeCity = cityLine(m.city, m.state, m.zipCode, m.zipCode2);
        lastControl = core::fixedWidth(change.after.control, 6);
    }
    // The first change of an added bill: the bill had no address of its own before it.
    if (change.addrId == 1 && change.addedBill) {
        // lastControl is already set, so a further change of this bill coming next has an empty
        // BEFORE side too.
        beforeName = QString();
        beforeCoOwner = QString();
        beforeAddr1 = QString();
        beforeAddr2 = QString();
        beforeCity = QString();
    }
    const Address &a = change.after;
    const QString indent = blanks(4);
    const auto paired = [&](const QString &before, const QString &after) {
        return indent + before + blanks(2) + after;
    };

    QStringList lines;
    // 30 characters and 22 blanks take the room of 50 and 2, so the change number stands in the
    // AFTER column; the reason below gets there with 13 + 10 + 29 = 52.
    lines << indent + beforeControl.text() + blanks(22) + QStringLiteral("Change #: ") + QString::number(change.addrId);
    if (re) {
        lines << indent + beforeMap.text();
        lines << indent + beforeMapRef.text();
    }
    lines << paired(beforeName, a.name);
    // Lines empty on both sides are dropped, so a block has 9 to 12 lines for real estate and 7 to
    // 9 for per capita, the closing three included.
    if (re && eitherSide(beforeCoOwner, a.coOwner))
        lines << paired(beforeCoOwner, a.coOwner);
    if (eitherSide(beforeAddr1, a.addr1))
        lines << paired(beforeAddr1, a.addr1);
    if (eitherSide(beforeAddr2, a.addr2))
        lines << paired(beforeAddr2, a.addr2);
    lines << paired(beforeCity, cityLine(a.city, a.state, a.zipCode, a.zipCode2));
    lines << indent + QStringLiteral("Change Date: ") + core::fixedWidth(core::shortDate(change.changeDate), 10) +
                 blanks(29) + QStringLiteral("Reason: ") + change.reason;
    lines << QString() << QString(RuleWidth, QLatin1Char('-')) << QString();
    return lines;
}

void drawChangeReport(report::PageFrame &frame, const data::DistrictContext &district, const ChangeReport &rows,
                      const std::function<void(const Change &)> &progress)
{
    ChangeReport head = rows;
    head.changes.clear();
    report::GatheredReader<ChangeReport, Change> changes({{head, rows.changes}});
    drawChangeReport(frame, district, changes, progress);
}

void drawChangeReport(report::PageFrame &frame, const data::DistrictContext &district,
                      report::RowReader<ChangeReport, Change> &changes,
                      const std::function<void(const Change &)> &progress)
{
    ChangeReport rows;
    // A reader already read through has no section left, and then not even a page head is drawn.
    if (!changes.nextSection(rows))
        return;
    frame.pageHeader(pageHeader(district, rows));
    DrawingSurface &surface = frame.surface();
    // Six blanks match the width changeBlock compares, so the first change that has a Control
    // counts as new.
    QString lastControl = blanks(6);
    Change change;
    while (changes.nextRow(change)) {
        const QStringList lines = changeBlock(rows.kind, change, lastControl);
        // The test is made between blocks only, so a block never splits. A block begun
        // just above the limit could run past the paper's edge: it goes to the next page
        // unless its lines down to the rule fit above the foot.
        const double height = double(lines.size() - 1) * surface.TextHeight();
        if (frame.pageFull() || surface.CurrentY() + height > surface.ScaleHeight())
            frame.beginPage();
        if (progress)
            progress(change);
        for (const QString &line : lines)
            frame.line(line);
    }
}

report::Pages changePages(db::Connection &c, const data::DistrictContext &district, const Request &request,
                          const std::function<void(const Change &)> &progress)
{
    // Shared, because the drawing function outlives this call and can be copied with the pages.
    // The reader keeps its read transaction until the last copy is gone, and the connection it
    // refers to must live longer still.
    auto rows = std::make_shared<ChangeReader>(c, request);
    if (!rows->hasChanges())
        return report::Pages::refuse(QStringLiteral("There are no address changes made in this date range."));
    return {{}, [rows, district, progress](report::PageFrame &frame) {
                drawChangeReport(frame, district, *rows, progress);
                return report::DrawEnd::Ok;
            }};
}

} // namespace addressreport
