#pragma once

// The real-estate balance summary: one landscape page per levy line (four to nine),
// each reconciling the whole tax year's duplicate, receipts and distributions on that
// line; the school page folds the school instalments in. No widgets, no public
// variables: the window hands in the connection and a district context read for the
// run, and draws the pages gathered (balancesummary.h).

#include "districtcontext.h"
#include "fixedtext.h"
#include "pageframe.h"
#include "summaryfigures.h"
#include "summarypage.h"

#include <QList>

#include <array>

namespace balance {

/// The titles the pages take: the municipality's kind and the names of the county debt,
/// the school debt and the special taxes, each as stored (leading blanks kept); a page
/// whose name is blank once trimmed is left out.
struct PageTitles
{
    core::FixedText<8> municipalityKind; ///< "TOWNSHIP", "BOROUGH", or "CITY" (also for any other flag)
    core::FixedText<10> countyDebtTitle; ///< the county row's S1TaxName
    core::FixedText<10> schoolDebtTitle; ///< the district row's S1TaxName
    /// Entries 1 to 3 name the special taxes S1Face to S3Face, the Spectax rows in TaxKey
    /// order; entry 4 takes a fourth row and titles no page; entry 0 is not used.
    std::array<core::FixedText<10>, 5> specialTaxTitles;
};
PageTitles loadPageTitles(const data::DistrictContext &district);

/// One page of the sequence: its levy line (an index in the real-estate levy order), its
/// body and its title.
struct SequencePage
{
    qsizetype levy = 0;
    data::TaxingBody body = data::TaxingBody::County;
    QString title; ///< ten characters
};
/// The pages a run draws, in order: "COUNTY", "LIBRARY", the county debt, the
/// municipality, the three special taxes, "SCHOOL" and the school debt, the named ones
/// only.
QList<SequencePage> pageSequence(const PageTitles &titles);

/// Every figure a run's pages print, named as the report names them.
struct RealEstateSummaryFigures
{
    // loadDuplicateFigures
    FigureSet duplicateTaxable, duplicateNonTaxable, duplicateAdded;
    // runAdjustmentPass and runExonerationPass, in levy order
    qint64 adjustmentCount = 0;
    QList<Money> adjustmentTotals;
    QList<qint64> exonerationCounts;
    QList<Money> exonerationTotals;
    // loadBodyFigures, for the body last loaded
    FigureSet receiptsFace, receiptsDiscount, receiptsPenalty, voidsFace, voidsDiscount, voidsPenalty;
    qint64 zeroValueReceipts = 0, zeroValueVoids = 0;
    FigureSet distributedFace, distributedDiscount, distributedPenalty, voidDistributedFace, voidDistributedDiscount,
        voidDistributedPenalty;
    // loadInstalmentFigures: instalments 1 to 3 at face and in the penalty period (the
    // instalment's face as the school face, its penalty as the school penalty)
    std::array<LineFigures, 3> instReceiptsFace, instReceiptsPenalty, instVoidsFace, instVoidsPenalty,
        instDistributedFace, instDistributedPenalty, instVoidDistributedFace, instVoidDistributedPenalty;
    qint64 instalmentsAllPaid = 0;    ///< bills whose three instalment flags are all set
    qint64 zeroValueUnpaidSchool = 0; ///< unpaid ordinary bills, not adjusted, without school tax
};

/// The three duplicate sets.
void loadDuplicateFigures(db::Connection &c, RealEstateSummaryFigures &f);
/// The adjustment and the exoneration pass (summaryfigures.h, snapshotPasses).
void runSnapshotPasses(db::Connection &c, RealEstateSummaryFigures &f);
/// The fourteen sets of one body, replacing the last body's.
void loadBodyFigures(db::Connection &c, RealEstateSummaryFigures &f, data::TaxingBody body);
/// The 24 instalment sets and the two counts of the school page.
void loadInstalmentFigures(db::Connection &c, RealEstateSummaryFigures &f);

/// A levy-line page's figures (not the school's) from the body last loaded.
LevyPageFigures levyPage(const RealEstateSummaryFigures &f, qsizetype levy);
/// The school page's figures, the instalments folded into its face and penalty lines.
SchoolPageFigures schoolPage(const RealEstateSummaryFigures &f);

/// The report's pages as of one moment: the titles, the duplicate figures and the
/// passes, then each body's figures just before its pages.
QList<SummaryPageRows> realEstateSummaryRows(db::Connection &c, const data::DistrictContext &district);

} // namespace balance
