#pragma once

#include "reprintreceiptform.h"

/// "Reprint A Receipt" for per capita: looks a PCReceipt row up by its number, shows
/// it and prints it again, every copy marked "DUPLICATE RECEIPT".
class frmPCReprintReceipt : public ReprintReceiptForm
{
    Q_OBJECT
public:
    frmPCReprintReceipt();

    TextBox *txtOccuCode;
    TextBox *txtOccuDesc;
    TextBox *txtOccuValue;
    Label *lblTDisbNum;

    TextBox *txtCPerCapita;
    TextBox *txtCOccupation;
    TextBox *txtTPerCapita;
    TextBox *txtTOccupation;
    TextBox *txtSPerCapita;
    TextBox *txtSOccupation;
    Label *lblCPerCapita;
    Label *lblCOccuPation;
    Label *lblTPerCapita;
    Label *lblTOccupation;
    Label *lblSPerCapita;
    Label *lblSOccupation;
    Label *Label1;

protected:
    void setUpLines() override;
    void showBill() override;
    QList<TextBox *> lineBoxes() const override;
    bool printReceipt(int copies) override;
    QString letterPrinterMessage() const override;
};
