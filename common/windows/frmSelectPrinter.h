#pragma once

#include "controls.h"
#include "form.h"

/// The printer choice: the letter-size and the receipt printer of the tax-year
/// database. The only writer of tbl_Printers.
class frmSelectPrinter : public Form
{
    Q_OBJECT
public:
    frmSelectPrinter();

    Label *lblLetter;
    ComboBox *cboLetter;
    Label *lblReceipt;
    ComboBox *cboReceipt;
    CommandButton *cmdOK;
    CommandButton *cmdCancel;
    /// Says which of the two printers shown is not installed; hidden when both are.
    Label *lblNotInstalled;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;

private:
    void cboLetter_DropDown();
    void cboLetter_KeyPress(int &keyAscii);
    void cboReceipt_DropDown();
    void cboReceipt_KeyPress(int &keyAscii);
    void keepPickedOnly(ComboBox *box, QString &picked);
    void showWhichAreGone();

    // The text each box had from the table or the last pick from its list.
    QString m_letterPicked;
    QString m_receiptPicked;
};
