#pragma once

// The Print Distributed Refunds window both twins share: the refund distribution
// number, print and preview, and the progress display of the refund being drawn.

#include "billkind.h"
#include "controls.h"
#include "districtcontext.h"
#include "refundreport.h"
#include "reportform.h"

class PrintDistributionRefundsForm : public ReportForm
{
    Q_OBJECT
public:
    explicit PrintDistributionRefundsForm(data::BillKind kind);

    Label *lblDisbNum;
    TextBox *txtDisbNum;
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;
    Label *lblRecnum, *lblControl, *lblMap = nullptr, *lblName;
    TextBox *txtRecnum, *txtRecNumID, *txtControl, *txtMap = nullptr, *txtName;

public slots:
    void cmdPrint_Click() override;
    void cmdPrintPreview_Click() override;
    void cmdExit_Click();

protected:
    void Form_Load() override;

private:
    /// The progress display, shown for a run.
    QList<QWidget *> progressControls() const;
    void showProgress(const transfer::DistributedRefund &refund);
    /// The run of both buttons: the refunds of the typed number read now.
    report::Pages pages();

    const data::BillKind m_kind;
};
