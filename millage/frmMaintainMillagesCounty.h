#pragma once

// "Maintain County Millages": the county row of Millfile for one tax year, with the
// billing letters it copies onto every row of that year. The rules are countymillage.h.

#include "countymillage.h"
#include "millageform.h"

class frmMaintainMillagesCounty : public MillageForm
{
    Q_OBJECT
public:
    frmMaintainMillagesCounty();
    std::vector<StoredBox> storedBoxes() const override;

    Label *lblCountyName, *lblTaxYear;
    TextBox *txtTaxYear;
    Frame *fraCountyMillages;
    NumberBox *txtCMR, *txtC1MR, *txtCD, *txtCP, *txtPCCD, *txtPCCP;
    MoneyBox *txtCPC, *txtCMO;
    TextBox *txtC1TaxName;
    Frame *fraCountyBilling, *fraCountyBillingPC;
    OptionButton *optBillCountyEarly, *optBillCountyLate, *optBillCountyEarlyPC, *optBillCountyLatePC;

    /// On when the last lookup found no county row: Accept adds the row, and after it
    /// is added changes it.
    bool AddMode = false;

    void Form_Activate() override;
    void txtTaxYear_Change();
    void txtTaxYear_LostFocus();
    void cmdAccept_Click() override;
    void cmdClearScreen_Click() override;
    void cmdPrintScreen_Click() override;

    /// The screen as Accept reads it.
    millage::CountyScreen screen() const;

protected:
    void Form_Load() override;

private:
    void fill(const db::Recordset &row);

    QString m_year;        ///< the year an activation looks up again
    db::Recordset m_shown; ///< the county row as looked up or last saved; empty: a new row
    bool m_activating = false;
    bool m_lookingUp = false;
};
