#include "frmREPrintDistributionTwp.h"

frmREPrintDistributionTwp::frmREPrintDistributionTwp()
    : DistributionReportForm(data::BillKind::RealEstate, data::TaxingBody::Municipality,
                             QStringLiteral("Print Twp/Boro/City Distribution Report"))
{
}

distreports::PageSet frmREPrintDistributionTwp::pages(const distreports::HeadingText &heading, bool preview) const
{
    return distreports::townshipPages(heading, distreports::TownshipWords::of(district()), preview);
}
