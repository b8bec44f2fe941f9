#pragma once

// The Distribute Refunds window both twins share: the number of the refund
// distribution it makes, then each pending refund of the tax year shown in turn with
// the question whether to distribute it.

#include "billkind.h"
#include "controls.h"
#include "form.h"
#include "refunddistribution.h"

class DistributeRefundsForm : public Form
{
    Q_OBJECT
public:
    explicit DistributeRefundsForm(data::BillKind kind);

    Label *lblControl, *lblMap = nullptr, *lblBillNo, *lblAdjNo, *lblRecnum;
    TextBox *txtControl, *txtMap = nullptr, *txtBillNo, *txtAdjNo, *txtRecnum, *txtRecNumID;
    Frame *fraRefundInfo;
    Label *lblRefund, *lblDisbNum, *lblName, *lblAddr1, *lblAddr2, *lblCity, *lblState, *lblZipCode, *lblZipDash,
        *lblDesc1;
    TextBox *txtRefund, *txtDisbNum, *txtName, *txtAddr1, *txtAddr2, *txtCity, *txtZipCode, *txtZipCode2, *txtDesc1;
    ComboBox *cboState;
    CommandButton *cmDistributeRefunds, *cmdCancel;

public slots:
    void cmDistributeRefunds_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;

private:
    void showRefund(const transfer::PendingRefund &refund);

    const data::BillKind m_kind;
    transfer::RefundRun m_run;
};
