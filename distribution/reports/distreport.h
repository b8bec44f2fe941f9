#pragma once

// The one run of the distribution reports: a body's distributions and the period of
// one of them, the check of the typed number, the rows of the distribution with
// receipts and voids paired under one key, the accumulators, and the copy drawn on a
// page frame (headings, the page-break test before detail lines only, section totals,
// grand totals). What differs between the reports is data: the body's columns
// (BodyColumns, by kind and taxing body) and its pages (PageSet: headings, amount
// columns, totals labels and the rest of the grand-totals page).
//
//     const distreports::BodyColumns columns = distreports::BodyColumns::of(kind, body);
//     distreports::RowsReader rows(c, columns, key);
//     distreports::drawReport(frame, columns, countyPages(heading), rows);
//
// No widget code and no public variable: the windows read their boxes, hand the
// connection and the district over and show what comes back.

#include "billkind.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "money.h"
#include "pageframe.h"
#include "readtransaction.h"
#include "reportpages.h"
#include "rowcursor.h"
#include "rowreader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace distreports {

// ---- The distribution chosen ----

/// The period a heading prints: "mm/dd/yyyy" texts from the previous distribution's
/// date (before the first, "03/01/" and the tax year) to the distribution's own.
struct Period
{
    QString from, to;
    bool operator==(const Period &) const = default;
};

/// A body's distributions of a kind, as a report window loads them.
struct Distributions
{
    bool any = false; ///< tbl_DisbDates holds a row of the body and kind
    int last = 0;     ///< LastDistributionNumber: the number of the last row, 0 without one
    QString lastDate; ///< its DisbDate, "mm/dd/yyyy"
    Period period;    ///< the period of the last distribution

    /// The refusal of a report's window as it opens, and of the report dump: "There are
    /// no distributions to print." without a distribution numbered 1 or more.
    QString openingRefusal() const;
};

/// The tax year of a report's keys and of its first period: TaxYear of the district's
/// Millfile row, which the context reads by the Millfile rule (the row of its tax
/// year when there is one); the context's tax year when there is no row at all.
QString reportTaxYear(const data::DistrictContext &district);

/// Every distribution of the body and kind, in number order: the last one's number,
/// date and period.
Distributions loadDistributions(db::Connection &c, data::BillKind kind, data::TaxingBody body, const QString &taxYear);

/// The period of distribution number: from its own row and the row numbered before it.
/// None when the number has no row of its own (the rows below it would give another
/// distribution's period).
std::optional<Period> distributionPeriod(db::Connection &c, data::BillKind kind, data::TaxingBody body, int number,
                                         const QString &taxYear);

/// The check of the typed distribution number, the first step of both runs.
struct NumberCheck
{
    int number = 0;  ///< the distribution to report once the check passed
    QString boxText; ///< the box rewritten in two digits ("3" becomes "03")
    QString message; ///< the refusal, titled NumberCheckTitle; empty when the check passed
    bool ok() const { return message.isEmpty(); }
};
inline constexpr QStringView NumberCheckTitle = u"Enter Distribution Number";

/// A text that is not a number is refused; otherwise its whole value (halves to the
/// even number) must lie in 1 to lastNumber.
NumberCheck checkDistributionNumber(const QString &typed, int lastNumber);

/// The check both runs make before any question or document: checkDistributionNumber,
/// then the number's own tbl_DisbDates row of the body and kind, refused by its number
/// when missing. The period of the number accepted comes with it.
struct ReportNumber : NumberCheck
{
    Period period;
};
ReportNumber checkReportNumber(db::Connection &c, data::BillKind kind, data::TaxingBody body, const QString &typed,
                               int lastNumber, const QString &taxYear);

// ---- The rows ----

/// The columns of one body's report in the distribution tables of a kind: the face,
/// discount and penalty columns of each of the body's levy lines, in that order.
struct BodyColumns
{
    data::BillKind kind = data::BillKind::RealEstate;
    data::TaxingBody body = data::TaxingBody::County;
    QList<data::LevyLine> levies;
    bool map = false;         ///< the real-estate tables carry Map
    bool instalments = false; ///< the real-estate school rows carry the three instalments

