/*
 * Builds the real-estate address form and supplies the steps its base class leaves to it. Two
 * static tables, one per frame, tie each box to its label, position, length limit and REAddress
 * field. Filling the Old frame from a row, copying it to the New one, clearing, and reading the
 * New boxes back go through them. The LostFocus handlers check one box as the user leaves it;
 * acceptedRow checks the address as a whole and turns it into the next row. The reason, check
 * boxes and map number lie outside the tables, so they are handled one by one.
 */
#include "frmREAddressChange.h"

#include "boxtable.h"
#include "builder.h"
#include "dates.h"

using namespace addresschange;

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

using F = frmREAddressChange;
using Boxes = BoxTable<F, REAddress>;

// Top of line n in either frame, counted from 0. row(7), the state and ZIP line, is 270 + 345 * 7
// = 2685. row(8) is 3030, and a box 315 high there ends at 3345, just inside the frame's 3400.
double row(int n)
{
    return 270.0 + 345.0 * n;
}
// Left edge and width of the labels, then of the boxes. The boxes end at 1250 + 4300 = 5550, which
// leaves room for the New frame's check boxes at 5700.
constexpr double lx = 120, lw = 1100, bx = 1250, bw = 4300;

// A frame's label and box of each row, in the rows' order.
struct Members
{
    // A pointer to member, not to a widget, so a table can name a control without belonging to one
    // open form; the form is passed in with each use.
    Label *F::*label;
    Boxes::Box box;
};

// The two frames share their rows: a label and a box each, then the state and ZIP line.
Boxes frameBoxes(const std::array<Members, 10> &m, int stateWidth)
{
    using W = REAddress;
    // clang-format off
    return Boxes{
        {"Name", m[0].label, u"Name:", {lx, row(0), lw}, m[0].box, {bx, row(0), bw}, 50, &W::name},
        {"CoOwner", m[1].label, u"Co Owner:", {lx, row(1), lw}, m[1].box, {bx, row(1), bw}, 50, &W::coOwner},
        {"CareOf", m[2].label, u"Care Of:", {lx, row(2), lw}, m[2].box, {bx, row(2), bw}, 50, &W::careOf},
        {"Addr1", m[3].label, u"Address 1:", {lx, row(3), lw}, m[3].box, {bx, row(3), bw}, 50, &W::addr1},
        {"Addr2", m[4].label, u"Address 2:", {lx, row(4), lw}, m[4].box, {bx, row(4), bw}, 50, &W::addr2},
        {"Addr3", m[5].label, u"Address 3:", {lx, row(5), lw}, m[5].box, {bx, row(5), bw}, 50, &W::addr3},
        {"City", m[6].label, u"City:", {lx, row(6), lw}, m[6].box, {bx, row(6), bw}, 35, &W::city},
        {"State", m[7].label, u"State:", {lx, row(7), lw}, m[7].box, {bx, row(7), 800}, stateWidth, &W::state},
        {"ZipCode", m[8].label, u"Zipcode:", {2150, row(7), 800}, m[8].box, {3000, row(7), 700}, 5, &W::zipCode, {.rightAligned = true}},
        {"ZipCode2", m[9].label, u"-", {3730, row(7), 120}, m[9].box, {3880, row(7), 600}, 4, &W::zipCode2, {.labelName = "lblZipDash", .knownAs = u"Zipcode:"}},
    };
    // clang-format on
}

// The Old frame shows the bill; its state list takes any text.
const Boxes &oldBoxes()
{
    // Built on the first call and then shared by all forms of this class. Entries go by position:
    // frameBoxes puts entry 0 on the name line and entry 9 after the ZIP dash. Two swapped text
    // boxes would still compile, but would show the wrong fields.
    static const Boxes boxes = frameBoxes({{{&F::lblName, &F::txtName},
                                            {&F::lblCoOwner, &F::txtCoOwner},
                                            {&F::lblCareOf, &F::txtCareOf},
                                            {&F::lblAddr1, &F::txtAddr1},
                                            {&F::lblAddr2, &F::txtAddr2},
                                            {&F::lblAddr3, &F::txtAddr3},
                                            {&F::lblCity, &F::txtCity},
                                            {&F::lblState, &F::cboState},
                                            {&F::lblZipCode, &F::txtZipCode},
                                            {&F::lblZipDash, &F::txtZipCode2}}},
                                          0);
    return boxes;
}

// The New frame: what Accept reads and writes.
const Boxes &newBoxes()
{
    // Keeps the order of the Old table, so both frames line up row for row. The 2 limits the
    // state's length here, where the Old frame passes 0.
    static const Boxes boxes = frameBoxes({{{&F::lblNewName, &F::txtNewName},
                                            {&F::lblNewCoOwner, &F::txtNewCoOwner},
                                            {&F::lblNewCareOf, &F::txtNewCareOf},
                                            {&F::lblNewAddr1, &F::txtNewAddr1},
                                            {&F::lblNewAddr2, &F::txtNewAddr2},
                                            {&F::lblNewAddr3, &F::txtNewAddr3},
                                            {&F::lblNewCity, &F::txtNewCity},
                                            {&F::lblNewState, &F::cboNewState},
                                            {&F::lblNewZipCode, &F::txtNewZipCode},
                                            {&F::lblNewZipDash, &F::txtNewZipCode2}}},
                                          2);
    return boxes;
}

} // namespace

