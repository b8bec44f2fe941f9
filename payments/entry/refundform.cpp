#include "refundform.h"

#include "dates.h"
#include "dialogs.h"
#include "publicvariables.h"

namespace {

using data::BillKind;
using payments::RefundHandOver;

const QString ApplyRefundTitle = QStringLiteral("Apply Refund");

RefundHandOver &handOverOf(BillKind kind)
{
    static RefundHandOver re, pc;
    return kind == BillKind::RealEstate ? re : pc;
}

Label *label(const QString &caption, QWidget *parent, double left, double top, double width)
{
    Label *l = new Label(caption, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, left, top, width, 285);
    return l;
}

TextBox *box(QWidget *parent, double left, double top, double width, int maxLength, bool locked = false)
{
    TextBox *t = new TextBox(parent);
    t->setMaxLength(maxLength);
    t->setLocked(locked);
    if (locked) {
        QPalette grey = t->palette();
        grey.setColor(QPalette::Base, grey.color(QPalette::Button));
        t->setPalette(grey);
    }
    place(t, left, top, width, 285);
    return t;
}

} // namespace

void RefundForm::setHandOver(BillKind kind, const RefundHandOver &handOver)
{
    handOverOf(kind) = handOver;
}

RefundForm::RefundForm(BillKind kind) : Form(Placement::TopLevel), m_kind(kind)
{
    const bool re = kind == BillKind::RealEstate;
    const int longBox = re ? 50 : 30;
    setCaption(re ? QStringLiteral("Apply Refunds") : QStringLiteral("Apply Per Capita Refunds"));
    if (!re) {
        // &H00FFFFC0&: light cyan behind the window, the frame and the labels.
        QPalette cyan = palette();
        cyan.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
        setPalette(cyan);
        setAutoFillBackground(true);
    }

    // The bill boxes, across the top.
    lblControl = label(QStringLiteral("Control #:"), this, 120, 240, 900);
    txtControl = box(this, 1080, 240, 900, 6, true);
    if (re) {
        lblMap = label(QStringLiteral("Map #:"), this, 2100, 240, 720);
        txtMap = box(this, 2880, 240, 2640, 0, true);
    }
    lblBillNo = label(QStringLiteral("Bill #:"), this, re ? 5640 : 2100, 240, 720);
    txtBillNo = box(this, re ? 6420 : 2880, 240, 900, 6, true);
    lblAdjNo = label(QStringLiteral("Adj #:"), this, re ? 7440 : 3900, 240, 720);
    txtAdjNo = box(this, re ? 8220 : 4680, 240, 480, 2, true);

    fraRefundInfo = new Frame(QStringLiteral("&Refund Information"), this);
    place(fraRefundInfo, 120, 720, 9360, 4680);
    QWidget *f = fraRefundInfo;

    lblRefund = label(QStringLiteral("Refund Amount:"), f, 120, 420, 1920);
    txtRefund = box(f, 2160, 420, 1320, 0);
    lblRefundLeft = label(QStringLiteral("Refund Amount Left To Be Distributed:"), f, 3540, 420, 3660);
    txtRefundLeft = box(f, 7260, 420, 1560, 0, true);

    cmdDisplayOwnersAddress = new CommandButton(
        re ? QStringLiteral("Display Owner's Address") : QStringLiteral("Display Account Address"), f);
    place(cmdDisplayOwnersAddress, 2160, 900, 2700, 375);

    lblName = label(QStringLiteral("Name:"), f, 120, 1440, 1920);
    txtName = box(f, 2160, 1440, 6660, longBox);
    lblAddr1 = label(QStringLiteral("Address 1:"), f, 120, 1860, 1920);
    txtAddr1 = box(f, 2160, 1860, 6660, longBox);
    lblAddr2 = label(QStringLiteral("Address 2:"), f, 120, 2280, 1920);
    txtAddr2 = box(f, 2160, 2280, 6660, longBox);
    lblCity = label(QStringLiteral("City:"), f, 120, 2700, 1920);
    txtCity = box(f, 2160, 2700, 3600, 25);
    lblState = label(QStringLiteral("State:"), f, 120, 3120, 1920);
    cboState = new ComboBox(f);
    cboState->setMaxLength(2);
    place(cboState, 2160, 3120, 900, 315);
    lblZipCode = label(QStringLiteral("Zipcode:"), f, 3240, 3120, 960);
    txtZipCode = box(f, 4320, 3120, 720, 5);
    lblZipDash = new Label(QStringLiteral("-"), f);
    lblZipDash->setAlignment(Qt::AlignCenter);
    place(lblZipDash, 5040, 3120, 180, 285);
    txtZipCode2 = box(f, 5220, 3120, 600, 4);
    lblDesc1 = label(QStringLiteral("Reason for Refund:"), f, 120, 3540, 1920);
    txtDesc1 = box(f, 2160, 3540, 6660, longBox);

    cmdApplyRefund = new CommandButton(QStringLiteral("APPLY REFUND"), f);
    place(cmdApplyRefund, 3480, 4020, 2400, 495);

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

    const db::Recordset states = MainConnection.query(QStringLiteral("SELECT State FROM tbl_States"));
    for (const auto &row : states.rows())
        cboState->AddItem(row.at(0).toString());

    m_handOver = handOverOf(m_kind);
    txtControl->setText(m_handOver.control);
    if (txtMap)
        txtMap->setText(m_handOver.map);
    txtBillNo->setText(m_handOver.billNo);
    txtAdjNo->setText(m_handOver.adjNo);
    if (txtAdjNo->Text().trimmed().isEmpty())
        txtAdjNo->setText(QStringLiteral("0"));
    m_handOver.adjNo = txtAdjNo->Text();

    m_recNum = RefundReceiptNumber.text();
    m_left = RefundAmount;
    txtRefundLeft->setText(payments::refundMoney(m_left));
    txtRefund->setText(payments::refundMoney(m_left));

    showPayee(m_handOver.payor);
    m_payees = 0;
    txtRefund->setFocus();
}

