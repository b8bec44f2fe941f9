#pragma once

// The receipts-for-deposit reports of both kinds: the span the collector gives (by date
// credited, date entered or receipt number), the receipts and voids of that span in the
// report's order with each receipt's void paired beneath it, and the pages drawn on a
// report::PageFrame, the same for the letter printer and the preview.
//
//     const deposit::SpanCheck check = deposit::checkSpan(boxes);   // rewrites the dates
//     if (check.refused()) { /* message, focus */ return; }
//     const deposit::Span span = deposit::spanOf(check.checked);
//     const report::Pages pages = deposit::receiptReportPages(c, district, kind, span, code, {});
//     pages.draw(frame);
//
// No widgets, no public variables: the window hands in the connection, the district
// it loaded and the order code of the run.

#include "billkind.h"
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

namespace deposit {

/// How the collector gives the span.
enum class SpanMode { DateCredited, DateEntered, ReceiptNumber };

/// The order of the report, as the menu opened its window.
enum class Order { ReceiptNumber, BillNumber, DateCredited };

/// "BILL" and "DATE" (exactly) give their orders; anything else the receipt-number order.
Order orderOf(const QString &code);
/// The order title of the page heads, right-justified in 20 characters: "Receipt Number
/// Order", "Bill Number Order" or "Date Credited Order"; 20 blanks for any other code.
QString orderTitle(const QString &code);

/// The two boxes of the chosen mode, as typed.
struct SpanBoxes
{
    SpanMode mode = SpanMode::DateEntered;
    QString start, end;
};

/// The span checks of a run, start box first.
struct SpanCheck
{
    enum class Box { None, Start, End };
    Box failed = Box::None; ///< the box the focus goes to
    QString message, title; ///< the warning
    /// The boxes as the checks leave them: a valid date rewritten "mm/dd/yyyy" (also
    /// when the other box then fails), receipt numbers as typed.
    SpanBoxes checked;
    bool refused() const { return failed != Box::None; }
};
/// Dates must be dates the system reads ("Start Date Must Be A Valid Date" under
/// "Enter Start Date", the end's twin); receipt numbers must be 12 characters once
/// trimmed and read as a number ("Start Receipt Number Must Be A Valid Receipt Number"
/// under "Enter Start Receipt Number", the end's twin). No check compares the two.
SpanCheck checkSpan(const SpanBoxes &boxes);

/// A checked span, as the statements and the page heads use it.
struct Span
{
    SpanMode mode = SpanMode::DateEntered;
    QString start, end;       ///< the boxes' texts, trimmed, as the heads print them
    QDate startDate, endDate; ///< the two date modes
    /// Date Entered: the start date "yyyymmdd" and four blanks, the end date "yyyymmdd"
    /// and "9999", so that every receipt entered on those days lies between them.
    /// Receipt #: the boxes' texts. Empty in the Date Credited mode.
    QString startKey, endKey;
};
/// The span of boxes that passed checkSpan.
Span spanOf(const SpanBoxes &checked);

/// One receipt or void as an entry prints it.
struct Line
{
    QString billNo;
    int adjNo = 0;
    QString control, recnum, name, map, checknum;
    QDate date; ///< a receipt's date credited (RDate), a void's date voided (VDate)
    /// The kind's levy amounts in stored order (27 or 18), then Overage and Refund; a
    /// void holds its receipt's amounts negated. Empty columns count as 0.
    QList<core::Money> amounts;
};

/// The report's two sections, in printing order.
enum class SectionKind { Receipts, Voids };
/// The start of a section: which one, and whether the span holds any of its rows.
using SectionStart = report::SectionHead<SectionKind>;

/// One entry of a section: a receipt of the span with its void when that lies in the
/// span too, or a void of the span not paired beneath its receipt.
struct Entry
{
    Line line;
    std::optional<Line> pairedVoid; ///< a receipt's
    /// A void whose receipt was found by the voided-receipts rule: the receipt exists
    /// and, in the date modes, its void was entered within the span. Otherwise it is
    /// passed over. A receipt is always listed.
    bool listed = true;
};

/// A section's or the report's totals: the lines printed (receipts and voids, paired
/// voids included) and every amount column of the rows added.
struct Totals
{
    int transactions = 0;
    QList<core::Money> amounts;
    void add(const Line &line);
};

/// The receipts and voids of the span in the report's order, read from the database as
/// the pages take them; both sections as of one moment. A receipt is paired with its
/// void when the void lies in the span by the mode's rule for voids (Date Credited: date
/// voided; Date Entered: date entered; Receipt #: the number), and the pair adds to no
/// total; the span's other voids are listed when their receipt exists (in the date
/// modes: with its void entered within the span) and subtract. The voids of the "DATE"
/// order go by date voided, on real estate in the Date Entered mode by date entered.
class ReceiptReader : public report::RowReader<SectionStart, Entry>
{
public:
    ReceiptReader(db::Connection &c, data::BillKind kind, const Span &span, Order order);
    ~ReceiptReader() override;

