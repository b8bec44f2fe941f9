#pragma once

// The printed payment record of one bill ("Payment Record Receipt") on the letter
// printer: how each taxing body's share was settled, with the receipt that paid it,
// the school instalments of a real-estate bill, and the total paid.
//
// The print run on the letter printer is the windows' side (paymentinfoprinting.h).

#include "database.h"

class DrawingSurface;

namespace paymentinfo {

/// Draws the record's page or pages on surface and ends the document; reads the bill's
/// receipts, address rows and tbl_County on MainConnection. Returns false, with nothing
/// drawn, for a bill flagged with an address change that has no address row.
bool drawREPaymentInfo(DrawingSurface &surface, const db::Recordset &billRow, const db::Recordset &twpboro);
bool drawPCPaymentInfo(DrawingSurface &surface, const db::Recordset &billRow, const db::Recordset &twpboro);

} // namespace paymentinfo