void RefundForm::showPayee(const payments::RefundAddress &a)
{
    txtName->setText(a.name);
    txtAddr1->setText(a.addr1);
    txtAddr2->setText(a.addr2);
    txtCity->setText(a.city);
    cboState->setText(a.state);
    txtZipCode->setText(a.zipCode);
    txtZipCode2->setText(a.zipCode2);
}

payments::RefundAddress RefundForm::payeeAddress() const
{
    return {txtName->Text(), txtAddr1->Text(), txtAddr2->Text(), txtCity->Text(),
            cboState->Text(), txtZipCode->Text(), txtZipCode2->Text()};
}

void RefundForm::cboState_KeyPress(int &keyAscii)
{
    keyAscii = QChar(char16_t(keyAscii)).toUpper().unicode();
}

void RefundForm::cmdDisplayOwnersAddress_Click()
{
    showPayee(m_handOver.owner);
}

void RefundForm::cmdApplyRefund_Click()
{
    const payments::RefundCheck check = payments::checkRefund(txtRefund->Text(), m_left, txtDesc1->Text());
    if (!check.ok()) {
        MsgBox(check.message(), mb::Exclamation, check.title());
        if (check.refusal == payments::RefundRefusal::NoReason)
            txtDesc1->setFocus();
        else
            txtRefund->setFocus();
        return;
    }

    // The counter rises only once the row is written, so a failed insert leaves no gap.
    const int recNumID = m_payees + 1;
    const payments::RefundPayee payee{payeeAddress(), txtDesc1->Text(), check.amount};
    payments::writeRefund(MainConnection, m_kind,
                          payments::refundRow(m_kind, m_handOver, m_recNum, recNumID, payee,
                                              CurrentTaxYear.text(), core::today()));
    m_payees = recNumID;

    m_left -= check.amount;
    txtRefundLeft->setText(payments::refundMoney(m_left));
    if (!m_left.isZero()) {
        if (m_kind == BillKind::PerCapita)
            MsgBox(QStringLiteral("There is still ") + txtRefundLeft->Text() + QStringLiteral(" left to refund. Please continue."),
                   mb::OKOnly, ApplyRefundTitle);
        txtRefund->setText(QString());
        showPayee({});
        txtDesc1->setText(QString());
        txtRefund->setFocus();
        return;
    }
    MsgBox(QStringLiteral("The total amount of the refund has been applied."), mb::OKOnly, ApplyRefundTitle);
    Unload();
}

void RefundForm::closeEvent(QCloseEvent *e)
{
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
        const int answer = MsgBox(payments::unappliedRefundQuestion(m_left, m_recNum), mb::YesNo + mb::Question,
                                  ApplyRefundTitle);
        if (answer != mb::Yes) {
            cancel = true;
            txtRefund->setFocus();
            return;
        }
    }
    MsgBox(payments::unappliedRefundReport(m_left, m_recNum), mb::Exclamation, ApplyRefundTitle);
}
