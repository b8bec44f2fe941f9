#pragma once

// Reports' rows gathered whole, for the tests and benchmarks that compare or time them:
// the program reads them only as its pages take them (report::RowReader).

#include "act1reports.h"
#include "addressreport.h"
#include "adjustmentreport.h"
#include "collection.h"
#include "distreport.h"
#include "receiptreport.h"
#include "returnsproof.h"

#include <QList>

namespace distreports {

/// One section of a report: whether the key has rows in its table at all, and the
/// rows it prints, in BillNo, AdjNo, Recnum order.
struct Section
{
    bool hasRows = false;
    QList<Line> lines;
    int paired = 0; ///< rows left out: their partner carries the same key
};

struct Rows
{
    Section receipts, voids;
};

/// Both sections of RowsReader gathered whole.
Rows distributionRows(db::Connection &c, const BodyColumns &columns, const QString &key);
/// drawReport from rows gathered before.
void drawReport(report::PageFrame &frame, const BodyColumns &columns, const PageSet &pages, const Rows &rows,
                const Progress &progress = {});

} // namespace distreports

namespace deposit {

/// Everything one run reads, in printing order.
struct ReceiptReport
{
    data::BillKind kind = data::BillKind::RealEstate;
    Span span;
    QList<Entry> receipts;
    /// Whether the span held any void: the voided receipts section then prints its head
    /// and totals even when every void was passed over.
    bool anyVoids = false;
    QList<Entry> voids;
    Totals receiptTotals, voidTotals, grandTotals;
};

/// Both sections of ReceiptReader gathered whole, with their totals.
ReceiptReport receiptReportRows(db::Connection &c, data::BillKind kind, const Span &span, Order order);
/// drawReceiptReport from rows gathered before.
void drawReceiptReport(report::PageFrame &frame, const data::DistrictContext &district, const ReceiptReport &rows,
                       const DrawOptions &options);

} // namespace deposit

namespace yearend {

/// A whole proof run's rows; gathering stops at a bill whose history is missing.
template <class Totals> struct Proof
{
    ProofHeading heading;
    QList<ProofBill> bills;
    Totals totals;
    /// The bill the run stopped at (the last of bills, not listed), or Ok.
    data::Integrity stop = data::Integrity::Ok;
};
using ReturnsProof = Proof<ProofTotals>;

/// The real-estate proof's bills gathered whole, every one selected kept.
ReturnsProof returnsProofRows(db::Connection &c, const data::DistrictContext &district);

} // namespace yearend

namespace collection {

/// The whole report's rows at once (CollectionReader's bills, every section gathered).
CollectionReport collectionRows(db::Connection &c, const data::DistrictContext &district, data::BillKind kind);

} // namespace collection

namespace adjreports {

/// AdjustmentReader's sections gathered whole, with their totals; gathering stops at a
/// block with an incomplete address.
AdjustmentReport adjustmentReportRows(db::Connection &c, const data::DistrictContext &district, const Input &in);

} // namespace adjreports

namespace addressreport {

/// ChangeReader's changes gathered whole.
ChangeReport changeReportRows(db::Connection &c, const Request &request);

} // namespace addressreport

namespace act1 {

/// The late payers of a LatePayerReader gathered whole.
struct LatePayerReport
{
    PageHeading heading;
    /// In bill order. When the run stops at an integrity error, the last one is the
    /// bill it stopped at.
    QList<LatePayer> bills;
    data::Integrity stop = data::Integrity::Ok;
    long long eligible = 0;         ///< TotEligible: master rows with HFFlag "A"
    long long instalmentPayers = 0; ///< TotPayers: master rows with SPayFlag "I"
    long long listed = 0;           ///< ListedCount
};
LatePayerReport latePayerRows(db::Connection &c, const data::DistrictContext &district);
/// drawLatePayerReport from bills gathered before (the last one the stop's).
report::DrawEnd drawLatePayerReport(report::PageFrame &frame, const LatePayerReport &r, const Progress &progress = {});

/// The bills a ZeroAmountReader examines gathered whole, with the totals of the listed.
struct ZeroAmountReport
{
    PageHeading heading;
    /// The bills examined, in bill order; when the run stops at an integrity error, the
    /// last one is the bill it stopped at.
    QList<ZeroAmountBill> bills;
    data::Integrity stop = data::Integrity::Ok;
    long long parcels = 0;
    long long totalAssessment = 0;
    Money totalPrevTax;
};
ZeroAmountReport zeroAmountRows(db::Connection &c, const data::DistrictContext &district);

} // namespace act1
