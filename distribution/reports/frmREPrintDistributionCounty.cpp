#include "frmREPrintDistributionCounty.h"

frmREPrintDistributionCounty::frmREPrintDistributionCounty()
    : DistributionReportForm(data::BillKind::RealEstate, data::TaxingBody::County,
                             QStringLiteral("Print County Distribution Report"))
{
}

distreports::PageSet frmREPrintDistributionCounty::pages(const distreports::HeadingText &heading, bool) const
{
    return distreports::countyPages(heading);
}
