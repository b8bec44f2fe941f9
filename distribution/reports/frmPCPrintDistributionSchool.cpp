/*
 * Sets up the shared distribution report window for per-capita bills and the school.
 */
#include "frmPCPrintDistributionSchool.h"

frmPCPrintDistributionSchool::frmPCPrintDistributionSchool()
    : DistributionReportForm(data::BillKind::PerCapita, data::TaxingBody::School,
                             QStringLiteral("Print School Distribution Report"))
{
}
