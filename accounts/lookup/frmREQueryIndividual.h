#pragma once

#include "individualqueryform.h"

/// "Query Individual Taxpayers", real estate: one bill at a time by name, bill, control
/// or map number, with its nine levy lines and totals at the period chosen.
class frmREQueryIndividual : public IndividualQueryForm
{
    Q_OBJECT
public:
    frmREQueryIndividual();

    OptionButton *optMap;
    Frame *fraMap;
    TextBox *txtMap;
    Label *lblPMap;
    TextBox *txtPMap;
    CheckBox *chkHFFlag;
    Frame *fraPayments;
    TextBox *txtPayment1, *txtPayment2, *txtPayment3;
    Label *lblCounty, *lblC1Face, *lblC2Face, *lblCTotal, *lblTwp, *lblTTotal, *lblSchool, *lblSch1Face, *lblSTotal,
        *lblTotal;
    TextBox *txtCounty, *txtC1Face, *txtC2Face, *txtCTotal, *txtTwp, *txtTTotal, *txtSchool, *txtSch1Face, *txtSTotal,
        *txtTotal;
    ControlArray<Label> lblSpecFace;
    ControlArray<TextBox> txtSpecFace;

    void optMap_Click();

protected:
    void loadAmountLines() override;
    void DisplayAmounts() override;
    void showExtras(const db::Recordset &master, const db::Recordset &source) override;
    void clearExtras() override;
    QList<TextBox *> amountBoxes() const override;
    QList<SearchOption> searchOptions() const override;

private:
    /// The nine levy-line boxes in the order of the bill's levy lines.
    QList<TextBox *> lineBoxes() const;
};
