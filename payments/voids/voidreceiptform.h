#pragma once

// What the two void-receipt windows share: the receipt number, reason and void date
// boxes, the buttons, the account and payment frames and the totals, with the lookup
// and the void. frmREVoidReceipt and frmPCVoidReceipt add their own amount lines and
// captions through the hooks below.

#include "billkind.h"
#include "controls.h"
#include "districtcontext.h"
#include "form.h"
#include "voids.h"

#include <QPointer>

#include <optional>

class VoidReceiptForm : public Form
{
    Q_OBJECT
public:
    std::vector<StoredBox> storedBoxes() const override;

    Label *lblRecnum, *lblReason, *lblVDate;
    TextBox *txtRecnum, *txtReason, *txtVDate;
    CommandButton *cmdAccept, *cmdQuery, *cmdPrintScreen, *cmdClearScreen, *cmdExit;
    Frame *fraAccountInfo, *fraPaymentInfo, *fraAmounts;

    Label *lblControl, *lblBill, *lblAdjNo, *lblName;
    TextBox *txtControl, *txtBillNo, *txtAdjNo, *txtName;

    Label *lblDateReceived, *lblAmount, *lblTendered, *lblPayor, *lblCheckCash, *lblCDisbnum, *lblTDisbnum,
        *lblSDisbnum;
    TextBox *txtDate, *txtAmount, *txtPayor, *txtChecknum, *txtCDisbnum, *txtTDisbnum, *txtSDisbnum;

    // Made by each window with its amount lines.
    Label *lblCounty, *lblTwp, *lblSchool, *lblCTotal, *lblTTotal, *lblTotal;
    TextBox *txtCTotal, *txtTTotal, *txtSTotal, *txtTotal;

public slots:
    /// Empties the form and disables Accept; the focus goes to the Receipt # box
    /// unless the receipts query drives the form.
    void cmdClearScreen_Click();
    /// The receipt lookup of the number in the Receipt # box.
    void txtRecnum_LostFocus();
    /// Shows the window with a receipt looked up, as the query and scan windows hand
    /// one over: Clear Screen and the number into the box (twelve characters start
    /// the lookup, which runs once); a receipt found ends ready to void, the focus on
    /// the reason. fromQuery: the receipts query hands it over.
    void showReceipt(const QString &recnum, bool fromQuery = false);

protected:
    VoidReceiptForm(data::BillKind kind, double formHeight, double amountsHeight);

    void Form_Load() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

    // ---- What each window does its own way ----
    /// Form_Load, with the district the window keeps: the shown lines and captions.
    virtual void setUpLines(const data::DistrictContext &district) = 0;
    /// The amount-line boxes, in the order of voids::Display::lines.
    virtual QList<TextBox *> lineBoxes() const = 0;
    /// The window's own account boxes: emptied, or filled from a receipt.
    virtual void clearAccount() {}
    virtual void showAccount(const voids::Display &) {}
    /// Whether Accept is enabled by a lookup; asked before it fills the void date box.
    virtual bool acceptAfterLookup() const { return true; }

    // ---- Building blocks for the windows ----
    /// The per-capita window's captions on the window's colour (labels made so far).
    void paintCaptionsBack();

private:
    void cmdAccept_Click();
    void cmdAccept_MouseDown();
    void cmdClearScreen_MouseDown();
    void cmdExit_MouseDown();
    void cmdPrintScreen_MouseDown();
    void cmdExit_Click();
    void cmdPrintScreen_Click();
    void cmdQuery_Click();
    void txtRecnum_Change();
    void txtRecnum_KeyPress(int &keyAscii);
    void txtVDate_LostFocus();

    /// The lookup itself, also run by Accept when the number changed since the last one.
    void lookUpReceipt();
    void showReceipt(const voids::Display &d);

    data::BillKind m_kind;
    double m_height;
    bool ButtonPressed = false;
    /// The receipt on screen: Accept voids this one and no other.
    std::optional<voids::Lookup> m_lookup;
    /// Set while a lookup runs: its own move of the focus out of the box looks nothing up again.
    bool m_lookingUp = false;
    /// Set while the real-estate receipts query hands a receipt over: the focus is left alone.
    bool m_fromQuery = false;
    bool fromQuery() const { return m_fromQuery; }
    /// The reason box, when the twelfth character typed into Receipt # looked the receipt
    /// up and moved the focus there: the Tab the collector presses next to leave Receipt #
    /// is that move, not one more.
    QPointer<QWidget> m_advancedTo;
    /// CurrentDistrict as the window loaded.
    data::DistrictContext m_district;
};
