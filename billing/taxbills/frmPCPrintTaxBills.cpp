/*
 * Builds the shared tax-bill window for per-capita bills.
 */
#include "frmPCPrintTaxBills.h"

frmPCPrintTaxBills::frmPCPrintTaxBills() : TaxBillForm(data::BillKind::PerCapita) {}
