/*
 * Picks the summary of the bill's kind and wraps its gathering and drawing into one run.
 */
#include "balancesummary.h"

#include "percapitasummary.h"
#include "realestatesummary.h"

namespace balance {

QList<SummaryPageRows> balanceSummaryRows(db::Connection &c, const data::DistrictContext &district, data::BillKind kind)
{
    return kind == data::BillKind::RealEstate ? realEstateSummaryRows(c, district) : perCapitaSummaryRows(c, district);
}

report::Pages balancePages(db::Connection &c, const data::DistrictContext &district, data::BillKind kind)
{
    // c and district are captured by reference and must outlive the returned pages; the figures
    // are read only when this runs.
    return {{}, [&c, district, kind](report::PageFrame &frame) {
                drawSummaryPages(frame, balanceSummaryRows(c, district, kind));
                return report::DrawEnd::Ok;
            }};
}

} // namespace balance
