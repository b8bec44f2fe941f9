#include "voidreceiptform.h"

#include "currentbill.h"
#include "dates.h"
#include "dialogs.h"
#include "printers.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "windowdriver.h"

namespace {

using data::BillKind;

template<class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

/// The per-capita window's background: &H00FFFFC0&.
const QColor BackColor(192, 255, 255);

void paintBack(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, BackColor);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

/// Clears ButtonPressed when a handler ends, also when an error ends it.
struct ButtonRelease
{
    bool &flag;
    ~ButtonRelease() { flag = false; }
};

} // namespace

QFont VoidReceiptForm::sansFont(bool bold, double points)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

Label *VoidReceiptForm::label(QWidget *parent, const char *name, const QString &caption, double left, double top,
                              double width, bool rightAligned) const
{
    auto *l = named(new Label(caption, parent), name);
    if (m_kind == BillKind::PerCapita)
        paintBack(l);
    l->setFont(sansFont(false));
    l->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    place(l, left, top, width, 255);
    return l;
}

TextBox *VoidReceiptForm::shownBox(QWidget *parent, const char *name, double left, double top, double width,
                                   int maxLength)
{
    auto *t = named(new TextBox(parent), name);
    t->setFont(sansFont(true));
    t->setMaxLength(maxLength);
    t->setEnabled(false);
    place(t, left, top, width, 285);
    return t;
}

TextBox *VoidReceiptForm::amountBox(QWidget *parent, const char *name, double left, double top, bool locked)
{
    TextBox *t = shownBox(parent, name, left, top, 1575);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setLocked(locked);
    return t;
}

