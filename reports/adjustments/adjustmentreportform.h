#pragma once

// What the two adjustment report windows share: the print order, the two date boxes,
// Preview, Print and Exit, and the hidden progress rows a run fills.
// frmREPrintAdjustmentReport and frmPCPrintAdjustmentReport give their kind, their
// order options and their colour.

#include "adjustmentreport.h"
#include "billkind.h"
#include "controls.h"
#include "reportform.h"
#include "windowdriver.h"

#include <QElapsedTimer>

namespace report {
class ReportRun;
struct Family;
} // namespace report

class AdjustmentReportForm : public ReportForm
{
    Q_OBJECT
public:
    Frame *fraPrintOrder;
    OptionButton *optControl, *optName, *optBill;
    OptionButton *optMap = nullptr, *optMapRef = nullptr; ///< real estate only
    Label *lblStartDate, *lblEndDate;
    TextBox *txtStartDate, *txtEndDate;
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;
    // The progress rows, hidden until a run shows them; the map row on real estate only.
    Label *lblControl, *lblName, *lblBillNo;
    Label *lblMap = nullptr;
    TextBox *txtControl, *txtName, *txtBillNo;
    TextBox *txtMap = nullptr;

    /// The print run on the letter printer. The Act 169 report and the late billing
    /// routine call it in their batch (printInBatch): no completion message, and under
    /// late billing the adjusted bills alone. The window closes at its end, also when an
    /// incomplete address change stops the run; it always returns to its caller.
    void cmdPrint_Click() override;
    /// The same report on the preview; the window stays open.
    void cmdPrintPreview_Click() override;
    void cmdExit_Click();

    /// A batch's print of the report (windows::printAdjustmentReport): the window shown
    /// and repainted, the dates typed into its boxes, its print run in the batch.
    static windows::DrivenReport printDriven(AdjustmentReportForm &form, QDate start, QDate end, windows::Batch batch);

protected:
    explicit AdjustmentReportForm(data::BillKind kind);

    void Form_Load() override;

    /// The light cyan of the per-capita window on itself, its frame, options, labels
    /// and Print button.
    void paintBack(const QColor &color);

private:
    /// The date check of a run: the boxes rewritten, and on a refusal the warning and
    /// the focus on the box. False when refused.
    bool datesAccepted(adjreports::Input &in);
    adjreports::Order selectedOrder() const;
    const report::Family &family() const;
    /// The body of both runs: the progress rows, the rows, the pages.
    void runReport(report::ReportRun &run, const adjreports::Input &in);
    void showProgress(const adjreports::Block &block, bool repaint);
    /// A date box's Change: a full box sends the focus on.
    static void advanceWhenFull(TextBox *box, QWidget *next);

    const data::BillKind m_kind;
    QElapsedTimer m_sinceRepaint;
};
