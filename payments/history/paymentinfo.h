#pragma once

// Payment history text: what has been paid on one bill,
// body by body, built from the bill's pay flags and its receipts. Nothing is written.

#include "billkind.h"
#include "database.h"

#include <QString>

/// The real-estate payment history of the bill on billRow's current row (ZRMaster or a
/// query row carrying BillNo, Control, CPayFlag, TPayFlag, SPayFlag); municipalityRow is
/// the tbl_Twpboro row of the collector's district and ward (only BTFlag is read; an
/// empty recordset gives an empty municipality word). Neither recordset is moved.
/// Receipts are read through MainConnection; voided receipts are left out.
/// Returns the empty text when no body of the bill is flagged.
QString BuildREPaymentInfo(const db::Recordset &billRow, const db::Recordset &municipalityRow);

/// The per-capita twin, from PCReceipt rows, in the same words.
QString BuildPCPaymentInfo(const db::Recordset &billRow, const db::Recordset &municipalityRow);

namespace payments {

/// The one implementation of both texts: kind picks the receipt and void tables and
/// the levy lines; the real-estate school may be told by instalments.
QString BuildPaymentInfo(data::BillKind kind, const db::Recordset &billRow, const db::Recordset &municipalityRow);

/// "TOWNSHIP", "BOROUGH", "CITY" for a BTFlag of "T", "B", "C" (exact); else empty.
QString municipalityWord(const QString &btFlag);

/// The line break of the history texts: line feed (10), then carriage return (13).
QString paymentInfoLineBreak();

} // namespace payments
