#pragma once

// "Maintain Township/Borough/City Millages": the municipal part of one district row of
// Millfile, beside the county's and the school's rates of the same year, shown only.
// The rules are townshipmillage.h.

#include "millageform.h"
#include "townshipmillage.h"

class frmMaintainMillagesTownship : public MillageForm
{
    Q_OBJECT
public:
    frmMaintainMillagesTownship();
    std::vector<StoredBox> storedBoxes() const override;

    TextBox *txtDistrict, *txtWard, *txtTaxYear;
    Label *lblTwpBoro;
    Frame *fraTwpBilling, *fraTwpBillingPC;
    OptionButton *optBillTwpEarly, *optBillTwpLate, *optBillTwpEarlyPC, *optBillTwpLatePC;
    Frame *fraTwpMillages, *fraCountyMillages, *fraSchoolMillages;
    NumberBox *txtTMR, *txtTD, *txtTP, *txtLMR, *txtPCTD, *txtPCTP;
    MoneyBox *txtTPC, *txtTMO;
    TextBox *txtCMR, *txtCD, *txtCP, *txtC1MR, *txtC1TaxName, *txtCPC, *txtCMO, *txtPCCD, *txtPCCP;
    TextBox *txtSMR, *txtSD, *txtSP, *txtS1MR, *txtS1TaxName, *txtSPC, *txtSMO, *txtPCSD, *txtPCSP;
    MoneyBox *txtTolerance, *txtCertFee;
    Frame *fraEarlyBilling, *fraLateBilling;
    std::array<TextBox *, 7> txtLine{}, txtLateLine{}; ///< txtLine1..7, txtLateLine1..7
    TextBox *txtZRPhone, *txtLateZRPhone;
    CheckBox *chkPrintEscrow, *chkLatePrintEscrow;

    /// True when the last load found no district row: Accept inserts it, then changes it.
    bool NewRecord = false;
    /// The letters a new row takes, set by each load.
    millage::LoadedLetters Letters;

    void Form_Activate() override;
    void txtDistrict_Change();
    void txtWard_Change();
    void txtTaxYear_Change();
    void txtTaxYear_LostFocus();
    void cmdAccept_Click() override;
    void cmdClearScreen_Click() override;
    void cmdPrintScreen_Click() override;

    millage::TownshipScreen screen() const;

protected:
    void Form_Load() override;
    QString invalidMailDate(bool perCapita) const override;

private:
    /// The boxes the collector edits once a row is loaded (the key's and the shown rates' not).
    QList<QWidget *> editable() const;

    QString m_district, m_ward, m_year; ///< what an activation loads again
    db::Recordset m_shown;              ///< the district row as loaded or last saved; empty: a new row
    bool m_activating = false;
    bool m_loading = false;
};
