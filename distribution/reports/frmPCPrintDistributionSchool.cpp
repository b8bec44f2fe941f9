#include "frmPCPrintDistributionSchool.h"

#include "percapitapages.h"

frmPCPrintDistributionSchool::frmPCPrintDistributionSchool()
    : DistributionReportForm(data::BillKind::PerCapita, data::TaxingBody::School,
                             QStringLiteral("Print School Distribution Report"))
{
}

// Paper and preview show the same lines.
distreports::PageSet frmPCPrintDistributionSchool::pages(const distreports::HeadingText &heading, bool) const
{
    return distreports::perCapitaSchoolPages(heading);
}
