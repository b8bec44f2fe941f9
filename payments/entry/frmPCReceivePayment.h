#pragma once

#include "receivepaymentform.h"

/// "Receive Payment", per capita: the real-estate window's twin (ReceivePaymentForm)
/// with the occupation boxes and the six per-capita levy lines, and no instalments.
class frmPCReceivePayment : public ReceivePaymentForm
{
    Q_OBJECT
public:
    frmPCReceivePayment();

    Label *lblOccuCode, *lblOccuDesc, *lblOccuValue, *lblBirthdate;
    TextBox *txtOccuCode, *txtOccuDesc, *txtOccuValue, *txtBirthdate;
    Label *lblCPerCapita, *lblCOccuPation, *lblTPerCapita, *lblTOccupation, *lblSPerCapita, *lblSOccupation;
    TextBox *txtCPerCapita, *txtCOccupation, *txtTPerCapita, *txtTOccupation, *txtSPerCapita, *txtSOccupation;

protected:
    void showBillDetails(const db::Recordset &row) override;
    void clearBillDetails() override;
};