    bool nextSection(SectionStart &section) override;
    bool nextRow(Entry &entry) override;

private:
    db::Connection &m_c;
    const db::ReadTransaction m_moment; ///< before the receipts are read
    const data::BillKind m_kind;
    const Span m_span;
    const Order m_order;
    std::optional<data::RowCursor> m_receipts, m_voids;
    int m_sections = 0; ///< started so far
};

/// What a run draws besides its rows.
struct DrawOptions
{
    QString orderTitle; ///< orderTitle() of the run's order code
    /// A span without voids gets a page saying so ("Do NOT print ..." unticked).
    bool noVoidsPage = false;
    /// Called as each receipt or void of the sections comes up, before its page test;
    /// a paired void comes with its receipt and is not reported of its own. The line is
    /// the drawing's own, gone once the call returns.
    std::function<void(const Line &line, bool isVoid)> progress;
};

/// Draws the whole report on a frame whose document has begun: the receipts section,
/// the voided receipts section and the grand totals page, each from a page of its
/// own. An entry (a receipt with its paired void) starts a new page after its section's
/// head when the position is past the page's foot less 1000 twips, and also when it
/// would not fit above the foot; a totals block that would not fit does the same.
void drawReceiptReport(report::PageFrame &frame, const data::DistrictContext &district, data::BillKind kind,
                       const Span &span, report::RowReader<SectionStart, Entry> &rows, const DrawOptions &options);

/// The report's run, for its window and the report dump, once checkSpan has accepted
/// the span: refused never; the receipts and voids read by a ReceiptReader in the
/// order of orderCode as the pages take them, drawn by drawReceiptReport under the
/// code's orderTitle (which replaces the options' own).
report::Pages receiptReportPages(db::Connection &c, const data::DistrictContext &district, data::BillKind kind,
                                 const Span &span, const QString &orderCode, DrawOptions options);

// ---- The pieces of the pages (drawReceiptReport uses them; tests read them) ----

/// The three page heads of a run: receipts, voided receipts, grand totals.
struct PageHeads
{
    report::PageHeader receipts, voided, grandTotals;
};
PageHeads pageHeads(data::BillKind kind, const data::DistrictContext &district, const Span &span,
                    const QString &orderTitle);

/// The printed lines of one receipt or void, its empty line included: four on real
/// estate (figures, map and name, date and check), three on per capita.
QStringList entryLines(data::BillKind kind, const Line &line, bool isVoid);
/// Totals with every amount column of the kind at 0.
Totals emptyTotals(data::BillKind kind);
/// Counts an entry of a section: a receipt once and its paired void once more, only an
/// unpaired receipt adding its amounts; a listed void once with its amounts; a void
/// passed over nowhere.
void countEntry(Totals &totals, const Entry &entry);
/// The grand totals: the receipts' and the voids' added.
Totals grandTotalsOf(const Totals &receipts, const Totals &voids);
/// The totals block closing a section.
QStringList sectionTotalsLines(data::BillKind kind, const Totals &totals);
/// The grand totals with the table by taxing body. The table leaves out the county
/// debt, special taxes 2 and 3 (real estate) and the occupation amounts (per capita),
/// which count in the totals lines only.
QStringList grandTotalsLines(data::BillKind kind, const data::DistrictContext &district, const Totals &totals);

} // namespace deposit
