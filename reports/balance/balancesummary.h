#pragma once

// A balance summary of either kind as the window runs it: the pages gathered first, as
// of one moment, then drawn from what was gathered.
//
//     const QList<balance::SummaryPageRows> pages = balance::balanceSummaryRows(c, district, kind);
//     balance::drawSummaryPages(run, pages);

#include "billkind.h"
#include "database.h"
#include "districtcontext.h"
#include "summarypage.h"

#include <QList>

namespace balance {

/// The pages of the kind's summary: real estate one per levy line, per capita one per body.
QList<SummaryPageRows> balanceSummaryRows(db::Connection &c, const data::DistrictContext &district,
                                          data::BillKind kind);

} // namespace balance
