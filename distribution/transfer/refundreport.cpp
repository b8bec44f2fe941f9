/*
 * Reads the refunds of one distribution from the database and draws them as a paged report with a
 * count and a total. The rows are gathered in full before a page is drawn, so an empty
 * distribution ends in a refusal instead of an empty report, and the drawing never goes back to
 * the database. One drawing function does the layout from a reader; its overload only wraps a
 * gathered list as such a reader. Within the layout a single lambda starts pages, so a page begun
 * in any other way would lack its heading lines.
 */
#include "refundreport.h"

#include "connection.h"
#include "conventions.h"
#include "dates.h"
#include "publicfunctions.h"

#include <QLocale>

#include <cmath>

namespace transfer {

using data::BillKind;

namespace {

constexpr int RuleWidth = 100;

QString title(BillKind kind)
{
    return kind == BillKind::RealEstate
               ? QStringLiteral("            Tax Collector Real Estate Distributed Refunds                 Page: ")
               : QStringLiteral("            Tax Collector Per Capita Distributed Refunds                Page: ");
}

/// The printed page's label; the real-estate preview's had one blank more, and the
/// printed page is the one that holds.
QString controlLabel(BillKind kind)
{
    return kind == BillKind::RealEstate ? QStringLiteral("    Control #: ") : QStringLiteral("     Control #: ");
}

// Gives text of exactly width characters: shorter text is padded with blanks and longer text is
// cut, which the last argument of leftJustified asks for. Without the cut a long name would push
// the columns to its right out of line.
QString field(const QString &text, int width)
{
    return text.leftJustified(width, u' ', true);
}

/// Whether lines more lines of the surface's font still end above the page's foot.
bool fits(report::PageFrame &frame, int lines)
{
    DrawingSurface &s = frame.surface();
    // Ending exactly on the foot still counts as fitting. With a text height of 240, six lines
    // need 1440 units below the current position.
    return s.CurrentY() + lines * s.TextHeight() <= frame.pageTop() + frame.pageHeight();
}

// These must match the line() calls in drawDistributedRefunds: a block is five lines of data and
// its closing rule, the totals are a blank line and two lines of text. A line added there without
// raising the number here could run off the page.
constexpr int BlockLines = 6;
constexpr int TotalsLines = 3;

} // namespace

QString printRefundsTitle()
{
    return QStringLiteral("Print Distributed Refunds");
}

QString noRefundsMessage()
{
    return QStringLiteral("There are no refunds to print.");
}

QString refundNumberText(const QString &typed)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(typed.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return typed;
    return FormatNumber(value, u"00");
}

DistributedRefunds distributedRefundRows(db::Connection &c, BillKind kind, const QString &taxYear, const QString &typed)
{
    DistributedRefunds out;
    out.number = refundNumberText(typed);
    // Tax year 2024 and a typed 5 give the key 202405. Typing 05 gives the same key, because the
    // number is formatted before it is joined.
    out.key = taxYear.trimmed() + out.number;
    // A table name cannot be a bound parameter, so it is put into the text from the kind's own
    // data; the key, which holds typed text, is bound.
    db::Recordset r = c.query(
        QStringLiteral("SELECT * FROM %1 WHERE DisbNum = ? ORDER BY RecNum, RecNumID").arg(data::info(kind).refund),
        {out.key});
    for (r.moveFirst(); !r.eof(); r.moveNext()) {
        DistributedRefund d;
        d.recnum = r.field(u"RecNum").toString();
        d.recnumId = r.field(u"RecNumID").toInt();
        d.control = r.field(u"Control").toString();
        // Map is read for real estate only; for per capita it stays empty.
        if (kind == BillKind::RealEstate)
            d.map = r.field(u"Map").toString();
        d.billNo = r.field(u"BillNo").toString();
        d.adjNo = r.field(u"AdjNo").toInt();
        d.name = r.field(u"Name").toString();
        d.addr1 = r.field(u"Addr1").toString();
        d.addr2 = r.field(u"Addr2").toString();
        d.city = r.field(u"City").toString();
        d.state = r.field(u"State").toString();
        d.zipCode = r.field(u"ZipCode").toString();
        d.zipCode2 = r.field(u"ZipCode2").toString();
        d.reason = r.field(u"Desc1").toString();
        d.refund = r.field(u"Refund").toMoney();
        d.date = r.field(u"RDate").toDate();
        out.refunds.append(d);
    }
    return out;
}

QString refundBillField(const QString &billNo, long long adjNo)
{
    QString bill = data::BillNumber(billNo);
    // An adjustment number of zero or less adds nothing. Six characters of bill number, the dash
    // and two digits fill the nine exactly.
    if (adjNo > 0)
        bill += u'-' + FormatNumber(adjNo, u"#0");
    return field(bill, 9);
}

void drawDistributedRefunds(report::PageFrame &frame, const data::DistrictContext &district, BillKind kind,
                            report::RowReader<QString, DistributedRefund> &refunds,
                            const std::function<void(const DistributedRefund &)> &progress)
{
    QString number;
    // The section has to be opened before its rows are read, and before the first header() call,
    // which prints the number filled in here.
    refunds.nextSection(number);
    const QString rule(RuleWidth, u'-');
    const QString municipality = field(district.municipalityName(), 30);
    // The page number is read after startPage, so it is that of the page just begun.
    const auto header = [&] {
        frame.startPage();
        frame.line(QStringLiteral("Date: ") + core::shortDate(core::today()) + title(kind) +
                   FormatRight(frame.pageNumber(), u"###0"));
        frame.line(district.district + u'-' + district.ward + u' ' + municipality +
                   QStringLiteral("      Distribution # ") + number);
        frame.line(rule);
        frame.line();
    };

    frame.clearHeader();
    header();
    long long count = 0;
    core::Money total;
    // A block, and the totals, never split: past the foot less the margin, or running
    // below the paper's edge, they start the next page.
    DistributedRefund r;
    while (refunds.nextRow(r)) {
        if (frame.pageFull() || !fits(frame, BlockLines))
            header();
        // progress may be left out by the caller, and calling an empty std::function throws.
        if (progress)
            progress(r);
        const QString place = r.city + u' ' + r.state + u' ' + r.zipCode + u' ' + r.zipCode2;
        frame.line(field(r.name, 50) + QStringLiteral("Bill #: ") + refundBillField(r.billNo, r.adjNo) +
                   controlLabel(kind) + r.control);
        frame.line(field(r.addr1, 50) + QStringLiteral("Receipt #: ") + r.recnum);
        frame.line(field(r.addr2, 50) + QStringLiteral("Refund: ") + FormatNumber(r.refund, u"$###,###,###.00"));
        frame.line(field(place, 50) + QStringLiteral("Reason: ") + r.reason);
        frame.line(QStringLiteral("Refund Date: ") + core::shortDate(r.date));
        frame.line(rule);
        ++count;
        total += r.refund;
    }
    // The totals may open a page of their own, which then carries the same heading as the others.
    if (!fits(frame, TotalsLines))
        header();
    frame.line();
    frame.line(QStringLiteral("Total Refunds Printed: ") + FormatRight(count, u"###,###,###,##0"));
    frame.line(QStringLiteral("  Total Refund Amount: ") + FormatRight(total, u"$###,###,###.00"));
}

void drawDistributedRefunds(report::PageFrame &frame, const data::DistrictContext &district, BillKind kind,
                            const DistributedRefunds &rows,
                            const std::function<void(const DistributedRefund &)> &progress)
{
    // The braces make a list of one section: the number as its head and the refunds as its rows.
    // The reader needs a name because the other overload takes it by non-const reference.
    report::GatheredReader<QString, DistributedRefund> refunds({{rows.number, rows.refunds}});
    drawDistributedRefunds(frame, district, kind, refunds, progress);
}

report::Pages distributedRefundPages(db::Connection &c, const data::DistrictContext &district, BillKind kind,
                                     const QString &taxYear, const QString &typed,
                                     const std::function<void(const DistributedRefund &)> &progress)
{
    const DistributedRefunds rows = distributedRefundRows(c, kind, taxYear, typed);
    if (rows.refunds.isEmpty())
        return report::Pages::refuse(noRefundsMessage());
    // Everything is captured by value, since the pages may be drawn after this function has
    // returned and its locals and reference arguments are gone.
    return {{}, [district, kind, rows, progress](report::PageFrame &frame) {
                drawDistributedRefunds(frame, district, kind, rows, progress);
                return report::DrawEnd::Ok;
            }};
}

} // namespace transfer
