#pragma once

// The two Act 1 reports: the school instalment late payer report (the instalment payers
// late with two or more instalments, then the programme's statistics) and the Act 1
// zero amount properties (the parcels billed with no school tax after the exclusion).
// Each is a reader that reads the bills from the database a block at a time, as of one
// moment, and a pages function that draws them at twip positions in Arial on any frame,
// printer or preview alike.
//
// Of the current bill, each report takes its amounts from the latest snapshot and the
// name from the latest address row, else from the master row; a snapshot never
// supplies the name, and the pay flags are the master row's.

#include "currentbill.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "money.h"
#include "pageframe.h"
#include "readtransaction.h"
#include "reportpages.h"
#include "rowcursor.h"
#include "rowreader.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace act1 {

using core::Money;

/// The report families: "Arial" bold, 10 points on paper and 8 on the preview, pages
/// laid out by the reports themselves.
inline constexpr report::Family LatePayerFamily{
    10, 8, std::nullopt, 1.4, u"Printing Complete.", u"Print Receipt Report", false, u"Arial"};
inline constexpr report::Family ZeroAmountFamily{
    10, 8, std::nullopt, 1.4, u"Printing Complete.", u"Print Act 1 Zero Values", false, u"Arial"};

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
    /// Ok, or the fault the reading stopped at this bill with (its line is not drawn).
    data::Integrity integrity = data::Integrity::Ok;
};

/// What the late payers' pages know before their first bill: the heading and the
/// programme's figures. The pages count the late payers listed as they draw them.
struct LatePayerHead
{
    PageHeading heading;
    long long eligible = 0;         ///< TotEligible: master rows with HFFlag "A"
    long long instalmentPayers = 0; ///< TotPayers: master rows with SPayFlag "I"
};

/// The late payers, one section of them, read a block of master rows at a time with
/// the unvoided school receipts of that block: every master row with SPayFlag "I", its
/// unpaid instalments (a blank pay flag) and those its unvoided school receipts paid in
/// the penalty period after the grace date; a bill with two or three is met and given,
/// listed when the instalments of its amount row add up to more than 0 (none of them
/// null). A met bill whose address change or snapshot rows are missing is the last one
/// given, with its fault, the address first.
class LatePayerReader : public report::RowReader<LatePayerHead, LatePayer>
{
public:
    LatePayerReader(db::Connection &c, const data::DistrictContext &district);
    ~LatePayerReader() override;

    bool nextSection(LatePayerHead &head) override;
    bool nextRow(LatePayer &bill) override;
    report::DrawEnd end() const override { return m_end; }

private:
    /// The unvoided school receipts of the current block's bills, by bill.
    void readBlockReceipts();

    db::Connection &m_c;
    const db::ReadTransaction m_moment; ///< before anything is read
    LatePayerHead m_head;
    const std::array<QDate, 3> m_grace;
    std::optional<data::RowCursor> m_bills;
    struct SchoolReceipt
    {
        std::array<QString, 3> flags;
        QDate received;
    };
    QHash<QString, QList<SchoolReceipt>> m_receipts;
    std::uint64_t m_receiptsBlock = 0; ///< the block m_receipts holds
    bool m_started = false;
    report::DrawEnd m_end = report::DrawEnd::Ok;
};

/// The pages: header and headings, a line per listed bill (each bill given tested for a
/// new page first, when less than 3000 twips remain), then the statistics block (on a
/// new page when less than 5500 remain) with the listed bills counted. Stops at the
/// bill given with a fault, before its line.
report::DrawEnd drawLatePayerReport(report::PageFrame &frame, report::RowReader<LatePayerHead, LatePayer> &bills,
                                    const Progress &progress = {});

/// The late payers' run, for its window and the report dump: refused never; each copy
/// reads the bills with a LatePayerReader as it draws them, ending at the bill with a
/// fault.
report::Pages latePayerPages(db::Connection &c, const data::DistrictContext &district, const Progress &progress = {});

// ---- Act 1 zero amount properties -----------------------------------------------------

struct ZeroAmountBill
{
    QString billNo, control, map, masterName; ///< of the master row
    QString name;                             ///< of the name row, for the listed line
    bool listed = false;
    Money assessment; ///< AssLand + AssImpr of the master row
    Money prevTax;    ///< School + ExcFace of the master row
    /// Ok, or the fault the reading stopped at this bill with (its line is not drawn).
    data::Integrity integrity = data::Integrity::Ok;
};

/// The totals line of the listed bills.
struct ZeroAmountTotals
{
    long long parcels = 0;
    long long totalAssessment = 0; ///< whole, each bill's assessment to the even whole number
    Money totalPrevTax;
    void add(const ZeroAmountBill &listed);
};

/// The bills examined, one section under the page heading, read a block of master rows
/// at a time: master rows with School 0 numbered before "A" (neither added nor
/// non-taxable bills), in bill order; listed when the amount row's School is 0 and its
/// HFFlag is "A" (a null flag is not). An examined bill flagged adjusted without a
/// snapshot, or a listed one flagged changed without an address row, is the last one
/// given, with its fault and not listed.
class ZeroAmountReader : public report::RowReader<PageHeading, ZeroAmountBill>
{
public:
    ZeroAmountReader(db::Connection &c, const data::DistrictContext &district);
    ~ZeroAmountReader() override;

    bool nextSection(PageHeading &head) override;
    bool nextRow(ZeroAmountBill &bill) override;
    report::DrawEnd end() const override { return m_end; }

private:
    db::Connection &m_c;
    const db::ReadTransaction m_moment; ///< before the bills are read
    const PageHeading m_heading;
    std::optional<data::RowCursor> m_bills;
    bool m_started = false;
    report::DrawEnd m_end = report::DrawEnd::Ok;
};

/// The pages: header and headings, a line per listed bill (each examined bill tested
/// for a new page first), then the totals of the listed bills (on a new page when less
/// than 5500 twips remain). Stops at the bill given with a fault, before its line.
report::DrawEnd drawZeroAmountReport(report::PageFrame &frame, report::RowReader<PageHeading, ZeroAmountBill> &bills,
                                     const Progress &progress = {});

/// The zero amount properties' run, for its window and the report dump: refused never;
/// each copy reads the bills with a ZeroAmountReader as it draws them, ending at the
/// bill with a fault.
report::Pages zeroAmountPages(db::Connection &c, const data::DistrictContext &district, const Progress &progress = {});

} // namespace act1
