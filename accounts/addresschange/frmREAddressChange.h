#pragma once

#include "addresschange.h"
#include "controls.h"
#include "form.h"

/// "Change Taxpayer Address", real estate: shows the bill's name and address with every
/// earlier change replayed and appends the next numbered address row. The rules are in
/// addresschange.h; the handlers read the boxes, call them and write back.
class frmREAddressChange : public Form
{
    Q_OBJECT
public:
    frmREAddressChange();

    OptionButton *optBillNo, *optControl;
    TextBox *txtBillNo, *txtControl, *txtMap;
    Label *lblMap;
    Frame *fraAddress, *fraNewAddress;
    Label *lblName, *lblCoOwner, *lblCareOf, *lblAddr1, *lblAddr2, *lblAddr3, *lblCity, *lblState, *lblZipCode,
        *lblZipDash, *lblOldReason, *lblADate;
    TextBox *txtName, *txtCoOwner, *txtCareOf, *txtAddr1, *txtAddr2, *txtAddr3, *txtCity, *txtZipCode, *txtZipCode2,
        *txtOldReason, *txtADate;
    ComboBox *cboState;
    Label *lblNewName, *lblNewCoOwner, *lblNewCareOf, *lblNewAddr1, *lblNewAddr2, *lblNewAddr3, *lblNewCity,
        *lblNewState, *lblNewZipCode, *lblNewZipDash, *lblReason;
    TextBox *txtNewName, *txtNewCoOwner, *txtNewCareOf, *txtNewAddr1, *txtNewAddr2, *txtNewAddr3, *txtNewCity,
        *txtNewZipCode, *txtNewZipCode2, *txtReason;
    ComboBox *cboNewState;
    CheckBox *chkReportable, *chkUSPS, *chkPrintBill;
    CommandButton *cmdClearAddress, *cmdAccept, *CmdQuery, *cmdClearScreen, *cmdPrintScreen, *cmdExit;

    void optBillNo_Click();
    void optControl_Click();
    void txtBillNo_KeyPress(int &keyAscii);
    void txtControl_KeyPress(int &keyAscii);
    void txtBillNo_Change();
    void txtControl_Change();
    void txtBillNo_LostFocus();
    void txtControl_LostFocus();
    void txtNewName_LostFocus();
    void txtNewCity_LostFocus();
    void cboNewState_LostFocus();
    void cboNewState_KeyPress(int &keyAscii);
    void cboNewState_Change();
    void txtNewZipCode_LostFocus();
    void txtNewZipCode2_LostFocus();
    void chkUSPS_Click();
    void cmdAccept_Click();
    void cmdClearAddress_Click();
    void cmdClearScreen_Click();
    void cmdQuery_Click();
    void cmdPrintScreen_Click();
    void cmdExit_Click();

    /// Shows the window with a bill looked up, as the scan window hands one over: the
    /// screen is not cleared.
    void showBill(const QString &billNo);

    /// The AddrID the next row of the bill shown takes.
    int nextAddrId() const { return NextAddrID; }

    bool ButtonPressed = false;

protected:
    void Form_Load() override;

private:
    void lookUp(addresschange::Key key, TextBox *box, const QString &notOnFile);
    void ShowBill();
    void ShowMasterAddress(const db::Recordset &row);
    void ShowAddressRow(const db::Recordset &row);
    void refuse(const addresschange::Refusal &r);
    QWidget *boxOf(addresschange::Field f) const;
    QList<QWidget *> newAddressBoxes() const;

    addresschange::AddressBill m_bill;
    addresschange::AddressStamp m_stamp;
    QStringList m_states;
    int NextAddrID = 1;
};
