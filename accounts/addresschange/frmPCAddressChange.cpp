#include "frmPCAddressChange.h"

#include "builder.h"
#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "windowdriver.h"

using namespace addresschange;

namespace {

const QString Title = QStringLiteral("Change Address");
const QString ReplayTitle = QStringLiteral("Address Change");

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

QString trimmed(const db::Recordset &row, const char *column)
{
    return row.hasField(QLatin1StringView(column)) ? row.field(QLatin1StringView(column)).toString().trimmed()
                                                   : QString();
}


} // namespace

frmPCAddressChange::AddressBoxes frmPCAddressChange::frame(Frame *f, const char *prefix)
{
    const auto id = [prefix](const char *kind, const char *name) { return QByteArray(kind) + prefix + name; };
    const auto row = [](int n) { return 270.0 + 345.0 * n; };
    const auto label = [&](const char *name, const char *caption, double left, int r, double width) {
        make<Label>(f, id("lbl", name).constData()).caption(s(caption)).at(left, row(r), width, 285);
    };
    const auto box = [&](const char *name, double left, int r, double width, int max) {
        return make<TextBox>(f, id("txt", name).constData()).maxLength(max).disabled().at(left, row(r), width, 315).get();
    };
    AddressBoxes b{};
    const double lx = 120, lw = 1250, bx = 1400, bw = 3300, rx = 4850, rw = 1200, rbx = 6100, rbw = 3100;
    label("Prefix", "Prefix:", lx, 0, lw);
    b.prefix = box("Prefix", bx, 0, 1500, 30);
    label("FName", "First Name:", lx, 1, lw);
    b.fName = box("FName", bx, 1, bw, 50);
    label("MName", "Middle Name:", lx, 2, lw);
    b.mName = box("MName", bx, 2, bw, 50);
    label("LName", "Last Name:", lx, 3, lw);
    b.lName = box("LName", bx, 3, bw, 50);
    label("Suffix", "Suffix:", lx, 4, lw);
    b.suffix = box("Suffix", bx, 4, 1500, 30);
    label("Relationship", "Relationship:", lx, 5, lw);
    b.relationship = box("Relationship", bx, 5, bw, 50);
    label("Name", "Name:", lx, 6, lw);
    b.name = make<TextBox>(f, id("txt", "Name").constData()).maxLength(50).bold().disabled().at(bx, row(6), bw, 315);
    label("PrintName", "Print Name:", lx, 7, lw);
    b.printName =
        make<TextBox>(f, id("txt", "PrintName").constData()).maxLength(50).bold().disabled().at(bx, row(7), bw, 315);
    label("Addr1", "Care Of:", lx, 8, lw);
    b.addr1 = box("Addr1", bx, 8, bw, 50);
    label("StreetNumber", "Street #:", rx, 0, rw);
    b.streetNumber = box("StreetNumber", rbx, 0, 1200, 10);
    label("StreetName", "Street Name:", rx, 1, rw);
    b.streetName = box("StreetName", rbx, 1, rbw, 50);
    label("Addr2", "Print Addr:", rx, 2, rw);
    b.addr2 = make<TextBox>(f, id("txt", "Addr2").constData()).maxLength(50).bold().disabled().at(rbx, row(2), rbw, 315);
    label("City", "City:", rx, 3, rw);
    b.city = make<ComboBox>(f, id("cbo", "City").constData()).disabled().at(rbx, row(3), rbw, 315);
    label("State", "State:", rx, 4, rw);
    b.state = make<ComboBox>(f, id("cbo", "State").constData()).disabled().at(rbx, row(4), 800, 315);
    label("ZipCode", "Zipcode:", 6950, 4, 800);
    b.zipCode = box("ZipCode", 7750, 4, 700, 5);
    label("ZipDash", "-", 8480, 4, 120);
    b.zipCode2 = box("ZipCode2", 8620, 4, 580, 4);
    for (TextBox *t : {b.prefix, b.fName, b.mName, b.lName, b.suffix, b.streetNumber, b.streetName})
        t->Change = [this, b] { compose(b); };
    return b;
}

