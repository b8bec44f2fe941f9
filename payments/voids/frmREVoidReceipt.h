#pragma once

#include "voidreceiptform.h"

/// Voids a real-estate receipt: looked up by its number, shown, voided with a reason
/// and a void date.
class frmREVoidReceipt : public VoidReceiptForm
{
    Q_OBJECT
public:
    frmREVoidReceipt();

    Label *lblMap;
    TextBox *txtMap;

    Label *lblC1Face, *lblC2Face, *lblSch1Face, *lblSTotal;
    TextBox *txtCounty, *txtC1Face, *txtC2Face, *txtTwp, *txtSchool, *txtSch1Face;
    ControlArray<Label> lblSpecFace;
    ControlArray<TextBox> txtSpecFace;

protected:
    void setUpLines(const data::DistrictContext &district) override;
    QList<TextBox *> lineBoxes() const override;
    void clearAccount() override;
    void showAccount(const voids::Display &d) override;
};
