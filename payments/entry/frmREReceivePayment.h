#pragma once

#include "receivepaymentform.h"

#include <QColor>

/// "Receive Payment", real estate: the collector's main window. The shared part is
/// ReceivePaymentForm; this adds the property, Act 1 and exclusion boxes, the nine
/// levy lines and the school instalments with their order rules.
class frmREReceivePayment : public ReceivePaymentForm
{
    Q_OBJECT
public:
    frmREReceivePayment();
    receipts::ReceiptBoxes receiptBoxes() const override;

    // Property description.
    Label *lblCoOwner, *lblMap, *lblDesc1, *lblDesc2, *lblDesc3, *lblDeedRef, *lblLandUse, *lblAcreage, *lblAssLand,
        *lblAssImpr, *lblAssTotal, *lblHSExclusion, *lblFSExclusion;
    TextBox *txtCoOwner, *txtMap, *txtDesc1, *txtDesc2, *txtDesc3, *txtDeedRef, *txtAcreage, *txtAssLand, *txtAssImpr,
        *txtAssTotal, *txtHSExclusion, *txtFSExclusion;
    ComboBox *cboLandUse;
    CheckBox *chkHFFlag;
    Frame *fraExclusion;
    Label *lblExcFace;
    TextBox *txtExcFace;
    // Levy lines.
    Label *lblCounty, *lblC1Face, *lblC2Face, *lblTwp, *lblSchool, *lblSch1Face;
    TextBox *txtCounty, *txtC1Face, *txtC2Face, *txtTwp, *txtSchool, *txtSch1Face;
    ControlArray<Label> lblSpecFace;
    ControlArray<TextBox> txtSpecFace;
    // School instalments.
    Frame *fraInstallments;
    CheckBox *chkPay1, *chkPay2, *chkPay3;
    TextBox *txtPayment1, *txtPayment2, *txtPayment3;
    TextBox *txtInstDFP1, *txtInstDFP2, *txtInstDFP3;
    TextBox *txtPayment1Pd, *txtPayment2Pd, *txtPayment3Pd;
    TextBox *txtPaymentDate;
    Label *lblInstPeriod;

    void chkPay1_Click();
    void chkPay2_Click();
    void chkPay3_Click();

    /// The background of txtPayment1..3 (1-based): white, green, red or yellow.
    QColor paymentBackColor(int instalment) const { return m_backColor[size_t(instalment - 1)]; }

protected:
    void showBillDetails(const db::Recordset &row) override;
    void showAddressDetails(const db::Recordset &row) override;
    void clearBillDetails() override;
    void showInstalments(const payments::AmountsDue &due) override;
    void clearInstalments() override;
    void untickInstalments() override;
    std::array<bool, 3> instalmentTicks() const override;
    void tickInstalment(int index) override;
    void applyLayoutCaptions(const payments::LevyLayout &layout) override;

private:
    void setBackColor(int index, const QColor &c);
    bool paymentRed() const { return m_backColor[0] == QColor(255, 0, 0); }
    /// The click of an instalment box (0 to 2): the order rules, then the totals.
    void instalment_Click(int index);

    std::array<CheckBox *, 3> m_pay{};
    std::array<TextBox *, 3> m_payment{}, m_dfp{}, m_pd{};
    std::array<QColor, 3> m_backColor{QColor(255, 255, 255), QColor(255, 255, 255), QColor(255, 255, 255)};
    bool m_applyingOrder = false; ///< the ticks of instalmentOrder are being set
};