    static BodyColumns of(data::BillKind kind, data::TaxingBody body);
    QString keyColumn() const;     ///< CDisbNum, TDisbNum, SDisbNum
    QString payFlagColumn() const; ///< CPayFlag, TPayFlag, SPayFlag
    int amountCount() const { return int(levies.size()) * 3; }
};

/// The pages' headings: the two sections' and the grand totals'.
enum class Heading { Receipts, Voids, GrandTotals };

/// One distributed receipt or void as the report reads it. A null amount is 0, a null
/// text empty and a null AdjNo 0.
struct Line
{
    QString recnum, billNo, control, map, name, payFlag;
    int adjNo = 0;
    QList<core::Money> amounts; ///< face, discount and penalty of each levy line
    std::array<QString, 3> instalmentFlags;
    std::array<core::Money, 3> payments, penalties;

    core::Money face(int levy) const { return amounts.value(levy * 3); }
    core::Money discount(int levy) const { return amounts.value(levy * 3 + 1); }
    core::Money penalty(int levy) const { return amounts.value(levy * 3 + 2); }
    /// The total due: every amount of the line.
    core::Money total() const;
};

/// The pages' sections: the receipts (the distribution table), then the voids (the void
/// distribution table); hasRows: whether the key has rows in the section's table at all.
using SectionStart = report::SectionHead<Heading>;

/// The receipts and voids of the body under key, in BillNo, AdjNo, Recnum order, read
/// from the database as the pages take them; both sections as of one moment. A receipt
/// and a void of the same receipt number under the same key cancel out: neither is
/// printed nor counted.
class RowsReader : public report::RowReader<SectionStart, Line>
{
public:
    RowsReader(db::Connection &c, const BodyColumns &columns, const QString &key);
    ~RowsReader() override;

    bool nextSection(SectionStart &section) override;
    bool nextRow(Line &line) override;
    /// The rows of the section read so far that were left out for their partner.
    int paired() const { return m_paired; }

private:
    db::Connection &m_c;
    const db::ReadTransaction m_moment; ///< before the first section's rows
    const BodyColumns m_columns;
    const QString m_key;
    std::optional<data::RowCursor> m_rows;
    int m_sections = 0; ///< started so far
    int m_paired = 0;
};

// ---- The accumulators ----

/// A line count and one total per amount column.
struct ColumnTotals
{
    int count = 0;
    QList<core::Money> amounts;

    core::Money face(int levy) const { return amounts.value(levy * 3); }
    core::Money discount(int levy) const { return amounts.value(levy * 3 + 1); }
    core::Money penalty(int levy) const { return amounts.value(levy * 3 + 2); }
    core::Money total() const;
};

/// The lines of one pay period ("F", "D", "P" of the body's pay flag): their count and
/// the face total of each levy line.
struct PeriodTotals
{
    int count = 0;
    QList<core::Money> faces;
};

/// The school instalments met, by their flags (real estate only).
struct InstalmentTotals
{
    int faceCount = 0;                           ///< instalment flags "F" met
    core::Money face;                            ///< their Payment amounts
    int penaltyCount = 0;                        ///< instalment flags "P" met
    core::Money penaltyFace, penalty;            ///< their Payment and PenPayment amounts
    std::array<int, 3> count{};                  ///< per instalment: rows with its flag "F" or "P"
    std::array<core::Money, 3> faces, penalties; ///< their Payment; PenPayment of the "P" rows
};

/// SectionTotals, GrandTotals, PeriodSummary and the instalments of one copy.
class Totals
{
public:
    explicit Totals(const BodyColumns &columns);

    /// Adds a printed line to the section, the grand totals, its pay period (an exact
    /// "F", "D" or "P"; any other flag reaches no period) and, on the school's rows,
    /// the instalments by their flags. A void's negated amounts lower the totals while
    /// it still adds 1 to every count it reaches.
    void AccumulateLine(const Line &line);
    void ResetSectionTotals();
    /// The grand totals, every period and the instalments.
    void ResetGrandTotals();

    ColumnTotals section, grand;
    std::array<PeriodTotals, 3> periods; ///< "F", "D", "P"
    InstalmentTotals instalments;

