/*
 * Chooses the page builder by bill kind, then by taxing body, handing each builder just the inputs
 * it takes.
 */
#include "bodypages.h"

namespace distreports {

using data::BillKind;
using data::TaxingBody;

PageSet bodyPages(BillKind kind, TaxingBody body, const data::DistrictContext &district, const SchoolDebt &debt,
                  const HeadingText &heading, bool preview)
{
    // The school debt and the preview flag have no effect on these pages.
    if (kind == BillKind::PerCapita) {
        switch (body) {
        case TaxingBody::County:
            return perCapitaCountyPages(heading);
        case TaxingBody::Municipality:
            return perCapitaTownshipPages(heading, perCapitaMunicipalityWord(district));
        case TaxingBody::School:
            break;
        }
        return perCapitaSchoolPages(heading);
    }
    switch (body) {
    case TaxingBody::County:
        return countyPages(heading);
    case TaxingBody::Municipality:
        return townshipPages(heading, TownshipWords::of(district), preview);
    // The return after the switch serves School and a body value outside the cases, so every path
    // returns.
    case TaxingBody::School:
        break;
    }
    return schoolPages(heading, debt, preview);
}

} // namespace distreports
