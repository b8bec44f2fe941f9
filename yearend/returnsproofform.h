#pragma once

// What the two returns-proof windows share: Preview, Print and Exit, and the hidden
// progress rows a run fills. frmREPrintReturnsProof and frmPCPrintReturnsProof give
// their kind; the per-capita window also says it is a proof and takes its colour.

#include "billkind.h"
#include "controls.h"
#include "reportform.h"
#include "returnsproof.h"

#include <QElapsedTimer>

namespace report {
class ReportRun;
}

class ReturnsProofForm : public ReportForm
{
    Q_OBJECT
public:
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;
    Label *lblControl, *lblName;
    Label *lblMap = nullptr; ///< real estate only
    TextBox *txtControl, *txtName;
    TextBox *txtMap = nullptr;

    /// The print run on the letter printer; the window closes at its end.
    void cmdPrint_Click() override;
    /// The same pages on the preview; the window stays open.
    void cmdPrintPreview_Click() override;
    void cmdExit_Click();

protected:
    explicit ReturnsProofForm(data::BillKind kind);
    void Form_Load() override;

private:
    /// The body of both runs: the progress rows, the rows, the pages.
    void runReport(report::ReportRun &run);
    void showProgress(const yearend::ProofBill &bill, bool repaint);

    const data::BillKind m_kind;
    QElapsedTimer m_sinceRepaint;
};
