#pragma once

#include "controls.h"
#include "form.h"
#include "mortgageupdate.h"

#include <optional>

/// The diskette update from mortgage companies: runs by itself once the window is
/// active, credits the payments of the company's file and lists the rest on the
/// letter printer, then closes.
class frmREMortgageCompanies : public Form
{
    Q_OBJECT
public:
    frmREMortgageCompanies();

    Label *lblBill, *lblAdjNo, *lblDateReceived;
    TextBox *txtBillNo, *txtAdjNo, *txtDate;

    Frame *fraAddress;
    Label *lblControl, *lblName, *lblAddr1, *lblAddr2, *lblCity, *lblState, *lblZipCode, *lblZipDash;
    TextBox *txtControl, *txtName, *txtAddr1, *txtAddr2, *txtCity, *txtZipCode, *txtZipCode2;
    ComboBox *cboState;
    Label *lblMap, *lblDesc1, *lblDesc2, *lblDesc3, *lblDeedRef, *lblLandUse, *lblAcreage, *lblAssLand, *lblAssImpr,
        *lblAssTotal;
    TextBox *txtMap, *txtDesc1, *txtDesc2, *txtDesc3, *txtDeedRef, *txtAcreage, *txtAssLand, *txtAssImpr, *txtAssTotal;
    ComboBox *cboLandUse;

    Frame *fraAmounts;
    Label *lblCounty, *lblC1Face, *lblCTotal, *lblTwp, *lblTTotal, *lblTotal;
    TextBox *txtCounty, *txtC1Face, *txtCTotal, *txtTwp, *txtTTotal, *txtTotal;
    ControlArray<Label> lblSpecFace;
    ControlArray<TextBox> txtSpecFace;

    Frame *fraPaymentInfo;
    Label *lblAmount, *lblPayor, *lblCheckCash;
    TextBox *txtAmount, *txtPayor, *txtChecknum;

    /// How many records the last run credited, left uncredited, and could not read.
    int creditedCount() const { return m_credited; }
    int notCreditedCount() const { return m_notCredited; }
    int unreadableCount() const { return m_unreadable; }

public slots:
    /// Looks up the bill of the number in txtBillNo and shows it; a bill that cannot be
    /// taken lists the current record on the exception list.
    void txtBillNo_LostFocus();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void RunDisketteUpdate();
    /// Works on one readable record: lookup, checks, matching, payment or exception.
    void workOnRecord(const mortgage::Record &record);
    void ShowMortgageBill();
    void ShowMortgageAddress();
    void ShowPeriodAmounts();
    void WriteMortgagePayment();
    void PrintExceptionLine();
    void printListLine(const QString &text);

    QString MatchPeriod;
    mortgage::Record m_record;
    std::optional<data::CurrentBill> m_bill;
    bool ExceptionHeadingPending = true;
    bool m_listStarted = false;
    bool m_ran = false;
    bool m_counterFullShown = false;
    int m_credited = 0, m_notCredited = 0, m_unreadable = 0;
};
