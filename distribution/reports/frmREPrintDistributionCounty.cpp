/*
 * Sets up the shared distribution report window for real-estate bills and the county.
 */
#include "frmREPrintDistributionCounty.h"

frmREPrintDistributionCounty::frmREPrintDistributionCounty()
    : DistributionReportForm(data::BillKind::RealEstate, data::TaxingBody::County,
                             QStringLiteral("Print County Distribution Report"))
{
}
