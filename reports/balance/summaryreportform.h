#pragma once

// The balance summary window both twins share: no input, Preview (the default
// button), Print and Exit. frmREPrintSummaryReport and frmPCPrintSummaryReport give
// their report.

#include "controls.h"
#include "districtcontext.h"
#include "reportform.h"

namespace report {
class PageFrame;
}

class SummaryReportForm : public ReportForm
{
    Q_OBJECT
public:
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;

    /// The print run on the letter printer: every title and figure read afresh, the
    /// pages, "Printing Complete." and the window closes. The preview's Print calls it.
    void cmdPrint_Click() override;
    /// The same pages on the preview; the window stays open.
    void cmdPrintPreview_Click() override;
    void cmdExit_Click();

protected:
    SummaryReportForm();
    void Form_Load() override;
    /// The report's pages on a frame whose document has begun.
    virtual void drawSummary(report::PageFrame &frame, const data::DistrictContext &district) = 0;

private:
    /// The body of both runs: the district's rows as they stand now, then the report.
    void draw(report::PageFrame &frame);
};
