#pragma once

// The window the two refund windows share: frmRERefund is told in full,
// frmPCRefund by its differences (caption, colours, no map, 30-character boxes, the
// owner button's caption, the table, the "There is still" message).

#include "controls.h"
#include "form.h"
#include "refunds.h"

#include <QCloseEvent>

class RefundForm : public Form
{
    Q_OBJECT
public:
    std::vector<StoredBox> storedBoxes() const override;

    Label *lblControl;
    TextBox *txtControl;
    Label *lblMap = nullptr;   ///< real estate only
    TextBox *txtMap = nullptr; ///< real estate only
    Label *lblBillNo;
    TextBox *txtBillNo;
    Label *lblAdjNo;
    TextBox *txtAdjNo;
    Frame *fraRefundInfo;
    Label *lblRefund;
    MoneyBox *txtRefund;
    Label *lblRefundLeft;
    TextBox *txtRefundLeft;
    CommandButton *cmdDisplayOwnersAddress;
    Label *lblName;
    TextBox *txtName;
    Label *lblAddr1;
    TextBox *txtAddr1;
    Label *lblAddr2;
    TextBox *txtAddr2;
    Label *lblCity;
    TextBox *txtCity;
    Label *lblState;
    ComboBox *cboState;
    Label *lblZipCode;
    TextBox *txtZipCode;
    Label *lblZipDash;
    TextBox *txtZipCode2;
    Label *lblDesc1;
    TextBox *txtDesc1;
    CommandButton *cmdApplyRefund;

    /// Payees written so far (the RecNumID of the last row written).
    int payeeCount() const { return m_payees; }
    /// The part of the refund not yet applied.
    core::Money amountLeft() const { return m_left; }

    void cboState_KeyPress(int &keyAscii);
    void cmdDisplayOwnersAddress_Click();
    void cmdApplyRefund_Click();

    /// The bill, addresses, receipt and amount the next window of the kind loads (the
    /// receive-payment window's boxes). frmRERefund::ShowRefund / frmPCRefund::ShowRefund set it.
    static void setHandOver(data::BillKind kind, const payments::RefundHandOver &handOver);

protected:
    explicit RefundForm(data::BillKind kind);

    void Form_Load() override;
    /// Closing with part of the refund not applied: the user is asked (and may stay);
    /// either way the collector is told what was not applied.
    void Form_Unload(bool &cancel) override;
    void closeEvent(QCloseEvent *e) override;

private:
    /// Fills the payee boxes; a text a box could not take whole is told, and that box
    /// returned (none: everything fitted).
    TextBox *showPayee(const payments::RefundAddress &a, const QString &whose);
    payments::RefundAddress payeeAddress() const;

    data::BillKind m_kind;
    payments::RefundHandOver m_handOver;
    QString m_recNum;
    core::Money m_left;
    int m_payees = 0;
    bool m_userClosing = false;
};
