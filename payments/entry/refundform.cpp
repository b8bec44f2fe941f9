/*
 * Builds the window that shares out the refund of one payment among one or more payees, and writes
 * a refund row for each. The caller stores the payment's details with setHandOver, and Form_Load
 * copies them into the window, so the store must be filled before the window loads. Each accepted
 * click on the apply button writes a row and lowers m_left; the window closes itself when that
 * reaches zero. Form_Unload reads the same balance to decide whether a closing window still owes a
 * question or a report. The bill kind chosen at construction decides the layout, the messages and
 * the store used.
 */
#include "refundform.h"

#include "builder.h"
#include "dates.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "receivepayment.h"
#include "storedtext.h"

namespace {

using data::BillKind;
using payments::RefundHandOver;

const QString ApplyRefundTitle = QStringLiteral("Apply Refund");

// Holds one hand-over per bill kind for the life of the program, so a per capita refund does not
// overwrite a real estate one. The reference lets setHandOver write the slot that Form_Load later
// reads.
RefundHandOver &handOverOf(BillKind kind)
{
    static RefundHandOver re, pc;
    return kind == BillKind::RealEstate ? re : pc;
}

// A box the window fills and the collector cannot change: greyed as the original's were.
void greyLocked(TextBox *t)
{
    // Only the look changes here: the box's own button colour becomes its background. Locking is
    // done separately, where the box is made.
    QPalette grey = t->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    t->setPalette(grey);
}

} // namespace

// Replaces whatever was stored for this kind. A window that has already loaded works from its own
// copy and does not see the change.
void RefundForm::setHandOver(BillKind kind, const RefundHandOver &handOver)
{
    handOverOf(kind) = handOver;
}

RefundForm::RefundForm(BillKind kind) : Form(Placement::TopLevel), m_kind(kind)
{
    const bool re = kind == BillKind::RealEstate;
    // This limit covers the name, both address lines and the reason. A payor or owner text that is
    // too long for it is reported through showPayee.
    const int longBox = re ? 50 : 30;
    setCaption(re ? QStringLiteral("Apply Refunds") : QStringLiteral("Apply Per Capita Refunds"));
    if (!re) {
        // &H00FFFFC0&: light cyan behind the window, the frame and the labels.
        QPalette cyan = palette();
        // The value above is in blue, green, red order, so its last byte, C0, is the red part and
        // comes first here.
        cyan.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
        setPalette(cyan);
        setAutoFillBackground(true);
    }

    // The bill boxes, across the top.
    const auto label = [](QWidget *parent, const char *name, const char16_t *caption, double left, double top,
                          double width) {
        return make<Label>(parent, name).caption(caption).right().at(left, top, width, 285).get();
    };
    const auto box = [](QWidget *parent, const char *name, double left, double top, double width, int maxLength) {
        return make<TextBox>(parent, name).maxLength(maxLength).at(left, top, width, 285).get();
    };
    const auto shown = [](QWidget *parent, const char *name, double left, double top, double width, int maxLength) {
        TextBox *t = make<TextBox>(parent, name).maxLength(maxLength).locked().at(left, top, width, 285);
        greyLocked(t);
        return t;
    };
    lblControl = label(this, "lblControl", u"Control #:", 120, 240, 900);
    txtControl = shown(this, "txtControl", 1080, 240, 900, 6);
    // Only the real estate window has the map boxes, so code that uses txtMap must test it first,
    // as Form_Load does.
    if (re) {
        lblMap = label(this, "lblMap", u"Map #:", 2100, 240, 720);
        txtMap = shown(this, "txtMap", 2880, 240, 2640, 0);
    }
    // Without the map boxes, the bill and adjustment boxes move 3540 to the left: 5640 becomes
    // 2100, and 7440 becomes 3900.
    lblBillNo = label(this, "lblBillNo", u"Bill #:", re ? 5640 : 2100, 240, 720);
    txtBillNo = shown(this, "txtBillNo", re ? 6420 : 2880, 240, 900, 6);
    lblAdjNo = label(this, "lblAdjNo", u"Adj #:", re ? 7440 : 3900, 240, 720);
    txtAdjNo = shown(this, "txtAdjNo", re ? 8220 : 4680, 240, 480, 2);

    fraRefundInfo = make<Frame>(this, "fraRefundInfo").caption(u"&Refund Information").at(120, 720, 9360, 4680);
    // Controls made with this parent are placed relative to the frame's corner, not the window's.
    QWidget *f = fraRefundInfo;

    lblRefund = label(f, "lblRefund", u"Refund Amount:", 120, 420, 1920);
    txtRefund = make<MoneyBox>(f, "txtRefund").maxLength(0).at(2160, 420, 1320, 285);
    lblRefundLeft = label(f, "lblRefundLeft", u"Refund Amount Left To Be Distributed:", 3540, 420, 3660);
    txtRefundLeft = shown(f, "txtRefundLeft", 7260, 420, 1560, 0);

    cmdDisplayOwnersAddress = make<CommandButton>(f, "cmdDisplayOwnersAddress")
                                  .caption(re ? u"Display Owner's Address" : u"Display Account Address")
                                  .at(2160, 900, 2700, 375);

    lblName = label(f, "lblName", u"Name:", 120, 1440, 1920);
    txtName = box(f, "txtName", 2160, 1440, 6660, longBox);
    lblAddr1 = label(f, "lblAddr1", u"Address 1:", 120, 1860, 1920);
    txtAddr1 = box(f, "txtAddr1", 2160, 1860, 6660, longBox);
    lblAddr2 = label(f, "lblAddr2", u"Address 2:", 120, 2280, 1920);
    txtAddr2 = box(f, "txtAddr2", 2160, 2280, 6660, longBox);
    lblCity = label(f, "lblCity", u"City:", 120, 2700, 1920);
    txtCity = box(f, "txtCity", 2160, 2700, 3600, 25);
    lblState = label(f, "lblState", u"State:", 120, 3120, 1920);
    cboState = make<ComboBox>(f, "cboState").maxLength(2).at(2160, 3120, 900, 315);
    lblZipCode = label(f, "lblZipCode", u"Zipcode:", 3240, 3120, 960);
    txtZipCode = box(f, "txtZipCode", 4320, 3120, 720, 5);
    lblZipDash = make<Label>(f, "lblZipDash").caption(u"-").align(Qt::AlignCenter).at(5040, 3120, 180, 285);
    txtZipCode2 = box(f, "txtZipCode2", 5220, 3120, 600, 4);
    lblDesc1 = label(f, "lblDesc1", u"Reason for Refund:", 120, 3540, 1920);
    txtDesc1 = box(f, "txtDesc1", 2160, 3540, 6660, longBox);

    cmdApplyRefund = make<CommandButton>(f, "cmdApplyRefund").caption(u"APPLY REFUND").at(3480, 4020, 2400, 495);

    // The amount first, then the payee, as the collector fills them.
    setTabOrder(txtRefund, cmdDisplayOwnersAddress);
    setTabOrder(cmdDisplayOwnersAddress, txtName);
    setTabOrder(txtName, txtAddr1);
    setTabOrder(txtAddr1, txtAddr2);
    setTabOrder(txtAddr2, txtCity);
    setTabOrder(txtCity, cboState);
    setTabOrder(cboState, txtZipCode);
    setTabOrder(txtZipCode, txtZipCode2);
    setTabOrder(txtZipCode2, txtDesc1);
    setTabOrder(txtDesc1, cmdApplyRefund);

    cboState->KeyPress = [this](int &keyAscii) { cboState_KeyPress(keyAscii); };
    cmdDisplayOwnersAddress->Click = [this] { cmdDisplayOwnersAddress_Click(); };
    cmdApplyRefund->Click = [this] { cmdApplyRefund_Click(); };
}

