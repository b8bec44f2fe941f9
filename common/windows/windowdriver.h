#pragma once

// How one window drives another without knowing it: the query and scan windows hand a
// bill or a receipt to the payment, adjustment, address-change, tax-bill,
// certification, void or reprint window by kind, and buttons open the query, scan and
// comments windows the same way, and the Act 169 report prints the distribution
// reports as its support documents. The program registers each window's entry point
// (app/formcatalog); a window the program does not have is simply not registered, and
// the buttons that would open it stay disabled.

#include "billkind.h"
#include "fixedtext.h"

#include <QDate>
#include <QString>

#include <functional>

namespace windows {

/// The windows that show one bill, looked up by its bill number.
enum class BillWindow { Payment, Adjustment, AddressChange, TaxBill, Certification };
/// The windows that show one receipt, looked up by its receipt number.
enum class ReceiptWindow { Void, Reprint };
/// The windows other windows' buttons open.
enum class ToolWindow { TaxpayerQuery, ReceiptQuery, Scan };

bool has(BillWindow window, data::BillKind kind);
bool has(ReceiptWindow window, data::BillKind kind);
bool has(ToolWindow window, data::BillKind kind);

/// Shows the window with billNo in its bill box and its lookup run, as if the
/// collector had typed the number and left the box. fromQuery: a query window hands
/// it over (the window's checks stay quiet while it takes the bill). False when there
/// is no such window.
bool showBill(BillWindow window, data::BillKind kind, const QString &billNo, bool fromQuery = false);
/// The same for a receipt number.
bool showReceipt(ReceiptWindow window, data::BillKind kind, const QString &recnum, bool fromQuery = false);
/// Opens the window. False when there is no such window.
bool open(ToolWindow window, data::BillKind kind);

/// The bill the payment window hands the comments window: its number, control and
/// name, the comments window taking it while it shows no bill.
struct CommentsBill
{
    core::FixedText<6> billNo;
    core::FixedText<6> control;
    QString name;
};
bool hasComments(data::BillKind kind);
/// Opens the kind's comments window with the bill. False when there is no such window.
bool openComments(data::BillKind kind, const CommentsBill &bill);

/// What became of a report window another window drove.
enum class DrivenReport {
    NoWindow,        ///< the program has no such window
    ClosedAtOpening, ///< it closed itself as it opened (nothing to print): left alone
    Ran,             ///< its print run printed the report to its end and the window closed
    Refused,         ///< its print run refused its input: the window stays open, nothing printed
    Stopped,         ///< the window closed without printing the whole report (no letter
                     ///< printer, an integrity stop that ended the job with its pages)
};
/// The batch a report prints in, handed to the window the batch drives.
enum class Batch {
    None,        ///< printed by the collector
    Act169,      ///< the Act 169 report's support documents: the whole report
    LateBilling, ///< the late billing run: the adjusted bills alone
};

/// Prints distribution number of a body's report as the Act 169 report prints its
/// support documents: in the batch, one copy, no copies question, no completion
/// message, the window closed at the end; a window that closes itself as it opens is
/// left alone.
DrivenReport printDistributionReport(data::BillKind kind, data::TaxingBody body, int number, Batch batch);

/// Prints a kind's adjustment report for the adjustment dates start to end as a batch
/// does: the window shown and repainted, the dates typed into its boxes as "mm/dd/yyyy",
/// its print run called in the batch, one copy, no completion message, the window
/// closed at the end.
DrivenReport printAdjustmentReport(data::BillKind kind, QDate start, QDate end, Batch batch);
/// Prints a kind's tax bills as the late billing routine does: the window shown and
/// repainted, "99999" mailers, the mailing-address page ticked, its run called in the
/// batch, with the window's own order and time frame; the bills of added bills and of bills with address changes, no
/// completion message, the window closed at the end. Ran when the bills printed to
/// their end (none to print included), Refused when the window stayed open on its
/// refusal, Stopped when it closed without (no letter printer, an integrity stop).
DrivenReport printLateBillingTaxBills(data::BillKind kind, Batch batch);

using KeyEntry = std::function<void(const QString &key, bool fromQuery)>;
using Opener = std::function<void()>;
/// The program's registrations; registering again replaces, an empty function removes.
void setBillWindow(BillWindow window, data::BillKind kind, KeyEntry show);
void setReceiptWindow(ReceiptWindow window, data::BillKind kind, KeyEntry show);
void setToolWindow(ToolWindow window, data::BillKind kind, Opener open);
using CommentsEntry = std::function<void(const CommentsBill &bill)>;
void setCommentsWindow(data::BillKind kind, CommentsEntry show);
/// The windows' parts of the three report entries above: the batch is handed on for
/// the window's run.
using NumberEntry = std::function<DrivenReport(int number, Batch batch)>;
void setDistributionReport(data::BillKind kind, data::TaxingBody body, NumberEntry print);
using DateRangeEntry = std::function<DrivenReport(QDate start, QDate end, Batch batch)>;
void setAdjustmentReport(data::BillKind kind, DateRangeEntry print);
using BatchEntry = std::function<DrivenReport(Batch batch)>;
void setLateBillingTaxBills(data::BillKind kind, BatchEntry print);
/// Forgets every registration.
void clearRegistrations();

} // namespace windows
