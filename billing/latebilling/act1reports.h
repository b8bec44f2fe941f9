#pragma once

// The two Act 1 reports: the school instalment late payer report (the instalment payers
// late with two or more instalments, then the programme's statistics) and the Act 1
// zero amount properties (the parcels billed with no school tax after the exclusion).
// Each is a rows function that reads the database into plain data and a pages function
// that draws it at twip positions in Arial on any frame, printer or preview alike.
//
// Of the current bill, each report takes its amounts from the latest snapshot and the
// name from the latest address row, else from the master row; a snapshot never
// supplies the name, and the pay flags are the master row's.

#include "currentbill.h"
#include "connection.h"
#include "districtcontext.h"
#include "money.h"
#include "pageframe.h"
#include "reportpages.h"
#include "rowreader.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace act1 {

using core::Money;

/// The report families: "Arial" bold, 10 points on paper and 8 on the preview, pages
/// laid out by the reports themselves.
inline constexpr report::Family LatePayerFamily{10,    8,     std::nullopt, 1.4, u"Printing Complete.",
                                                u"Print Receipt Report", false, u"Arial"};
inline constexpr report::Family ZeroAmountFamily{10,    8,     std::nullopt, 1.4, u"Printing Complete.",
                                                 u"Print Act 1 Zero Values", false, u"Arial"};

/// What every page header shows: the municipality row's district, ward and name, and
/// the tax year of the district row.
struct PageHeading
{
    QString district, ward, municipality, taxYear;
};
PageHeading pageHeading(const data::DistrictContext &district);

/// The tax year and the next one: "2022-2023 Fiscal Year".
QString fiscalYear(const QString &taxYear);
/// A count printed by itself: its sign place (a blank or "-"), its digits and a blank.
QString countText(long long n);
/// numerator / divisor as a percentage with two decimals ("45.67%"); "0.00%" when the
/// divisor is 0.
QString percentage(long long numerator, long long divisor);

/// The bill a run has come to, as its progress boxes show it: the master row's
/// control, map and name.
using Progress = std::function<void(const QString &control, const QString &map, const QString &name)>;

// ---- School instalment late payer report ------------------------------------------

/// The last day on which each school instalment counts as paid on time: its due date of
/// the school's time frame (BillSchool "E" the early dates, anything else the late
/// ones) plus 10 days. A missing due date stays invalid.
std::array<QDate, 3> graceDates(const data::DistrictContext &district);

/// An instalment payer late with two or more instalments.
struct LatePayer
{
    QString billNo, control, map, masterName; ///< of the master row
    QString name;                             ///< of the name row, for the listed line
    bool listed = false;                      ///< its instalments add up to more than 0
};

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

/// The late payers: every master row with SPayFlag "I", its unpaid instalments (a blank
/// pay flag) and those its unvoided school receipts paid in the penalty period after the
/// grace date; a bill with two or three is met, and listed when the instalments of its
/// amount row add up to more than 0 (none of them null). A met bill whose address
/// change or snapshot rows are missing stops the run there, the address first.
LatePayerReport latePayerRows(db::Connection &c, const data::DistrictContext &district);

/// The pages: header and headings, a line per listed bill (each met bill tested for a
/// new page first, when less than 3000 twips remain), then the statistics block (on a
/// new page when less than 5500 remain). Stops at the integrity stop's bill.
report::DrawEnd drawLatePayerReport(report::PageFrame &frame, const LatePayerReport &r, const Progress &progress = {});

/// The late payers' run, for its window and the report dump: refused never; each copy
/// gathers the bills (latePayerRows) and draws them, ending at the integrity stop.
report::Pages latePayerPages(db::Connection &c, const data::DistrictContext &district, const Progress &progress = {});

// ---- Act 1 zero amount properties -----------------------------------------------------

struct ZeroAmountBill
{
    QString billNo, control, map, masterName; ///< of the master row
    QString name;                             ///< of the name row, for the listed line
    bool listed = false;
    Money assessment; ///< AssLand + AssImpr of the master row
    Money prevTax;    ///< School + ExcFace of the master row
};

struct ZeroAmountReport
{
    PageHeading heading;
    /// The bills examined, in bill order; when the run stops at an integrity error, the
    /// last one is the bill it stopped at.
    QList<ZeroAmountBill> bills;
    data::Integrity stop = data::Integrity::Ok;
    long long parcels = 0;
    long long totalAssessment = 0; ///< whole, each bill's assessment to the even whole number
    Money totalPrevTax;
};

/// The bills examined: master rows with School 0 numbered before "A" (neither added nor
/// non-taxable bills), in bill order; listed when the amount row's School is 0 and its
/// HFFlag is "A" (a null flag is not). An examined bill flagged adjusted without a
/// snapshot, or a listed one flagged changed without an address row, stops the run.
ZeroAmountReport zeroAmountRows(db::Connection &c, const data::DistrictContext &district);

/// The pages: header and headings, a line per listed bill (each examined bill tested
/// for a new page first), then the totals (on a new page when less than 5500 twips
/// remain). Stops at the integrity stop's bill.
report::DrawEnd drawZeroAmountReport(report::PageFrame &frame, const ZeroAmountReport &r,
                                     const Progress &progress = {});

/// The zero amount properties' run, for its window and the report dump: refused never;
/// each copy gathers the bills (zeroAmountRows) and draws them, ending at the integrity
/// stop.
report::Pages zeroAmountPages(db::Connection &c, const data::DistrictContext &district, const Progress &progress = {});

} // namespace act1
