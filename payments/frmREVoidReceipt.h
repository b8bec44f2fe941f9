#pragma once

#include "controls.h"
#include "form.h"
#include "voids.h"

#include <optional>

/// Voids a real-estate receipt: looked up by its number, shown, voided with a reason
/// and a void date.
class frmREVoidReceipt : public Form
{
    Q_OBJECT
public:
    frmREVoidReceipt();

    Label *lblRecnum, *lblReason, *lblVDate;
    TextBox *txtRecnum, *txtReason, *txtVDate;
    CommandButton *cmdAccept, *cmdQuery, *cmdPrintScreen, *cmdClearScreen, *cmdExit;
    Frame *fraAccountInfo, *fraPaymentInfo, *fraAmounts;

    Label *lblControl, *lblBill, *lblAdjNo, *lblMap, *lblName;
    TextBox *txtControl, *txtBillNo, *txtAdjNo, *txtMap, *txtName;

    Label *lblDateReceived, *lblAmount, *lblTendered, *lblPayor, *lblCheckCash, *lblCDisbnum, *lblTDisbnum,
        *lblSDisbnum;
    TextBox *txtDate, *txtAmount, *txtPayor, *txtChecknum, *txtCDisbnum, *txtTDisbnum, *txtSDisbnum;

    Label *lblCounty, *lblC1Face, *lblC2Face, *lblCTotal, *lblTwp, *lblTTotal, *lblSchool, *lblSch1Face, *lblSTotal,
        *lblTotal;
    TextBox *txtCounty, *txtC1Face, *txtC2Face, *txtCTotal, *txtTwp, *txtTTotal, *txtSchool, *txtSch1Face, *txtSTotal,
        *txtTotal;
    ControlArray<Label> lblSpecFace;
    ControlArray<TextBox> txtSpecFace;

public slots:
    /// Empties the form and disables Accept; the focus goes to the Receipt # box
    /// unless the receipts query drives the form.
    void cmdClearScreen_Click();
    /// The receipt lookup of the number in the Receipt # box.
    void txtRecnum_LostFocus();

protected:
    void Form_Load() override;

private:
    void cmdAccept_Click();
    void cmdAccept_MouseDown();
    void cmdClearScreen_MouseDown();
    void cmdExit_MouseDown();
    void cmdPrintScreen_MouseDown();
    void cmdExit_Click();
    void cmdPrintScreen_Click();
    void cmdQuery_Click();
    void txtRecnum_Change();
    void txtRecnum_KeyPress(int &keyAscii);
    void txtVDate_LostFocus();

    /// The lookup itself, also run by Accept when the number changed since the last one.
    void lookUpReceipt();
    void showReceipt(const voids::Display &d);

    bool ButtonPressed = false;
    /// The receipt on screen: Accept voids this one and no other.
    std::optional<voids::Lookup> m_lookup;
};
