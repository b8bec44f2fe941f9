/*
 * Sets up the shared address report for per-capita bills.
 */
#include "frmPCPrintAddressReport.h"

frmPCPrintAddressReport::frmPCPrintAddressReport() : AddressReportForm(data::BillKind::PerCapita) {}
