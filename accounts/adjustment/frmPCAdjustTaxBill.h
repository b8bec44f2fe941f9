#pragma once

#include "adjustform.h"
#include "pcadjust.h"

#include <array>

/// "Adjust Tax Bill", per capita: adjusts a bill of the duplicate, storing a numbered
/// snapshot, or adds a bill under the next added-bill number. Amounts are typed; the
/// name and street lines are composed from their parts.
class frmPCAdjustTaxBill : public AdjustForm
{
    Q_OBJECT
public:
    frmPCAdjustTaxBill();

    Frame *fraAdjustCTS;
    CheckBox *chkCounty, *chkTwp, *chkSchool;
    Label *lblBill, *lblAdjNo;
    TextBox *txtAdjNo;
    Frame *fraAddress;
    Label *lblPrefix, *lblFName, *lblMName, *lblLName, *lblSuffix, *lblRelationship, *lblName, *lblAddr1,
        *lblStreetNumber, *lblStreetName, *lblZipCode, *lblZipDash, *lblState, *lblCity, *lblControl, *lblOccuCode,
        *lblOccuDesc, *lblOccuValue, *lblBirthdate, *lblPrintName, *lblAddr2, *lblReason;
    TextBox *txtPrefix, *txtFName, *txtMName, *txtLName, *txtSuffix, *txtRelationship, *txtName, *txtAddr1,
        *txtStreetNumber, *txtStreetName, *txtZipCode, *txtZipCode2, *txtControl, *txtOccuDesc, *txtOccuValue,
        *txtBirthdate, *txtPrintName, *txtAddr2, *txtReason;
    ComboBox *cboCity, *cboState, *cboOccuCode;
    CheckBox *chkReportable, *chkUSPS, *chkPrintBill;
    Frame *fraAmounts;
    Label *lblCounty, *lblTwp, *lblSchool, *lblCPerCapita, *lblCOccupation, *lblTPerCapita, *lblTOccupation,
        *lblSPerCapita, *lblSOccupation, *lblCTotal, *lblTTotal, *lblSTotal, *lblTotal;
    MoneyBox *txtCPerCapita, *txtCOccupation, *txtTPerCapita, *txtTOccupation, *txtSPerCapita, *txtSOccupation,
        *txtCTotal, *txtTTotal, *txtSTotal, *txtTotal;
    CommandButton *cmdQuery, *cmdPaymentInfo, *cmdExit, *cmdClearScreen, *cmdPrintScreen, *cmdAccept;

    void cboAction_Click();
    void txtBillNo_LostFocus() override;
    void chkBody_Click(int body);
    /// The amount check of a box (a line of adjustment::PCLine).
    void txtAmount_LostFocus(int line);
    void CalculateDiscountPenalty();
    void ShowTotals();
    void BuildFullName();
    void BuildStreetAddress();
    void cmdClearScreen_Click() override;
    void cmdAccept_Click();
    void FillBillFields(const db::Recordset &row, bool snapshot) override;
    void FillAddressFields(const db::Recordset &row) override;
    void FillAmountFields(const db::Recordset &row);

    MoneyBox *amountBox(int line) const { return m_amount[size_t(line)]; }

protected:
    void Form_Load() override;
    TextBox *reasonBox() const override { return txtReason; }

private:
    bool adding() const { return cboAction->ListIndex() == 1; }
    void putRates(int body);
    QWidget *refusalFocus(const adjustment::Refusal &r) override;

    adjustment::PCRates m_rates;
    std::array<MoneyBox *, adjustment::PCLineCount> m_amount{};
    std::array<CheckBox *, 3> m_body{};
    long long m_counter = 0;
    /// The discount and penalty amounts of the six lines, named after their columns.
    std::array<adjustment::Triple, adjustment::PCLineCount> m_triples{};
};