void RefundForm::Form_Load()
{
    setWidth(9720);
    setHeight(5970);
    centreOnBackground();
    setTop(Top() - 390);

    // The states in stored order, as the payment window lists them.
    for (const QString &state : payments::loadStates(MainConnection))
        cboState->AddItem(state);

    m_handOver = handOverOf(m_kind);
    txtControl->setText(m_handOver.control);
    if (txtMap)
        txtMap->setText(m_handOver.map);
    txtBillNo->setText(m_handOver.billNo);
    txtAdjNo->setText(m_handOver.adjNo);
    if (txtAdjNo->Text().trimmed().isEmpty())
        txtAdjNo->setText(QStringLiteral("0"));
    // A blank adjustment number was just shown as 0. Copying the box back makes the refund rows
    // carry the same value as the window.
    m_handOver.adjNo = txtAdjNo->Text();

    m_recNum = m_handOver.receiptNumber;
    m_left = m_handOver.amount;
    txtRefundLeft->setText(payments::refundMoney(m_left));
    // The whole amount is offered first, so a refund to a single payee needs no typing here.
    txtRefund->setText(payments::refundMoney(m_left));

    showPayee(m_handOver.payor, QStringLiteral("the payor's"));
    m_payees = 0;
    txtRefund->setFocus();
}

// Fills every payee box, then reports the first text that had to be cut. Returns that box so the
// caller can move the focus to it, or null when everything fitted.
TextBox *RefundForm::showPayee(const payments::RefundAddress &a, const QString &whose)
{
    QString told;
    TextBox *cut = nullptr;
    const auto fill = [&](TextBox *box, const Label *label, const QString &text) {
        const QString why = fillBox(box, label->Caption(), text, whose);
        if (!why.isEmpty() && !cut) {
            told = why;
            cut = box;
        }
    };
    fill(txtName, lblName, a.name);
    fill(txtAddr1, lblAddr1, a.addr1);
    fill(txtAddr2, lblAddr2, a.addr2);
    fill(txtCity, lblCity, a.city);
    cboState->setText(a.state);
    fill(txtZipCode, lblZipCode, a.zipCode);
    // Both parts of the zip code share one caption, so a message about either names the same
    // label.
    fill(txtZipCode2, lblZipCode, a.zipCode2);
    if (cut)
        MsgBox(told, mb::Exclamation, ApplyRefundTitle);
    return cut;
}

