#pragma once

// What the two reprint windows share: the receipt number box and its lookup, the
// PRINT, Print Screen, Query, Clear Screen and Exit buttons, the payor block and the
// totals. frmREReprintReceipt and frmPCReprintReceipt add their own boxes, lines and
// captions through the hooks below.

#include "billkind.h"
#include "districtcontext.h"
#include "printreceipt.h"
#include "controls.h"
#include "rows.h"
#include "form.h"

#include <functional>
#include <initializer_list>

class ReprintReceiptForm : public Form
{
    Q_OBJECT
public:
    TextBox *txtRecnum;
    TextBox *txtCPayFlag;
    TextBox *txtTPayFlag;
    TextBox *txtSPayFlag;
    CommandButton *cmdPrint;
    CommandButton *cmdPrintScreen;
    CommandButton *cmdQuery;
    CommandButton *cmdClearScreen;
    CommandButton *cmdExit;

    Frame *fraAccountInfo;
    TextBox *txtControl;
    Label *lblTwpBoro;

    Frame *fraAddress;
    TextBox *txtName;
    TextBox *txtAddr1;
    TextBox *txtAddr2;
    TextBox *txtCity;
    ComboBox *cboState;
    TextBox *txtZipCode;
    TextBox *txtZipCode2;

    Frame *fraPaymentInfo;
    TextBox *txtPayor;
    TextBox *txtPAddr1;
    TextBox *txtPAddr2;
    TextBox *txtPCity;
    ComboBox *cboPState;
    TextBox *txtPZipCode;
    TextBox *txtPZipCode2;
    TextBox *txtCDisbnum;
    TextBox *txtTDisbnum;
    TextBox *txtSDisbnum;
    TextBox *txtChecknum;
    TextBox *txtAmount;

    Frame *fraAmounts;
    Label *lblCounty;
    Label *lblTwp;
    Label *lblSchool;
    TextBox *txtCTotal;
    TextBox *txtTTotal;
    TextBox *txtSTotal;
    TextBox *txtTotal;
    Label *lblCTotal;
    Label *lblTTotal;
    Label *lblTotal;

    /// The rows the lookup holds; PRINT passes them to the receipt printer.
    db::Recordset rsDistrict;
    db::Recordset rsMillfile;
    db::Recordset rsTwpboro;
    db::Recordset rsReceipt;
    db::Recordset rsMaster;
    bool ButtonPressed = false;

    /// The texts of the boxes the receipt prints, as the window shows them.
    virtual receipts::ReceiptBoxes receiptBoxes() const;

public slots:
    /// The lookup of the number in txtRecnum; the receipt query and scan windows call
    /// it after filling the box.
    void txtRecnum_LostFocus();
    /// Shows the window with a receipt looked up, as the query and scan windows hand
    /// one over: Clear Screen, the number into the box, the lookup.
    void showReceipt(const QString &recnum);
    void cmdClearScreen_Click();
    void cmdPrint_Click();
    void cmdPrintScreen_Click();
    void cmdQuery_Click();
    void cmdExit_Click();

protected:
    ReprintReceiptForm(data::BillKind kind, double formHeight);

    void Form_Load() override;

    // ---- What each window does its own way ----
    /// Form_Load after tbl_District is read: the shown or hidden lines and captions.
    virtual void setUpLines() = 0;
    /// The lookup, after the pay flags and the owner boxes (showOwner): the window's
    /// own boxes of the master and receipt rows.
    virtual void showBill() = 0;
    /// The levy-line boxes in the order of the kind's levy lines.
    virtual QList<TextBox *> lineBoxes() const = 0;
    /// After the municipality row of a lookup (the special taxes of real estate).
    virtual void refreshAfterLookup() {}
    /// Prints copies copies of the receipt shown; whether one was printed.
    virtual bool printReceipt(int copies) = 0;
    virtual QString letterPrinterMessage() const = 0;

    // ---- Building blocks for the windows ----
    /// The owner's name and address boxes both windows have, from the master row.
    void showOwner();
    static void showLine(Label *label, QWidget *box, bool shown);
    /// A box of the address frame's left column with the caption before it.
    struct CaptionedBox
    {
        QWidget *box;
        const char16_t *caption;
    };
    /// Places the left column's boxes one under another from the frame's top, each with
    /// its caption, and below them the city, state and ZIP line.
    void placeAddress(std::initializer_list<CaptionedBox> rows);
    /// A field of a row; null when the row is missing.
    static db::Value valueOf(const db::Recordset &rs, QStringView column);
    static QString textOf(const db::Recordset &rs, QStringView column) { return valueOf(rs, column).toString(); }
    /// An amount as the boxes show it: "$###,###,###.00".
    static QString amountText(const core::Money &m);

    data::BillKind m_kind;
    /// The district's rows as they were when the window opened.
    data::DistrictContext m_district;

private:
    /// The levy-line boxes and the three body totals.
    void showAmounts();
    void txtRecnum_Change();
    void txtRecnum_KeyPress(int &keyAscii);
    void refuse(const QString &text, const QString &title);

    double m_height;
    /// The number of the receipt on screen; empty when none is (PRINT then prints nothing).
    QString m_shownRecnum;
};