// Creates the controls first and attaches the handlers last. The control pointers declared in this
// class have no initial value, so none may be used before its line here has run.
frmREAddressChange::frmREAddressChange() : AddressChangeForm(data::BillKind::RealEstate, 9780, 8300)
{
    const auto label = [](QWidget *parent, const char *name, const QString &caption, double left, double top,
                          double width) {
        return make<Label>(parent, name).caption(caption).at(left, top, width, 285).get();
    };
    // Boxes made through this helper start disabled, so nothing can be typed until they are
    // enabled.
    const auto box = [](QWidget *parent, const char *name, double left, double top, double width, int max) {
        return make<TextBox>(parent, name).maxLength(max).disabled().at(left, top, width, 315).get();
    };

    // Members that this class does not declare, such as these and the command buttons, are
    // inherited and receive their controls here.
    optBillNo = make<OptionButton>(this, "optBillNo").caption(u"Bill #:").at(120, 150, 900, 285);
    txtBillNo = box(this, "txtBillNo", 1050, 120, 900, 6);
    optControl = make<OptionButton>(this, "optControl").caption(u"Control #:").at(2100, 150, 1150, 285);
    txtControl = box(this, "txtControl", 3280, 120, 900, 6);
    lblMap = label(this, "lblMap", s("Map #:"), 4350, 165, 650);
    txtMap = box(this, "txtMap", 5000, 120, 3000, 0);

    fraAddress = make<Frame>(this, "fraAddress").caption(u"Old Address").at(120, 570, 8000, 3400);
    // The frame has to exist by now, because it is handed to the table as the parent for its
    // labels and boxes.
    oldBoxes().build(*this, fraAddress);
    lblOldReason = label(fraAddress, "lblOldReason", s("Reason:"), lx, row(8), lw);
    txtOldReason = box(fraAddress, "txtOldReason", bx, row(8), 3500, 50);
    lblADate = label(fraAddress, "lblADate", s("Change Date:"), 4850, row(8), 1250);
    txtADate = box(fraAddress, "txtADate", 6150, row(8), 1200, 0);

    fraNewAddress = make<Frame>(this, "fraNewAddress").caption(u"New Address").at(120, 4050, 8000, 3400);
    newBoxes().build(*this, fraNewAddress, 0, size_t(-1), "New");
    cmdClearAddress =
        make<CommandButton>(fraNewAddress, "cmdClearAddress").caption(u"Clear A&ddress").at(lx, row(8) - 30, 1300, 360);
    lblReason = label(fraNewAddress, "lblReason", s("Reason:"), 1550, row(8), 800);
    txtReason = box(fraNewAddress, "txtReason", 2350, row(8), 5450, 50);
    // Each check box is 480 high, more than the 345 between lines, so they take every second line:
    // 270, 960 and 1650.
    chkReportable = make<CheckBox>(fraNewAddress, "chkReportable")
                        .caption(u"Reportable to Assessment")
                        .disabled()
                        .at(5700, row(0), 2200, 480);
    chkUSPS =
        make<CheckBox>(fraNewAddress, "chkUSPS").caption(u"USPS Address Change").disabled().at(5700, row(2), 2200, 480);
    chkPrintBill = make<CheckBox>(fraNewAddress, "chkPrintBill")
                       .caption(u"Print A New Tax Bill")
                       .disabled()
                       .at(5700, row(4), 2200, 480);

    // n is the slot in the right-hand column: Accept sits at 650, Exit at 650 + 520 * 4 = 2730.
    const auto button = [this](const char *name, const char16_t *caption, int n) {
        return make<CommandButton>(this, name).caption(caption).at(8250, 650 + 520.0 * n, 1350, 420).get();
    };
    cmdAccept = button("cmdAccept", u"&Accept", 0);
    CmdQuery = button("CmdQuery", u"&Query", 1);
    cmdClearScreen = button("cmdClearScreen", u"Clea&r Screen", 2);
    cmdPrintScreen = button("cmdPrintScreen", u"&Print Screen", 3);
    cmdExit = button("cmdExit", u"E&xit", 4);

    txtNewName->LostFocus = [this] { txtNewName_LostFocus(); };
    txtNewCity->LostFocus = [this] { txtNewCity_LostFocus(); };
    // Comes last, when all controls exist. Because it runs in this constructor and not the base's,
    // a virtual call inside it reaches the overrides below.
    connectEvents();
}

// The ten boxes of the address itself. The reason box and the check boxes are not part of this
// list.
QList<QWidget *> frmREAddressChange::newInputs() const
{
    return {txtNewName,  txtNewCoOwner, txtNewCareOf, txtNewAddr1,   txtNewAddr2,
            txtNewAddr3, txtNewCity,    cboNewState,  txtNewZipCode, txtNewZipCode2};
}

