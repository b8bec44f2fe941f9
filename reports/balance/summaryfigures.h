#pragma once

// The figures of the balance summaries, for either kind: aggregate rows over the whole
// tax-year database (no district, ward or tax-year condition) and the two passes over
// the adjustment snapshots. Every sum is one the database computes; a sum over no rows
// (or over nulls alone) is 0.
//
//     const balance::DuplicateSets dup = balance::duplicateSets(c, BillKind::RealEstate);
//     const balance::SnapshotPasses passes = balance::snapshotPasses(c, BillKind::RealEstate);
//     const balance::BodySets county = balance::bodySets(c, BillKind::RealEstate, TaxingBody::County);

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"
#include "money.h"
#include "summarypage.h"

#include <QList>

#include <array>

namespace balance {

/// One aggregate row: TBills, the rows it matched, and the sums of every levy line of
/// the kind (in the kind's levy order): the face sums, and in a discount or a penalty
/// set the discount or the penalty sums.
struct FigureSet
{
    qint64 bills = 0;
    QList<Money> face, discount, penalty; ///< one per levy line; all 0 over no rows

    /// The set on one levy line, as a page line reads it.
    LineFigures line(qsizetype levy) const;
};

/// The duplicate as billed: taxable bills (neither "A" nor "X" first), non-taxable ("X")
/// and added ("A") bills.
struct DuplicateSets
{
    FigureSet taxable, nonTaxable, added;
};
DuplicateSets duplicateSets(db::Connection &c, data::BillKind kind);

/// What the passes over the snapshots leave.
struct SnapshotPasses
{
    /// Adjustment pass: the snapshot rows visited, every levy line together.
    qint64 adjustmentCount = 0;
    /// Per levy line, summed over the bills: the latest snapshot less the master row.
    QList<Money> adjustmentTotals;
    /// Exoneration pass, per levy line: the bills whose latest snapshot holds 0 where
    /// the master row holds an amount (a null on either side is no exoneration), and
    /// those bills' amounts as billed.
    QList<qint64> exonerationCounts;
    QList<Money> exonerationTotals;
};

/// Both passes, over every snapshot row whatever its flag: each bill adds its latest
/// snapshot less its master row (an "X" exoneration is the bill's state as much as an
/// "A" adjustment, and a later one replaces an earlier), and every row is counted. A
/// null amount is 0 in the adjustment pass. A snapshot whose bill has no master row is
/// in neither pass.
SnapshotPasses snapshotPasses(db::Connection &c, data::BillKind kind);

/// One snapshot of the passes with its bill's master amounts beside it.
struct SnapshotRow
{
    QString billNo;
    qint64 adjNo = 0;
    QList<db::Value> amounts, master; ///< face columns in levy order, nulls kept
};
/// The passes over rows in bill, then AdjNo, order.
SnapshotPasses runPasses(const QList<SnapshotRow> &rows, qsizetype levyLines);

/// What the receipts, voids and distributions of one taxing body hold, by the body's
/// pay flag ("F", "D" or "P"); the receipt sets include the voided receipts, whose void
/// rows (negated) cancel them. A zero-value row carries any pay flag for the body while
/// the body's face columns add up to 0.
struct BodySets
{
    enum Set { Face, Discount, Penalty };
    std::array<FigureSet, 3> receipts, voids, distributed, voidDistributed;
    qint64 zeroValueReceipts = 0, zeroValueVoids = 0;
};
BodySets bodySets(db::Connection &c, data::BillKind kind, data::TaxingBody body);
/// Stores a body's sets where a report keeps them: the face, discount and penalty sets
/// of the receipts, the voids, the distributions and the voided distributions, in that
/// order.
void storeBodySets(const BodySets &b, const std::array<FigureSet *, 12> &into);

/// Where a levy-line page's figures come from: the duplicate sets, the passes' results
/// and the sets of the page's body, each as the report names it.
struct PageSources
{
    const FigureSet &taxable, &nonTaxable, &added;
    qint64 adjustmentCount;
    const QList<Money> &adjustment;
    const QList<qint64> &exoneratedCount;
    const QList<Money> &exonerated;
    /// Face, discount and penalty, then their voids.
    std::array<const FigureSet *, 6> receipts;
    qint64 zeroValueReceipts, zeroValueVoids;
    /// As the receipts.
    std::array<const FigureSet *, 6> distributed;
};
/// The figures of the page of one levy line.
LevyPageFigures levyPageFigures(const PageSources &s, qsizetype levy);

/// The index of a levy column in the kind's levy order.
qsizetype levyIndex(data::BillKind kind, QStringView face);

} // namespace balance
