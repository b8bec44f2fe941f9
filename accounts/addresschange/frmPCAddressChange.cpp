/*
 * Runs the per capita window for an address change: the bill's present address above, the new one
 * below, each built from one shared table of boxes. A row from the database fills the upper frame,
 * copyOldAddress carries its parts down, and acceptedRow reads the lower frame, checks it and
 * returns the row to store. The composed name, print name and street lines are written by compose
 * whenever one of their parts changes, so filling, copying and clearing work on the parts alone.
 */
#include "frmPCAddressChange.h"

#include "boxtable.h"
#include "builder.h"
#include "dates.h"
#include "formcolours.h"
#include "names.h"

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

using B = frmPCAddressChange::AddressBoxes;
using Boxes = BoxTable<B, PCAddress>;

double row(int n)
{
    return 270.0 + 345.0 * n;
}

// The boxes of a frame, the Old and the New alike: the name in its parts and composed
// down the left, the street, the composed street line, city, state and ZIP down the
// right. The frame's labels are not kept.
const Boxes &addressBoxes()
{
    // Two columns of labels and boxes: the left boxes end at 1400 + 3300 = 4700, before the right
    // labels at 4850, and the right ones at 6100 + 3100 = 9200, within the frame's 9400. State and
    // the two ZIP boxes share row 4.
    constexpr double lx = 120, lw = 1250, bx = 1400, bw = 3300, rx = 4850, rw = 1200, rbx = 6100, rbw = 3100;
    using W = PCAddress;
    // clang-format off
    static const Boxes boxes{
        {"Prefix", nullptr, u"Prefix:", {lx, row(0), lw}, &B::prefix, {bx, row(0), 1500}, 30, &W::prefix},
        {"FName", nullptr, u"First Name:", {lx, row(1), lw}, &B::fName, {bx, row(1), bw}, 50, &W::fName},
        {"MName", nullptr, u"Middle Name:", {lx, row(2), lw}, &B::mName, {bx, row(2), bw}, 50, &W::mName},
        {"LName", nullptr, u"Last Name:", {lx, row(3), lw}, &B::lName, {bx, row(3), bw}, 50, &W::lName},
        {"Suffix", nullptr, u"Suffix:", {lx, row(4), lw}, &B::suffix, {bx, row(4), 1500}, 30, &W::suffix},
        {"Relationship", nullptr, u"Relationship:", {lx, row(5), lw}, &B::relationship, {bx, row(5), bw}, 50, &W::relationship},
        // The composed lines, always in bold, are not shown from a row: the parts compose them.
        {"Name", nullptr, u"Name:", {lx, row(6), lw}, &B::name, {bx, row(6), bw}, 50, &W::name, {.use = Boxes::Stored, .bold = true}},
        {"PrintName", nullptr, u"Print Name:", {lx, row(7), lw}, &B::printName, {bx, row(7), bw}, 50, nullptr, {.use = 0, .bold = true}},
        {"Addr1", nullptr, u"Care Of:", {lx, row(8), lw}, &B::addr1, {bx, row(8), bw}, 50, &W::addr1},
        {"StreetNumber", nullptr, u"Street #:", {rx, row(0), rw}, &B::streetNumber, {rbx, row(0), 1200}, 10, &W::streetNumber},
        {"StreetName", nullptr, u"Street Name:", {rx, row(1), rw}, &B::streetName, {rbx, row(1), rbw}, 50, &W::streetName},
        {"Addr2", nullptr, u"Print Addr:", {rx, row(2), rw}, &B::addr2, {rbx, row(2), rbw}, 50, &W::addr2, {.use = Boxes::Stored, .bold = true}},
        // The New frame's lists take their widths once both frames are built.
        {"City", nullptr, u"City:", {rx, row(3), rw}, &B::city, {rbx, row(3), rbw}, 0, &W::city},
        {"State", nullptr, u"State:", {rx, row(4), rw}, &B::state, {rbx, row(4), 800}, 0, &W::state},
        {"ZipCode", nullptr, u"Zipcode:", {6950, row(4), 800}, &B::zipCode, {7750, row(4), 700}, 5, &W::zipCode},
        {"ZipCode2", nullptr, u"-", {8480, row(4), 120}, &B::zipCode2, {8620, row(4), 580}, 4, &W::zipCode2, {.labelName = "lblZipDash", .knownAs = u"Zipcode:"}},
    };
    // clang-format on
    return boxes;
}