payments::RefundAddress RefundForm::payeeAddress() const
{
    // The values are matched by position, so their order must follow the fields of RefundAddress.
    return {txtName->Text(),  txtAddr1->Text(),   txtAddr2->Text(),   txtCity->Text(),
            cboState->Text(), txtZipCode->Text(), txtZipCode2->Text()};
}

void RefundForm::cboState_KeyPress(int &keyAscii)
{
    // Typed letters reach the state box as capitals: p (112) becomes P (80). Digits and control
    // keys such as backspace pass unchanged.
    keyAscii = QChar(char16_t(keyAscii)).toUpper().unicode();
}

void RefundForm::cmdDisplayOwnersAddress_Click()
{
    // The owner's details overwrite whatever is in the payee boxes; the amount and the reason stay
    // as they are.
    if (TextBox *cut = showPayee(m_handOver.owner, QStringLiteral("the owner's")))
        cut->setFocus(Qt::OtherFocusReason);
}

void RefundForm::cmdApplyRefund_Click()
{
    // The check reads the amount as typed and compares it with what is left. From here on
    // check.amount is used, not the box's text.
    const payments::RefundCheck check = payments::checkRefund(txtRefund->Text(), m_left, txtDesc1->Text());
    if (!check.ok()) {
        MsgBox(check.message(), mb::Exclamation, check.title());
        if (check.refusal == payments::RefundRefusal::NoReason)
            txtDesc1->setFocus();
        else
            txtRefund->setFocus();
        return;
    }
    if (!storableBoxes(storedBoxes(), ApplyRefundTitle))
        return;

    // The counter rises only once the row is written, so a failed insert leaves no gap.
    const int recNumID = m_payees + 1;
    const payments::RefundPayee payee{payeeAddress(), txtDesc1->Text(), check.amount};
    // An empty result means the row was written. On a refusal the balance, the payee number and
    // the entries stay as they were, so the collector can try again.
    const QString refused = payments::writeRefund(
        MainConnection, m_kind,
        payments::refundRow(m_kind, m_handOver, m_recNum, recNumID, payee, CurrentTaxYear.text(), core::today()));
    if (!refused.isEmpty()) {
        MsgBox(refused, mb::Exclamation, ApplyRefundTitle);
        return;
    }
    m_payees = recNumID;

    // With 100.00 left and 60.00 applied, 40.00 remains and the window clears for payee 2;
    // applying 40.00 then brings it to zero and closes the window.
    m_left -= check.amount;
    txtRefundLeft->setText(payments::refundMoney(m_left));
    if (!m_left.isZero()) {
        // The real estate window gives no message here; its remaining amount simply changes in the
        // box.
        if (m_kind == BillKind::PerCapita)
            MsgBox(QStringLiteral("There is still ") + txtRefundLeft->Text() +
                       QStringLiteral(" left to refund. Please continue."),
                   mb::OKOnly, ApplyRefundTitle);
        txtRefund->setText(QString());
        // An empty address clears the payee boxes, the state included, so the next row does not
        // inherit the last payee.
        showPayee({}, QString());
        txtDesc1->setText(QString());
        txtRefund->setFocus();
        return;
    }
    MsgBox(QStringLiteral("The total amount of the refund has been applied."), mb::OKOnly, ApplyRefundTitle);
    // The balance is already zero, so Form_Unload returns at its first test without a question.
    Unload();
}

void RefundForm::closeEvent(QCloseEvent *e)
{
    // The flag is set only while the base handler runs, which lets Form_Unload tell a close
    // through this event from other unloads.
    m_userClosing = true;
    Form::closeEvent(e);
    m_userClosing = false;
}

void RefundForm::Form_Unload(bool &cancel)
{
    // Closing early would leave the refund rows short of the receipt's Refund:
    // the user is asked first, and told what was not applied.
    if (m_left <= core::Money())
        return;
    if (m_userClosing) {
        const int answer =
            MsgBox(payments::unappliedRefundQuestion(m_left, m_recNum), mb::YesNo + mb::Question, ApplyRefundTitle);
        // Any answer but Yes keeps the window open with its balance intact, and the report below
        // is skipped.
        if (answer != mb::Yes) {
            cancel = true;
            txtRefund->setFocus();
            return;
        }
    }
    // Reached after a Yes, and also when the window unloads without a user close, where no
    // question is asked.
    MsgBox(payments::unappliedRefundReport(m_left, m_recNum), mb::Exclamation, ApplyRefundTitle);
}

std::vector<StoredBox> RefundForm::storedBoxes() const
{
    // Apply passes these pairs to storableBoxes before writing a row. The refund amount is absent
    // because checkRefund handles it; a new text box that feeds the row belongs in this list.
    return {{txtName, lblName},   {txtAddr1, lblAddr1},     {txtAddr2, lblAddr2},      {txtCity, lblCity},
            {cboState, lblState}, {txtZipCode, lblZipCode}, {txtZipCode2, lblZipCode}, {txtDesc1, lblDesc1}};
}
