#pragma once

// The receipt print run of the payment and reprint windows: the copies question, the
// receipt printer, and the boxes of the calling window the receipt prints.
//
// How a payment window prints the receipt it has just saved:
//
//     const std::optional<int> copies = receipts::AskNumberOfCopies();
//     if (copies && *copies > 0)
//         PrintREReceipt(m_district, objectName(), receiptBoxes(), written.receipt, *copies);
//
// The receipt is drawn from the district context the window holds: the county and
// district rows of Millfile, the municipality and the special taxes.
//
// The window hands over the texts of its boxes (ReceiptBoxes) and its own name; only
// the reprint windows, "frmREReprintReceipt" and "frmPCReprintReceipt", get
// "DUPLICATE RECEIPT".

#include "painter_surface.h"
#include "printreceipt.h"

#include <optional>

namespace receipts {

/// Makes the receipt printer the current printer, as every receipt print does first:
/// false, with the printer named, when there is none, or it is gone, stopped, takes no
/// jobs or has no letter paper. The windows ask it before the copies question. With a
/// receipt number (a payment's receipt, already saved), the refusal names that receipt
/// and says to print it from Reprint Receipt.
bool selectReceiptPrinter(const QString &recnum = QString());

/// What a window says of a receipt whose job did not print to its end: the queue's
/// reason ("The receipt for receipt N did not print on <queue>: <reason>.") and again,
/// what to do ("Print it again from Reprint Receipt."), unless the job still prints once
/// its printer goes on.
QString notPrintedMessage(const print::PrintError &error, const QString &recnum, const QString &again);

/// The copies question of the payment and reprint windows: asks "Enter the number of
/// receipts to print:" until it gets a number from 0 to 9, and returns it. An empty
/// answer confirmed as a cancel shows "Receipt NOT printed." and returns nullopt.
std::optional<int> AskNumberOfCopies();

} // namespace receipts

/// Prints copies copies of a real-estate receipt on the receipt printer, with the
/// county, district and municipality rows of the caller's district.
/// receipt: the ZRReceipt row.
/// Without a receipt printer assigned it shows "There is currently no receipt printer
/// assigned." and prints nothing.
/// Returns whether at least one copy was printed.
bool PrintREReceipt(const data::DistrictContext &district, const QString &callerName,
                    const receipts::ReceiptBoxes &boxes, const db::Row &receipt, int copies);

/// The per-capita twin, over a PCReceipt row.
bool PrintPCReceipt(const data::DistrictContext &district, const QString &callerName,
                    const receipts::ReceiptBoxes &boxes, const db::Row &receipt, int copies);
