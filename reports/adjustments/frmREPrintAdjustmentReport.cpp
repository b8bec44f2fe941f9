/*
 * Builds the adjustment report window for real estate, with nothing added.
 */
#include "frmREPrintAdjustmentReport.h"

frmREPrintAdjustmentReport::frmREPrintAdjustmentReport() : AdjustmentReportForm(data::BillKind::RealEstate) {}
