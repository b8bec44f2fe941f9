#pragma once

// The pages of the three per-capita distribution reports: county, township/borough/city
// and school. Each is a PageSet for the shared run (distreport.h), the same on paper and
// on the preview. The detail and totals lines show the per-capita face and its discount
// or penalty; the occupation tax has no column and shows only in the Total Due, the
// totals' Total Due and the summary's "Total ..." lines.

#include "distreport.h"

namespace distreports {

/// The county report: "County" in the titles, above the face column and in the
/// summary's total label; every heading carries the district and ward.
PageSet perCapitaCountyPages(const HeadingText &heading);

/// The municipality's word on the township/borough/city report: "Township", "Borough"
/// or "City" by BTFlag, empty for any other flag.
QString perCapitaMunicipalityWord(const data::DistrictContext &district);

/// The township/borough/city report: the word after the titles (left-justified in 8),
/// above the face column (right-justified in 8) and in the summary's total label; only
/// the receipts heading carries the district and ward.
PageSet perCapitaTownshipPages(const HeadingText &heading, const QString &municipalityWord);

/// The school report: the township report's layout with "School" fixed in its titles,
/// its column head and its total label; its receipts and grand-totals title lines are
/// 148 characters, "Page: " from column 139.
PageSet perCapitaSchoolPages(const HeadingText &heading);

} // namespace distreports
