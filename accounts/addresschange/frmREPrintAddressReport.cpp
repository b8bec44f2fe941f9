/*
 * Sets up the shared address report for real-estate bills.
 */
#include "frmREPrintAddressReport.h"

frmREPrintAddressReport::frmREPrintAddressReport() : AddressReportForm(data::BillKind::RealEstate) {}
