#pragma once

#include "addresschangeform.h"

/// "Change Taxpayer Address", per capita: the name in parts with its composed lines,
/// the street in number and name, the bill's earlier changes replayed, and the next
/// numbered address row. The rules are in addresschange.h.
class frmPCAddressChange : public AddressChangeForm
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

    AddressBoxes old{}, neu{};

    void cboNewCity_LostFocus();
    void cboNewState_LostFocus() override;
    void cmdClearAddress_Click() override;

protected:
    QList<QWidget *> newInputs() const override;
    ComboBox *newState() const override { return neu.state; }
    TextBox *newZipCode() const override { return neu.zipCode; }
    TextBox *newZipCode2() const override { return neu.zipCode2; }
    addresschange::Refusal checkNewZipCode(const QString &text) const override;
    QWidget *boxOf(addresschange::Field f) const override;
    void ShowAddressRow(const db::Recordset &row) override;
    void copyOldAddress() override;
    void clearAddresses() override;
    std::optional<db::Row> acceptedRow() override;
    std::vector<StoredBox> storedBoxes() const override;

private:
    AddressBoxes frame(Frame *f, const char *prefix, bool shownOnly);
    void compose(const AddressBoxes &b);
};
