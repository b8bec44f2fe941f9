#pragma once

#include "adjustsave.h"
#include "controls.h"
#include "form.h"
#include "storedtext.h"

#include <array>
#include <optional>
#include <vector>

/// What the two "Adjust Tax Bill" windows share: the button flags, the bill shown, the
/// action list, the bill-number box, the body boxes, the payment-information, print,
/// query and exit buttons, and the handlers' order of steps (ACCEPT, the action, the
/// lookup, Clear Screen, the filling of a row), for one bill kind. Each twin gives its
/// own boxes' part through the hooks below.
class AdjustForm : public Form
{
public:
    ComboBox *cboAction = nullptr;
    TextBox *txtBillNo = nullptr, *txtAdjNo = nullptr, *txtReason = nullptr;
    CheckBox *chkCounty = nullptr, *chkTwp = nullptr, *chkSchool = nullptr, *chkPrintBill = nullptr;
    CommandButton *cmdAccept = nullptr, *cmdPaymentInfo = nullptr, *cmdPrintScreen = nullptr, *cmdClearScreen = nullptr,
                  *cmdExit = nullptr;

    /// Shows the window with a bill looked up, as the query and scan windows hand one
    /// over (fromQuery: a query does).
    void showBill(const QString &billNo, bool fromQuery = false);

    void cboAction_Click();
    void cboAction_KeyPress(int &keyAscii);
    void txtBillNo_KeyPress(int &keyAscii);
    void txtBillNo_Change();
    void txtBillNo_LostFocus();
    void cmdPaymentInfo_Click();
    void cmdPrintScreen_Click();
    void cmdQuery_Click();
    void cmdExit_Click();
    void cmdAccept_MouseDown();
    void cmdAccept_Click();
    void cmdClearScreen_Click();

    /// Shows a master or snapshot row, with its adjustment number for a snapshot.
    void FillBillFields(const db::Recordset &row, bool snapshot);
    virtual void FillAddressFields(const db::Recordset &row) = 0;
    /// The adjustment number the next snapshot of the bill shown takes.
    int nextAdjNo() const { return NextAdjNo; }

    bool ButtonDown = false;
    bool AcceptDown = false;

protected:
    explicit AdjustForm(data::BillKind kind) : m_kind(kind) {}

    /// What the twin's checks of ACCEPT found.
    struct AcceptCheck
    {
        adjustment::Refusal refusal;
        std::optional<adjustment::ZeroQuestion> zeroTotal;
    };

    /// Connects the action list, the bill-number box and the buttons to their handlers;
    /// a mouse press on a button other than ACCEPT raises ButtonDown.
    void connectHandlers(CommandButton *query);
    bool adding() const { return cboAction->ListIndex() == 1; }
    std::array<CheckBox *, 3> bodyChecks() const { return {chkCounty, chkTwp, chkSchool}; }

    // The twins' parts of the shared handlers.
    /// The bodies the district bills.
    virtual std::array<bool, 3> bodyShown() const = 0;
    virtual CommandButton *queryButton() const = 0;
    /// Puts the row's fields into the boxes (the flag is up).
    virtual void showRow(const db::Recordset &row) = 0;
    /// Empties the twin's boxes; then disables them, once the action list is enabled again.
    virtual void clearBoxes() = 0;
    virtual void disableBoxes() = 0;
    /// An added bill's number is shown: the twin's boxes take their starting values (the
    /// flag is up), then open for entry.
    virtual void showAddedBill(const QString &billNo) = 0;
    virtual void openAddedBill() = 0;
    /// A looked-up bill opens for adjustment: the twin's boxes for the bodies not settled,
    /// and the focus.
    virtual void openBill(const std::array<bool, 3> &settled) = 0;
    /// ACCEPT's checks over the boxes; the amounts they computed are shown.
    virtual AcceptCheck checkAccept() = 0;
    /// ACCEPT's steps between its checks and the zero-total question. Per capita raises
    /// the flag here and holds it through the question and the write; the real-estate
    /// window reads its land-use description here and asks the question with the flag
    /// down, as its amounts' recomputation left it.
    virtual void acceptChecked() { ButtonDown = true; }
    /// The row ACCEPT writes once its checks passed: an added bill's master row, or the
    /// snapshot of the bill shown.
    virtual db::Row rowToWrite(bool adding, const QDate &adjDate) = 0;
    /// The text boxes that row carries, by their labels.
    std::vector<StoredBox> storedBoxes() const override = 0;

    // The twins' small helpers.
    static QString s(const char *t) { return QString::fromUtf8(t); }
    /// The row's field trimmed; empty when the row has no such column.
    static QString trimmed(const db::Recordset &row, const char *column);
    /// The row's field as stored; empty when the row has no such column.
    static QString stored(const db::Recordset &row, const char *column);
    /// A plain number: no separators, no trailing zeros.
    static QString plain(core::Money m);
    /// A caption of the body, 285 twips high.
    static Label *label(QWidget *parent, const char *name, const QString &caption, double left, double top,
                        double width);
    /// A body box of at most max characters, disabled, 315 twips high.
    static TextBox *box(QWidget *parent, const char *name, double left, double top, double width, int max);

    /// Shows a refusal and moves to the box it names.
    void showRefusal(const adjustment::Refusal &r);
    virtual QWidget *refusalFocus(const adjustment::Refusal &r) = 0;

    /// A query is filling the screen: set while it hands its bill over.
    bool fromQuery() const { return m_fromQuery; }

    data::DistrictContext m_district;
    adjustment::BillRows m_rows;
    adjustment::BillStamp m_stamp; ///< the bill as the lookup read it
    int NextAdjNo = 1;

private:
    QString paymentInfo() const;
    /// The end of a clear: no action chosen, the flag down unless ACCEPT holds it, the focus
    /// on the action list unless the screen is being filled from a query.
    void resetAction();
    /// Shows the looked-up bill's payments and which bodies are settled; when all three are,
    /// says so, clears the screen and gives nothing.
    std::optional<std::array<bool, 3>> showPayments();
    /// Looks up the bill in the box and shows it as it stands: the master row, then each
    /// snapshot and each address change, each announced. False when the bill is not on
    /// file (the screen is cleared) or its rows are incomplete (the window unloads).
    bool lookUpBill();

    data::BillKind m_kind;
    long long m_counter = 0; ///< the added-bill counter as the action choice read it
    bool m_fromQuery = false;
};
