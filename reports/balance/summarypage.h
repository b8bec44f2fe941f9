#pragma once

// The page model of the balance summaries: one landscape page of 132 columns per levy
// line, made as its lines of text and drawn on a report::PageFrame, so the printer,
// the preview and a recording get the same lines. The real-estate levy-line pages, the
// per-capita and occupation pages and the school page all take it; the twins differ
// only in their header words and in whether void counts print negated.
//
//     const balance::SummaryHeader header = balance::summaryHeader(district, title);
//     balance::beginSummaryPage(frame);                      // none before the first
//     balance::drawLines(frame, balance::levyPageLines(balance::words::RealEstate, header,
//                                                      frame.pageNumber(), figures));

#include "districtcontext.h"
#include "fixedtext.h"
#include "money.h"
#include "pageframe.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <variant>

namespace balance {

using core::Money;

/// The figures one body line prints: a set's row count and its sums on the page's levy
/// line, or several sets folded into one line. Only a line whose count is above 0
/// prints and adds them; a set over no rows has no sums to read.
struct LineFigures
{
    qint64 count = 0;
    Money face, discount, penalty;

    bool present() const { return count > 0; }
    bool operator==(const LineFigures &) const = default;
    /// Folds another set into the line.
    LineFigures &operator+=(const LineFigures &other);
};
LineFigures operator+(LineFigures a, const LineFigures &b);

/// Where the twins' pages differ.
struct PageWords
{
    /// Header line 1 between the municipality and the title (56 characters).
    QStringView reportFor;
    /// What heading line 4 begins with, in the 64 columns before "Of Bills".
    QStringView headingWord;
    /// Whether the void lines print their counts with a minus sign.
    bool negatedVoidCounts;
};

namespace words {
inline constexpr PageWords RealEstate{u"   Tax Collector Real Estate Balance Summary Report For ", u"", true};
inline constexpr PageWords PerCapita{u"    Tax Collector Per Capita Balance Summary Report For ", u"Per Capita", false};
inline constexpr PageWords Occupation{u"    Tax Collector Per Capita Balance Summary Report For ", u"Occupation",
                                      false};
} // namespace words

/// What header line 1 takes from the district and the run.
struct SummaryHeader
{
    QString district, ward; ///< as stored, neither padded nor cut
    core::FixedText<30> municipality;
    core::FixedText<10> title;
};

/// The collector's district and ward, the municipality's name as stored (cut or padded
/// to 30) and a page title (cut or padded to 10, never trimmed).
SummaryHeader summaryHeader(const data::DistrictContext &district, const QString &title);

/// The six header lines: district, ward, municipality, words, title and page number;
/// a rule; today's date with the column heads; the second heads; a rule; an empty line.
QStringList headerLines(const PageWords &words, const SummaryHeader &header, int pageNumber);

/// What a levy-line page reads: the duplicate-wide figures of its line and the figures
/// of its body's receipts, voids and distributions, as last gathered.
struct LevyPageFigures
{
    LineFigures taxable, added;
    qint64 nonTaxable = 0;
    qint64 adjustmentCount = 0; ///< rows of the adjustment pass, every line together
    Money adjustment;           ///< the line's net change by adjustments
    qint64 exoneratedCount = 0; ///< bills brought to zero on the line
    Money exonerated;           ///< their amounts as billed
    LineFigures receiptsFace, receiptsDiscount, receiptsPenalty, voidsFace, voidsDiscount, voidsPenalty;
    qint64 zeroValueReceipts = 0, zeroValueVoids = 0;
    LineFigures distributedFace, distributedDiscount, distributedPenalty, voidDistributedFace, voidDistributedDiscount,
        voidDistributedPenalty;
};

/// The 49 lines of a levy-line page: the header, the duplicate, the receipts taken
/// less their voids, the zero-value count, the balance yet to be collected (the net
/// duplicate less the net receipts, with the zero-value receipts less their voids
/// added back to the count), what was reported as distributed and what is yet to be.
QStringList levyPageLines(const PageWords &words, const SummaryHeader &header, int pageNumber,
                          const LevyPageFigures &figures);

/// The real-estate school page's figures: its receipt and distribution lines fold the
/// instalments in; the paid-in-full count and the unpaid ordinary bills without school tax.
struct SchoolPageFigures
{
    LevyPageFigures page;
    qint64 netBillsPaidInFull = 0;
    qint64 zeroValueUnpaidSchool = 0;
};

/// The 51 lines of the school page: as a levy-line page down to the net receipts
/// "(Including Installments)", then the zero-value, paid-in-full and zero-value
/// instalment counts and the balance (the net duplicate count less the bills paid in
/// full and the unpaid bills without school tax), then the distribution block.
QStringList schoolPageLines(const SummaryHeader &header, int pageNumber, const SchoolPageFigures &figures);

/// Starts the next page of the frame: nothing for the document's first page, else a
/// new printer page or one more page height of the picture.
void beginSummaryPage(report::PageFrame &frame);
/// Starts a page of its own even on a document whose first page is not begun yet (that
/// page is left empty).
void beginOwnSummaryPage(report::PageFrame &frame);
/// Prints each line on the frame's surface (an empty text is an empty line).
void drawLines(report::PageFrame &frame, const QStringList &lines);

/// One page of a summary as gathered before anything is drawn: its words, its header and
/// its figures (the real-estate school page's own, or a levy line's).
struct SummaryPageRows
{
    PageWords words;
    SummaryHeader header;
    std::variant<LevyPageFigures, SchoolPageFigures> figures;
    /// On a page of its own even as the document's first (see beginOwnSummaryPage).
    bool ownPage = false;
};
/// Begins the page and prints its lines with the frame's page number.
void drawSummaryPage(report::PageFrame &frame, const SummaryPageRows &page);
/// The pages of a report, in order, on a frame whose document has begun.
void drawSummaryPages(report::PageFrame &frame, const QList<SummaryPageRows> &pages);

} // namespace balance