frmPCAddressChange::frmPCAddressChange()
{
    optBillNo = make<OptionButton>(this, "optBillNo").caption(u"Bill #:").at(120, 150, 900, 285);
    txtBillNo = make<TextBox>(this, "txtBillNo").maxLength(6).at(1050, 120, 900, 315);
    optControl = make<OptionButton>(this, "optControl").caption(u"Control #:").at(2100, 150, 1150, 285);
    txtControl = make<TextBox>(this, "txtControl").maxLength(6).disabled().at(3280, 120, 900, 315);

    fraAddress = make<Frame>(this, "fraAddress").caption(u"Old Address").bold().at(120, 570, 9400, 3700);
    old = frame(fraAddress, "");
    make<Label>(fraAddress, "lblOldReason").caption(u"Reason:").at(4850, 270 + 345.0 * 5, 1200, 285);
    txtOldReason = make<TextBox>(fraAddress, "txtOldReason").maxLength(50).disabled().at(6100, 270 + 345.0 * 5, 3100, 315);
    make<Label>(fraAddress, "lblADate").caption(u"Change Date:").at(4850, 270 + 345.0 * 6, 1200, 285);
    txtADate = make<TextBox>(fraAddress, "txtADate").disabled().at(6100, 270 + 345.0 * 6, 1200, 315);

    fraNewAddress = make<Frame>(this, "fraNewAddress").caption(u"New Address").bold().at(120, 4350, 9400, 3900);
    neu = frame(fraNewAddress, "New");
    make<Label>(fraNewAddress, "lblReason").caption(u"Reason:").at(4850, 270 + 345.0 * 5, 1200, 285);
    txtReason = make<TextBox>(fraNewAddress, "txtReason").maxLength(50).disabled().at(6100, 270 + 345.0 * 5, 3100, 315);
    chkReportable = make<CheckBox>(fraNewAddress, "chkReportable")
                        .caption(u"Reportable to Assessment")
                        .disabled()
                        .at(4850, 270 + 345.0 * 6, 2600, 285);
    chkUSPS = make<CheckBox>(fraNewAddress, "chkUSPS").caption(u"USPS Address Change").disabled().at(4850, 270 + 345.0 * 7, 2600, 285);
    chkPrintBill = make<CheckBox>(fraNewAddress, "chkPrintBill")
                       .caption(u"Print A New Tax Bill")
                       .disabled()
                       .at(4850, 270 + 345.0 * 8, 2600, 285);
    cmdClearAddress =
        make<CommandButton>(fraNewAddress, "cmdClearAddress").caption(u"Clear A&ddress").at(7600, 270 + 345.0 * 7, 1600, 420);

    const auto button = [this](const char *name, const char16_t *caption, double top) {
        return make<CommandButton>(this, name).caption(caption).at(9650, top, 1350, 420).get();
    };
    CmdQuery = button("CmdQuery", u"&Query", 650);
    cmdClearScreen = button("cmdClearScreen", u"Clea&r Screen", 1170);
    cmdPrintScreen = button("cmdPrintScreen", u"&Print Screen", 1690);
    cmdExit = button("cmdExit", u"E&xit", 2210);
    cmdAccept = make<CommandButton>(this, "cmdAccept").caption(u"&Accept").bold().at(9650, 7600, 1350, 480);
    cmdAccept->setFont(controls::formFont(9.75, true));

    optBillNo->MouseDown = [this] { ButtonPressed = true; };
    optControl->MouseDown = [this] { ButtonPressed = true; };
    optBillNo->Click = [this] { optBillNo_Click(); };
    optControl->Click = [this] { optControl_Click(); };
    txtBillNo->KeyPress = [this](int &k) { txtBillNo_KeyPress(k); };
    txtControl->KeyPress = [this](int &k) { txtControl_KeyPress(k); };
    for (TextBox *t : {txtBillNo, txtControl})
        t->Change = [t] {
            if (t->Text().trimmed() == QLatin1String("*"))
                t->setText(QString());
        };
    txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); };
    txtControl->LostFocus = [this] { txtControl_LostFocus(); };
    for (QWidget *w : newInputs()) {
        if (auto *t = qobject_cast<TextBox *>(w))
            t->GotFocus = [t] {
                t->setSelStart(0);
                t->setSelLength(int(t->Text().trimmed().size()));
            };
        else if (auto *c = qobject_cast<ComboBox *>(w))
            c->GotFocus = [c] {
                if (QLineEdit *e = c->lineEdit())
                    e->setSelection(0, int(c->Text().trimmed().size()));
            };
    }
    neu.city->LostFocus = [this] { cboNewCity_LostFocus(); };
    neu.state->LostFocus = [this] { cboNewState_LostFocus(); };
    neu.state->KeyPress = [](int &k) { k = QChar(k).toUpper().unicode(); };
    neu.state->Change = [this] { cboNewState_Change(); };
    neu.zipCode->LostFocus = [this] { txtNewZipCode_LostFocus(); };
    neu.zipCode2->LostFocus = [this] { txtNewZipCode2_LostFocus(); };
    chkUSPS->Click = [this] { chkUSPS_Click(); };
    for (CommandButton *b : {cmdAccept, cmdClearAddress, cmdClearScreen, CmdQuery, cmdPrintScreen, cmdExit})
        b->MouseDown = [this] { ButtonPressed = true; };
    cmdAccept->Click = [this] { cmdAccept_Click(); };
    cmdClearAddress->Click = [this] { cmdClearAddress_Click(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    CmdQuery->Click = [this] { cmdQuery_Click(); };
    cmdPrintScreen->Click = [this] { cmdPrintScreen_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

QList<QWidget *> frmPCAddressChange::newInputs() const
{
    return {neu.prefix,     neu.fName,      neu.mName, neu.lName, neu.suffix,  neu.relationship, neu.addr1,
            neu.streetNumber, neu.streetName, neu.city,  neu.state, neu.zipCode, neu.zipCode2};
}

void frmPCAddressChange::compose(const AddressBoxes &b)
{
    const PCName n = composePCName(b.prefix->Text(), b.fName->Text(), b.mName->Text(), b.lName->Text(),
                                   b.suffix->Text());
    b.name->setText(n.name);
    b.printName->setText(n.printName);
    b.addr2->setText(composeStreet(b.streetNumber->Text(), b.streetName->Text()));
}

void frmPCAddressChange::Form_Load()
{
    setCaption(s("Change Taxpayer Address"));
    setWidth(11175);
    setHeight(8835);
    centreOnBackground();
    setTop(std::max(0.0, Top() - 390));
    m_states = stateList(MainConnection);
    for (const QString &st : m_states)
        neu.state->AddItem(st);
    for (ComboBox *c : {old.city, old.state, neu.city, neu.state})
        c->setText(QString());
    ButtonPressed = true;
    optBillNo->setValue(true);
    ButtonPressed = false;
    txtBillNo->setEnabled(true);
    txtControl->setEnabled(false);
    for (QWidget *w : newInputs())
        w->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{txtReason, chkReportable, chkUSPS, chkPrintBill, cmdAccept})
        w->setEnabled(false);
    CmdQuery->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, data::BillKind::PerCapita));
}

