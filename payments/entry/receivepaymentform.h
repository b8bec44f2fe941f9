#pragma once

// The window the two receive-payment forms share: frmREReceivePayment and
// frmPCReceivePayment derive from it, build their own bill and levy boxes and say
// where they differ. The rules live in receivepayment.h; this class moves values
// between them and the controls, in the order of events the forms rely on.

#include "controls.h"
#include "fixedtext.h"
#include "form.h"
#include "printreceipt.h"
#include "receivepayment.h"

#include <array>
#include <vector>

class ReceivePaymentForm : public Form
{
    Q_OBJECT
public:
    std::vector<StoredBox> storedBoxes() const override;

    // Top of the window.
    Label *lblBillNo, *lblAdjNo, *lblDate;
    TextBox *txtBillNo, *txtAdjNo, *txtDate;
    CommandButton *cmdDate, *cmdClearScreen, *cmdExit, *cmdAccept, *cmdQuery, *cmdPrintScreen, *cmdComments;
    CheckBox *chkPrintReceipt;
    // "Property Description": the owner boxes both windows have.
    Frame *fraAddress;
    Label *lblControl, *lblName, *lblAddr1, *lblAddr2, *lblCity, *lblState, *lblZipCode, *lblZipDash;
    TextBox *txtControl, *txtName, *txtAddr1, *txtAddr2, *txtCity, *txtZipCode, *txtZipCode2;
    ComboBox *cboState;
    // Amounts: the period captions, body totals and grand total (the levy boxes are the twins').
    Frame *fraAmounts;
    Label *lblCPeriod, *lblTPeriod, *lblSPeriod, *lblCTotal, *lblTTotal, *lblSTotal, *lblTotal;
    TextBox *txtCTotal, *txtTTotal, *txtSTotal, *txtTotal;
    Label *lblAdjustment, *lblAddressChange;
    // "Payment &Information".
    Frame *fraPaymentInfo;
    CheckBox *chkCounty, *chkTwp, *chkSchool;
    Label *lblPayor, *lblPAddr1, *lblPAddr2, *lblPCity, *lblPState, *lblPZipCode, *lblPZipDash, *lblChecknum,
        *lblAmount;
    TextBox *txtPayor, *txtPAddr1, *txtPAddr2, *txtPCity, *txtPZipCode, *txtPZipCode2, *txtChecknum;
    MoneyBox *txtAmount;
    ComboBox *cboPState;
    Label *lblPaymentReceived;
    CommandButton *cmdPaymentInfo, *cmdPrintPaymentInfo, *cmdPrevComments, *cmdPrevPayor;

    /// Shows the window with a bill looked up, as the query and scan windows hand one
    /// over: Clear Screen, the number into the bill box, the lookup. fromQuery: a query
    /// hands it over, the field checks quiet while the bill comes in.
    void showBill(const QString &billNo, bool fromQuery = false);

    // Handlers other windows call, and the ones tests drive.
    void cmdClearScreen_Click();
    void txtBillNo_LostFocus();
    void cmdAccept_Click();
    void cmdDate_Click();
    void cmdExit_Click();
    void txtDate_LostFocus();
    void txtBillNo_KeyPress(int &keyAscii);
    void txtBillNo_Change();
    void chkCounty_Click();
    void chkTwp_Click();
    void chkSchool_Click();
    void txtPayor_GotFocus();
    void txtPCity_GotFocus();
    void txtPZipCode_GotFocus();
    void txtPZipCode2_GotFocus();
    void txtPayor_LostFocus();
    void txtChecknum_LostFocus();
    void txtAmount_LostFocus();
    void cmdPrevPayor_Click();
    void cmdPaymentInfo_Click();
    void cmdPrintPaymentInfo_Click();
    void cmdPrevComments_Click();
    void cmdPrintScreen_Click();
    void cmdQuery_Click();
    void cmdComments_Click();

