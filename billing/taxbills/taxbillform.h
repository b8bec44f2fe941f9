#pragma once

// What the two tax-bill windows share: the start bill, number of mailers, order and
// time-frame choices, OK and Exit, and the progress display of a run.
// frmREPrintTaxBills and frmPCPrintTaxBills give their kind, their extra check boxes
// and their layout.

#include "billkind.h"
#include "billstate.h"
#include "controls.h"
#include "form.h"
#include "taxbillrun.h"
#include "windowdriver.h"

class TaxBillForm : public Form
{
    Q_OBJECT
public:
    Label *lblSBillNo, *lblNumberOfMailers;
    TextBox *txtBillNo, *txtNumberOfMailers;
    OptionButton *optBillNo, *optZipCode;
    CheckBox *chkPlainPaperCopy, *chkPrintAddr;
    CheckBox *chkPrintCoupons = nullptr; ///< real estate
    CheckBox *chkSecondNotice = nullptr; ///< per capita
    Frame *fraBilling;
    OptionButton *optBillEarly, *optBillLate;
    CommandButton *cmdOK, *cmdExit;
    Label *lblControl, *lblName;
    Label *lblMap = nullptr; ///< real estate
    TextBox *txtControl, *txtName;
    TextBox *txtMap = nullptr;

    /// The collector's run, from OK.
    void cmdOK_Click();
    /// The run for a batch: under Batch::LateBilling the late billing routine's.
    void run(windows::Batch batch);

    /// The late billing routine's print (windows::printLateBillingTaxBills): the window
    /// shown and repainted, "99999" mailers, the mailing-address page
    /// ticked, its run, and what became of it.
    static windows::DrivenReport printForLateBilling(TaxBillForm &form, windows::Batch batch);
    /// Whether the last run printed to its end: false from the start of a run until its
    /// document has ended (a refusal, a missing printer, an integrity stop leave it false).
    bool printCompleted() const { return m_printCompleted; }

    /// A one-bill driver: shows the window with the bill in the bill box, "1" in the
    /// mailers box and (unless focusOK is false) the focus on OK. Prints nothing.
    void showBill(const QString &billNo, bool focusOK = true);

    data::BillKind kind() const { return m_kind; }
    /// The run's state: MailerSequence lasts while the window stays open.
    const taxbills::BillRunState &runState() const { return m_state; }

protected:
    explicit TaxBillForm(data::BillKind kind);
    void Form_Load() override;

private:
    void optBillNo_Click();
    void optZipCode_Click();
    void txtBillNo_Change();
    void txtBillNo_KeyPress(int &keyAscii);
    void cmdExit_Click();
    void showProgress(const QString &control, const QString &map, const QString &name);
    QList<QWidget *> progressControls() const;

    data::BillKind m_kind;
    taxbills::BillRunState m_state;
    bool m_printCompleted = false;
};