void frmPCAddressChange::optBillNo_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    optBillNo->setChecked(true);
    txtBillNo->setEnabled(true);
    txtControl->setEnabled(false);
    txtBillNo->setFocus(Qt::OtherFocusReason);
}

void frmPCAddressChange::optControl_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    optControl->setChecked(true);
    txtBillNo->setEnabled(false);
    txtControl->setEnabled(true);
    txtControl->setFocus(Qt::OtherFocusReason);
}

void frmPCAddressChange::txtBillNo_KeyPress(int &keyAscii)
{
    keyAscii = QChar(keyAscii).toUpper().unicode();
    if (keyAscii == '*' && txtBillNo->Text().trimmed().isEmpty()) {
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, data::BillKind::PerCapita);
    }
}

void frmPCAddressChange::txtControl_KeyPress(int &keyAscii)
{
    keyAscii = QChar(keyAscii).toUpper().unicode();
    if (keyAscii == '*' && txtControl->Text().trimmed().isEmpty()) {
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, data::BillKind::PerCapita);
    }
}

void frmPCAddressChange::txtBillNo_LostFocus()
{
    if (ButtonPressed || txtBillNo->Text().trimmed().isEmpty())
        return;
    txtBillNo->setText(data::BillNumber(txtBillNo->Text()));
    lookUp(Key::BillNo, txtBillNo, s("Bill Number Not On File"));
}

