#pragma once

// "Maintain School Millages": the school district's values for one tax year, kept in
// the year's row of every district and ward of the school. Opening it adds the Act 1
// override columns a database lacks. The rules are schoolmillage.h.

#include "millageform.h"
#include "schoolmillage.h"

class frmMaintainMillagesSchool : public MillageForm
{
    Q_OBJECT
public:
    frmMaintainMillagesSchool();
    std::vector<StoredBox> storedBoxes() const override;

    ComboBox *cboSchoolDistrict;
    TextBox *txtTaxYear;
    Frame *fraSchoolMillages;
    NumberBox *txtSMR, *txtSD, *txtSP, *txtStebRatio, *txtMarketRatio, *txtS1MR, *txtSchool1StebRatio,
        *txtSchool1MarketRatio, *txtPCSD, *txtPCSP, *txtHSExclusion, *txtFSExclusion;
    MoneyBox *txtSPC, *txtSMO, *txtHSOverride, *txtFSOverride;
    TextBox *txtS1TaxName;
    CheckBox *chkFormula, *chkSchool1Formula, *chkOverride;
    Frame *fraInstallmetDates;
    TextBox *txtPayment1Date, *txtPayment2Date, *txtPayment3Date;
    Frame *fraSchoolBilling, *fraSchoolBillingPC;
    OptionButton *optBillSchoolEarly, *optBillSchoolLate, *optBillSchoolEarlyPC, *optBillSchoolLatePC;

    void Form_Activate() override;
    void txtTaxYear_Change();
    void txtTaxYear_LostFocus();
    void cmdAccept_Click() override;
    void cmdClearScreen_Click() override;
    void cmdPrintScreen_Click() override;

    millage::SchoolScreen screen() const;

protected:
    void Form_Load() override;

private:
    /// The boxes, check boxes and buttons a lookup opens and Clear Screen closes.
    QList<QWidget *> editable() const;
    QList<TextBox *> editBoxes() const;

    QString m_year;               ///< the year an activation looks up again
    millage::SchoolStamp m_stamp; ///< the rows the lookup read, for the save's check
    bool m_activating = false;
    bool m_lookingUp = false;
};
