#pragma once

// A balance summary of either kind as the window runs it: the pages gathered first, as
// of one moment, then drawn from what was gathered. Each page is a levy line's or a
// body's sums over the whole duplicate, a dozen pages at most: gathering them holds no
// bill rows.
//
//     balance::balancePages(c, district, kind).draw(run);

#include "billkind.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "reportpages.h"
#include "summarypage.h"

#include <QList>

namespace balance {

/// The pages of the kind's summary: real estate one per levy line, per capita one per body.
QList<SummaryPageRows> balanceSummaryRows(db::Connection &c, const data::DistrictContext &district,
                                          data::BillKind kind);

/// The summary's run, for its windows and the report dump: refused never; each copy
/// gathers the pages (balanceSummaryRows) and draws them.
report::Pages balancePages(db::Connection &c, const data::DistrictContext &district, data::BillKind kind);

} // namespace balance