void frmPCAddressChange::txtControl_LostFocus()
{
    if (ButtonPressed || txtControl->Text().trimmed().isEmpty())
        return;
    lookUp(Key::Control, txtControl, s("Control Number Not On File"));
}

void frmPCAddressChange::lookUp(Key key, TextBox *box, const QString &notOnFile)
{
    m_bill = readAddressBill(MainConnection, data::BillKind::PerCapita, key, box->Text());
    if (!m_bill.found()) {
        MsgBox(notOnFile, mb::Exclamation, Title);
        cmdClearScreen_Click();
        return;
    }
    ShowBill();
}

void frmPCAddressChange::ShowAddressRow(const db::Recordset &row)
{
    old.prefix->setText(trimmed(row, "Prefix"));
    old.fName->setText(trimmed(row, "FName"));
    old.mName->setText(trimmed(row, "MName"));
    old.lName->setText(trimmed(row, "LName"));
    old.suffix->setText(trimmed(row, "Suffix"));
    old.relationship->setText(trimmed(row, "Relationship"));
    old.addr1->setText(trimmed(row, "Addr1"));
    old.streetNumber->setText(trimmed(row, "StreetNumber"));
    old.streetName->setText(trimmed(row, "StreetName"));
    old.city->setText(trimmed(row, "City"));
    old.state->setText(trimmed(row, "State"));
    old.zipCode->setText(trimmed(row, "ZipCode"));
    old.zipCode2->setText(trimmed(row, "ZipCode2"));
}

