/*
 * Gathers the per-capita duplicate's figures and draws them as one page per taxing body.
 * PerCapitaSummaryFigures is the shared state: gatherDuplicateFigures fills the part common to all
 * bodies once, and gatherBodyFigures then overwrites the rest for one body at a time. A body's
 * page therefore has to be made before the next body is gathered. Per-capita and occupation pages
 * read the same figures and differ in the levy line they pick and in their wording.
 */
#include "percapitasummary.h"

#include "readtransaction.h"

namespace balance {

using data::BillKind;
using data::TaxingBody;

namespace {

/// A body's per-capita and occupation columns.
struct BodyColumns
{
    // These views point at string literals, which live as long as the program; a view of a
    // temporary QString would dangle.
    QStringView perCapita, occupation;
};

BodyColumns columnsOf(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County:
        return {u"CPerCapita", u"COccupation"};
    case TaxingBody::Municipality:
        return {u"TPerCapita", u"TOccupation"};
    case TaxingBody::School:
        break;
    }
    return {u"SPerCapita", u"SOccupation"};
}

// The figures are matched by position alone, and many share a type, so two sets swapped here would
// still compile and print under the wrong heading. The column only chooses the levy line within
// each set.
LevyPageFigures pageOf(const PerCapitaSummaryFigures &f, QStringView column)
{
    return levyPageFigures(
        {f.taxableDuplicateTotals,
         f.nonTaxableDuplicateTotals,
         f.addedBillTotals,
         f.adjustmentCount,
         f.adjustmentNet,
         f.exonerationCount,
         f.exonerationAmount,
         {&f.receiptsFaceTotals, &f.receiptsDiscountTotals, &f.receiptsPenaltyTotals, &f.voidsFaceTotals,
          &f.voidsDiscountTotals, &f.voidsPenaltyTotals},
         f.zeroValueReceiptCount,
         f.zeroValueVoidCount,
         {&f.distributedFaceTotals, &f.distributedDiscountTotals, &f.distributedPenaltyTotals,
          &f.voidDistributedFaceTotals, &f.voidDistributedDiscountTotals, &f.voidDistributedPenaltyTotals}},
        levyIndex(BillKind::PerCapita, column));
}

void drawPage(report::PageFrame &frame, const data::DistrictContext &district, const PageWords &words, TaxingBody body,
              const LevyPageFigures &figures)
{
    drawLines(frame,
              levyPageLines(words, summaryHeader(district, pageTitle(district, body)), frame.pageNumber(), figures));
}

} // namespace

void gatherDuplicateFigures(db::Connection &c, PerCapitaSummaryFigures &f)
{
    const DuplicateSets d = duplicateSets(c, BillKind::PerCapita);
    f.taxableDuplicateTotals = d.taxable;
    f.nonTaxableDuplicateTotals = d.nonTaxable;
    f.addedBillTotals = d.added;
    const SnapshotPasses p = snapshotPasses(c, BillKind::PerCapita);
    f.adjustmentCount = p.adjustmentCount;
    f.adjustmentNet = p.adjustmentTotals;
    // Exonerations are counted for each levy line, while adjustments have a single count for all
    // lines.
    f.exonerationCount = p.exonerationCounts;
    f.exonerationAmount = p.exonerationTotals;
}

void gatherBodyFigures(db::Connection &c, PerCapitaSummaryFigures &f, TaxingBody body)
{
    const BodySets b = bodySets(c, BillKind::PerCapita, body);
    // The targets go by position: face, discount and penalty for receipts, voids, distributions
    // and voided distributions in turn.
    storeBodySets(b, {&f.receiptsFaceTotals, &f.receiptsDiscountTotals, &f.receiptsPenaltyTotals, &f.voidsFaceTotals,
                      &f.voidsDiscountTotals, &f.voidsPenaltyTotals, &f.distributedFaceTotals,
                      &f.distributedDiscountTotals, &f.distributedPenaltyTotals, &f.voidDistributedFaceTotals,
                      &f.voidDistributedDiscountTotals, &f.voidDistributedPenaltyTotals});
    f.zeroValueReceiptCount = b.zeroValueReceipts;
    f.zeroValueVoidCount = b.zeroValueVoids;
}

LevyPageFigures perCapitaPage(const PerCapitaSummaryFigures &f, TaxingBody body)
{
    return pageOf(f, columnsOf(body).perCapita);
}

LevyPageFigures occupationPage(const PerCapitaSummaryFigures &f, TaxingBody body)
{
    return pageOf(f, columnsOf(body).occupation);
}

QString pageTitle(const data::DistrictContext &district, TaxingBody body)
{
    // COUNTY and SCHOOL are returned as they are; only the municipality's word is brought to a set
    // width.
    switch (body) {
    case TaxingBody::County:
        return QStringLiteral("COUNTY");
    case TaxingBody::Municipality:
        break;
    case TaxingBody::School:
        return QStringLiteral("SCHOOL");
    }
    // The kind's word held in eight characters, as the page title copies it.
    return core::fixedWidth(district.municipalityWord({QStringLiteral("TOWNSHIP"), QStringLiteral("BOROUGH"),
                                                       QStringLiteral("CITY"), QStringLiteral("CITY")}),
                            8);
}

void drawPerCapitaPage(report::PageFrame &frame, const data::DistrictContext &district,
                       const PerCapitaSummaryFigures &f, TaxingBody body)
{
    // The county page uses the page already open, so it has to be drawn first; the others begin
    // their own.
    if (body == TaxingBody::County)
        beginSummaryPage(frame);
    else
        beginOwnSummaryPage(frame);
    drawPage(frame, district, words::PerCapita, body, perCapitaPage(f, body));
}

void drawOccupationPage(report::PageFrame &frame, const data::DistrictContext &district,
                        const PerCapitaSummaryFigures &f, TaxingBody body)
{
    beginOwnSummaryPage(frame);
    drawPage(frame, district, words::Occupation, body, occupationPage(f, body));
}

void drawPerCapitaSummary(report::PageFrame &frame, db::Connection &c, const data::DistrictContext &district)
{
    // Every page's figures as of one moment, whatever another workstation commits meanwhile.
    const db::ReadTransaction moment(c);
    // One object serves all three pages, so the duplicate-wide queries run once.
    PerCapitaSummaryFigures f;
    gatherDuplicateFigures(c, f);
    for (TaxingBody body : {TaxingBody::County, TaxingBody::Municipality, TaxingBody::School}) {
        gatherBodyFigures(c, f, body);
        // Drawn at once, because the next turn replaces this body's receipts, voids and
        // distributions.
        drawPerCapitaPage(frame, district, f, body);
    }
}

} // namespace balance
