#pragma once

#include "addresschange.h"
#include "controls.h"
#include "form.h"
#include "storedtext.h"

#include <optional>

/// What the two "Change Taxpayer Address" windows share: the key options and boxes with
/// their lookup, the replay of the bill's earlier changes, the reason and the three ticks,
/// the buttons and the save, for one bill kind. The kinds build the controls and keep their
/// address boxes, their checks and their Accept row.
class AddressChangeForm : public Form
{
public:
    OptionButton *optBillNo = nullptr, *optControl = nullptr;
    TextBox *txtBillNo = nullptr, *txtControl = nullptr;
    Frame *fraAddress = nullptr, *fraNewAddress = nullptr;
    TextBox *txtOldReason = nullptr, *txtADate = nullptr, *txtReason = nullptr;
    CheckBox *chkReportable = nullptr, *chkUSPS = nullptr, *chkPrintBill = nullptr;
    CommandButton *cmdClearAddress = nullptr, *cmdAccept = nullptr, *CmdQuery = nullptr, *cmdClearScreen = nullptr,
                  *cmdPrintScreen = nullptr, *cmdExit = nullptr;

    void optBillNo_Click();
    void optControl_Click();
    void txtBillNo_KeyPress(int &keyAscii);
    void txtControl_KeyPress(int &keyAscii);
    void txtBillNo_Change();
    void txtControl_Change();
    void txtBillNo_LostFocus();
    void txtControl_LostFocus();
    virtual void cboNewState_LostFocus() = 0;
    void cboNewState_KeyPress(int &keyAscii);
    void cboNewState_Change();
    void txtNewZipCode_LostFocus();
    void txtNewZipCode2_LostFocus();
    void chkUSPS_Click();
    void cmdAccept_Click();
    virtual void cmdClearAddress_Click() = 0;
    void cmdClearScreen_Click();
    void cmdQuery_Click();
    void cmdPrintScreen_Click();
    void cmdExit_Click();

    /// Shows the window with a bill looked up, as the scan window hands one over: the
    /// screen is not cleared. A query (fromQuery) hands its bill over on a clear screen.
    void showBill(const QString &billNo, bool fromQuery = false);

    /// The AddrID the next row of the bill shown takes.
    int nextAddrId() const { return NextAddrID; }

    bool ButtonPressed = false;

protected:
    AddressChangeForm(data::BillKind kind, double width, double height);

    void Form_Load() override;

    /// Sets the shared controls' events and the new address boxes' selection on focus;
    /// called at the end of the kind's constructor, once every control is built.
    void connectEvents();

    /// The new address inputs in tab order, the first taking the focus when a bill is shown.
    virtual QList<QWidget *> newInputs() const = 0;
    virtual ComboBox *newState() const = 0;
    virtual TextBox *newZipCode() const = 0;
    virtual TextBox *newZipCode2() const = 0;
    virtual addresschange::Refusal checkNewZipCode(const QString &text) const = 0;
    /// The box a refusal's field names.
    virtual QWidget *boxOf(addresschange::Field f) const = 0;

    /// Fills the Old frame from the master row (the key boxes are filled already).
    virtual void ShowMasterAddress(const db::Recordset &row) { ShowAddressRow(row); }
    /// Fills the Old frame's address boxes from a master or address row.
    virtual void ShowAddressRow(const db::Recordset &row) = 0;
    /// Gives the New frame the Old frame's address.
    virtual void copyOldAddress() = 0;
    /// Empties both frames' address boxes.
    virtual void clearAddresses() = 0;
    /// Reads the new address and runs Accept's checks: the row to append, or nothing once
    /// the refusal is shown.
    virtual std::optional<db::Row> acceptedRow() = 0;
    /// The boxes Accept writes to the new address row, by their labels.
    std::vector<StoredBox> storedBoxes() const override = 0;

    /// A query is filling the screen: set while it hands its bill over.
    bool fromQuery() const { return m_fromQuery; }
    /// The checks on leaving a box stay quiet while a button is down or a query fills the screen.
    bool checksQuiet() const { return fromQuery() || ButtonPressed; }
    /// Shows a refusal and moves to the box it names.
    void refuse(const addresschange::Refusal &r);
    /// A column of a master or address row, trimmed; an absent column is empty.
    static QString trimmed(const db::Recordset &row, const char *column);

    data::BillKind m_kind;
    bool m_fromQuery = false;
    addresschange::AddressBill m_bill;
    addresschange::AddressStamp m_stamp;
    QStringList m_states;
    int NextAddrID = 1;

private:
    void keyPress(TextBox *box, int &keyAscii);
    void lookUp(addresschange::Key key, TextBox *box, const QString &notOnFile);
    void ShowBill();
    void disableNewAddress();

    double m_width, m_height;
};
