#include "balancesummary.h"

#include "percapitasummary.h"
#include "realestatesummary.h"

namespace balance {

QList<SummaryPageRows> balanceSummaryRows(db::Connection &c, const data::DistrictContext &district,
                                          data::BillKind kind)
{
    return kind == data::BillKind::RealEstate ? realEstateSummaryRows(c, district) : perCapitaSummaryRows(c, district);
}

} // namespace balance
