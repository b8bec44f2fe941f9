/*
 * Sets up the shared distribution report window for per-capita bills and the county.
 */
#include "frmPCPrintDistributionCounty.h"

frmPCPrintDistributionCounty::frmPCPrintDistributionCounty()
    : DistributionReportForm(data::BillKind::PerCapita, data::TaxingBody::County,
                             QStringLiteral("Print County Distribution Report"))
{
}
