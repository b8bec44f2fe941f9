#pragma once

#include "addresschangeform.h"

/// "Change Taxpayer Address", real estate: shows the bill's name and address with every
/// earlier change replayed and appends the next numbered address row. The rules are in
/// addresschange.h; the handlers read the boxes, call them and write back.
class frmREAddressChange : public AddressChangeForm
{
    Q_OBJECT
public:
    frmREAddressChange();

    TextBox *txtMap;
    Label *lblMap;
    Label *lblName, *lblCoOwner, *lblCareOf, *lblAddr1, *lblAddr2, *lblAddr3, *lblCity, *lblState, *lblZipCode,
        *lblZipDash, *lblOldReason, *lblADate;
    TextBox *txtName, *txtCoOwner, *txtCareOf, *txtAddr1, *txtAddr2, *txtAddr3, *txtCity, *txtZipCode, *txtZipCode2;
    ComboBox *cboState;
    Label *lblNewName, *lblNewCoOwner, *lblNewCareOf, *lblNewAddr1, *lblNewAddr2, *lblNewAddr3, *lblNewCity,
        *lblNewState, *lblNewZipCode, *lblNewZipDash, *lblReason;
    TextBox *txtNewName, *txtNewCoOwner, *txtNewCareOf, *txtNewAddr1, *txtNewAddr2, *txtNewAddr3, *txtNewCity,
        *txtNewZipCode, *txtNewZipCode2;
    ComboBox *cboNewState;

    void txtNewName_LostFocus();
    void txtNewCity_LostFocus();
    void cboNewState_LostFocus() override;
    void cmdClearAddress_Click() override;

protected:
    QList<QWidget *> newInputs() const override;
    ComboBox *newState() const override { return cboNewState; }
    TextBox *newZipCode() const override { return txtNewZipCode; }
    TextBox *newZipCode2() const override { return txtNewZipCode2; }
    addresschange::Refusal checkNewZipCode(const QString &text) const override;
    QWidget *boxOf(addresschange::Field f) const override;
    void ShowMasterAddress(const db::Recordset &row) override;
    void ShowAddressRow(const db::Recordset &row) override;
    void copyOldAddress() override;
    void clearAddresses() override;
    std::optional<db::Row> acceptedRow() override;
    std::vector<StoredBox> storedBoxes() const override;
};
