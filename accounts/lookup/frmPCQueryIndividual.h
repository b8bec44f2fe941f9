#pragma once

#include "individualqueryform.h"

/// "Query Individual Taxpayers", per capita: one taxpayer at a time by name, bill or
/// control number, with the per-capita and occupation amounts of the three bodies.
class frmPCQueryIndividual : public IndividualQueryForm
{
    Q_OBJECT
public:
    frmPCQueryIndividual();

    Label *lblCounty, *lblTwp, *lblSchool;
    Label *lblCPerCapita, *lblCOccuPation, *lblTPerCapita, *lblTOccupation, *lblSPerCapita, *lblSOccupation;
    TextBox *txtCPerCapita, *txtCOccupation, *txtTPerCapita, *txtTOccupation, *txtSPerCapita, *txtSOccupation;
    Label *lblCTotal, *lblTTotal, *lblSTotal, *lblTotal;
    TextBox *txtCTotal, *txtTTotal, *txtSTotal, *txtTotal;

protected:
    void loadAmountLines() override;
    void DisplayAmounts() override;
    QList<TextBox *> amountBoxes() const override;

private:
    /// The six amount boxes in the order of the bill's levy lines.
    QList<TextBox *> lineBoxes() const;
};
