/*
 * Sets up the shared distribution report window for per-capita bills and the municipality.
 */
#include "frmPCPrintDistributionTwp.h"

frmPCPrintDistributionTwp::frmPCPrintDistributionTwp()
    : DistributionReportForm(data::BillKind::PerCapita, data::TaxingBody::Municipality,
                             QStringLiteral("Print Twp/Boro/City Distribution Report"))
{
}
