#include "frmPCPrintDistributionCounty.h"

#include "percapitapages.h"

frmPCPrintDistributionCounty::frmPCPrintDistributionCounty()
    : DistributionReportForm(data::BillKind::PerCapita, data::TaxingBody::County,
                             QStringLiteral("Print County Distribution Report"))
{
}

// Paper and preview show the same lines.
distreports::PageSet frmPCPrintDistributionCounty::pages(const distreports::HeadingText &heading, bool) const
{
    return distreports::perCapitaCountyPages(heading);
}