void frmPCAddressChange::ShowBill()
{
    ButtonPressed = true;
    txtControl->setText(m_bill.master.field(u"Control").toString());
    txtBillNo->setText(m_bill.master.field(u"BillNo").toString());
    ShowAddressRow(m_bill.master);
    // The frame holds this bill's history alone: no reason or date of a bill shown before.
    txtOldReason->setText(QString());
    txtADate->setText(QString());
    ButtonPressed = false;
    NextAddrID = 1;
    if (m_bill.changed()) {
        MsgBox(s("Original Bill Before Address Change"), mb::OKOnly, ReplayTitle);
        if (m_bill.integrity != data::Integrity::Ok) {
            MsgBox(data::integrityMessage(m_bill.integrity), mb::Critical,
                   QString::fromLatin1(data::IntegrityErrorTitle));
            Unload();
            return;
        }
        db::Recordset rows = m_bill.addresses;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            ShowAddressRow(rows);
            txtOldReason->setText(trimmed(rows, "Reason"));
            const db::Value date = rows.field(u"ADate");
            txtADate->setText(date.isNull() ? QString() : core::shortDate(date.toDate()));
            NextAddrID = int(rows.field(u"AddrID").toInt()) + 1;
            MsgBox(s("Address Change Encountered"), mb::OKOnly, ReplayTitle);
        }
    }
    m_stamp = stampOf(m_bill);
    ButtonPressed = true;
    const TextBox *const from[] = {old.prefix, old.fName, old.mName, old.lName, old.suffix, old.relationship,
                                   old.addr1, old.streetNumber, old.streetName, old.zipCode, old.zipCode2};
    TextBox *const to[] = {neu.prefix, neu.fName, neu.mName, neu.lName, neu.suffix, neu.relationship,
                           neu.addr1, neu.streetNumber, neu.streetName, neu.zipCode, neu.zipCode2};
    for (size_t i = 0; i < std::size(from); ++i)
        to[i]->setText(from[i]->Text());
    neu.city->setText(old.city->Text());
    neu.state->setText(old.state->Text());
    txtBillNo->setEnabled(false);
    for (QWidget *w : newInputs())
        w->setEnabled(true);
    txtReason->setEnabled(true);
    chkUSPS->setEnabled(true);
    chkReportable->setEnabled(chkUSPS->Value() != 1);
    // A new bill is printed by the tax-bill window; without it the tick stays disabled.
    chkPrintBill->setEnabled(windows::has(windows::BillWindow::TaxBill, data::BillKind::PerCapita));
    cmdAccept->setEnabled(true);
    CmdQuery->setEnabled(false);
    neu.prefix->setFocus(Qt::OtherFocusReason);
    ButtonPressed = false;
}

void frmPCAddressChange::showBill(const QString &billNo)
{
    Show();
    txtBillNo->setText(billNo);
    txtBillNo_LostFocus();
}

QWidget *frmPCAddressChange::boxOf(Field f) const
{
    switch (f) {
    case Field::FName: return neu.fName;
    case Field::CareOf: return neu.addr1;
    case Field::StreetNumber: return neu.streetNumber;
    case Field::StreetName: return neu.streetName;
    case Field::City: return neu.city;
    case Field::State: return neu.state;
    case Field::ZipCode: return neu.zipCode;
    case Field::ZipCode2: return neu.zipCode2;
    case Field::Reason: return txtReason;
    default: return nullptr;
    }
}

void frmPCAddressChange::refuse(const Refusal &r)
{
    MsgBox(r.message, mb::Exclamation, r.title);
    if (QWidget *w = boxOf(r.focus))
        w->setFocus(Qt::OtherFocusReason);
}

void frmPCAddressChange::cboNewCity_LostFocus()
{
    if (PCFromQuery || ButtonPressed)
        return;
    if (neu.city->Text().trimmed().isEmpty())
        refuse({s("City Must Be Specified"), s("Enter City"), Field::City});
}

void frmPCAddressChange::cboNewState_LostFocus()
{
    if (PCFromQuery || ButtonPressed)
        return;
    const Refusal r = checkState(m_states, neu.state->Text());
    if (r.refused()) {
        refuse(r);
        neu.state->setText(QString());
    }
}

void frmPCAddressChange::cboNewState_Change()
{
    if (PCFromQuery || ButtonPressed)
        return;
    if (neu.state->Text().size() == 2 && neu.state->isEnabled())
        neu.zipCode->setFocus(Qt::OtherFocusReason);
}

void frmPCAddressChange::txtNewZipCode_LostFocus()
{
    if (PCFromQuery || ButtonPressed)
        return;
    const Refusal r = checkPCZipCode(neu.zipCode->Text());
    if (r.refused())
        refuse(r);
}

void frmPCAddressChange::txtNewZipCode2_LostFocus()
{
    if (PCFromQuery || ButtonPressed)
        return;
    const Refusal r = checkZipCode2(neu.zipCode2->Text());
    if (r.refused())
        refuse(r);
}

