#include "frmPCAddressChange.h"

#include "builder.h"
#include "dates.h"
#include "formcolours.h"

using namespace addresschange;

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

void paintBack(QWidget *w)
{
    windows::paintBack(w, windows::PerCapitaBack);
}

} // namespace

frmPCAddressChange::AddressBoxes frmPCAddressChange::frame(Frame *f, const char *prefix, bool shownOnly)
{
    const auto id = [prefix](const char *kind, const char *name) { return QByteArray(kind) + prefix + name; };
    const auto row = [](int n) { return 270.0 + 345.0 * n; };
    const auto label = [&](const char *name, const char *caption, double left, int r, double width) {
        make<Label>(f, id("lbl", name).constData()).caption(s(caption)).at(left, row(r), width, 285);
    };
    // The Old frame's boxes show the bill in bold.
    const auto box = [&](const char *name, double left, int r, double width, int max) {
        return make<TextBox>(f, id("txt", name).constData())
            .maxLength(max)
            .bold(shownOnly)
            .disabled()
            .at(left, row(r), width, 315)
            .get();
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
    b.city = make<ComboBox>(f, id("cbo", "City").constData()).bold(shownOnly).disabled().at(rbx, row(3), rbw, 315);
    label("State", "State:", rx, 4, rw);
    b.state = make<ComboBox>(f, id("cbo", "State").constData()).bold(shownOnly).disabled().at(rbx, row(4), 800, 315);
    label("ZipCode", "Zipcode:", 6950, 4, 800);
    b.zipCode = box("ZipCode", 7750, 4, 700, 5);
    label("ZipDash", "-", 8480, 4, 120);
    b.zipCode2 = box("ZipCode2", 8620, 4, 580, 4);
    for (TextBox *t : {b.prefix, b.fName, b.mName, b.lName, b.suffix, b.streetNumber, b.streetName})
        t->Change = [this, b] { compose(b); };
    return b;
}

frmPCAddressChange::frmPCAddressChange()
    : AddressChangeForm(data::BillKind::PerCapita, 11175, 8835)
{
    optBillNo = make<OptionButton>(this, "optBillNo").caption(u"Bill #:").at(120, 150, 900, 285);
    txtBillNo = make<TextBox>(this, "txtBillNo").maxLength(6).at(1050, 120, 900, 315);
    optControl = make<OptionButton>(this, "optControl").caption(u"Control #:").at(2100, 150, 1150, 285);
    txtControl = make<TextBox>(this, "txtControl").maxLength(6).disabled().at(3280, 120, 900, 315);

    // The two frames are of one size, the Old above the New.
    fraAddress = make<Frame>(this, "fraAddress").caption(u"Old Address").bold().at(120, 570, 9400, 3700);
    old = frame(fraAddress, "", true);
    make<Label>(fraAddress, "lblOldReason").caption(u"Reason:").at(4850, 270 + 345.0 * 5, 1200, 285);
    txtOldReason =
        make<TextBox>(fraAddress, "txtOldReason").maxLength(50).bold().disabled().at(6100, 270 + 345.0 * 5, 3100, 315);
    make<Label>(fraAddress, "lblADate").caption(u"Change Date:").at(4850, 270 + 345.0 * 6, 1200, 285);
    txtADate = make<TextBox>(fraAddress, "txtADate").bold().disabled().at(6100, 270 + 345.0 * 6, 1200, 315);

    fraNewAddress = make<Frame>(this, "fraNewAddress").caption(u"New Address").bold().at(120, 4350, 9400, 3700);
    neu = frame(fraNewAddress, "New", false);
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

    // The keys, the new address in its rows, the ticks, then the buttons; the Old
    // frame's boxes, always disabled, come last.
    QList<QWidget *> tabs{txtBillNo, optBillNo,     txtControl,     optControl,       neu.prefix,
                          neu.fName, neu.mName,     neu.lName,      neu.suffix,       neu.relationship,
                          neu.name,  neu.printName, neu.addr1,      neu.streetNumber, neu.streetName,
                          neu.addr2, neu.city,      neu.state,      neu.zipCode,      neu.zipCode2,
                          txtReason, chkReportable, chkUSPS,        chkPrintBill,     cmdClearAddress,
                          cmdAccept, CmdQuery,      cmdClearScreen, cmdPrintScreen,   cmdExit};
    tabs << QList<QWidget *>{old.prefix, old.fName,     old.mName,   old.lName,        old.suffix,     old.relationship,
                             old.name,   old.printName, old.addr1,   old.streetNumber, old.streetName, old.addr2,
                             old.city,   old.state,     old.zipCode, old.zipCode2,     txtOldReason,   txtADate};
    for (qsizetype i = 1; i < tabs.size(); ++i)
        setTabOrder(tabs[i - 1], tabs[i]);

    paintBack(this);
    paintBack(fraAddress);
    paintBack(fraNewAddress);
    for (Label *l : findChildren<Label *>())
        paintBack(l);
    for (OptionButton *o : {optBillNo, optControl})
        paintBack(o);
    for (CheckBox *c : {chkReportable, chkUSPS, chkPrintBill})
        paintBack(c);

    neu.city->setMaxLength(35);
    neu.state->setMaxLength(2);
    neu.city->LostFocus = [this] { cboNewCity_LostFocus(); };
    connectEvents();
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

// --- The bill shown -------------------------------------------------------------------------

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

void frmPCAddressChange::copyOldAddress()
{
    const TextBox *const from[] = {old.prefix, old.fName, old.mName, old.lName, old.suffix, old.relationship,
                                   old.addr1, old.streetNumber, old.streetName, old.zipCode, old.zipCode2};
    TextBox *const to[] = {neu.prefix, neu.fName, neu.mName, neu.lName, neu.suffix, neu.relationship,
                           neu.addr1, neu.streetNumber, neu.streetName, neu.zipCode, neu.zipCode2};
    for (size_t i = 0; i < std::size(from); ++i)
        to[i]->setText(from[i]->Text());
    neu.city->setText(old.city->Text());
    neu.state->setText(old.state->Text());
}

// --- The new address -------------------------------------------------------------------------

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

void frmPCAddressChange::cboNewCity_LostFocus()
{
    if (checksQuiet())
        return;
    if (neu.city->Text().trimmed().isEmpty())
        refuse({s("City Must Be Specified"), s("Enter City"), Field::City});
}

void frmPCAddressChange::cboNewState_LostFocus()
{
    if (checksQuiet())
        return;
    const Refusal r = checkState(m_states, neu.state->Text());
    if (r.refused()) {
        refuse(r);
        neu.state->setText(QString());
    }
}

Refusal frmPCAddressChange::checkNewZipCode(const QString &text) const
{
    return checkPCZipCode(text);
}

// --- The buttons ---------------------------------------------------------------------------------

std::vector<StoredBox> frmPCAddressChange::storedBoxes() const
{
    // Each box by the label the frame made beside it ("lblNew" and the box's stem).
    const auto label = [this](const char *stem) {
        return fraNewAddress->findChild<const Label *>(QStringLiteral("lblNew") + QLatin1String(stem));
    };
    return {{neu.prefix, label("Prefix")},
            {neu.fName, label("FName")},
            {neu.mName, label("MName")},
            {neu.lName, label("LName")},
            {neu.suffix, label("Suffix")},
            {neu.relationship, label("Relationship")},
            {neu.name, label("Name")},
            {neu.addr1, label("Addr1")},
            {neu.streetNumber, label("StreetNumber")},
            {neu.streetName, label("StreetName")},
            {neu.addr2, label("Addr2")},
            {neu.city, label("City")},
            {neu.state, label("State")},
            {neu.zipCode, label("ZipCode")},
            {neu.zipCode2, label("ZipCode")},
            {txtReason, fraNewAddress->findChild<const Label *>(QStringLiteral("lblReason"))}};
}

std::optional<db::Row> frmPCAddressChange::acceptedRow()
{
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
    const Refusal r = checkPCAccept(m_states, a);
    if (r.refused()) {
        refuse(r);
        return std::nullopt;
    }
    return pcAddressRow(m_bill.master, NextAddrID, a, core::today());
}

void frmPCAddressChange::cmdClearAddress_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    for (TextBox *t : {neu.addr1, neu.streetNumber, neu.streetName, neu.zipCode, neu.zipCode2})
        t->setText(QString());
    neu.city->setText(QString());
    neu.state->setText(QString());
}

void frmPCAddressChange::clearAddresses()
{
    for (const AddressBoxes *b : {&old, &neu}) {
        for (TextBox *t : {b->prefix, b->fName, b->mName, b->lName, b->suffix, b->relationship, b->addr1,
                           b->streetNumber, b->streetName, b->zipCode, b->zipCode2})
            t->setText(QString());
        b->city->setText(QString());
        b->state->setText(QString());
    }
}
