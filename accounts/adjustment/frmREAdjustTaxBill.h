#pragma once

#include "adjustsave.h"
#include "adjustform.h"

#include <array>
#include <optional>

/// "Adjust Tax Bill", real estate: adjusts a bill of the duplicate, storing a numbered
/// snapshot, or adds a bill under the next added-bill number. The rules are in
/// adjustbill.h and adjustsave.h; the handlers read the boxes, call them and write back.
class frmREAdjustTaxBill : public AdjustForm
{
    Q_OBJECT
public:
    frmREAdjustTaxBill();

    Label *lblBill, *lblAdjNo;
    Frame *fraAdjustCTS;
    // "Property Description".
    Frame *fraAddress;
    Label *lblControl, *lblName, *lblCoOwner, *lblAddr1, *lblAddr2, *lblCity, *lblState, *lblZipCode, *lblZipDash,
        *lblMap, *lblDesc1, *lblDesc2, *lblDesc3, *Label1, *lblDeedRef, *lblLandUse, *lblAcreage, *lblAssland,
        *lblAssImpr, *lblAssTotal, *lblReason;
    TextBox *txtControl, *txtName, *txtCoOwner, *txtAddr1, *txtAddr2, *txtCity, *txtZipCode, *txtZipCode2, *txtMap,
        *txtDesc1, *txtDesc2, *txtDesc3, *txtSitusDesc1, *txtDeedRef, *txtAcreage;
    NumberBox *txtAssLand, *txtAssImpr, *txtAssTotal;
    ComboBox *cboState, *cboLandUse;
    CheckBox *chkAAFlag, *chkHFFlag, *chkReportable, *chkUSPS;
    // "Exclusion".
    Frame *fraExclusion;
    Label *lblHSExclusion, *Label2, *lblExcFace;
    NumberBox *txtHSExclusion, *txtFSExclusion;
    MoneyBox *txtExcFace;
    // Amounts.
    Frame *fraAmounts;
    Label *lblCounty, *lblC1Face, *lblC2Face, *lblCTotal, *lblTwp, *lblTTotal, *lblSchool, *lblSch1Face, *lblSTotal,
        *lblTotal;
    MoneyBox *txtCounty, *txtC1Face, *txtC2Face, *txtCTotal, *txtTwp, *txtTTotal, *txtSchool, *txtSch1Face, *txtSTotal,
        *txtTotal;
    ControlArray<Label> lblSpecFace;
    ControlArray<MoneyBox> txtSpecFace;
    Frame *fraInstallments;
    Label *lblPayment1, *lblPayment2, *lblPayment3;
    MoneyBox *txtPayment1, *txtPayment2, *txtPayment3;
    CommandButton *cmdCalculate, *CmdQuery;

    // Handlers other windows call, and the ones tests drive.
    void chkCounty_Click();
    void chkTwp_Click();
    void chkSchool_Click();
    void chkHFFlag_Click();
    void cmdCalculate_Click();
    /// The field check of a face box (a line of adjustment::Line).
    void txtAmount_LostFocus(int line);
    /// The change check of an instalment box (0 to 2).
    void txtPayment_Change(int index);
    /// The field check of an assessment or exclusion box.
    void txtAssessment_LostFocus(NumberBox *box);

    void FillAmountFields(const db::Recordset &row);
    void FillAddressFields(const db::Recordset &row) override;
    void CalculateFromAssessment();
    void CalculateDiscountPenalty();

    /// The face box of a line of adjustment::Line.
    MoneyBox *faceBox(int line) const { return m_face[size_t(line)]; }
    MoneyBox *paymentBox(int index) const { return m_payment[size_t(index)]; }

protected:
    void Form_Load() override;
    std::array<bool, 3> bodyShown() const override { return m_layout.bodyShown; }
    CommandButton *queryButton() const override { return CmdQuery; }

    // The action and the lookup.
    /// An added bill starts from zero assessments, faces and instalments.
    void showAddedBill(const QString &billNo) override;
    void openAddedBill() override;
    /// The assessment boxes, the faces of the bodies ticked and the unpaid instalments.
    void openBill(const std::array<bool, 3> &settled) override;
    /// The property description, the assessment and exclusion, the faces and instalments.
    void showRow(const db::Recordset &row) override;
    void clearBoxes() override;
    void disableBoxes() override;

private:
    void setBodyBoxes(int body, bool on);
    std::array<adjustment::Money, adjustment::LineCount> faces() const;
    std::array<std::optional<adjustment::Money>, 3> kept() const;
    void showAmounts(const std::array<adjustment::Money, adjustment::LineCount> &faces,
                     const std::array<adjustment::Money, 4> &totals, const adjustment::Instalments &inst);

    // ACCEPT.
    /// A blank assessment or exclusion box is taken as 0 before the checks.
    AcceptCheck checkAccept() override;
    void acceptChecked() override;
    db::Row rowToWrite(bool adding, const QDate &adjDate) override;
    std::vector<StoredBox> storedBoxes() const override;
    QWidget *refusalFocus(const adjustment::Refusal &r) override;

    adjustment::RERates m_rates;
    adjustment::RELayout m_layout;
    std::array<MoneyBox *, adjustment::LineCount> m_face{};
    std::array<MoneyBox *, 3> m_payment{};
    std::array<adjustment::Money, 3> m_shownPayments{};
    QString LDesc;
    std::optional<adjustment::FacesResult> m_accepted; ///< the amounts ACCEPT's checks computed
    // The hidden amounts of the lines and instalments, named after their columns.
    std::array<std::pair<adjustment::Money, adjustment::Money>, adjustment::LineCount> m_dp{};
    std::array<adjustment::Money, 3> m_penPayment{};
    adjustment::Money DExcFace, PExcFace;
};
