#pragma once

// What the two Act 1 report windows share: Preview, Print and Exit, the progress boxes
// a run shows, the print run (portrait) and the preview run (landscape) of their
// family, and the end of a run at an integrity error, which prints the pages drawn so
// far without the completion message and closes the window.
// frmREPrintIneligibleAct1 and frmREPrintAct1ZeroAmounts give their report.

#include "act1reports.h"
#include "controls.h"
#include "reportform.h"

#include <QElapsedTimer>

namespace report {
class ReportRun;
}

class Act1ReportForm : public ReportForm
{
    Q_OBJECT
public:
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;
    Label *lblControl, *lblMap, *lblName;
    TextBox *txtControl, *txtMap, *txtName;

    void cmdPrint_Click() override;
    void cmdPrintPreview_Click() override;
    void cmdExit_Click();

protected:
    /// controlWidth: the control box's width; tips: the boxes' tool tips.
    Act1ReportForm(const QString &caption, const report::Family &family, double controlWidth, bool tips);
    void Form_Load() override;

    /// Reads the report's rows and draws them on the run's frame.
    virtual report::DrawEnd drawReport(report::PageFrame &frame, const act1::Progress &progress) = 0;

private:
    void runReport(report::ReportRun &run);
    void showProgress(const QString &control, const QString &map, const QString &name, bool repaint);

    const report::Family &m_family;
    QElapsedTimer m_sinceRepaint;
};
