#pragma once

// The balance summary window both twins share: no input, Preview (the default
// button), Print and Exit. frmREPrintSummaryReport and frmPCPrintSummaryReport give
// their kind.

#include "billkind.h"
#include "controls.h"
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
    explicit SummaryReportForm(data::BillKind kind);
    void Form_Load() override;

private:
    /// The body of both runs: the district's rows as they stand now, the report's pages
    /// gathered, then drawn.
    void draw(report::PageFrame &frame);

    data::BillKind m_kind;
};
