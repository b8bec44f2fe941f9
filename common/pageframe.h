#pragma once

// The page frame a report draws its pages on: the surface, the page set-up, the page
// starts with their header lines, the page-break test and the page number of the job.
// It knows no window, printer choice or public variable, so a report draws the same
// pages on the printer, on the preview and, in tests, on a recording.
//
// A report's pages are one function that draws the rows a reader gives (rowreader.h)
// on a frame:
//
//     void drawExample(report::PageFrame &frame, const data::DistrictContext &district,
//                      report::RowReader<ExampleHead, ExampleLine> &lines)
//     {
//         report::PageHeader header = report::districtHeader(district);
//         header.title = QStringLiteral("    EXAMPLE REPORT    Page: ");
//         header.ruleWidth = 80;
//         header.columnHeadings = {QStringLiteral("Bill No  Name")};
//         frame.setHeader(header);
//         frame.beginPage();                    // the first page and its header
//         core::Money total;
//         ExampleHead head;
//         ExampleLine line;
//         while (lines.nextSection(head))
//             while (lines.nextRow(line)) {
//                 frame.detailLine(line.text);  // a new page and header first when full
//                 total += line.amount;
//             }
//         frame.line();                         // totals never start a page of their own
//         frame.line(QStringLiteral("TOTAL: ") + FormatRight(total, u"$###,##0.00"));
//     }
//
// The report's run (reportpages.h) makes the reader for each copy and calls it. The
// window side (common/windows/reportframe.h) makes the frame on the letter printer
// or on the preview, runs the copies and shows the messages.

#include "districtcontext.h"
#include "drawingsurface.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace report {

/// The settings in which the report families differ.
struct Family
{
    double printerFontSize;             ///< points, bold
    double previewFontSize;             ///< points, the same font on the preview
    std::optional<double> bottomMargin; ///< twips; none: the report lays out its own pages
    double previewWidthFactor;          ///< the preview picture is the page width times this
    QStringView completionMessage;
    QStringView title; ///< of the completion message
    /// Distribution reports: the copies question, and every copy a document of its own
    /// numbered from page 1.
    bool distribution = false;
    QStringView fontName = u"Courier New";
};

namespace family {
inline constexpr Family ReceiptsForDepositRE{8, 8, 1000, 1.4, u"Printing Complete.", u"Print Receipt Report"};
inline constexpr Family ReceiptsForDepositPC{7, 8, 1000, 1.4, u"Printing Complete.", u"Print Receipt Report"};
inline constexpr Family DistributedRefunds{9, 9, 1000, 1, u"Printing Complete", u"Print Distributed Refunds"};
inline constexpr Family Distribution{8, 8, 1500, 1, u"Printing Complete.", u"Print Distribution Report", true};
inline constexpr Family AdjustmentRE{7, 8, 2000, 1.4, u"Printing complete.", u"Print Adjustment Report"};
inline constexpr Family AdjustmentPC{8, 8, 1500, 1, u"Printing complete.", u"Print Adjustment Report"};
inline constexpr Family ChangeOfAddress{9, 9, 2000, 1, u"Printing complete.", u"Print Change Of Address Report"};
inline constexpr Family BalanceSummary{9, 9, std::nullopt, 1.4, u"Printing Complete.", u"Print Receipt Report"};
} // namespace family

/// The texts of a report's page header.
struct PageHeader
{
    QString title;    ///< follows the date; ends in "Page: "
    QString district; ///< of the district row
    QString ward;
    QString municipality; ///< padded or cut to 30 characters
    QString range;        ///< distribution number and dates, transaction range
    /// The district, "-", the ward and a blank before the municipality; without them
    /// the municipality starts the line.
    bool districtWard = true;
    int ruleWidth = 0; ///< "-" characters of the two rules
    QStringList columnHeadings;
};

/// A header with the collector's district, ward and municipality name filled in.
PageHeader districtHeader(const data::DistrictContext &district);

/// The header lines of a page: "Date: " + today + title + the page number in four
/// characters; district-ward (unless left out), municipality and range; rule, column headings, rule and
/// an empty line.
QStringList headerLines(const PageHeader &header, int pageNumber);
/// Prints headerLines() on the surface, each ending its line.
void drawHeaderLines(DrawingSurface &surface, const PageHeader &header, int pageNumber);

/// Prints text so that it ends at x: its width in the current font, taken to a whole
/// twip, before x. Stays on the line.
void printRightAt(DrawingSurface &surface, double x, const QString &text);
/// The largest size of the current font, in half points from its own down to 4 points,
/// at which text and one blank of the current size take no more than room.
double sizeToFit(DrawingSurface &surface, const QString &text, double room);
/// Prints text so that it ends at x, as printRightAt() does, keeping at least one blank
/// of the current font between it and `leftEnd`, where the field before it ends: a text
/// too wide for that prints in the largest smaller size of the same font, in half points
/// (4 points at least), that keeps the blank. The size is set back afterwards.
void printRightKeepingBlank(DrawingSurface &surface, double x, double leftEnd, const QString &text);

