#pragma once

// The per-capita balance summary: three landscape pages, county, municipality and
// school, each reconciling the whole tax year's per-capita duplicate, receipts and
// distributions of its body on the body's per-capita line, drawn with the real-estate
// summary's page model. Beside them the occupation pages of the same bodies, which no
// command reaches. No widgets, no public variables: the window hands in the connection
// and a district context read for the run, and draws the pages gathered
// (balancesummary.h).

#include "districtcontext.h"
#include "fixedtext.h"
#include "pageframe.h"
#include "summaryfigures.h"
#include "summarypage.h"

#include <QList>

namespace balance {

/// Every figure the pages print, named as the report names them. The sums of every
/// set and the passes' entries run over the six per-capita levy lines (each body's
/// per-capita and occupation columns, in that order): the per-capita pages read their
/// body's per-capita line, the occupation pages its occupation line.
struct PerCapitaSummaryFigures
{
    // The duplicate-wide stage.
    FigureSet taxableDuplicateTotals, nonTaxableDuplicateTotals, addedBillTotals;
    qint64 adjustmentCount = 0;
    QList<Money> adjustmentNet;
    QList<qint64> exonerationCount;
    QList<Money> exonerationAmount;
    // The body stage, for the body last gathered.
    FigureSet receiptsFaceTotals, receiptsDiscountTotals, receiptsPenaltyTotals, voidsFaceTotals, voidsDiscountTotals,
        voidsPenaltyTotals;
    qint64 zeroValueReceiptCount = 0, zeroValueVoidCount = 0;
    FigureSet distributedFaceTotals, distributedDiscountTotals, distributedPenaltyTotals, voidDistributedFaceTotals,
        voidDistributedDiscountTotals, voidDistributedPenaltyTotals;
};

/// The three duplicate sets, then the adjustment and the exoneration pass.
void gatherDuplicateFigures(db::Connection &c, PerCapitaSummaryFigures &f);
/// The fourteen sets of one body, replacing the last body's.
void gatherBodyFigures(db::Connection &c, PerCapitaSummaryFigures &f, data::TaxingBody body);

/// A body's per-capita page figures, from the body last gathered.
LevyPageFigures perCapitaPage(const PerCapitaSummaryFigures &f, data::TaxingBody body);
/// A body's occupation page figures, from the body last gathered.
LevyPageFigures occupationPage(const PerCapitaSummaryFigures &f, data::TaxingBody body);

/// A body's page title: "COUNTY", the municipality's kind ("TOWNSHIP", "BOROUGH" or
/// "CITY", also for any other flag) or "SCHOOL", padded to ten.
QString pageTitle(const data::DistrictContext &district, data::TaxingBody body);

/// A body's per-capita page: the county's on the page the document stands on, the
/// others on a page of their own.
void drawPerCapitaPage(report::PageFrame &frame, const data::DistrictContext &district,
                       const PerCapitaSummaryFigures &f, data::TaxingBody body);
/// A body's occupation page, always on a page of its own: drawn first, it leaves the
/// document's first page empty and is page 2.
void drawOccupationPage(report::PageFrame &frame, const data::DistrictContext &district,
                        const PerCapitaSummaryFigures &f, data::TaxingBody body);

/// The report's pages as of one moment: the duplicate-wide figures, then each body's
/// figures just before its per-capita page.
QList<SummaryPageRows> perCapitaSummaryRows(db::Connection &c, const data::DistrictContext &district);
/// Those pages on a frame whose document has begun.
void drawPerCapitaSummary(report::PageFrame &frame, db::Connection &c, const data::DistrictContext &district);

} // namespace balance
