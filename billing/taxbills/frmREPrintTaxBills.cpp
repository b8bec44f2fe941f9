/*
 * Builds the shared tax-bill window for real-estate bills.
 */
#include "frmREPrintTaxBills.h"

frmREPrintTaxBills::frmREPrintTaxBills() : TaxBillForm(data::BillKind::RealEstate) {}
