/*
 * Sets up the shared distribution report window for real-estate bills and the municipality.
 */
#include "frmREPrintDistributionTwp.h"

frmREPrintDistributionTwp::frmREPrintDistributionTwp()
    : DistributionReportForm(data::BillKind::RealEstate, data::TaxingBody::Municipality,
                             QStringLiteral("Print Twp/Boro/City Distribution Report"))
{
}