// The boxes a row, a copy and a clear give text to, in that order; the composed lines follow.
const Boxes::Order &partsOrder()
{
    // Thirteen of the table's sixteen entries. Name, PrintName and Addr2 are left out because
    // compose derives them; a text given to them here would be overwritten at the next change of a
    // part. The names must match those of the table.
    static const Boxes::Order order{"Prefix",       "FName", "MName",        "LName",      "Suffix",
                                    "Relationship", "Addr1", "StreetNumber", "StreetName", "ZipCode",
                                    "ZipCode2",     "City",  "State"};
    return order;
}

} // namespace

frmPCAddressChange::AddressBoxes frmPCAddressChange::frame(Frame *f, const char *prefix, bool shownOnly)
{
    AddressBoxes b{};
    // The Old frame's boxes show the bill in bold.
    addressBoxes().build(b, f, 0, size_t(-1), prefix, shownOnly);
    // These seven are exactly the texts compose reads; Relationship and Care Of take no part in a
    // composed line. The handler keeps its own copy of b, a set of pointers, since the local one
    // ends with this call, and so it may only be tied after build has filled them.
    for (TextBox *t : {b.prefix, b.fName, b.mName, b.lName, b.suffix, b.streetNumber, b.streetName})
        t->Change = [this, b] { compose(b); };
    return b;
}

frmPCAddressChange::frmPCAddressChange() : AddressChangeForm(data::BillKind::PerCapita, 11175, 8835)
{
    optBillNo = make<OptionButton>(this, "optBillNo").caption(u"Bill #:").at(120, 150, 900, 285);
    txtBillNo = make<TextBox>(this, "txtBillNo").maxLength(6).at(1050, 120, 900, 315);
    optControl = make<OptionButton>(this, "optControl").caption(u"Control #:").at(2100, 150, 1150, 285);
    txtControl = make<TextBox>(this, "txtControl").maxLength(6).disabled().at(3280, 120, 900, 315);

    // The two frames are of one size, the Old above the New.
    fraAddress = make<Frame>(this, "fraAddress").caption(u"Old Address").bold().at(120, 570, 9400, 3700);
    old = frame(fraAddress, "", true);
    // Reason and date stand outside the shared table. 270 + 345.0 * 5 is row(5), which keeps them
    // on the table's lines, directly under State in row 4.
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
    chkUSPS = make<CheckBox>(fraNewAddress, "chkUSPS")
                  .caption(u"USPS Address Change")
                  .disabled()
                  .at(4850, 270 + 345.0 * 7, 2600, 285);
    chkPrintBill = make<CheckBox>(fraNewAddress, "chkPrintBill")
                       .caption(u"Print A New Tax Bill")
                       .disabled()
                       .at(4850, 270 + 345.0 * 8, 2600, 285);
    cmdClearAddress = make<CommandButton>(fraNewAddress, "cmdClearAddress")
                          .caption(u"Clear A&ddress")
                          .at(7600, 270 + 345.0 * 7, 1600, 420);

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
    // Each call places one widget behind its predecessor, so the pairs have to run from front to
    // back for the chain to come out in the list's order.
    for (qsizetype i = 1; i < tabs.size(); ++i)
        setTabOrder(tabs[i - 1], tabs[i]);

    paintBack(this);
    paintBack(fraAddress);
    paintBack(fraNewAddress);
    // Found by type because the table's labels are kept in no member; this has to follow the
    // building of both frames.
    for (Label *l : findChildren<Label *>())
        paintBack(l);
    for (OptionButton *o : {optBillNo, optControl})
        paintBack(o);
    for (CheckBox *c : {chkReportable, chkUSPS, chkPrintBill})
        paintBack(c);

    // The table gives City and State a limit of 0, so the New frame's limits are set here; the Old
    // boxes are only shown.
    neu.city->setMaxLength(35);
    neu.state->setMaxLength(2);
    neu.city->LostFocus = [this] { cboNewCity_LostFocus(); };
    connectEvents();
}

