#pragma once

// The frame every report window runs its report in: the print run on the letter
// printer and the preview run on the shared preview, with the page set-up, page
// starts, page-break test and header lines they share. A report draws its pages in
// one routine that takes the run and draws on run.surface(), so the printed and the
// previewed pages come from the same code:
//
//     void frmExampleReport::cmdPrint_Click()
//     {
//         if (!inputAccepted()) return;
//         report::ReportRun::print(*this, report::family::AdjustmentRE, PageOrientation::Landscape,
//                                  [this](report::ReportRun &run) { drawReport(run); });
//     }
//     void frmExampleReport::drawReport(report::ReportRun &run)
//     {
//         run.pageHeader(header());
//         for (const Line &line : lines) {
//             run.breakPage(header());
//             run.surface().PrintLine(line.text);
//         }
//     }

#include "drawingsurface.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class PreviewPicture;
class ReportForm;

namespace report {

/// The settings in which the report families differ.
struct Family
{
    double printerFontSize;              ///< points, "Courier New" bold
    double previewFontSize;              ///< points, the same font on the preview
    std::optional<double> bottomMargin;  ///< twips; none: the report lays out its own pages
    double previewWidthFactor;           ///< the preview picture is the page width times this
    QStringView completionMessage;
    QStringView title;                   ///< of the completion message
    /// Distribution reports: the copies question, and printed pages numbered by
    /// PageNumber (from 1 in each copy) instead of the printer's page counter.
    bool distribution = false;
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
    QString title;          ///< follows the date; ends in "Page: "
    QString district;       ///< of the district row
    QString ward;
    QString municipality;   ///< padded or cut to 30 characters
    QString range;          ///< distribution number and dates, transaction range
    int ruleWidth = 0;      ///< "-" characters of the two rules
    QStringList columnHeadings;
};

/// The header lines of a page: "Date: " + today + title + the page number in four
/// characters; district-ward, municipality and range; rule, column headings, rule and
/// an empty line.
QStringList headerLines(const PageHeader &header, int pageNumber);
/// Prints headerLines() on the surface, each ending its line.
void drawHeaderLines(DrawingSurface &surface, const PageHeader &header, int pageNumber);

/// One run of a report, on the printer or on the preview.
class ReportRun
{
public:
    /// The report's pages, drawn on run.surface(); called once per copy.
    using Body = std::function<void(ReportRun &run)>;

    /// The print run, after the report's own input checks: the copies question of the
    /// distribution reports (one copy without asking under Act169Printing; a cancel
    /// leaves the window open), the letter printer (without one the window closes),
    /// the printer's page set-up, body for each copy, each copy one document, the
    /// completion message unless Act169Printing or LateBillingPrinting is set, and the
    /// window closes. An error in body abandons the open document: nothing of it is
    /// printed, no completion message is shown.
    static void print(ReportForm &form, const Family &family, PageOrientation orientation, const Body &body);
    /// The preview run: measured on the current printer (none is selected), shown on
    /// the preview with PreviewCaller and PreviewTarget set; the window stays open.
    static void preview(ReportForm &form, const Family &family, PageOrientation orientation, const Body &body);

    ~ReportRun();
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    /// The printer or the preview picture.
    DrawingSurface &surface() { return m_surface; }
    bool isPreview() const { return m_picture != nullptr; }
    const Family &family() const { return m_family; }
    ReportForm &form() { return m_form; }

    /// True until the first page of the run (of each copy) has been started.
    bool firstPage() const { return m_firstPage; }
    /// Starts a page: the first only clears firstPage(); later ones start a new
    /// printer page, or grow the preview by a page height and move below its end.
    /// PageNumber counts the pages of the preview and of the distribution reports.
    void startPage();
    /// The page number headers show: PageNumber on the preview and the distribution
    /// reports, the printer's own page counter otherwise.
    int pageNumber() const;
    /// startPage(), then the header lines.
    void pageHeader(const PageHeader &header);
    /// Whether the current Y is past the page height (the picture's, on the preview)
    /// less the family's bottom margin. The test before each detail line.
    bool pageFull() const;
    /// pageHeader() when pageFull().
    void breakPage(const PageHeader &header);

private:
    ReportRun(ReportForm &form, const Family &family, DrawingSurface &surface, PreviewPicture *picture);
    void setUpSurface(double fontSize);

    ReportForm &m_form;
    const Family m_family;
    DrawingSurface &m_surface;
    PreviewPicture *m_picture = nullptr;
    double m_pageHeight = 0;     ///< the printer's page height, by which the preview grows
    bool m_firstPage = true;
    bool m_documentOpen = false;
};

} // namespace report
