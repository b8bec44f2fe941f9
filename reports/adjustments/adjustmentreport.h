#pragma once

// The adjustment reports of both kinds: for a range of adjustment dates the bills added
// to the duplicate, the bills adjusted and the bills exonerated, each with its previous
// and adjusted assessment and tax, section by section with totals, drawn on a
// report::PageFrame, the same for the letter printer and the preview.
//
//     const report::DateRangeCheck check = report::checkDateRange(start, end); // rewrites the dates
//     if (check.refused()) { /* message, focus */ return; }
//     const report::Pages pages = adjreports::adjustmentPages(c, district, input);
//     if (pages.draw(frame) != report::DrawEnd::Ok) { ... }
//
// No widgets, no public variables: the window hands in the connection, the district,
// the dates, the order and whether the run is the late-billing print.

#include "billkind.h"
#include "daterange.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "money.h"
#include "pageframe.h"
#include "readtransaction.h"
#include "reportpages.h"
#include "rowcursor.h"
#include "rowreader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace adjreports {

/// The print orders: real estate has all five, per capita Control, Name and Bill.
enum class Order { Control, Map, Name, Bill, MapRef };
/// The order's text right-justified in 21 characters ("Name Order" after 11 blanks).
QString orderCaption(Order order);

/// The three sections, in the order a run prints them.
enum class Section { Added, Adjusted, Exonerated };
/// "ADDED BILLS", "ADJUSTED BILLS" or "EXONERATED BILLS" left-justified in 16.
QString sectionCaption(Section section);

/// The date checks of a run, start box first.
using DateCheck = report::DateRangeCheck;

/// What one run reports.
struct Input
{
    data::BillKind kind = data::BillKind::RealEstate;
    QDate start, end;
    Order order = Order::Name;
    /// The late-billing print: the adjusted section alone, and in Name order the
    /// snapshots whose county amounts add up to zero, whatever their flag.
    bool lateBilling = false;
};

/// A bill's assessment (real estate) and its levy amounts in the kind's levy order
/// (nine or six).
struct Amounts
{
    qint64 land = 0, impr = 0;
    QList<core::Money> levies;
    core::Money total() const;
    Amounts &operator+=(const Amounts &other);
};

/// One detail block.
struct Block
{
    int adjNo = 0;   ///< 0 for an added bill
    QString reason;  ///< of the adds row or the snapshot
    QString adjDate; ///< "mm/dd/yyyy", empty without a date
    Amounts previous, adjusted;
    /// The section row as the progress display shows it (a snapshot's own name).
    QString rowControl, rowMap, rowName, rowBillNo;
    /// The bill's master columns.
    QString control, billNo, map, mapRef, cPayFlag, tPayFlag, sPayFlag;
    /// The name and address: the latest address change when the bill has one.
    QString name, coOwner, addr1, addr2, city, state, zipCode;
    /// The bill is flagged with address changes but has none: the run stops here.
    bool incompleteAddress = false;
};

struct SectionRows
{
    Section section = Section::Added;
    QList<Block> blocks;
    Amounts previousTotals, adjustedTotals;

    /// A section of the kind without blocks, its totals zero.
    static SectionRows empty(data::BillKind kind, Section section);
    /// Adds a block's amounts to the totals (a complete block's: one with an incomplete
    /// address adds nothing).
    void addTotals(const Block &block);
};

/// The texts the headings and levy lines take from the district.
struct Heading
{
    QString district, ward;
    QString municipality;                   ///< 30 characters
    QString municipalWord;                  ///< 8 characters, right-justified
    QString countyDebtName, schoolDebtName; ///< real estate, 10 characters right-justified
    QStringList specialTaxNames;            ///< real estate, three of 10 characters right-justified
};
/// Real estate: the municipality as stored, "TOWNSHIP", "BOROUGH" or "CITY" for any
/// other flag. Per capita: "City Of " and the trimmed name for a city, "BOROUGH",
/// "TOWNSHIP", blanks for any other flag. Both read the collector's own municipality.
Heading headingOf(data::BillKind kind, const data::DistrictContext &district);

/// Everything one run prints.
struct AdjustmentReport
{
    Input input;
    Heading heading;
    /// The sections the run takes, in order: all three, or the adjusted one alone for
    /// the late-billing print. Gathering stops at a block with an incomplete address.
    QList<SectionRows> sections;
    bool billsFound() const;
};

/// The start of a section: which one, and whether it has rows.
using SectionStart = report::SectionHead<Section>;

/// The report's blocks, read from the database as the pages take them, so that a run
/// holds a block of rows at a time; every section as of one moment. An added bill is
/// listed once per adds row in the range, with zero as its previous values. An
/// adjustment and an exoneration compare with the same bill's snapshot with the next
/// lower AdjNo, whatever its date or flag, else with the master row; an exoneration's
/// adjusted values are zero, except on per capita, where the exoneration row itself is
/// the previous state. In Name order an adjustment sorts under the name of its bill's
/// latest address change, else its own.
class AdjustmentReader : public report::RowReader<SectionStart, Block>
{
public:
    AdjustmentReader(db::Connection &c, const data::DistrictContext &district, const Input &in);
    ~AdjustmentReader() override;

    /// The run's input and heading, without sections.
    const AdjustmentReport &report() const { return m_report; }
    bool nextSection(SectionStart &section) override;
    bool nextRow(Block &block) override;

private:
    db::Connection &m_c;
    const db::ReadTransaction m_moment; ///< before the first section's rows
    AdjustmentReport m_report;
    QList<Section> m_sections;
    qsizetype m_section = -1;
    std::optional<data::RowCursor> m_rows;
};

/// Called as each block comes up, before its page test; the block is the drawing's own,
/// gone once the call returns.
using Progress = std::function<void(const Block &block)>;

/// Draws the report on a frame whose document has begun: each section with rows from
/// a page of its own (the first on the first page), a block on a new page when the
/// position is past the page's foot less the kind's margin, the totals after the
/// last block; the no-adjustments page when no section had rows. Stops before a
/// block with an incomplete address and says so. heading gives the input and heading
/// texts.
report::DrawEnd drawAdjustmentReport(report::PageFrame &frame, const AdjustmentReport &heading,
                                     report::RowReader<SectionStart, Block> &blocks, const Progress &progress = {});
/// The same from rows gathered before.
report::DrawEnd drawAdjustmentReport(report::PageFrame &frame, const AdjustmentReport &rows,
                                     const Progress &progress = {});

/// The report's run, for its windows and the report dump, once the dates are checked:
/// refused never; the blocks read by an AdjustmentReader as the pages take them, drawn
/// by drawAdjustmentReport, which ends at a block with an incomplete address.
report::Pages adjustmentPages(db::Connection &c, const data::DistrictContext &district, const Input &in,
                              const Progress &progress = {});

// ---- The pieces of the pages (drawAdjustmentReport uses them; tests read them) ----

/// The two heading lines and the empty line; range: the two dates as printed.
QStringList pageHeadingLines(const AdjustmentReport &rows, int pageNumber);
/// The rules, the section's caption line and the column titles.
QStringList columnHeadingLines(data::BillKind kind, const QString &sectionCaption);
/// A bill's detail block.
QStringList blockLines(const AdjustmentReport &rows, const Block &block);
/// A section's totals.
QStringList totalsLines(const AdjustmentReport &rows, const SectionRows &section, int billCount);

} // namespace adjreports
