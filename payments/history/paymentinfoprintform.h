#pragma once

// The payment record's print run on the letter printer, called from the "&Print
// Payment Info" buttons of the payment and taxpayer query windows with the district
// the window shows:
//
//     PrintREPaymentInfo(m_district, MasterRow);

#include "rows.h"
#include "districtcontext.h"

/// Prints the real-estate record of the bill on billRow's current row (ZRMaster or a
/// query row with BillNo, Control, CAddrFlag, Name, CoOwner, Addr1, Addr2, City, State,
/// ZipCode, ZipCode2, SitusDesc1 and the three pay flags; not moved), read on
/// MainConnection with the municipality and tax year of the caller's district. Without
/// a letter printer assigned it shows "There is currently no LETTER size printer
/// assigned." and prints nothing; a bill marked with an address change that has no
/// address row gets "Database Integrity Error" and nothing is printed. Ends with
/// "Printing Complete".
void PrintREPaymentInfo(const data::DistrictContext &district, const db::Recordset &billRow);

/// The per-capita twin, over PCReceipt and PCAddress rows.
void PrintPCPaymentInfo(const data::DistrictContext &district, const db::Recordset &billRow);