void frmPCAddressChange::chkUSPS_Click()
{
    if (chkUSPS->Value() == 1) {
        chkReportable->setValue(1);
        chkReportable->setEnabled(false);
        // The words are appended at each tick; the column's width is checked by Accept.
        txtReason->setMaxLength(0);
        txtReason->setText(uspsReason(txtReason->Text()));
    } else {
        chkReportable->setValue(0);
        chkReportable->setEnabled(true);
    }
}

void frmPCAddressChange::cmdAccept_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    PCAddress a;
    a.prefix = neu.prefix->Text();
    a.fName = neu.fName->Text();
    a.mName = neu.mName->Text();
    a.lName = neu.lName->Text();
    a.suffix = neu.suffix->Text();
    a.relationship = neu.relationship->Text();
    a.name = neu.name->Text();
    a.addr1 = neu.addr1->Text();
    a.streetNumber = neu.streetNumber->Text();
    a.streetName = neu.streetName->Text();
    a.addr2 = neu.addr2->Text();
    a.city = neu.city->Text();
    a.state = neu.state->Text();
    a.zipCode = neu.zipCode->Text();
    a.zipCode2 = neu.zipCode2->Text();
    a.reason = txtReason->Text();
    a.reportable = chkReportable->Value() == 1;
    a.usps = chkUSPS->Value() == 1;
    Refusal r = checkPCAccept(a);
    if (r.refused()) {
        refuse(r);
        return;
    }
    r = writeAddressChange(MainConnection, data::BillKind::PerCapita,
                           pcAddressRow(m_bill.master, NextAddrID, a, core::today()), m_stamp);
    if (r.refused()) {
        MsgBox(r.message, mb::Exclamation, r.title);
        return;
    }
    MsgBox(s("Address Changed."), mb::OKOnly, Title);
    const QString billNo = txtBillNo->Text();
    const bool printBill = chkPrintBill->Value() == 1;
    cmdClearScreen_Click();
    if (printBill)
        windows::showBill(windows::BillWindow::TaxBill, data::BillKind::PerCapita, billNo);
}

void frmPCAddressChange::cmdClearAddress_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    for (TextBox *t : {neu.addr1, neu.streetNumber, neu.streetName, neu.zipCode, neu.zipCode2})
        t->setText(QString());
    neu.city->setText(QString());
    neu.state->setText(QString());
}

void frmPCAddressChange::cmdClearScreen_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    for (TextBox *t : {txtBillNo, txtControl, txtOldReason, txtADate, txtReason})
        t->setText(QString());
    for (const AddressBoxes *b : {&old, &neu}) {
        for (TextBox *t : {b->prefix, b->fName, b->mName, b->lName, b->suffix, b->relationship, b->addr1,
                           b->streetNumber, b->streetName, b->zipCode, b->zipCode2})
            t->setText(QString());
        b->city->setText(QString());
        b->state->setText(QString());
    }
    for (CheckBox *c : {chkReportable, chkUSPS, chkPrintBill})
        c->setValue(0);
    txtReason->setMaxLength(50);
    const bool byBill = optBillNo->Value();
    txtBillNo->setEnabled(byBill);
    txtControl->setEnabled(!byBill);
    for (QWidget *w : newInputs())
        w->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{txtReason, chkReportable, chkUSPS, chkPrintBill, cmdAccept})
        w->setEnabled(false);
    CmdQuery->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, data::BillKind::PerCapita));
    optBillNo->setEnabled(true);
    optControl->setEnabled(true);
    if (!PCFromQuery)
        (byBill ? txtBillNo : txtControl)->setFocus(Qt::OtherFocusReason);
}

void frmPCAddressChange::cmdQuery_Click()
{
    FlagsLoweredOnExit down{ButtonPressed};
    windows::open(windows::ToolWindow::TaxpayerQuery, data::BillKind::PerCapita);
}

void frmPCAddressChange::cmdPrintScreen_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    print::printScreen(*this);
}

void frmPCAddressChange::cmdExit_Click()
{
    ButtonPressed = true;
    Unload();
}
