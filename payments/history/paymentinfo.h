#pragma once

// Payment history text: what has been paid on one bill,
// body by body, built from the bill's pay flags and its receipts. Nothing is written.

#include "billkind.h"
#include "dbfwd.h"
#include "districtcontext.h"

#include <QString>

/// The real-estate payment history of the bill on billRow's current row (ZRMaster or a
/// query row carrying BillNo, Control, CPayFlag, TPayFlag, SPayFlag), read on c; the
/// municipality is named by the district's kind (historyMunicipalityWords). The
/// recordset is not moved. Voided receipts are left out. Returns the empty text when
/// no body of the bill is flagged.
QString BuildREPaymentInfo(db::Connection &c, const data::DistrictContext &district, const db::Recordset &billRow);

/// The per-capita twin, from PCReceipt rows, in the same words.
QString BuildPCPaymentInfo(db::Connection &c, const data::DistrictContext &district, const db::Recordset &billRow);

namespace payments {

/// The one implementation of both texts: kind picks the receipt and void tables and
/// the levy lines; the real-estate school may be told by instalments.
QString BuildPaymentInfo(db::Connection &c, const data::DistrictContext &district, data::BillKind kind,
                         const db::Recordset &billRow);

/// "TOWNSHIP", "BOROUGH", "CITY"; an unknown kind gives an empty word.
const data::MunicipalityWords &historyMunicipalityWords();

/// The line break of the history texts: line feed (10), then carriage return (13).
QString paymentInfoLineBreak();

} // namespace payments
