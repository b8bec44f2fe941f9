#pragma once

#include "adjustsave.h"
#include "controls.h"
#include "form.h"

#include <array>
#include <optional>

/// What the two "Adjust Tax Bill" windows share: the button flags, the bill shown and
/// the bill-number box and the payment-information, print, query and exit buttons, for one
/// bill kind.
class AdjustForm : public Form
{
public:
    ComboBox *cboAction = nullptr;
    TextBox *txtBillNo = nullptr;

    /// Shows the window with a bill looked up, as the query and scan windows hand one over.
    void showBill(const QString &billNo);

    void cboAction_KeyPress(int &keyAscii);
    void txtBillNo_KeyPress(int &keyAscii);
    void txtBillNo_Change();
    virtual void txtBillNo_LostFocus() = 0;
    void cmdPaymentInfo_Click();
    void cmdPrintScreen_Click();
    void cmdQuery_Click();
    void cmdExit_Click();
    void cmdAccept_MouseDown();
    virtual void cmdClearScreen_Click() = 0;

    virtual void FillBillFields(const db::Recordset &row, bool snapshot) = 0;
    virtual void FillAddressFields(const db::Recordset &row) = 0;
    /// The adjustment number the next snapshot of the bill shown takes.
    int nextAdjNo() const { return NextAdjNo; }

    bool ButtonDown = false;
    bool AcceptDown = false;

protected:
    explicit AdjustForm(data::BillKind kind) : m_kind(kind) {}

    /// The box that takes the focus back after the payment information.
    virtual TextBox *reasonBox() const = 0;
    /// Shows a refusal and moves to the box it names.
    void showRefusal(const adjustment::Refusal &r);
    /// The end of a clear: no action chosen, the flag down unless ACCEPT holds it, the focus
    /// on the action list unless the screen is being filled from a query.
    void resetAction(bool fromQuery);
    /// Shows the looked-up bill's payments and which bodies are settled; when all three are,
    /// says so, clears the screen and gives nothing.
    std::optional<std::array<bool, 3>> showPayments(const std::array<bool, 3> &bodyShown);
    virtual QWidget *refusalFocus(const adjustment::Refusal &r) = 0;
    /// Looks up the bill in the box and shows it as it stands: the master row, then each
    /// snapshot and each address change, each announced. False when the bill is not on
    /// file (the screen is cleared) or its rows are incomplete (the window unloads).
    bool lookUpBill();

    data::DistrictContext m_district;
    adjustment::BillRows m_rows;
    adjustment::BillStamp m_stamp; ///< the bill as the lookup read it
    int NextAdjNo = 1;

private:
    QString paymentInfo() const;
    /// The kind's query flag: a query is filling the screen.
    bool fromQuery() const;

    data::BillKind m_kind;
};
