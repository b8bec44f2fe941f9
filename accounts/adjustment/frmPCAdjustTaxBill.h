#pragma once

#include "adjustform.h"
#include "pcadjust.h"

#include <array>
#include <optional>

/// "Adjust Tax Bill", per capita: adjusts a bill of the duplicate, storing a numbered
/// snapshot, or adds a bill under the next added-bill number. Amounts are typed; the
/// name and street lines are composed from their parts.
class frmPCAdjustTaxBill : public AdjustForm
{
    Q_OBJECT
public:
    frmPCAdjustTaxBill();

    Frame *fraAdjustCTS;
    Label *lblBill, *lblAdjNo;
    Frame *fraAddress;
    Label *lblPrefix, *lblFName, *lblMName, *lblLName, *lblSuffix, *lblRelationship, *lblName, *lblAddr1,
        *lblStreetNumber, *lblStreetName, *lblZipCode, *lblZipDash, *lblState, *lblCity, *lblControl, *lblOccuCode,
        *lblOccuDesc, *lblOccuValue, *lblBirthdate, *lblPrintName, *lblAddr2, *lblReason;
    TextBox *txtPrefix, *txtFName, *txtMName, *txtLName, *txtSuffix, *txtRelationship, *txtName, *txtAddr1,
        *txtStreetNumber, *txtStreetName, *txtZipCode, *txtZipCode2, *txtControl, *txtOccuDesc, *txtOccuValue,
        *txtBirthdate, *txtPrintName, *txtAddr2;
    ComboBox *cboCity, *cboState, *cboOccuCode;
    CheckBox *chkReportable, *chkUSPS;
    Frame *fraAmounts;
    Label *lblCounty, *lblTwp, *lblSchool, *lblCPerCapita, *lblCOccupation, *lblTPerCapita, *lblTOccupation,
        *lblSPerCapita, *lblSOccupation, *lblCTotal, *lblTTotal, *lblSTotal, *lblTotal;
    MoneyBox *txtCPerCapita, *txtCOccupation, *txtTPerCapita, *txtTOccupation, *txtSPerCapita, *txtSOccupation,
        *txtCTotal, *txtTTotal, *txtSTotal, *txtTotal;
    CommandButton *cmdQuery;

    void chkBody_Click(int body);
    /// The amount check of a box (a line of adjustment::PCLine).
    void txtAmount_LostFocus(int line);
    void CalculateDiscountPenalty();
    void ShowTotals();
    void BuildFullName();
    void BuildStreetAddress();
    void FillAddressFields(const db::Recordset &row) override;
    void FillAmountFields(const db::Recordset &row);

    MoneyBox *amountBox(int line) const { return m_amount[size_t(line)]; }

protected:
    void Form_Load() override;
    std::array<bool, 3> bodyShown() const override { return m_rates.bodyShown; }
    CommandButton *queryButton() const override { return cmdQuery; }
    /// The name and address parts, the status, the birth date and the six amounts.
    void showRow(const db::Recordset &row) override;
    void clearBoxes() override;
    void disableBoxes() override;
    /// An added bill takes its number as its control number, and zero amounts.
    void showAddedBill(const QString &billNo) override;
    void openAddedBill() override;
    /// The amounts of the bodies ticked.
    void openBill(const std::array<bool, 3> &settled) override;
    AcceptCheck checkAccept() override;
    db::Row rowToWrite(bool adding, const QDate &adjDate) override;
    std::vector<StoredBox> storedBoxes() const override;

private:
    void putRates(int body);
    QWidget *refusalFocus(const adjustment::Refusal &r) override;

    adjustment::PCRates m_rates;
    std::array<MoneyBox *, adjustment::PCLineCount> m_amount{};
    std::array<CheckBox *, 3> m_body{};
    std::optional<QDate> m_birthdate; ///< the birth date ACCEPT's checks read
    /// The discount and penalty amounts of the six lines, named after their columns.
    std::array<adjustment::Triple, adjustment::PCLineCount> m_triples{};
};