VoidReceiptForm::VoidReceiptForm(BillKind kind, double formHeight, double amountsHeight)
    : m_kind(kind), m_height(formHeight)
{
    const bool pc = kind == BillKind::PerCapita;
    setFont(sansFont(false));
    if (pc)
        paintBack(this);

    lblRecnum = label(this, "lblRecnum", QStringLiteral("Receipt #:"), 240, 240, 855);
    txtRecnum = named(new TextBox(this), "txtRecnum");
    txtRecnum->setMaxLength(12);
    place(txtRecnum, 1200, 240, 1335, 285);
    lblReason = label(this, "lblReason", QStringLiteral("Reason:"), 2640, 240, 615);
    txtReason = named(new TextBox(this), "txtReason");
    txtReason->setMaxLength(50);
    place(txtReason, 3360, 240, 3255, 285);
    lblVDate = label(this, "lblVDate", QStringLiteral("Void Date:"), 6960, 240, 855);
    txtVDate = named(new TextBox(this), "txtVDate");
    txtVDate->setMaxLength(10);
    place(txtVDate, 7920, 240, 1095, 285);

    cmdAccept = named(new CommandButton(QStringLiteral("&Accept"), this), "cmdAccept");
    cmdAccept->setFont(sansFont(true, 9.75));
    cmdAccept->setToolTipText(QStringLiteral("Accept Data"));
    place(cmdAccept, 7560, 720, 1095, 375);
    cmdQuery = named(new CommandButton(QStringLiteral("&Query"), this), "cmdQuery");
    cmdQuery->setToolTipText(QStringLiteral("Display Query Screen"));
    place(cmdQuery, 6960, 1320, 1095, 375);
    cmdPrintScreen = named(new CommandButton(QStringLiteral("&Print Screen"), this), "cmdPrintScreen");
    place(cmdPrintScreen, 8280, 1320, 1095, 375);
    cmdClearScreen = named(new CommandButton(QStringLiteral("Clea&r Screen"), this), "cmdClearScreen");
    cmdClearScreen->setToolTipText(QStringLiteral("Clear Screen"));
    place(cmdClearScreen, 6960, 1800, 1095, 375);
    cmdExit = named(new CommandButton(QStringLiteral("E&xit"), this), "cmdExit");
    cmdExit->setToolTipText(QStringLiteral("Exit"));
    place(cmdExit, 8280, 1800, 1095, 375);

    fraAccountInfo = named(new Frame(QStringLiteral("Account Information"), this), "fraAccountInfo");
    fraAccountInfo->setFont(sansFont(true));
    place(fraAccountInfo, 240, 720, 6375, 1455);
    fraPaymentInfo = named(new Frame(QStringLiteral("Payment Information"), this), "fraPaymentInfo");
    fraPaymentInfo->setFont(sansFont(true));
    place(fraPaymentInfo, 240, 2280, 9135, 1335);
    fraAmounts = named(new Frame(QString(), this), "fraAmounts");
    fraAmounts->setFont(sansFont(true));
    place(fraAmounts, 240, 3720, 9135, amountsHeight);
    if (pc)
        for (QWidget *f : {static_cast<QWidget *>(fraAccountInfo), static_cast<QWidget *>(fraPaymentInfo),
                           static_cast<QWidget *>(fraAmounts)})
            paintBack(f);

    QWidget *a = fraAccountInfo;
    lblControl = label(a, "lblControl", QStringLiteral("Control #:"), 240, 240, 735);
    txtControl = shownBox(a, "txtControl", 1080, 240, 975, 6);
    lblBill = label(a, "lblBill", QStringLiteral("Bill #:"), 2400, 240, 615);
    txtBillNo = shownBox(a, "txtBillNo", 3120, 240, 975, 6);
    lblAdjNo = label(a, "lblAdjNo", QStringLiteral("Adj #:"), 4200, 240, 615);
    txtAdjNo = shownBox(a, "txtAdjNo", 4920, 240, 375, 2);
    lblName = label(a, "lblName", QStringLiteral("Name:"), 360, 960, 615);
    txtName = shownBox(a, "txtName", 1080, 960, 3255, 50);

    QWidget *p = fraPaymentInfo;
    lblDateReceived = label(p, "lblDateReceived", QStringLiteral("Date Received:"), 240, 240, 1215);
    txtDate = shownBox(p, "txtDate", 1560, 240, 1095);
    lblAmount = label(p, "lblAmount", QStringLiteral("Amount:"), 840, 600, 615);
    txtAmount = shownBox(p, "txtAmount", 1560, 600, 1095);
    lblTendered = label(p, "lblTendered", QString(), 2880, 600, 3255, false);
    lblTendered->setBorderStyle(true);
    lblPayor = label(p, "lblPayor", QStringLiteral("Payor:"), 840, 960, 615);
    txtPayor = shownBox(p, "txtPayor", 1560, 960, 3255, 50);
    lblCheckCash = label(p, "lblCheckCash", QStringLiteral("Check #/ Cash:"), 4080, 240, 1215);
    txtChecknum = shownBox(p, "txtChecknum", 5400, 240, 735);
    lblCDisbnum = label(p, "lblCDisbnum", QStringLiteral("County Distribution #:"), 6480, 240, 1575);
    txtCDisbnum = shownBox(p, "txtCDisbnum", 8160, 240, 735);
    lblTDisbnum = label(p, "lblTDisbnum", QStringLiteral("Township Distribution #:"), 6240, 600, 1815);
    txtTDisbnum = shownBox(p, "txtTDisbnum", 8160, 600, 735);
    lblSDisbnum = label(p, "lblSDisbnum", QStringLiteral("School Distribution #:"), 6480, 960, 1575);
    txtSDisbnum = shownBox(p, "txtSDisbnum", 8160, 960, 735);

    setTabOrder(txtRecnum, txtReason);
    setTabOrder(txtReason, txtVDate);
    setTabOrder(txtVDate, cmdAccept);
    setTabOrder(cmdAccept, cmdClearScreen);
    setTabOrder(cmdClearScreen, cmdPrintScreen);
    setTabOrder(cmdPrintScreen, cmdExit);
    setTabOrder(cmdExit, cmdQuery);

    txtRecnum->Change = [this] { txtRecnum_Change(); };
    txtRecnum->KeyPress = [this](int &key) { txtRecnum_KeyPress(key); };
    txtRecnum->LostFocus = [this] { txtRecnum_LostFocus(); };
    txtVDate->LostFocus = [this] { txtVDate_LostFocus(); };
    cmdAccept->MouseDown = [this] { cmdAccept_MouseDown(); };
    cmdAccept->Click = [this] { cmdAccept_Click(); };
    cmdClearScreen->MouseDown = [this] { cmdClearScreen_MouseDown(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    cmdExit->MouseDown = [this] { cmdExit_MouseDown(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
    cmdPrintScreen->MouseDown = [this] { cmdPrintScreen_MouseDown(); };
    cmdPrintScreen->Click = [this] { cmdPrintScreen_Click(); };
    cmdQuery->Click = [this] { cmdQuery_Click(); };
}

void VoidReceiptForm::Form_Load()
{
    setCaption(QStringLiteral("Void Receipt"));
    setHeight(m_height);
    setWidth(9735);
    centreOnBackground();
    setTop(Top() - 390);

    m_district = CurrentDistrict;
    lblTDisbnum->setCaption(voids::municipalDistributionCaption(m_district));
    setUpLines(m_district);

    cmdAccept->setEnabled(false);
    cmdQuery->setEnabled(windows::has(windows::ToolWindow::ReceiptQuery, m_kind));
    ButtonPressed = false;
}

void VoidReceiptForm::cmdClearScreen_Click()
{
    ButtonPressed = true;
    for (TextBox *t : {txtRecnum, txtReason, txtVDate, txtControl, txtBillNo, txtAdjNo, txtName})
        t->setText(QString());
    clearAccount();
    for (TextBox *t : {txtDate, txtCDisbnum, txtTDisbnum, txtSDisbnum, txtPayor, txtChecknum, txtAmount})
        t->setText(QString());
    lblTendered->setCaption(QString());
    for (TextBox *t : lineBoxes())
        t->setText(QString());
    for (TextBox *t : {txtCTotal, txtTTotal, txtSTotal, txtTotal})
        t->setText(QString());
    cmdAccept->setEnabled(false);
    if (!fromQuery())
        txtRecnum->setFocus(Qt::OtherFocusReason);
    ButtonPressed = false;
}

void VoidReceiptForm::cmdExit_Click()
{
    Unload();
}

void VoidReceiptForm::cmdPrintScreen_Click()
{
    ButtonRelease release{ButtonPressed};
    print::printScreen(*this);
}

void VoidReceiptForm::cmdQuery_Click()
{
    ButtonPressed = true;
    windows::open(windows::ToolWindow::ReceiptQuery, m_kind);
    ButtonPressed = false;
}

void VoidReceiptForm::showReceipt(const QString &recnum)
{
    Show();
    cmdClearScreen_Click();
    txtRecnum->setText(recnum);
}

void VoidReceiptForm::cmdAccept_MouseDown() { ButtonPressed = true; }
void VoidReceiptForm::cmdClearScreen_MouseDown() { ButtonPressed = true; }
void VoidReceiptForm::cmdExit_MouseDown() { ButtonPressed = true; }
void VoidReceiptForm::cmdPrintScreen_MouseDown() { ButtonPressed = true; }

void VoidReceiptForm::txtRecnum_KeyPress(int &keyAscii)
{
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii -= 'a' - 'A';
    // "*" in an empty box opens the scan window (when the program has one); the
    // change rule takes the star out of the box either way.
    if (keyAscii == '*' && txtRecnum->Text().trimmed().isEmpty())
        windows::open(windows::ToolWindow::Scan, m_kind);
}

void VoidReceiptForm::txtRecnum_Change()
{
    if (txtRecnum->Text().trimmed() == QLatin1String("*"))
        txtRecnum->setText(QString());
    if (txtRecnum->Text().size() == 12)
        txtRecnum_LostFocus();
}

void VoidReceiptForm::txtVDate_LostFocus()
{
    if (ButtonPressed)
        return;
    if (!core::isDate(txtVDate->Text())) {
        MsgBox(QStringLiteral("Invalid Date Voided"), mb::Exclamation, voids::voidTitle());
        txtVDate->setFocus(Qt::OtherFocusReason);
        return;
    }
    cmdAccept->setEnabled(!txtRecnum->Text().trimmed().isEmpty() && !txtVDate->Text().trimmed().isEmpty());
}

void VoidReceiptForm::txtRecnum_LostFocus()
{
    if (ButtonPressed)
        return;
    lookUpReceipt();
}

void VoidReceiptForm::lookUpReceipt()
{
    if (txtRecnum->Text().trimmed().isEmpty())
        return;
    voids::Lookup found = voids::lookupReceipt(MainConnection, m_district, m_kind, txtRecnum->Text());
    m_lookup.reset();
    if (found.status == voids::Lookup::Status::IncompleteAdjustment) {
        MsgBox(voids::refusalMessage(m_kind, found), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
        Unload();
        return;
    }
    if (!found.found()) {
        MsgBox(voids::refusalMessage(m_kind, found), mb::Exclamation, voids::voidTitle());
        cmdClearScreen_Click();
        return;
    }
    if (found.hasRefunds()) {
        if (found.distributedRefunds)
            MsgBox(QStringLiteral("There are DISTRIBUTED REFUNDS with this receipt. Refunds will NOT be removed."),
                   mb::Critical, voids::voidTitle());
        else
            MsgBox(QStringLiteral("There are refunds with this receipt. Refunds will be removed."), mb::Exclamation,
                   voids::voidTitle());
    }
    showReceipt(voids::displayOf(m_kind, found.receipt));
    m_lookup = std::move(found);
    const bool accept = acceptAfterLookup();
    txtVDate->setText(core::shortDate(core::today()));
    cmdAccept->setEnabled(accept);
    if (!fromQuery())
        txtReason->setFocus(Qt::OtherFocusReason);
}

void VoidReceiptForm::showReceipt(const voids::Display &d)
{
    txtControl->setText(d.control);
    txtBillNo->setText(d.billNo);
    txtAdjNo->setText(d.adjNo);
    showAccount(d);
    txtName->setText(d.name);
    txtDate->setText(d.dateReceived);
    txtCDisbnum->setText(d.cDisbnum);
    txtTDisbnum->setText(d.tDisbnum);
    txtSDisbnum->setText(d.sDisbnum);
    txtPayor->setText(d.payor);
    txtChecknum->setText(d.checknum);
    txtAmount->setText(d.amount);
    // A receipt without over- or underpayment leaves no line of an earlier one.
    lblTendered->setCaption(d.tendered);
    const QList<TextBox *> lines = lineBoxes();
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i]->setText(d.lines.value(i));
    txtCTotal->setText(d.cTotal);
    txtTTotal->setText(d.tTotal);
    txtSTotal->setText(d.sTotal);
    txtTotal->setText(d.total);
}

void VoidReceiptForm::cmdAccept_Click()
{
    ButtonPressed = true;
    ButtonRelease release{ButtonPressed};
    const voids::AcceptInput in{txtRecnum->Text(), txtReason->Text(), txtVDate->Text()};
    switch (voids::whyNotVoidable(m_lookup ? &*m_lookup : nullptr, in)) {
    case voids::Refusal::NotLookedUp:
        MsgBox(voids::lookUpAgainMessage(), mb::Exclamation, voids::voidTitle());
        lookUpReceipt();
        return;
    case voids::Refusal::NoReason:
        MsgBox(QStringLiteral("Reason must be specified"), mb::Exclamation, QStringLiteral("Enter Reason"));
        txtReason->setFocus(Qt::OtherFocusReason);
        return;
    case voids::Refusal::BadVoidDate:
        MsgBox(QStringLiteral("Invalid Date Voided"), mb::Exclamation, voids::voidTitle());
        txtVDate->setFocus(Qt::OtherFocusReason);
        return;
    case voids::Refusal::None:
        break;
    }
    const voids::Outcome out = voids::voidReceipt(MainConnection, m_kind, *m_lookup, txtReason->Text(),
                                                  *core::parseDate(txtVDate->Text()), core::today());
    m_lookup.reset();
    if (!out.voided) {
        MsgBox(voids::alreadyVoidedMessage(out.alreadyVoidedOn), mb::Exclamation, voids::voidTitle());
        cmdClearScreen_Click();
        return;
    }
    // The receipts query of the kind, when open, re-queries here once it is built, so
    // its grid shows the receipt's void date.
    MsgBox(QStringLiteral("Receipt Voided"), mb::OKOnly, voids::voidTitle());
    cmdClearScreen_Click();
}
