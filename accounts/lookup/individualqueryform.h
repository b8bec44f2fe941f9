#pragma once

#include "billkind.h"
#include "controls.h"
#include "districtcontext.h"
#include "form.h"
#include "individualquery.h"
#include "windowdriver.h"

/// What the two "Query Individual Taxpayers" windows share: the search types and their
/// criteria, the search set and its browsing, the bill's identity and flags, the period
/// options and the buttons that hand the bill on. The amounts are each twin's own.
class IndividualQueryForm : public Form
{
    Q_OBJECT
public:
    Frame *fraSearchType, *fraName, *fraBill, *fraControl;
    OptionButton *optName, *optBill, *optControl;
    TextBox *txtName, *txtBillNo, *txtControl;
    Frame *fraPropertyDescription;
    Label *lblPControl, *lblPName, *lblPBillNo, *lblCPayFlag, *lblTPayFlag, *lblSPayFlag, *lblAdjFlag, *lblCAddrFlag;
    TextBox *txtPControl, *txtPName, *txtPBillNo, *txtCPayFlag, *txtTPayFlag, *txtSPayFlag, *txtAdjFlag, *txtCAddrFlag;
    Frame *fraAmounts, *frmPayPeriod;
    OptionButton *optDiscount, *optFace, *optPenalty;
    Label *txtSearching;
    CommandButton *cmdBackward, *cmdForward;
    TextBox *txtSearch;
    CommandButton *cmdSearch, *cmdClearScreen, *cmdPrintScreen, *cmdPayment, *cmdAdjust, *cmdAddress, *cmdPrintTaxBill,
        *cmdPaymentInfo, *cmdExit;

    void cmdSearch_Click();
    void cmdForward_Click();
    void cmdBackward_Click();
    void optName_Click();
    void optBill_Click();
    void optControl_Click();
    void optDiscount_Click();
    void optFace_Click();
    void optPenalty_Click();
    void txtBillNo_KeyPress(int &keyAscii);
    void txtBillNo_LostFocus();
    void txtControl_KeyPress(int &keyAscii);
    void cmdClearScreen_Click();
    void cmdPayment_Click();
    void cmdAdjust_Click();
    void cmdAddress_Click();
    void cmdPrintTaxBill_Click();
    void cmdPaymentInfo_Click();
    void cmdPrintScreen_Click();
    void cmdExit_Click();

    /// "D", "F" or "P": the level the amounts are shown at; empty until chosen.
    QString displayPeriod() const { return DisplayPeriod; }

protected:
    IndividualQueryForm(data::BillKind kind, double height);

    void Form_Load() override;
    void Form_Activate() override;

    /// Shows and hides the amount lines by the district's rates (the form's loading).
    virtual void loadAmountLines() = 0;
    /// Fills the amount boxes and totals for DisplayPeriod from the display source.
    virtual void DisplayAmounts() = 0;
    /// What the twin shows beyond the identity and the pay flags.
    virtual void showExtras(const db::Recordset &master, const db::Recordset &source) { (void)master, (void)source; }
    /// Empties what Clear Screen empties beyond the criteria, identity and amounts.
    virtual void clearExtras() {}
    /// Every amount and total box.
    virtual QList<TextBox *> amountBoxes() const = 0;
    /// The search types with their options, frames and boxes, in the order Clear Screen
    /// looks for the selected one.
    struct SearchOption
    {
        lookup::SearchType type;
        OptionButton *option;
        Frame *frame;
        TextBox *box;
    };
    virtual QList<SearchOption> searchOptions() const;
    /// Selects a search type: its frame enabled, the others disabled, every box emptied.
    void selectSearchType(OptionButton *option);

    /// The bill's amounts, identity and master flags come from here once shown.
    db::Recordset &source() { return m_adjusted ? m_snapshot : m_set; }
    bool hasSource() const { return m_shown; }
    data::DistrictContext m_district;
    data::BillKind m_kind;

    /// Places a label and its box on one line (twips), the box after the label.
    TextBox *labelled(QWidget *parent, const char *labelName, QAnyStringView caption, const char *boxName, double left,
                      double top, double labelWidth, double boxWidth, Label **label = nullptr);

private:
    /// Shows the set's row, or says that the set ran off an end. False when the form
    /// closed (a bill adjusted without snapshots).
    bool DisplayTaxpayer();
    void setPeriod(const QString &period);
    void handOver(windows::BillWindow window, bool fromQuery);
    QString title() const { return QStringLiteral("Query Taxpayers"); }

    db::Recordset m_set;
    db::Recordset m_snapshot;
    bool m_searched = false;
    bool m_adjusted = false;
    bool m_shown = false;
    double m_height;
    QString DisplayPeriod;
};
