#pragma once

// The pages of each body's distribution report by kind and taxing body, for the report
// windows and the report dump alike.

#include "percapitapages.h"
#include "realestatepages.h"

namespace distreports {

/// The body's pages of the kind for a run's heading texts, on paper or on the preview:
/// the municipality's words from the district, the real-estate school debt line from
/// debt.
PageSet bodyPages(data::BillKind kind, data::TaxingBody body, const data::DistrictContext &district,
                  const SchoolDebt &debt, const HeadingText &heading, bool preview);

} // namespace distreports
