#pragma once

#include "reprintreceiptform.h"

/// "Reprint A Receipt" for real estate: looks a ZRReceipt row up by its number, shows
/// it and prints it again, every copy marked "DUPLICATE RECEIPT".
class frmREReprintReceipt : public ReprintReceiptForm
{
    Q_OBJECT
public:
    frmREReprintReceipt();

    TextBox *txtMap;
    TextBox *txtCoOwner;
    TextBox *txtDesc1;
    TextBox *txtDesc2;
    TextBox *txtDesc3;
    TextBox *txtAssLand;
    TextBox *txtAssImpr;

    TextBox *txtCounty;
    TextBox *txtC1Face;
    TextBox *txtC2Face;
    TextBox *txtTwp;
    ControlArray<TextBox> txtSpecFace;
    TextBox *txtSchool;
    TextBox *txtSch1Face;
    Label *lblC1Face;
    Label *lblC2Face;
    ControlArray<Label> lblSpecFace;
    Label *lblSch1Face;
    Label *lblSTotal;

    db::Recordset rsSpectax;

protected:
    void setUpLines() override;
    void showBill() override;
    QList<TextBox *> lineBoxes() const override;
    void refreshAfterLookup() override;
    bool printReceipt(int copies) override;
    receipts::ReceiptBoxes receiptBoxes() const override;
    QString letterPrinterMessage() const override;

private:
    void readSpecialTaxes();
};