    // Window state, read by tests and by the twins.
    bool ButtonPressed = false;
    bool ClearingAfterAccept = false;
    QString ValidatedDate, ValidatedPayor, ValidatedChecknum, ValidatedAmount;
    struct PreviousPayorRecord
    {
        core::FixedText<50> payor, pAddr1, pAddr2;
        core::FixedText<35> pCity;
        core::FixedText<2> pState;
        core::FixedText<5> pZipCode;
        core::FixedText<4> pZipCode2;
    } PreviousPayor;
    QString PreviousChecknum;
    const payments::Periods &periods() const { return m_periods; }
    const payments::AmountsDue &amountsDue() const { return m_due; }
    const payments::Totals &totals() const { return m_totals; }
    const payments::LevyLayout &layout() const { return m_layout; }
    const db::Recordset &masterRow() const { return MasterRow; }
    /// The levy box of a line of data::info(kind).levyLines.
    TextBox *levyBox(int line) const { return m_levyBox[size_t(line)]; }
    Label *levyLabel(int line) const { return m_levyLabel[size_t(line)]; }
    /// Whether a bill is on the window (the bill box is closed then).
    bool billShown() const { return !txtBillNo->isEnabled(); }
    /// The texts of the boxes the receipt prints, as the window shows them.
    virtual receipts::ReceiptBoxes receiptBoxes() const;

protected:
    explicit ReceivePaymentForm(data::BillKind kind);

    void Form_Load() override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

    /// The twin's levy boxes and labels, in the order of data::info(kind).levyLines,
    /// and the boxes each body's check box enables.
    void setLevyControls(std::vector<TextBox *> boxes, std::vector<Label *> labels);

    // Where the twins differ.
    virtual void showBillDetails(const db::Recordset &row) = 0;
    virtual void showAddressDetails(const db::Recordset &row) { (void)row; }
    virtual void clearBillDetails() = 0;
    virtual void showInstalments(const payments::AmountsDue &due) { (void)due; }
    virtual void clearInstalments() {}
    virtual void untickInstalments() {}
    virtual std::array<bool, 3> instalmentTicks() const { return {}; }
    virtual void tickInstalment(int index) { (void)index; }
    virtual void applyLayoutCaptions(const payments::LevyLayout &layout) { (void)layout; }

    void ShowBill(const db::Recordset &row, bool snapshot);
    void ShowAddressRow(const db::Recordset &row);
    void ShowAmountsDue();
    void ShowTotals();

    bool isRealEstate() const { return m_kind == data::BillKind::RealEstate; }
    /// A query is filling the screen: set while it hands its bill over.
    bool fromQuery() const { return m_fromQuery; }
    payments::Ticks ticks() const;
    /// The row holding the current bill's amounts: the master row or the last snapshot.
    const db::Recordset &currentRow() const { return m_currentIsSnapshot ? SnapshotRows : MasterRow; }

    db::Recordset MasterRow, SnapshotRows, AddressRows;

private:
    void setBodyBoxesEnabled(int body, bool on);
    void computePeriods(const QDate &received);
    void applyDate(const QDate &received);
    void lookUp();
    /// The click of a body box (County, Municipality, School): the boxes it enables, the
    /// instalments it unticks, the totals.
    void bodyBox_Click(int body, const CheckBox *box);
    /// Shows a refusal and puts the focus where it says.
    void showRefusal(const payments::Refusal &r);
    /// Asks a question; on No shows its declined warning. True on Yes.
    bool ask(const payments::Question &q);
    /// The screen as Accept's checks and decision read it.
    payments::AcceptEntries acceptEntries() const;
    payments::AcceptInput acceptInput(const QDate &received) const;
    /// Writes back what the entry checks rewrote; a changed date recomputes the amounts.
    void applyEntryCheck(const payments::EntryCheck &check);
    /// What applyEntryCheck told of the owner's name cut to fit the Payor box (empty: nothing).
    QString m_payorCut;
    /// The payor boxes and check number, for "Previous Payor Info" and "Previous Check #".
    void rememberPayor();
    /// Opens the refund window of the kind for the refund of a payment just written.
    void handOverRefund(const QString &receiptNumber, const payments::Payment &p);
    /// The receipt of a payment just written (its row as written), when the collector
    /// asked for one.
    void printReceipt(const db::Row &receipt);

    data::BillKind m_kind;
    std::vector<TextBox *> m_levyBox;
    std::vector<Label *> m_levyLabel;
    data::DistrictContext m_district; ///< CurrentDistrict as the window loaded
    payments::LevyLayout m_layout;
    payments::Periods m_periods;
    QDate m_periodDate; ///< the date the periods were worked out for
    payments::AmountsDue m_due;
    payments::Totals m_totals;
    std::array<int, 3> m_savedTick{};
    bool m_currentIsSnapshot = false;
    bool m_autoTicking = false;
    bool m_fromQuery = false;
};