// --- The bill shown -------------------------------------------------------------------------

void frmREAddressChange::ShowMasterAddress(const db::Recordset &row)
{
    // The map number is read from the master row alone, so address rows shown afterwards change
    // the name and address but leave it standing.
    txtMap->setText(trimmed(row, "Map"));
    ShowAddressRow(row);
}

// Overwrites the Old boxes with this row. When several rows are shown in turn, the last one stays
// visible, so their order matters.
void frmREAddressChange::ShowAddressRow(const db::Recordset &row)
{
    oldBoxes().fill(*this, row);
}

// Gives the user the current address to edit, so unchanged parts need no retyping.
void frmREAddressChange::copyOldAddress()
{
    oldBoxes().copyTo(*this, newBoxes());
}

// --- The new address -------------------------------------------------------------------------

QWidget *frmREAddressChange::boxOf(Field f) const
{
    switch (f) {
    case Field::Name:
        return txtNewName;
    case Field::CoOwner:
        return txtNewCoOwner;
    case Field::CareOf:
        return txtNewCareOf;
    case Field::Addr1:
        return txtNewAddr1;
    case Field::Addr2:
        return txtNewAddr2;
    case Field::Addr3:
        return txtNewAddr3;
    case Field::City:
        return txtNewCity;
    case Field::State:
        return cboNewState;
    case Field::ZipCode:
        return txtNewZipCode;
    case Field::ZipCode2:
        return txtNewZipCode2;
    case Field::Reason:
        return txtReason;
    // Fields without a box on this form give null, so a caller must test the result before using
    // it.
    default:
        return nullptr;
    }
}

// Checks for a name as the user leaves the box, unless checks are quiet at that moment. Text of
// spaces alone counts as blank.
void frmREAddressChange::txtNewName_LostFocus()
{
    if (checksQuiet())
        return;
    if (txtNewName->Text().trimmed().isEmpty())
        refuse({s("Name Must Be Specified"), s("Enter Name"), Field::Name});
}

void frmREAddressChange::txtNewCity_LostFocus()
{
    if (checksQuiet())
        return;
    if (txtNewCity->Text().trimmed().isEmpty())
        refuse({s("City Must Be Specified"), s("Enter City"), Field::City});
}

// Checks the state against the loaded list and, unlike the name and city handlers, also empties
// the box when it refuses.
void frmREAddressChange::cboNewState_LostFocus()
{
    if (checksQuiet())
        return;
    const Refusal r = checkState(m_states, cboNewState->Text());
    if (r.refused()) {
        // The refusal was already worked out from the typed text, so emptying the box first cannot
        // change it.
        cboNewState->setText(QString());
        refuse(r);
    }
}

Refusal frmREAddressChange::checkNewZipCode(const QString &text) const
{
    return checkZipCode(text);
}

// --- The buttons ---------------------------------------------------------------------------------

std::optional<db::Row> frmREAddressChange::acceptedRow()
{
    // Gathers the address through the table, then adds the reason and two ticks that the table
    // does not hold. chkPrintBill is not read here and does not go into the row.
    REAddress a;
    newBoxes().read(*this, a);
    a.reason = txtReason->Text();
    a.reportable = chkReportable->Value() == 1;
    a.usps = chkUSPS->Value() == 1;
    // The LostFocus checks can be quiet or passed by, so the whole address is checked here before
    // a row is made. A refusal is shown and returned as an empty result, which tells the caller
    // there is nothing to store.
    const Refusal r = checkREAccept(m_states, a);
    if (r.refused()) {
        refuse(r);
        return std::nullopt;
    }
    return reAddressRow(m_bill.master, NextAddrID, a, core::today());
}

// The table lists its own boxes with their labels; the reason box is outside it and has to be
// added by hand.
std::vector<StoredBox> frmREAddressChange::storedBoxes() const
{
    std::vector<StoredBox> boxes = newBoxes().storedBoxes(*this);
    boxes.emplace_back(txtReason, lblReason);
    return boxes;
}

void frmREAddressChange::cmdClearAddress_Click()
{
    // Lives until the handler returns, so it covers the clearing below.
    ButtonPressedGuard pressed(ButtonPressed);
    // Name is left out on purpose of the list's use: the taxpayer stays and only the rest of the
    // address is emptied. The reason and the check boxes also keep their values.
    newBoxes().clear(*this, {"CoOwner", "CareOf", "Addr1", "Addr2", "Addr3", "City", "ZipCode", "ZipCode2", "State"});
}

void frmREAddressChange::clearAddresses()
{
    // State is not in this list, so both state boxes are emptied separately at the end.
    const Boxes::Order texts{"Name", "CoOwner", "CareOf", "Addr1", "Addr2", "Addr3", "City", "ZipCode", "ZipCode2"};
    txtMap->setText(QString());
    oldBoxes().clear(*this, texts);
    newBoxes().clear(*this, texts);
    cboState->setText(QString());
    cboNewState->setText(QString());
}