/// How a frame lays out its pages.
struct PageSetup
{
    PageOrientation orientation = PageOrientation::Portrait;
    Paper paper = Paper::Letter;
    /// Set at the start of each document, with the position at the left edge.
    SurfaceFont font;
    /// The page-break test: the current Y past the page's foot less this many twips.
    /// None: the report lays out its own pages (the test uses 0).
    std::optional<double> bottomMargin;
    /// The test also keeps the next line of the current font on the page: it breaks
    /// when Y plus a line height passes the foot less the margin.
    bool wholeLines = false;
};

/// The set-up of a report family: its font, bold, at the printer's or the preview's
/// size, letter paper, the family's bottom margin.
PageSetup familySetup(const Family &family, PageOrientation orientation, bool preview);

/// The pages of one report job on one surface. A printer (or a recording standing for
/// one) takes each page as a page of its own; a picture (the preview) holds every page
/// one below the other and grows by a page height at each new page.
///
/// A document is begun, its pages started (the first start only marks the first page
/// begun) and ended; the frame numbers the pages of each document from 1. A frame
/// that goes with a printer document still open (an error while drawing) abandons it:
/// nothing of it is printed.
class PageFrame
{
public:
    /// A frame on a printer: the page is the surface's.
    PageFrame(DrawingSurface &printer, const PageSetup &setup);
    /// A frame on a picture: pageSize is the printable page of the printer it stands
    /// for; the picture is widthFactor times as wide (in whole twips).
    PageFrame(DrawingSurface &picture, const PageSetup &setup, QSizeF pageSize, double widthFactor = 1);
    virtual ~PageFrame();
    PageFrame(const PageFrame &) = delete;
    PageFrame &operator=(const PageFrame &) = delete;

    DrawingSurface &surface() { return m_surface; }
    const DrawingSurface &surface() const { return m_surface; }
    const PageSetup &setup() const { return m_setup; }
    bool onPicture() const { return m_picture; }

    // ---- The document ----

    /// Sets the surface up: a printer gets the orientation and paper, a picture one
    /// page's height and its width; then the font, X at the left edge, page 1 not
    /// yet begun.
    void beginDocument();
    /// Ends the page being drawn: a printer goes on to a new page (which prints
    /// nothing unless something is drawn on it); the next startPage() adds none.
    /// Nothing on a picture.
    void endPage();
    /// Ends the printer's document (EndDoc). Nothing on a picture.
    void endDocument();
    /// Drops the printer's open document unprinted (KillDoc).
    void abandonDocument();

    // ---- Pages ----

    /// The width of the surface, twips.
    double pageWidth() const { return m_surface.ScaleWidth(); }
    /// The height of one page, twips.
    double pageHeight() const;
    /// Where the current page starts on the surface: 0 on a printer.
    double pageTop() const;
    /// True until the first page of the document has been started.
    bool firstPage() const { return m_firstPage; }
    /// The page being drawn, from 1 in each document.
    int pageNumber() const { return m_pageNumber; }
    /// Starts a page: the first only clears firstPage(); later ones start a new
    /// printer page (unless endPage() ended the last one), or grow the picture by a
    /// page height and move below its end, and count the page.
    void startPage();

    // ---- Header lines and page breaks ----

    /// The header every page started by beginPage() and the page-break test gets.
    void setHeader(const PageHeader &header) { m_header = header; }
    /// No header lines: the page-break test only starts a page.
    void clearHeader() { m_header.reset(); }
    const std::optional<PageHeader> &header() const { return m_header; }
    /// startPage(), then the header lines, if any.
    void beginPage();
    /// setHeader(), then beginPage().
    void pageHeader(const PageHeader &header);
    /// Whether the page is full: the test before each detail line (PageSetup).
    bool pageFull() const;
    /// beginPage() when pageFull().
    void breakPage();
    /// setHeader(), then breakPage().
    void breakPage(const PageHeader &header);

    // ---- Lines ----

    /// A detail line drawn in pieces: the page-break test, then the surface to draw on.
    DrawingSurface &detail();
    /// A detail line: the page-break test, then text on a line of its own.
    void detailLine(const QString &text);
    /// A line without the test (totals blocks, "NOT FOUND" lines).
    void line(const QString &text = QString());

private:
    DrawingSurface &m_surface;
    const PageSetup m_setup;
    const bool m_picture;
    QSizeF m_pageSize; ///< the picture's page; a printer's is its own
    double m_widthFactor = 1;
    std::optional<PageHeader> m_header;
    int m_pageNumber = 1;
    bool m_firstPage = true;
    bool m_pageEnded = false;
    bool m_documentOpen = false;
};

} // namespace report
