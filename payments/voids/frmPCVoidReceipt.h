#pragma once

#include "voidreceiptform.h"

/// Voids a per-capita receipt: looked up by its number, shown, voided with a reason
/// and a void date.
class frmPCVoidReceipt : public VoidReceiptForm
{
    Q_OBJECT
public:
    frmPCVoidReceipt();

    Label *lblCPerCapita, *lblCOccuPation, *lblTPerCapita, *lblTOccupation, *lblSPerCapita, *lblSOccupation, *Label1;
    TextBox *txtCPerCapita, *txtCOccupation, *txtTPerCapita, *txtTOccupation, *txtSPerCapita, *txtSOccupation;

protected:
    void setUpLines(const data::DistrictContext &district) override;
    QList<TextBox *> lineBoxes() const override;
    bool acceptAfterLookup() const override;
};
