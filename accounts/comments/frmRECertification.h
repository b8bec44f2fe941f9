#pragma once

#include "certification.h"
#include "controls.h"
#include "form.h"

#include <optional>

/// "Print Real Estate Tax Certification": a real-estate bill looked up, the company that
/// asked, the certification date, and the letter printed in 0 to 9 copies.
class frmRECertification : public Form
{
    Q_OBJECT
public:
    frmRECertification();

    Label *lblBill = nullptr;
    TextBox *txtBillNo = nullptr;
    CommandButton *cmdQuery = nullptr, *cmdPrint = nullptr, *cmdClearScreen = nullptr, *cmdCancel = nullptr,
                  *cmdAddEdit = nullptr;
    Frame *fraAddress = nullptr, *fraCertification = nullptr;
    TextBox *txtControl = nullptr, *txtMap = nullptr, *txtName = nullptr, *txtDesc1 = nullptr, *txtCoOwner = nullptr,
            *txtDesc2 = nullptr, *txtAddr1 = nullptr, *txtDesc3 = nullptr, *txtAddr2 = nullptr, *txtDeedRef = nullptr,
            *txtCity = nullptr, *txtAcreage = nullptr, *txtZipCode = nullptr, *txtZipCode2 = nullptr,
            *txtAssLand = nullptr, *txtAssImpr = nullptr, *txtAssTotal = nullptr, *txtCertDate = nullptr;
    ComboBox *cboLandUse = nullptr, *cboState = nullptr, *cboCompany = nullptr;

    /// Shows the window with the bill looked up, as the taxpayer query hands one over.
    void showBill(const QString &billNo);

    void txtBillNo_LostFocus();
    void txtBillNo_Change();
    void txtBillNo_KeyPress(int &keyAscii);
    void cmdClearScreen_Click();
    void cmdQuery_Click();
    void cmdAddEdit_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();

    bool CertButtonPressed = false;
    /// Whether a bill is on screen (the letter prints only then).
    bool hasBill() const { return m_bill.has_value(); }

protected:
    void Form_Load() override;

private:
    void ShowPropertyDescription(const db::Recordset &row);
    void ShowOwnerAddress(const db::Recordset &row);
    void fillCompanies();
    void noBillState();
    /// Empties the boxes a lookup fills: all but the bill box and the company box.
    void emptyBillBoxes();
    /// The copies question: the number, or nothing once cancelled.
    std::optional<int> askCopies();

    certification::Reference m_reference;
    std::optional<certification::Bill> m_bill;
    QString m_notOnFile; ///< the number the last lookup did not find, until the box changes
};
