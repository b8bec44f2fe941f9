#pragma once

// The tax-bill runs of both kinds: what the forms load when they open, the bills a run
// selects and their order, and the pages each printed bill gets. The run only reads
// the database; it draws on the printer the window chose.

#include "billstate.h"
#include "districtcontext.h"

#include <QString>

#include <functional>
#include <optional>

class DrawingSurface;
namespace db {
class Connection;
}

namespace taxbills {

/// What the forms load when they open: the district and municipality rows, the
/// municipality name in 30 characters, the county values (null as 0) and, for real
/// estate, the county-debt name and the special-tax slots in TaxKey order.
void loadFormValues(const data::DistrictContext &district, BillRunState &state);

/// The form's settings for one run.
struct RunOptions
{
    bool byBillNo = true;  ///< "Bill #", else "ZipCode" order
    bool ascending = true; ///< "Ascending Order"
    TimeFrame frame = TimeFrame::Early;
    QString startBill;         ///< the bill box as typed
    long long mailers = 0;     ///< the number of mailers, whole (parseMailers)
    bool printAddr = false;    ///< the mailing-address page
    bool printCoupons = false; ///< real estate: the coupon page of late bills
    bool secondNotice = false; ///< per capita: second notices of unpaid bills
    bool lateBilling = false;  ///< the late billing routine drives the run
    /// The bill the run has come to: control, map (real estate) and name.
    std::function<void(const QString &control, const QString &map, const QString &name)> progress;
    /// Called as a run that printed every bill it had to ends its document (never at an
    /// integrity stop).
    std::function<void()> finishing;
};

/// What became of a run. A refusal comes before anything is drawn; an integrity stop
/// after the bills already drawn, whose document is ended.
struct RunOutcome
{
    enum class End { Refused, Finished, IntegrityStop };
    enum class Focus { None, Mailers, BillNo };
    End end = End::Finished;
    QString message, title;
    bool critical = false; ///< the message's icon: critical error, else warning
    Focus focus = Focus::None;
    bool emptyBillNo = false; ///< the start bill was not found: its box is emptied
    int printed = 0;          ///< bills printed
};

/// The number-of-mailers box: rows "Must Be Specified" and "Must Be Numeric" as a
/// refusal, else the number rounded to a whole one, halves to even (2.5 gives 2).
struct MailersCheck
{
    RunOutcome refusal; ///< End::Refused with its message, or an empty message
    long long mailers = 0;
    bool refused() const { return !refusal.message.isEmpty(); }
};
MailersCheck parseMailers(const QString &text);

/// The run after the mailers check and the printer choice: sets the page up (letter,
/// portrait, no italic, strikethrough or underline), selects the bills from the start
/// bill in the chosen order, prints each bill's pages and ends the document. Keeps
/// state.mailerSequence going from the value it had.
RunOutcome runTaxBills(db::Connection &c, DrawingSurface &printer, BillRunState &state, const RunOptions &options);

/// The real-estate sheet of the bill state is on: the upper copy at 50, the tear line
/// below its CopyBottom and the lower copy from 550 above the line after it. When the
/// lower copy would run past the printer's page height, it starts a new page at 50
/// instead, labelled as the collector's copy, and the sheet has no tear line.
void PrintRealEstateSheet(DrawingSurface &printer, BillRunState &state);

/// The rows of the bill the master row is on: its latest snapshot when AdjFlag is "A",
/// else the master row; its latest address row when CAddrFlag is "A", else the master
/// row. A missing snapshot or address row is an integrity stop with its message.
/// Sets state.billRow and state.addressRow; false on a stop.
bool PickBillRow(db::Connection &c, BillRunState &state, QString &message);
bool PickAddressRow(db::Connection &c, BillRunState &state, QString &message);

/// The late-billing batch filter of a real-estate bill: an added bill; or an address
/// change after June 15, 2006 whose late-bill address row has the same name and some
/// other address field.
bool passesLateBillingRE(db::Connection &c, const BillRunState &state);

} // namespace taxbills