    enum Pay { Face = 0, Discount = 1, Penalty = 2 };
    const PeriodTotals &period(Pay pay) const { return periods[size_t(pay)]; }

private:
    int m_amounts;
    bool m_instalments;
};

// ---- The pages ----

/// What every heading of a run prints besides its title: the collector's district and
/// ward, the municipality's name, the distribution number in two digits and its period.
struct HeadingText
{
    QString district, ward, municipality;
    QString number; ///< "03"
    Period period;
};
HeadingText headingText(const data::DistrictContext &district, const QString &number, const Period &period);

/// One heading: the title after the date (ending in "Page: "); the district, "-", the
/// ward and a blank when districtWard, the municipality in 30 characters, blanks and
/// "Distribution #" with the number and period; rules of 149 around the column heads.
report::PageHeader distributionHeading(const HeadingText &text, const QString &title, bool districtWard,
                                       int blanksBeforeNumber, const QStringList &columnHeads);

/// What one report's pages show. Every line is fixed-pitch text, 149 characters at
/// most; a figure wider than its column prints whole and pushes the rest of the line.
struct PageSet
{
    /// The three headings, from the receipts' to the grand totals'.
    std::array<report::PageHeader, 3> headings;
    /// The levy lines with a face and a discount-or-penalty column on the detail and
    /// totals lines, in order; -1 leaves the two columns blank.
    QList<int> levyColumns;
    /// The map column (14 characters between blanks), else 18 blanks.
    bool mapColumn = true;
    QString totalsLabel, grandTotalsLabel; ///< 64 characters before the count
    /// The rest of the grand-totals page, after the grand totals block.
    std::function<void(report::PageFrame &frame, const Totals &totals)> summary;

    const report::PageHeader &heading(Heading h) const { return headings[size_t(h)]; }
};

/// "#,###,###.00" in 12 characters (wider amounts whole) and "###,##0" in 7.
QString amountText(core::Money amount);
QString countText(int count);

/// The bill column: BillNo, then "-" and AdjNo in two digits when AdjNo is above 0,
/// in 11 characters (never cut).
QString billText(const Line &line);
/// A detail line of a receipt or void.
QString detailLine(const PageSet &pages, const Line &line);
/// A totals line: the label, the count, 14 blanks and the amount columns under the
/// detail lines', the last the total of every amount.
QString totalsLine(const PageSet &pages, const QString &label, const ColumnTotals &totals);

/// The line of an empty section.
QString noReceiptsLine();
QString noVoidsLine();

/// Told before each printed line is drawn (the windows' progress boxes); the line is
/// the drawing's own, gone once the call returns.
using Progress = std::function<void(const Line &line, bool isVoid)>;

/// One copy of the report on frame, whose document the caller has begun: the
/// receipts section on the first page, the voids section and the grand-totals page
/// each on a new page. A detail line is drawn after the page-break test (a full page
/// starts a new one under the section's heading); the totals blocks, the lines of an
/// empty section and the grand-totals page never start a page of their own.
void drawReport(report::PageFrame &frame, const BodyColumns &columns, const PageSet &pages,
                report::RowReader<SectionStart, Line> &lines, const Progress &progress = {});

/// One copy of the report of distribution number, the run of the windows and of the
/// report dump (once openingRefusal and checkReportNumber let it run): the rows read by
/// a RowsReader as the pages take them, drawn as drawReport draws them. A print holds
/// a read transaction over all its copies, so that each reads the same moment.
report::Pages reportPages(db::Connection &c, const BodyColumns &columns, const QString &taxYear, int number,
                          const PageSet &pages, const Progress &progress = {});

// ---- The period summary of the one-column grand-totals pages ----

/// One levy line of the summary: its label (18 characters, the colon in column 17)
/// and its levy; a line not shown still counts in the total lines.
struct SummaryRow
{
    QString label;
    int levy = 0;
    bool shown = true;
};

struct SummaryLayout
{
    QList<SummaryRow> rows;
    QString totalLabel; ///< 18 characters: "    Total County: "
};

/// Three empty lines, then the summary of every line and the face-only, discount-only
/// and penalty-only blocks, each with its count of " Transactions" (the county and
/// municipal pages).
void drawPeriodSummary(report::PageFrame &frame, const SummaryLayout &layout, const Totals &totals);

} // namespace distreports
