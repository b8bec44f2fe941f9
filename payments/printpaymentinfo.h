#pragma once

// The printed payment record of one bill ("Payment Record Receipt") on the letter
// printer: how each taxing body's share was settled, with the receipt that paid it,
// the school instalments of a real-estate bill, and the total paid.
//
// Called from the "&Print Payment Info" buttons of the payment and taxpayer query
// windows:
//
//     PrintREPaymentInfo(m_master, m_twpboro);

#include "database.h"

class DrawingSurface;

/// Prints the real-estate record of the bill on billRow's current row (ZRMaster or a
/// query row with BillNo, Control, CAddrFlag, Name, CoOwner, Addr1, Addr2, City, State,
/// ZipCode, ZipCode2, SitusDesc1 and the three pay flags); twpboro is the collector's
/// tbl_Twpboro row. Neither is moved. Without a letter printer assigned it shows
/// "There is currently no LETTER size printer assigned." and prints nothing; a bill
/// marked with an address change that has no address row gets "Database Integrity
/// Error" and nothing is printed. Ends with "Printing Complete".
void PrintREPaymentInfo(const db::Recordset &billRow, const db::Recordset &twpboro);

/// The per-capita twin, over PCReceipt and PCAddress rows.
void PrintPCPaymentInfo(const db::Recordset &billRow, const db::Recordset &twpboro);

namespace paymentinfo {

/// Draws the record's page or pages on surface and ends the document; reads the bill's
/// receipts, address rows and tbl_County on MainConnection. Returns false, with nothing
/// drawn, for a bill flagged with an address change that has no address row.
bool drawREPaymentInfo(DrawingSurface &surface, const db::Recordset &billRow, const db::Recordset &twpboro);
bool drawPCPaymentInfo(DrawingSurface &surface, const db::Recordset &billRow, const db::Recordset &twpboro);

} // namespace paymentinfo
