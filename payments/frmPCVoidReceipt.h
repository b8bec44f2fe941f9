#pragma once

#include "controls.h"
#include "form.h"
#include "voids.h"

#include <optional>

/// Voids a per-capita receipt: looked up by its number, shown, voided with a reason
/// and a void date.
class frmPCVoidReceipt : public Form
{
    Q_OBJECT
public:
    frmPCVoidReceipt();

    Label *lblRecnum, *lblReason, *lblVDate;
    TextBox *txtRecnum, *txtReason, *txtVDate;
    CommandButton *cmdAccept, *cmdQuery, *cmdPrintScreen, *cmdClearScreen, *cmdExit;
    Frame *fraAccountInfo, *fraPaymentInfo, *fraAmounts;

    Label *lblControl, *lblBill, *lblAdjNo, *lblName;
    TextBox *txtControl, *txtBillNo, *txtAdjNo, *txtName;

    Label *lblDateReceived, *lblAmount, *lblTendered, *lblPayor, *lblCheckCash, *lblCDisbnum, *lblTDisbnum,
        *lblSDisbnum;
    TextBox *txtDate, *txtAmount, *txtPayor, *txtChecknum, *txtCDisbnum, *txtTDisbnum, *txtSDisbnum;

    Label *lblCounty, *lblTwp, *lblSchool;
    Label *lblCPerCapita, *lblCOccuPation, *lblCTotal, *lblTPerCapita, *lblTOccupation, *lblTTotal, *lblSPerCapita,
        *lblSOccupation, *Label1, *lblTotal;
    TextBox *txtCPerCapita, *txtCOccupation, *txtCTotal, *txtTPerCapita, *txtTOccupation, *txtTTotal, *txtSPerCapita,
        *txtSOccupation, *txtSTotal, *txtTotal;

public slots:
    /// Empties the form, disables Accept and puts the focus in the Receipt # box.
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