QList<QWidget *> frmPCAddressChange::newInputs() const
{
    return {neu.prefix,       neu.fName,      neu.mName, neu.lName, neu.suffix,  neu.relationship, neu.addr1,
            neu.streetNumber, neu.streetName, neu.city,  neu.state, neu.zipCode, neu.zipCode2};
}

void frmPCAddressChange::compose(const AddressBoxes &b)
{
    // Recomposes all three lines on a change of any part. It writes only boxes that get no Change
    // handler from frame, so it does not set itself off again.
    const data::FullName n = data::BuildFullName(b.prefix->Text(), b.fName->Text(), b.mName->Text(), b.lName->Text(),
                                                 b.suffix->Text(), ComposedWidth);
    b.name->setText(n.name);
    b.printName->setText(n.printName);
    b.addr2->setText(data::BuildStreetAddress(b.streetNumber->Text(), b.streetName->Text(), ComposedWidth));
}

// --- The bill shown -------------------------------------------------------------------------

void frmPCAddressChange::ShowAddressRow(const db::Recordset &row)
{
    // The composed boxes are not filled from the row; they follow through the Change handlers as
    // the parts get their texts.
    addressBoxes().fill(old, row);
}

void frmPCAddressChange::copyOldAddress()
{
    // Writing the parts into neu sets off its handlers, so its composed lines come out of the
    // copied parts and not out of the Old frame's lines.
    addressBoxes().copy(old, neu, partsOrder());
}

// --- The new address -------------------------------------------------------------------------

QWidget *frmPCAddressChange::boxOf(Field f) const
{
    switch (f) {
    case Field::FName:
        return neu.fName;
    case Field::CareOf:
        return neu.addr1;
    case Field::StreetNumber:
        return neu.streetNumber;
    case Field::StreetName:
        return neu.streetName;
    case Field::City:
        return neu.city;
    case Field::State:
        return neu.state;
    case Field::ZipCode:
        return neu.zipCode;
    case Field::ZipCode2:
        return neu.zipCode2;
    case Field::Reason:
        return txtReason;
    // A field with no box in this window gives nullptr, which a caller has to expect.
    default:
        return nullptr;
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
        // A refused state does not stay in the box: it is emptied once the refusal has been given.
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
    std::vector<StoredBox> boxes = addressBoxes().storedBoxes(neu);
    // The reason is no entry of the table, so it is added by hand with its label. The label is
    // found by the object name the constructor gave it; a new name there would make this a null
    // pointer.
    boxes.emplace_back(txtReason, fraNewAddress->findChild<const Label *>(QStringLiteral("lblReason")));
    return boxes;
}

std::optional<db::Row> frmPCAddressChange::acceptedRow()
{
    PCAddress a;
    // Reads the boxes marked for storing, the composed Name and Print Addr among them; Print Name
    // has no field in the table and is not read.
    addressBoxes().read(neu, a);
    a.reason = txtReason->Text();
    a.reportable = chkReportable->Value() == 1;
    a.usps = chkUSPS->Value() == 1;
    // Nothing is built from an address that fails: the refusal is given and the empty result tells
    // the caller to stop. Only a passed address gets NextAddrID and today's date.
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
    // Seven of the thirteen parts: the name and the relationship stay, so the same person can be
    // given another address. Print Addr is not listed, as it empties through the handlers of the
    // two street boxes.
    addressBoxes().clear(neu, {"Addr1", "StreetNumber", "StreetName", "ZipCode", "ZipCode2", "City", "State"});
}

void frmPCAddressChange::clearAddresses()
{
    // Both frames, and here with the name parts too. Reason, date and ticks are not touched.
    for (AddressBoxes *b : {&old, &neu})
        addressBoxes().clear(*b, partsOrder());
}
