#pragma once

// The change-of-address reports of both kinds: the date range the collector types, the
// address rows of that range in the chosen order with the master row each one changed,
// and the pages drawn on a report::PageFrame, the same for the letter printer and the
// preview.
//
//     const report::DateRangeCheck check = report::checkDateRange(start, end); // rewrites the dates
//     if (check.refused()) { /* message, focus */ return; }
//     const report::Pages pages = addressreport::changePages(c, district, {kind, check, order, true});
//     if (pages.refused()) { /* message */ return; }
//     pages.draw(frame);
//
// Each change shows the master row as billed beside the row's new address: neither
// adjustments nor earlier changes are laid over the BEFORE side. No widgets here.

#include "billkind.h"
#include "daterange.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "pageframe.h"
#include "readtransaction.h"
#include "reportpages.h"
#include "rowcursor.h"
#include "rowreader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace addressreport {

using data::BillKind;

/// The orders of the report. Per capita offers Control, Name and BillNo only.
enum class Order { MapRef, Control, Map, Name, BillNo };

/// The order's title, right-justified in 21 characters ("Map Ref. Number Order",
/// "Control Nummber Order", "Map Number Order", "Name Order", "Bill Nummber Order").
QString orderTitle(Order order);

/// The range checks of a run, start box first.
using RangeCheck = report::DateRangeCheck;

/// A run's selection.
struct Request
{
    BillKind kind = BillKind::RealEstate;
    RangeCheck range; ///< passed report::checkDateRange
    Order order = Order::Name;
    bool reportableOnly = false;
};

/// The name and mailing address of one side of a change. Null columns read as empty.
struct Address
{
    QString control, map, mapRef, name, coOwner, addr1, addr2, city, state, zipCode, zipCode2;
};

/// One address row of the range, with what it changed.
struct Change
{
    QString billNo;
    int addrId = 0;
    QDate changeDate;
    QString reason;
    Address after;  ///< the address row (no map reference)
    Address before; ///< the master row of its Control as billed
    bool masterFound = false;
    bool addedBill = false; ///< the master's Control has an added-bill row
};

/// Everything one run prints.
struct ChangeReport
{
    BillKind kind = BillKind::RealEstate;
    QString start, end; ///< the range as the page heads print it, "mm/dd/yyyy"
    Order order = Order::Name;
    QList<Change> changes;
};

/// The address rows whose change date lies in the range, both days included, and,
/// when asked, only those marked reportable, in the order's sequence (each order then
/// by change number), read from the database as the pages take them, so that a run
/// holds a block of rows at a time; as of one moment. The map-reference order sorts by
/// the master row's MapRef and leaves out a change whose master row is missing; the
/// others list it with an empty BEFORE side. One section, headed by the run's kind,
/// range and order (no changes).
class ChangeReader : public report::RowReader<ChangeReport, Change>
{
public:
    ChangeReader(db::Connection &c, const Request &request);
    ~ChangeReader() override;

    /// Whether any change is selected (before the changes are read).
    bool hasChanges() const { return m_rows.hasKeys(); }
    bool nextSection(ChangeReport &head) override;
    /// The next change, with its master row's side.
    bool nextRow(Change &change) override;

private:
    db::Connection &m_c;
    const db::ReadTransaction m_moment; ///< before the changes are selected
    data::RowCursor m_rows;
    ChangeReport m_report;
    bool m_started = false;
};

/// A city line: the trimmed city, ", ", the state, ".  " and the ZIP code in 50
/// characters; with an extension, that text trimmed, "-" and the extension, in 50 again.
QString cityLine(const QString &city, const QString &state, const QString &zipCode, const QString &zipCode2);

/// The page head of a run: the kind's title, the municipality, the range and the order.
report::PageHeader pageHeader(const data::DistrictContext &district, const ChangeReport &rows);

/// The printed lines of one change, its trailing rule and empty lines included. The
/// BEFORE side shows the master row when lastControl (the run's last Control shown,
/// six characters) differs from the change's, and is blank otherwise; the first change
/// of an added bill keeps only its control, map and map reference there. lastControl
/// is updated.
QStringList changeBlock(BillKind kind, const Change &change, QString &lastControl);

/// Draws the report on a frame whose document has begun: the first page head, then
/// each change's block, a new page with its head first whenever the position is past
/// the page's foot less 2000 twips, or the block down to its rule would not fit above
/// the foot. A block is never split. progress is called with each change before it is
/// drawn (the change is the drawing's own, gone once the call returns).
void drawChangeReport(report::PageFrame &frame, const data::DistrictContext &district,
                      report::RowReader<ChangeReport, Change> &changes,
                      const std::function<void(const Change &)> &progress = {});
/// The same from rows gathered before.
void drawChangeReport(report::PageFrame &frame, const data::DistrictContext &district, const ChangeReport &rows,
                      const std::function<void(const Change &)> &progress = {});

/// The report's run, for its windows and the report dump: the changes selected now by
/// a ChangeReader, as of one moment; "There are no address changes made in this date
/// range." without one, else the pages drawChangeReport draws from that reader (read
/// through by the first copy).
report::Pages changePages(db::Connection &c, const data::DistrictContext &district, const Request &request,
                          const std::function<void(const Change &)> &progress = {});

} // namespace addressreport
