#pragma once

#include "addresschange.h"
#include "controls.h"
#include "form.h"

/// "Change Taxpayer Address", per capita: the name in parts with its composed lines,
/// the street in number and name, the bill's earlier changes replayed, and the next
/// numbered address row. The rules are in addresschange.h.
class frmPCAddressChange : public Form
{
    Q_OBJECT
public:
    frmPCAddressChange();

    /// The boxes of one frame; the Old frame's are display-only.
    struct AddressBoxes
    {
        TextBox *prefix, *fName, *mName, *lName, *suffix, *relationship, *name, *printName, *addr1, *streetNumber,
            *streetName, *addr2, *zipCode, *zipCode2;
        ComboBox *city, *state;
    };

    OptionButton *optBillNo, *optControl;
    TextBox *txtBillNo, *txtControl;
    Frame *fraAddress, *fraNewAddress;
    AddressBoxes old{}, neu{};
    TextBox *txtOldReason, *txtADate, *txtReason;
    CheckBox *chkReportable, *chkUSPS, *chkPrintBill;
    CommandButton *cmdClearAddress, *cmdAccept, *CmdQuery, *cmdClearScreen, *cmdPrintScreen, *cmdExit;

    void optBillNo_Click();
    void optControl_Click();
    void txtBillNo_KeyPress(int &keyAscii);
    void txtControl_KeyPress(int &keyAscii);
    void txtBillNo_LostFocus();
    void txtControl_LostFocus();
    void cboNewCity_LostFocus();
    void cboNewState_LostFocus();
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
    int nextAddrId() const { return NextAddrID; }

    bool ButtonPressed = false;

protected:
    void Form_Load() override;

private:
    AddressBoxes frame(Frame *f, const char *prefix);
    void compose(const AddressBoxes &b);
    void lookUp(addresschange::Key key, TextBox *box, const QString &notOnFile);
    void ShowBill();
    void ShowAddressRow(const db::Recordset &row);
    void refuse(const addresschange::Refusal &r);
    QWidget *boxOf(addresschange::Field f) const;
    QList<QWidget *> newInputs() const;

    addresschange::AddressBill m_bill;
    addresschange::AddressStamp m_stamp;
    QStringList m_states;
    int NextAddrID = 1;
};
