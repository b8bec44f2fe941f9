#pragma once

// The print and preview drivers of the report windows, over the page frame
// (common/pageframe.h): the print run on the letter printer and the preview run on the
// shared preview. The report's library gives its run (common/reportpages.h): the
// request's refusal, or one function that draws the pages on the frame, so the printed
// and the previewed pages come from the same code:
//
//     void frmExampleReport::cmdPrint_Click()
//     {
//         const report::Pages pages = example::examplePages(MainConnection, runDistrict(), input());
//         if (pages.refused()) {
//             MsgBox(pages.refusal, mb::Exclamation, Caption());
//             return;
//         }
//         report::ReportRun::print(*this, example::ExampleFamily, PageOrientation::Landscape,
//                                  [&](report::ReportRun &run) {
//                                      const report::DrawEnd end = pages.draw(run);
//                                      if (end != report::DrawEnd::Ok)
//                                          run.stopAtIntegrityError(end, report::stopMessage(kind, false, end));
//                                  });
//     }
//
// cmdPrintPreview_Click() is the same with ReportRun::preview (and run.isPreview()).

#include "currentbill.h"
#include "pageframe.h"
#include "windowdriver.h"

#include <functional>

class PreviewPicture;
class ReportForm;

namespace report {

/// One run of a report, on the printer or on the preview: the page frame, with the
/// window it runs for.
class ReportRun : public PageFrame
{
public:
    /// The report's pages, drawn on the run; called once per copy. A function taking
    /// a PageFrame & will do.
    using Body = std::function<void(ReportRun &run)>;
    /// Called once the printer is chosen, before the first copy.
    using Hook = std::function<void(ReportRun &run)>;

    /// The print run, after the report's own input checks: the copies question of the
    /// distribution reports (one copy without asking in the Act 169 batch; a cancel
    /// leaves the window open), the letter printer (without one the window closes),
    /// beforeCopies, then body for each copy, each copy one document from page 1, the completion
    /// message unless it prints in a batch, and the window closes. An error in body
    /// abandons the open document: nothing of it is printed, no completion message is
    /// shown. The batch is the window's (ReportForm::batch).
    static void print(ReportForm &form, const Family &family, PageOrientation orientation, const Body &body,
                      const Hook &beforeCopies = {});
    /// The preview run: laid out on the letter printer's paper, page after page by the
    /// paper's height (none is selected; the printable area of the assigned letter
    /// printer, when it is installed, is shown on each page), shown on the preview with
    /// the window as its caller and the preview told how many pages it holds; the window stays
    /// open.
    static void preview(ReportForm &form, const Family &family, PageOrientation orientation, const Body &body);

    /// Stops the run at a bill whose history is missing: the integrity message (text,
    /// or the problem's own when empty), the pages drawn so far ended as the document
    /// (printed), the window closed; print() or preview() then returns to its caller.
    /// No completion message follows.
    [[noreturn]] void stopAtIntegrityError(data::Integrity problem, const QString &text = QString());

    bool isPreview() const { return onPicture(); }
    const Family &family() const { return m_family; }
    ReportForm &form() { return m_form; }
    /// The copies the run prints (1 on the preview).
    int copies() const { return m_copies; }

private:
    ReportRun(ReportForm &form, const Family &family, DrawingSurface &printer, PageOrientation orientation, int copies);
    ReportRun(ReportForm &form, const Family &family, PreviewPicture &picture, PageOrientation orientation,
              QSizeF pageSize);

    ReportForm &m_form;
    const Family m_family;
    const int m_copies = 1;
};

} // namespace report
