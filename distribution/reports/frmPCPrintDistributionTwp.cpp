#include "frmPCPrintDistributionTwp.h"

#include "percapitapages.h"

frmPCPrintDistributionTwp::frmPCPrintDistributionTwp()
    : DistributionReportForm(data::BillKind::PerCapita, data::TaxingBody::Municipality,
                             QStringLiteral("Print Twp/Boro/City Distribution Report"))
{
}

// Paper and preview show the same lines.
distreports::PageSet frmPCPrintDistributionTwp::pages(const distreports::HeadingText &heading, bool) const
{
    return distreports::perCapitaTownshipPages(heading, distreports::perCapitaMunicipalityWord(district()));
}
