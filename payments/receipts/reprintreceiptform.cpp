#include "reprintreceiptform.h"

#include "dialogs.h"
#include "printers.h"
#include "receiptprinting.h"
#include "publicfunctions.h"
#include "districtcontext.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "selectprinter.h"
#include "windowdriver.h"


namespace {

/// Raises the button-pressed flag for one handler and lowers it however the handler ends.
class Pressed
{
public:
    explicit Pressed(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Pressed() { m_flag = false; }
    Pressed(const Pressed &) = delete;
    Pressed &operator=(const Pressed &) = delete;

private:
    bool &m_flag;
};

CommandButton *button(QWidget *parent, const char *name, const QString &caption, double left, double top)
{
    auto *b = new CommandButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    place(b, left, top, 1095, 375);
    return b;
}

ComboBox *stateBox(QWidget *parent, const char *name, double left, double top)
{
    auto *c = new ComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    QFont f = c->font();
    f.setPointSizeF(8.25);
    f.setBold(true);
    c->setFont(f);
    c->setEnabled(false);
    place(c, left, top, 615, 315);
    return c;
}

Frame *frame(QWidget *parent, const char *name, const QString &caption)
{
    auto *f = new Frame(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    QFont font = f->font();
    font.setBold(true);
    f->setFont(font);
    return f;
}

} // namespace

TextBox *ReprintReceiptForm::displayBox(QWidget *parent, const char *name, double left, double top, double width,
                                        bool amount)
{
    auto *t = new TextBox(parent);
    t->setObjectName(QString::fromLatin1(name));
    QFont f = t->font();
    f.setPointSizeF(8.25);
    f.setBold(true);
    t->setFont(f);
    t->setEnabled(false);
    if (amount)
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(t, left, top, width, 285);
    return t;
}

Label *ReprintReceiptForm::labelFor(QWidget *parent, const QString &caption, double boxLeft, double top,
                                    const char *name, double width)
{
    auto *l = new Label(caption, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(false);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, boxLeft - width - 60, top, width, 285);
    return l;
}

void ReprintReceiptForm::showLine(Label *label, QWidget *box, bool shown)
{
    label->setVisible(shown);
    box->setVisible(shown);
}

db::Value ReprintReceiptForm::valueOf(const db::Recordset &rs, QStringView column)
{
    if (rs.bof() || rs.eof())
        return db::Value();
    return rs[column];
}

QString ReprintReceiptForm::amountText(const core::Money &m)
{
    return FormatNumber(m, u"$###,###,###.00");
}

core::Money ReprintReceiptForm::lineAmount(const QString &faceColumn) const
{
    const core::Money sum = valueOf(rsReceipt, faceColumn).toMoney()
                            + valueOf(rsReceipt, u'D' + faceColumn).toMoney()
                            + valueOf(rsReceipt, u'P' + faceColumn).toMoney();
    return core::roundHalfAway(sum, 2);
}

ReprintReceiptForm::ReprintReceiptForm(data::BillKind kind, double formHeight) : m_kind(kind), m_height(formHeight)
{
    txtRecnum = new TextBox(this);
    txtRecnum->setObjectName(QStringLiteral("txtRecnum"));
    txtRecnum->setMaxLength(12);
    place(txtRecnum, 1200, 240, 1335, 285);
    labelFor(this, QStringLiteral("Receipt #:"), 1200, 240, nullptr, 1000);
    txtCPayFlag = displayBox(this, "txtCPayFlag", 4680, 240, 375);
    labelFor(this, QStringLiteral("County Pd:"), 4680, 240, nullptr, 1000);
    txtTPayFlag = displayBox(this, "txtTPayFlag", 6240, 240, 375);
    labelFor(this, QStringLiteral("T/B/C Pd:"), 6240, 240, nullptr, 1000);
    txtSPayFlag = displayBox(this, "txtSPayFlag", 7800, 240, 375);
    labelFor(this, QStringLiteral("School Pd:"), 7800, 240, nullptr, 1000);

    cmdPrint = button(this, "cmdPrint", QStringLiteral("&PRINT"), 6960, 840);
    cmdPrintScreen = button(this, "cmdPrintScreen", QStringLiteral("Pr&int Screen"), 8280, 840);
    cmdQuery = button(this, "cmdQuery", QStringLiteral("&Query"), 9600, 1080);
    cmdClearScreen = button(this, "cmdClearScreen", QStringLiteral("Clea&r Screen"), 6960, 1440);
    cmdExit = button(this, "cmdExit", QStringLiteral("E&xit"), 8280, 1440);

    fraAccountInfo = frame(this, "fraAccountInfo", QStringLiteral("Account Information"));
    txtControl = displayBox(fraAccountInfo, "txtControl", 0, 0, 975);
    lblTwpBoro = new Label(QString(), fraAccountInfo);
    lblTwpBoro->setObjectName(QStringLiteral("lblTwpBoro"));
    QFont bold = lblTwpBoro->font();
    bold.setBold(true);
    lblTwpBoro->setFont(bold);

    fraAddress = frame(this, "fraAddress", QStringLiteral("Property Description"));
    txtName = displayBox(fraAddress, "txtName", 0, 0, 3255);
    txtAddr1 = displayBox(fraAddress, "txtAddr1", 0, 0, 3255);
    txtAddr2 = displayBox(fraAddress, "txtAddr2", 0, 0, 3255);
    txtCity = displayBox(fraAddress, "txtCity", 0, 0, 2535);
    cboState = stateBox(fraAddress, "cboState", 0, 0);
    txtZipCode = displayBox(fraAddress, "txtZipCode", 0, 0, 735);
    txtZipCode2 = displayBox(fraAddress, "txtZipCode2", 0, 0, 615);

    fraPaymentInfo = frame(this, "fraPaymentInfo", QStringLiteral("Payment &Information"));
    place(fraPaymentInfo, 240, kind == data::BillKind::RealEstate ? 4200 : 3840, 10695, 1935);
    const double disbLeft = kind == data::BillKind::RealEstate ? 6120 : 6000;
    txtPayor = displayBox(fraPaymentInfo, "txtPayor", 1200, 360, 3255);
    labelFor(fraPaymentInfo, QStringLiteral("Payor:"), 1200, 360, nullptr, 1080);
    txtPAddr1 = displayBox(fraPaymentInfo, "txtPAddr1", 1200, 720, 3255);
    labelFor(fraPaymentInfo, QStringLiteral("Address 1:"), 1200, 720, nullptr, 1080);
    txtPAddr2 = displayBox(fraPaymentInfo, "txtPAddr2", 1200, 1080, 3255);
    labelFor(fraPaymentInfo, QStringLiteral("Address 2:"), 1200, 1080, nullptr, 1080);
    txtPCity = displayBox(fraPaymentInfo, "txtPCity", 1200, 1440, 2535);
    labelFor(fraPaymentInfo, QStringLiteral("City:"), 1200, 1440, nullptr, 1080);
    cboPState = stateBox(fraPaymentInfo, "cboPState", 4440, 1440);
    labelFor(fraPaymentInfo, QStringLiteral("State:"), 4440, 1440, nullptr, 600);
    txtPZipCode = displayBox(fraPaymentInfo, "txtPZipCode", 5880, 1440, 735);
    labelFor(fraPaymentInfo, QStringLiteral("Zipcode:"), 5880, 1440, nullptr, 765);
    txtPZipCode2 = displayBox(fraPaymentInfo, "txtPZipCode2", 6720, 1440, 615);
    labelFor(fraPaymentInfo, QStringLiteral("-"), 6720, 1440, nullptr, 45);
    txtCDisbnum = displayBox(fraPaymentInfo, "txtCDisbnum", disbLeft, 360, 735);
    txtTDisbnum = displayBox(fraPaymentInfo, "txtTDisbnum", disbLeft, 720, 735);
    txtSDisbnum = displayBox(fraPaymentInfo, "txtSDisbnum", disbLeft, 1080, 735);
    txtChecknum = displayBox(fraPaymentInfo, "txtChecknum", 8280, 360, 2175);
    labelFor(fraPaymentInfo, QStringLiteral("Check #/ Cash:"), 8280, 360, nullptr, 1200);
    txtAmount = displayBox(fraPaymentInfo, "txtAmount", 9240, 720, 1215, true);
    labelFor(fraPaymentInfo, QStringLiteral("PAYMENT AMOUNT:"), 9240, 720, nullptr, 1800);

    fraAmounts = frame(this, "fraAmounts", QString());
    lblCounty = new Label(QString(), fraAmounts);
    lblCounty->setObjectName(QStringLiteral("lblCounty"));
    lblTwp = new Label(QString(), fraAmounts);
    lblTwp->setObjectName(QStringLiteral("lblTwp"));
    lblSchool = new Label(QString(), fraAmounts);
    lblSchool->setObjectName(QStringLiteral("lblSchool"));
    txtCTotal = displayBox(fraAmounts, "txtCTotal", 0, 0, 1575, true);
    txtTTotal = displayBox(fraAmounts, "txtTTotal", 0, 0, 1575, true);
    txtSTotal = displayBox(fraAmounts, "txtSTotal", 0, 0, 1575, true);
    txtTotal = displayBox(fraAmounts, "txtTotal", 0, 0, 1575, true);
    lblCTotal = new Label(QStringLiteral("Tot County:"), fraAmounts);
    lblCTotal->setObjectName(QStringLiteral("lblCTotal"));
    lblTTotal = new Label(QString(), fraAmounts);
    lblTTotal->setObjectName(QStringLiteral("lblTTotal"));
    lblTotal = new Label(QStringLiteral("Grand Total:"), fraAmounts);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    for (Label *l : {lblCounty, lblTwp, lblSchool, lblCTotal, lblTTotal, lblTotal})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    setTabOrder(txtRecnum, cmdPrint);
    setTabOrder(cmdPrint, cmdClearScreen);
    setTabOrder(cmdClearScreen, cmdPrintScreen);
    setTabOrder(cmdPrintScreen, cmdExit);
    setTabOrder(cmdExit, cmdQuery);

    txtRecnum->LostFocus = [this] { txtRecnum_LostFocus(); };
    txtRecnum->Change = [this] { txtRecnum_Change(); };
    txtRecnum->KeyPress = [this](int &key) { txtRecnum_KeyPress(key); };
    for (CommandButton *b : {cmdPrint, cmdPrintScreen, cmdQuery, cmdClearScreen, cmdExit})
        b->MouseDown = [this] { ButtonPressed = true; };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdPrintScreen->Click = [this] { cmdPrintScreen_Click(); };
    cmdQuery->Click = [this] { cmdQuery_Click(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void ReprintReceiptForm::Form_Load()
{
    setCaption(QStringLiteral("Reprint A Receipt"));
    setWidth(11300);
    setHeight(m_height);
    centreOnBackground();
    // The district's rows as the window opened; it keeps them while it is open.
    m_district = CurrentDistrict;
    rsDistrict = m_district.collectorDistrict;
    setUpLines();
    cmdQuery->setEnabled(windows::has(windows::ToolWindow::ReceiptQuery, m_kind));
    cmdPrint->setEnabled(false);
    ButtonPressed = false;
}

void ReprintReceiptForm::refuse(const QString &text, const QString &title)
{
    MsgBox(text, mb::Exclamation, title);
    cmdClearScreen_Click();
}

void ReprintReceiptForm::txtRecnum_LostFocus()
{
    // Both reprint windows share a caption: each answers only while it is the active one.
    if (Form::activeForm() != this || ButtonPressed)
        return;
    const QString typed = txtRecnum->Text();
    if (typed.trimmed().isEmpty())
        return;
    const data::KindInfo &info = data::info(m_kind);
    const db::Recordset receipt = MainConnection.query(
        QStringLiteral("SELECT * FROM %1 WHERE Recnum = ? ORDER BY rowid").arg(info.receipt), {typed});
    if (receipt.eof()) {
        refuse(QStringLiteral("Receipt Number Not On File"), QStringLiteral("Void Receipt"));
        return;
    }
    // The collector's own municipality, the row the receipt prints.
    const db::Recordset &twpboro = m_district.twpboroRow;
    if (twpboro.eof()) {
        refuse(QStringLiteral("The municipality of this district is not on file."), QStringLiteral("Reprint Receipt"));
        return;
    }
    const db::Recordset master = MainConnection.query(
        QStringLiteral("SELECT * FROM %1 WHERE Control = ? ORDER BY rowid").arg(info.master), {receipt[u"Control"]});
    if (master.eof()) {
        refuse(QStringLiteral("The bill of this receipt is not on file."), QStringLiteral("Reprint Receipt"));
        return;
    }
    rsReceipt = receipt;
    rsTwpboro = twpboro;
    rsMaster = master;

    lblTwpBoro->setCaption(textOf(rsTwpboro, u"Twpboro"));
    lblTwp->setCaption(m_district.municipalityWord(
        {QStringLiteral("Twp:"), QStringLiteral("Boro:"), QStringLiteral("Boro:"), QStringLiteral("Boro:")}));
    refreshAfterLookup();
    txtCPayFlag->setText(textOf(rsReceipt, u"CPayFlag"));
    txtTPayFlag->setText(textOf(rsReceipt, u"TPayFlag"));
    txtSPayFlag->setText(textOf(rsReceipt, u"SPayFlag"));
    txtControl->setText(textOf(rsReceipt, u"Control"));
    showOwner();
    showBill();
    txtPayor->setText(textOf(rsReceipt, u"Payor"));
    txtPAddr1->setText(textOf(rsReceipt, u"PAddr1"));
    txtPAddr2->setText(textOf(rsReceipt, u"PAddr2"));
    txtPCity->setText(textOf(rsReceipt, u"PCity"));
    cboPState->setText(textOf(rsReceipt, u"PState"));
    txtPZipCode->setText(textOf(rsReceipt, u"PZipCode"));
    txtPZipCode2->setText(textOf(rsReceipt, u"PZipCode2"));
    txtChecknum->setText(textOf(rsReceipt, u"Checknum"));
    txtCDisbnum->setText(textOf(rsReceipt, u"CDisbNum"));
    txtTDisbnum->setText(textOf(rsReceipt, u"TDisbNum"));
    txtSDisbnum->setText(textOf(rsReceipt, u"SDisbNum"));
    showAmounts();
    txtAmount->setText(txtTotal->Text());
    m_shownRecnum = typed;
    cmdQuery->setEnabled(false);
    cmdPrint->setEnabled(true);
}

void ReprintReceiptForm::cmdPrint_Click()
{
    Pressed pressed(ButtonPressed);
    // A number edited since the lookup prints nothing until it has been looked up.
    if (m_shownRecnum.isEmpty() || txtRecnum->Text() != m_shownRecnum)
        return;
    if (!receipts::AskNumberOfCopies())
        return;
    const bool printed = NumberOfCopies > 0 && printReceipt();
    if (printed)
        MsgBox(QStringLiteral("Receipt Printed"), mb::OKOnly, QStringLiteral("Reprint Receipt"));
    cmdClearScreen_Click();
}

void ReprintReceiptForm::cmdPrintScreen_Click()
{
    Pressed pressed(ButtonPressed);
    if (!SelectAssignedPrinter(QStringLiteral("Letter"), letterPrinterMessage()))
        return;
    DrawingSurface &printer = print::currentPrinter();
    printer.setCurrentX(0);
    printer.setFontItalic(false);
    printer.setFontStrikethru(false);
    printer.setFontUnderline(false);
    print::printScreen(*this);
}

void ReprintReceiptForm::cmdQuery_Click()
{
    Pressed pressed(ButtonPressed);
    windows::open(windows::ToolWindow::ReceiptQuery, m_kind);
}

void ReprintReceiptForm::showReceipt(const QString &recnum)
{
    Show();
    cmdClearScreen_Click();
    txtRecnum->setText(recnum);
    txtRecnum_LostFocus();
}

void ReprintReceiptForm::cmdExit_Click()
{
    Unload();
}

void ReprintReceiptForm::cmdClearScreen_Click()
{
    {
        Pressed pressed(ButtonPressed);
        m_shownRecnum.clear();
        const auto boxes = findChildren<TextBox *>();
        for (TextBox *t : boxes)
            t->setText(QString());
        const auto combos = findChildren<ComboBox *>();
        for (ComboBox *c : combos)
            c->setText(QString());
        lblTwpBoro->setCaption(QString());
        cmdQuery->setEnabled(windows::has(windows::ToolWindow::ReceiptQuery, m_kind));
        cmdPrint->setEnabled(false);
    }
    txtRecnum->setFocus(Qt::OtherFocusReason);
}

void ReprintReceiptForm::txtRecnum_Change()
{
    if (txtRecnum->Text().trimmed() == u"*")
        txtRecnum->setText(QString());
    if (!m_shownRecnum.isEmpty() && txtRecnum->Text() != m_shownRecnum)
        cmdPrint->setEnabled(false);
    if (txtRecnum->Text().size() == 12) {
        cmdQuery->setEnabled(false);
        cmdPrint->setEnabled(true);
        cmdPrint->setFocus(Qt::OtherFocusReason);
    }
}

void ReprintReceiptForm::txtRecnum_KeyPress(int &keyAscii)
{
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii -= 'a' - 'A';
    if (keyAscii == '*' && txtRecnum->Text().trimmed().isEmpty()) {
        keyAscii = 0; // the star never reaches the box
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void ReprintReceiptForm::showOwner()
{
    txtName->setText(textOf(rsMaster, u"Name"));
    txtAddr1->setText(textOf(rsMaster, u"Addr1"));
    txtAddr2->setText(textOf(rsMaster, u"Addr2"));
    txtCity->setText(textOf(rsMaster, u"City"));
    cboState->setText(textOf(rsMaster, u"State"));
    txtZipCode->setText(textOf(rsMaster, u"ZipCode"));
    txtZipCode2->setText(textOf(rsMaster, u"ZipCode2"));
}

receipts::ReceiptBoxes ReprintReceiptForm::receiptBoxes() const
{
    receipts::ReceiptBoxes b;
    b.payor = txtPayor->Text();
    b.pAddr1 = txtPAddr1->Text();
    b.pAddr2 = txtPAddr2->Text();
    b.pCity = txtPCity->Text();
    b.pState = cboPState->Text();
    b.pZipCode = txtPZipCode->Text();
    b.pZipCode2 = txtPZipCode2->Text();
    b.name = txtName->Text();
    b.addr1 = txtAddr1->Text();
    b.addr2 = txtAddr2->Text();
    b.city = txtCity->Text();
    b.state = cboState->Text();
    b.zipCode = txtZipCode->Text();
    b.zipCode2 = txtZipCode2->Text();
    b.checknum = txtChecknum->Text();
    b.control = txtControl->Text();
    return b;
}
