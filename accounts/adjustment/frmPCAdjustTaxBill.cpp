/*
 * Lays out and runs the per-capita window that adjusts an existing tax bill or adds a new one,
 * filling in the steps that AdjustForm leaves to it. One table, pcBoxes, drives the name, address
 * and status boxes: it builds them, fills them from a row, empties them and reads them back for
 * the save. Six amount boxes lie beside it, two for each taxing body, and from their text come the
 * totals and m_triples, the amounts that get written. checkAccept has to run before rowToWrite,
 * because it leaves m_triples and m_birthdate behind for the row.
 */
#include "frmPCAdjustTaxBill.h"

#include "boxtable.h"
#include "builder.h"
#include "dates.h"
#include "dialogs.h"
#include "names.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "windowdriver.h"

using namespace adjustment;
using data::BillKind;

namespace {

const QString Title = QStringLiteral("Adjust Tax Bill");

using F = frmPCAdjustTaxBill;
using Boxes = BoxTable<F, PCBillWrite>;

// The address frame: the name and street rows down the left, the status and print rows
// down the right, a label and its box each.
double row(int n)
{
    // Rows start at 300 and are 340 apart, so row(0) is 300 and row(11) is 4040, inside the
    // address frame's height of 4550.
    return 300.0 + 340.0 * n;
}
// Left labels run from 120 to 1320 and their boxes from 1360 to 4360; right labels run from 4500
// to 5800 and their boxes from 5840 to 9040. Both columns thus fit the frame's width of 9160
// without touching.
constexpr double lw = 1200, bx = 1360, bw = 3000, rl = 4500, rlw = 1300, rx = 5840, rw = 3200;

// Each entry ties a label and a box to the PCBillWrite field the box is read into. The order of
// entries is the order in which the widgets are made, while filling, clearing and the stored-box
// check pick entries by the name in the first position, so a renamed entry has to be renamed in
// those lists too. A null field means that the box is not copied into the write: Birthdate is
// supplied by rowToWrite instead, and PrintName is only derived from the name parts.
const Boxes &pcBoxes()
{
    using W = PCBillWrite;
    // clang-format off
    static const Boxes boxes{
        {"Prefix", &F::lblPrefix, u"Prefix:", {120, row(0), lw}, &F::txtPrefix, {bx, row(0), 1500}, 30, &W::prefix},
        {"FName", &F::lblFName, u"First Name:", {120, row(1), lw}, &F::txtFName, {bx, row(1), bw}, 50, &W::fName},
        {"MName", &F::lblMName, u"Middle Name:", {120, row(2), lw}, &F::txtMName, {bx, row(2), bw}, 50, &W::mName},
        {"LName", &F::lblLName, u"Last Name:", {120, row(3), lw}, &F::txtLName, {bx, row(3), bw}, 50, &W::lName},
        {"Suffix", &F::lblSuffix, u"Suffix:", {120, row(4), lw}, &F::txtSuffix, {bx, row(4), 1500}, 30, &W::suffix},
        {"Relationship", &F::lblRelationship, u"Relationship:", {120, row(5), lw}, &F::txtRelationship, {bx, row(5), bw}, 50, &W::relationship},
        {"Name", &F::lblName, u"Name:", {120, row(6), lw}, &F::txtName, {bx, row(6), bw}, 50, &W::name},
        {"Addr1", &F::lblAddr1, u"Care Of:", {120, row(7), lw}, &F::txtAddr1, {bx, row(7), bw}, 50, &W::addr1},
        {"StreetNumber", &F::lblStreetNumber, u"Street #:", {120, row(8), lw}, &F::txtStreetNumber, {bx, row(8), 1000}, 10, &W::streetNumber},
        {"StreetName", &F::lblStreetName, u"Street Name:", {120, row(9), lw}, &F::txtStreetName, {bx, row(9), bw}, 50, &W::streetName},
        {"ZipCode", &F::lblZipCode, u"Zipcode:", {120, row(10), lw}, &F::txtZipCode, {bx, row(10), 620}, 5, &W::zipCode},
        {"ZipCode2", &F::lblZipDash, u"-", {2000, row(10), 120}, &F::txtZipCode2, {2140, row(10), 520}, 4, &W::zipCode2, {.labelName = "lblZipDash", .knownAs = u"Zipcode:"}},
        {"State", &F::lblState, u"State:", {2700, row(10), 620}, &F::cboState, {3360, row(10), 1000}, 2, &W::state, {.rightAligned = true}},
        {"City", &F::lblCity, u"City:", {120, row(11), lw}, &F::cboCity, {bx, row(11), bw}, 35, &W::city},
        {"Control", &F::lblControl, u"Control #:", {rl, row(0), rlw}, &F::txtControl, {rx, row(0), 900}, 6, &W::control, {.use = Boxes::AsStored | Boxes::Stored}},
        {"OccuCode", &F::lblOccuCode, u"Status Code:", {rl, row(1), rlw}, &F::cboOccuCode, {rx, row(1), 1000}, 10, &W::occuCode},
        {"OccuDesc", &F::lblOccuDesc, u"Description:", {rl, row(2), rlw}, &F::txtOccuDesc, {rx, row(2), rw}, 50, &W::occuDesc},
        {"OccuValue", &F::lblOccuValue, u"Value:", {rl, row(3), rlw}, &F::txtOccuValue, {rx, row(3), 1500}, 30, &W::occuValue},
        // Read as a date by ACCEPT's checks.
        {"Birthdate", &F::lblBirthdate, u"Birthdate:", {rl, row(4), rlw}, &F::txtBirthdate, {rx, row(4), 1300}, 10, nullptr, {.use = Boxes::Fill}},
        // Below the two check boxes.
        {"PrintName", &F::lblPrintName, u"Print Name:", {rl, row(7), rlw}, &F::txtPrintName, {rx, row(7), rw}, 50, nullptr, {.use = 0}},
        {"Addr2", &F::lblAddr2, u"Print Addr:", {rl, row(8), rlw}, &F::txtAddr2, {rx, row(8), rw}, 50, &W::addr2},
        {"Reason", &F::lblReason, u"Reason:", {rl, row(10), rlw}, &F::txtReason, {rx, row(10), rw}, 30, &W::reason, {.use = Boxes::Stored}},
    };
    // clang-format on
    return boxes;
}
// Entries 0 to 18, Prefix to Birthdate, are built first, then the two check boxes, then the
// entries from PrintName on. An entry added or removed above PrintName has to change this number,
// or the check boxes are created at a different point in the sequence, which Qt's default tab
// order follows.
constexpr size_t CheckBoxesAfter = 19; // the rows above chkReportable and chkUSPS

// A row's name parts rewrite the name and the street parts the print address as they
// are set: the boxes are filled, and emptied, in this order.
const Boxes::Order &shownOrder()
{
    // Name stands before its parts and Addr2 before the street boxes, so the texts built from the
    // parts are the ones left showing. Moving Name or Addr2 behind them would leave the row's own
    // text instead. Reason and PrintName are not listed: clearBoxes empties the first itself, and
    // the second follows the name parts.
    static const Boxes::Order order{"Control",      "Name",       "Prefix",       "LName",     "FName",
                                    "MName",        "Suffix",     "Relationship", "Addr1",     "Addr2",
                                    "StreetNumber", "StreetName", "City",         "State",     "ZipCode",
                                    "ZipCode2",     "OccuCode",   "OccuDesc",     "OccuValue", "Birthdate"};
    return order;
}

} // namespace

// Creates the widgets and connects their handlers; the district's rates, the hidden lines and the
// starting enabled state are left to Form_Load.
frmPCAdjustTaxBill::frmPCAdjustTaxBill() : AdjustForm(BillKind::PerCapita)
{
    fraAdjustCTS = make<Frame>(this, "fraAdjustCTS").caption(u"Adjust Tax Amounts For: ").at(120, 0, 2700, 1180);
    chkCounty = make<CheckBox>(fraAdjustCTS, "chkCounty").caption(u"County Payment").disabled().at(120, 240, 2460, 285);
    chkTwp =
        make<CheckBox>(fraAdjustCTS, "chkTwp").caption(u"Twp/Boro/City Payment").disabled().at(120, 540, 2460, 285);
    chkSchool = make<CheckBox>(fraAdjustCTS, "chkSchool").caption(u"School Payment").disabled().at(120, 840, 2460, 285);
    // The index is the body number used throughout: 0 county, 1 township, 2 school.
    m_body = {chkCounty, chkTwp, chkSchool};
    cboAction = named(new ComboBox(this, ComboBox::Style::DropDownList), "cboAction").at(3000, 120, 3300, 315);
    cboAction->AddItem(s("Adjust An Existing Tax Bill"));
    cboAction->AddItem(s("Add A New Tax Bill To The Duplicate"));
    lblBill = label(this, "lblBill", s("Bill #:"), 3000, 585, 600);
    txtBillNo = box(this, "txtBillNo", 3620, 540, 900, 6);
    lblAdjNo = label(this, "lblAdjNo", s("Adj #:"), 4700, 585, 560);
    txtAdjNo = box(this, "txtAdjNo", 5280, 540, 500, 2);

    fraAddress = make<Frame>(this, "fraAddress").caption(u"Add&ress").at(120, 1250, 9160, 4550);
    pcBoxes().build(*this, fraAddress, 0, CheckBoxesAfter);
    for (const char *code : {"TAX", "NON", "CO", "BL", "US"})
        cboOccuCode->AddItem(s(code));
    chkReportable = make<CheckBox>(fraAddress, "chkReportable")
                        .caption(u"Reportable to Assessment")
                        .disabled()
                        .at(rx, row(5), 3000, 285);
    chkUSPS =
        make<CheckBox>(fraAddress, "chkUSPS").caption(u"USPS Address Change").disabled().at(rx, row(6), 3000, 285);
    pcBoxes().build(*this, fraAddress, CheckBoxesAfter);
    chkPrintBill = make<CheckBox>(fraAddress, "chkPrintBill")
                       .caption(u"Print A New Tax Bill")
                       .disabled()
                       .at(rx, row(11), 3000, 285);

    fraAmounts = make<Frame>(this, "fraAmounts").at(120, 5900, 9160, 2050);
    // Gives the left edge of a body's column: 120, 3120 and 6120. Headings are 2800 wide, which
    // leaves 200 between columns, and an amount box ends 2740 into its column.
    const auto column = [](int body) { return 120 + 3000.0 * body; };
    lblCounty =
        make<Label>(fraAmounts, "lblCounty").caption(u"County").align(Qt::AlignCenter).at(column(0), 180, 2800, 285);
    lblTwp =
        make<Label>(fraAmounts, "lblTwp").caption(u"Township:").align(Qt::AlignCenter).at(column(1), 180, 2800, 285);
    lblSchool =
        make<Label>(fraAmounts, "lblSchool").caption(u"School").align(Qt::AlignCenter).at(column(2), 180, 2800, 285);
    const auto amount = [&](const char *lname, const char *tname, const char16_t *caption, int body, double top,
                            Label *&l, MoneyBox *&t) {
        l = make<Label>(fraAmounts, lname).caption(caption).at(column(body), top, 1200, 285);
        t = make<MoneyBox>(fraAmounts, tname).align(Qt::AlignRight).disabled().at(column(body) + 1240, top, 1500, 315);
    };
    amount("lblCPerCapita", "txtCPerCapita", u"Per Capita:", 0, 520, lblCPerCapita, txtCPerCapita);
    amount("lblCOccupation", "txtCOccupation", u"Occupation:", 0, 880, lblCOccupation, txtCOccupation);
    amount("lblCTotal", "txtCTotal", u"Tot County:", 0, 1240, lblCTotal, txtCTotal);
    amount("lblTPerCapita", "txtTPerCapita", u"Per Capita:", 1, 520, lblTPerCapita, txtTPerCapita);
    amount("lblTOccupation", "txtTOccupation", u"Occupation:", 1, 880, lblTOccupation, txtTOccupation);
    amount("lblTTotal", "txtTTotal", u"Tot T/B/C:", 1, 1240, lblTTotal, txtTTotal);
    amount("lblSPerCapita", "txtSPerCapita", u"Per Capita:", 2, 520, lblSPerCapita, txtSPerCapita);
    amount("lblSOccupation", "txtSOccupation", u"Occupation:", 2, 880, lblSOccupation, txtSOccupation);
    amount("lblSTotal", "txtSTotal", u"Tot School:", 2, 1240, lblSTotal, txtSTotal);
    amount("lblTotal", "txtTotal", u"Grand Total:", 1, 1640, lblTotal, txtTotal);
    // The totals are only ever computed, so they are locked against typing and skipped by the
    // focus; setText from ShowTotals still reaches them.
    for (MoneyBox *t : {txtCTotal, txtTTotal, txtSTotal, txtTotal}) {
        t->setLocked(true);
        t->setFocusPolicy(Qt::NoFocus);
    }
    m_amount = {txtCPerCapita, txtCOccupation, txtTPerCapita, txtTOccupation, txtSPerCapita, txtSOccupation};

    const auto button = [this](const char *name, const char16_t *caption, int n) {
        return make<CommandButton>(this, name).caption(caption).at(9400, 120 + 480.0 * n, 1560, 400).get();
    };
    cmdQuery = button("cmdQuery", u"&Query", 0);
    cmdPaymentInfo = button("cmdPaymentInfo", u"Payment Info", 1);
    cmdExit = button("cmdExit", u"E&xit", 2);
    cmdClearScreen = button("cmdClearScreen", u"Clea&r Screen", 3);
    cmdPrintScreen = button("cmdPrintScreen", u"&Print Screen", 4);
    cmdAccept = button("cmdAccept", u"&ACCEPT", 5);

    connectHandlers(cmdQuery);
    // Captures the index by value, so one handler serves all three bodies after the loop variable
    // is gone.
    for (int b = 0; b < 3; ++b)
        m_body[size_t(b)]->Click = [this, b] { chkBody_Click(b); };
    for (int line = 0; line < PCLineCount; ++line)
        m_amount[size_t(line)]->LostFocus = [this, line] { txtAmount_LostFocus(line); };
    // A change to any name part rebuilds both the name and the print name, so text typed straight
    // into txtName lasts only until a part next changes.
    for (TextBox *t : {txtPrefix, txtLName, txtFName, txtMName, txtSuffix})
        t->Change = [this] { BuildFullName(); };
    for (TextBox *t : {txtStreetNumber, txtStreetName})
        t->Change = [this] { BuildStreetAddress(); };
}

void frmPCAdjustTaxBill::Form_Load()
{
    setCaption(Title);
    setHeight(9660);
    setWidth(11085);
    centreOnBackground();
    setTop(std::max(0.0, Top() - 390));

    // The district is set before the rates because pcRates works from it; rowToWrite later hands
    // the same m_district to an added bill's master row.
    m_district = CurrentDistrict;
    m_rates = pcRates(m_district);
    Label *lineLabels[PCLineCount] = {lblCPerCapita,  lblCOccupation, lblTPerCapita,
                                      lblTOccupation, lblSPerCapita,  lblSOccupation};
    // Hiding a line does not take it out of the sums: ShowTotals, CalculateDiscountPenalty and
    // checkAccept read all six boxes, whether they show or not.
    for (size_t i = 0; i < size_t(PCLineCount); ++i) {
        lineLabels[i]->setVisible(m_rates.lineShown[i]);
        m_amount[i]->setVisible(m_rates.lineShown[i]);
    }
    Label *heads[3] = {lblCounty, lblTwp, lblSchool};
    Label *totalLabels[3] = {lblCTotal, lblTTotal, lblSTotal};
    MoneyBox *totals[3] = {txtCTotal, txtTTotal, txtSTotal};
    for (size_t b = 0; b < 3; ++b) {
        const bool on = m_rates.bodyShown[b];
        heads[b]->setVisible(on);
        totalLabels[b]->setVisible(on);
        totals[b]->setVisible(on);
        m_body[b]->setVisible(on);
        // A body that is not shown starts unticked, so openBill and openAddedBill do not enable
        // its amount boxes.
        m_body[b]->setValue(on ? 1 : 0);
    }
    lblTwp->setCaption(m_rates.twpCaption);
    for (const QString &st : stateList(MainConnection))
        cboState->AddItem(st);
    cboState->setText(QString());
    // Everything that belongs to a bill starts disabled, the body boxes included, until an action
    // is chosen. A new entry box belongs in this list, in the one in disableBoxes and in the one
    // in openAddedBill.
    for (QWidget *w : std::initializer_list<QWidget *>{
             chkCounty,    chkTwp,    chkSchool,     txtBillNo,       txtControl,   txtPrefix,       txtFName,
             txtMName,     txtLName,  txtSuffix,     txtRelationship, txtAddr1,     txtStreetNumber, txtStreetName,
             cboCity,      cboState,  txtZipCode,    txtZipCode2,     cboOccuCode,  txtOccuDesc,     txtOccuValue,
             txtBirthdate, txtReason, chkReportable, chkUSPS,         chkPrintBill, cmdAccept,       cmdPaymentInfo})
        w->setEnabled(false);
    for (MoneyBox *b : m_amount)
        b->setEnabled(false);
    cboAction->setEnabled(true);
    cboAction->setCurrentIndex(-1); // no action yet; nothing runs
    // The button is usable only when a per-capita query window is available to open.
    cmdQuery->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, BillKind::PerCapita));
    ButtonDown = false;
    AcceptDown = false;
}

// --- The action, the body boxes and the amounts ------------------------------------------------

void frmPCAdjustTaxBill::putRates(int body)
{
    const bool ticked = m_body[size_t(body)]->Value() == 1;
    for (int line = 2 * body; line < 2 * body + 2; ++line)
        if (m_rates.lineShown[size_t(line)])
            m_amount[size_t(line)]->setText(ticked ? formatAmount(m_rates.rate[size_t(line)]) : s("$0.00"));
}

void frmPCAdjustTaxBill::showAddedBill(const QString &billNo)
{
    // The bill number also becomes the proposed control number, in a box that openAddedBill makes
    // editable. All amounts, hidden ones too, start from zero here, before openAddedBill puts the
    // rates in.
    txtControl->setText(billNo);
    for (MoneyBox *b : m_amount)
        b->setText(s("0"));
    for (MoneyBox *b : {txtCTotal, txtTTotal, txtSTotal, txtTotal})
        b->setText(s("0"));
}

void frmPCAdjustTaxBill::openAddedBill()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtControl,      txtPrefix,     txtLName,        txtFName,      txtMName,     txtSuffix,
             txtRelationship, txtAddr1,      txtStreetNumber, txtStreetName, cboCity,      cboState,
             txtZipCode,      txtZipCode2,   cboOccuCode,     txtOccuDesc,   txtOccuValue, txtBirthdate,
             txtReason,       chkReportable, chkUSPS,         cmdAccept})
        w->setEnabled(true);
    // A bill can be printed only when the per-capita bill window is available.
    chkPrintBill->setEnabled(windows::has(windows::BillWindow::TaxBill, BillKind::PerCapita));
    cmdPaymentInfo->setEnabled(false);
    cmdQuery->setEnabled(false);
    // In Qt isHidden() is true only for a widget hidden explicitly, while isVisible() is also
    // false when a parent is not showing yet. The test therefore picks out exactly the bodies
    // Form_Load left on.
    for (CheckBox *c : m_body)
        if (!c->isHidden())
            c->setEnabled(true);
    // Brings each body's boxes and rates into line with its tick. ShowTotals reads all six boxes
    // on each pass, so the last pass leaves totals that cover all three bodies.
    for (int b = 0; b < 3; ++b) {
        const bool ticked = m_body[size_t(b)]->Value() == 1;
        m_amount[size_t(2 * b)]->setEnabled(ticked);
        m_amount[size_t(2 * b + 1)]->setEnabled(ticked);
        putRates(b);
        ShowTotals();
    }
    // Qt ignores setFocus on a disabled widget, so this has to come after the boxes are enabled.
    txtFName->setFocus(Qt::OtherFocusReason);
}

void frmPCAdjustTaxBill::chkBody_Click(int body)
{
    // The tick opens or closes the body's two boxes in both actions, but it changes amounts only
    // while adding. In an adjustment an unticked body keeps its amounts, and they still count in
    // the totals.
    const bool ticked = m_body[size_t(body)]->Value() == 1;
    m_amount[size_t(2 * body)]->setEnabled(ticked);
    m_amount[size_t(2 * body + 1)]->setEnabled(ticked);
    if (adding()) {
        putRates(body);
        ShowTotals();
    }
}

void frmPCAdjustTaxBill::ShowTotals()
{
    // Works from the box texts, and text that does not read as an amount counts as zero. With 5.00
    // per capita and 10.00 occupation for the county, the county total is 15.00, and the grand
    // total is the sum of the three bodies. Only the display changes: m_triples is left alone.
    std::array<Money, PCLineCount> f{};
    for (size_t i = 0; i < size_t(PCLineCount); ++i)
        f[i] = readAmount(m_amount[i]->Text()).value_or(Money());
    const Money c = f[CPerCapita] + f[COccupation], t = f[TPerCapita] + f[TOccupation],
                sc = f[SPerCapita] + f[SOccupation];
    txtCTotal->setText(formatAmount(c));
    txtTTotal->setText(formatAmount(t));
    txtSTotal->setText(formatAmount(sc));
    txtTotal->setText(formatAmount(c + t + sc));
}

void frmPCAdjustTaxBill::CalculateDiscountPenalty()
{
    // Turns the six faces into m_triples, refreshes the totals and rewrites each box in the
    // standard format. A box that does not read as an amount is rewritten as zero, so callers test
    // the text first. While ButtonDown is set, txtAmount_LostFocus returns at once and cannot
    // start a second pass. On return the flag is false, whatever it was before.
    ButtonDown = true;
    std::array<Money, PCLineCount> f{};
    for (size_t i = 0; i < size_t(PCLineCount); ++i)
        f[i] = readAmount(m_amount[i]->Text()).value_or(Money());
    m_triples = pcTriples(m_rates, f);
    ShowTotals();
    for (size_t i = 0; i < size_t(PCLineCount); ++i)
        m_amount[i]->setText(formatAmount(f[i]));
    ButtonDown = false;
}

void frmPCAdjustTaxBill::txtAmount_LostFocus(int line)
{
    if (ButtonDown)
        return;
    MoneyBox *box = amountBox(line);
    // An emptied box gets an amount text before it is read, so a blank goes through the same
    // reading as a typed amount.
    if (box->Text().trimmed().isEmpty())
        box->setText(s("$.00"));
    // Both signs are tested, so a large negative amount is kept out as well. A small negative one
    // does pass: -5.00 is recalculated into the totals first and then refused below as not
    // positive.
    const std::optional<Money> a = readAmount(box->Text());
    // An amount beyond the printed pages is not computed with.
    const bool fits = a && !tooLarge(*a) && !tooLarge(-*a);
    if (fits)
        CalculateDiscountPenalty();
    // With fromQuery() true the amounts have been recalculated by now, but no message is raised.
    if (fromQuery() || ButtonDown)
        return;
    if (fits && !a->isNegative())
        return;
    // The wording is picked in order: not numeric, then negative, then too large. A negative
    // amount beyond the limit is therefore reported as negative.
    MsgBox(QString::fromLatin1(PCLineWords[line]) + (!a                ? s(" Amounts must be numeric")
                                                     : a->isNegative() ? s(" Amounts must be positive")
                                                                       : s(" Amounts ") + tooLargeWords()),
           mb::OKOnly, Title);
    ButtonDown = false;
    box->setFocus(Qt::OtherFocusReason);
}

void frmPCAdjustTaxBill::BuildFullName()
{
    // One call yields both forms of the name, so the name and the print name cannot drift apart
    // when a part changes.
    const data::FullName n =
        data::BuildFullName(txtPrefix->Text(), txtFName->Text(), txtMName->Text(), txtLName->Text(), txtSuffix->Text());
    txtName->setText(n.name);
    txtPrintName->setText(n.printName);
}

void frmPCAdjustTaxBill::BuildStreetAddress()
{
    txtAddr2->setText(data::BuildStreetAddress(txtStreetNumber->Text(), txtStreetName->Text()));
}

// --- The lookup ----------------------------------------------------------------------------------

void frmPCAdjustTaxBill::openBill(const std::array<bool, 3> &)
{
    // The argument is not read: the ticks alone decide which amount boxes open, so they have to be
    // right before this is called. The focus at the end likewise needs txtReason to be enabled
    // already.
    for (size_t b = 0; b < 3; ++b)
        if (m_body[b]->Value() == 1) {
            m_amount[2 * b]->setEnabled(true);
            m_amount[2 * b + 1]->setEnabled(true);
        }
    txtReason->setFocus(Qt::OtherFocusReason);
}

void frmPCAdjustTaxBill::showRow(const db::Recordset &row)
{
    // Fills the boxes and then the amounts from the same row; Reason is not in the order, so it
    // keeps its text.
    pcBoxes().fill(*this, row, shownOrder());
    FillAmountFields(row);
}

void frmPCAdjustTaxBill::FillAddressFields(const db::Recordset &row)
{
    // A narrower fill than showRow: it takes only the name and address, leaving the control
    // number, status boxes, birthdate and amounts as they are. ButtonDown keeps the amount check
    // quiet meanwhile.
    ButtonDown = true;
    pcBoxes().fill(*this, row, {"Name", "Prefix", "LName", "FName", "MName", "Suffix"});
    // The print name is not filled from the row, so it is built here from the parts just set.
    txtPrintName->setText(
        data::BuildFullName(txtPrefix->Text(), txtFName->Text(), txtMName->Text(), txtLName->Text(), txtSuffix->Text())
            .printName);
    pcBoxes().fill(
        *this, row,
        {"Relationship", "Addr1", "Addr2", "StreetNumber", "StreetName", "City", "State", "ZipCode", "ZipCode2"});
    ButtonDown = false;
}

void frmPCAdjustTaxBill::FillAmountFields(const db::Recordset &row)
{
    // All six lines are read, hidden ones included, and the totals are added up from the boxes,
    // not taken from the row. m_triples is not set here; it waits for CalculateDiscountPenalty or
    // ACCEPT.
    for (int i = 0; i < PCLineCount; ++i)
        m_amount[size_t(i)]->setText(formatAmount(row.field(pcLineColumn(i)).toMoney()));
    ShowTotals();
}

// --- Clear Screen and the other buttons ----------------------------------------------------------

void frmPCAdjustTaxBill::clearBoxes()
{
    // The bill and adjustment numbers and the body ticks are not cleared here.
    pcBoxes().clear(*this, shownOrder());
    txtReason->setText(QString());
    for (CheckBox *c : {chkReportable, chkUSPS, chkPrintBill})
        c->setValue(0);
    for (MoneyBox *b : m_amount)
        b->setText(QString());
    for (MoneyBox *b : {txtCTotal, txtTTotal, txtSTotal, txtTotal})
        b->setText(QString());
}

void frmPCAdjustTaxBill::disableBoxes()
{
    // The same widgets as in Form_Load except the three body check boxes, whose state is left as
    // it is.
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtBillNo,       txtControl,   txtPrefix,       txtFName,      txtMName,     txtLName,  txtSuffix,
             txtRelationship, txtAddr1,     txtStreetNumber, txtStreetName, cboCity,      cboState,  txtZipCode,
             txtZipCode2,     cboOccuCode,  txtOccuDesc,     txtOccuValue,  txtBirthdate, txtReason, chkReportable,
             chkUSPS,         chkPrintBill, cmdAccept,       cmdPaymentInfo})
        w->setEnabled(false);
    for (MoneyBox *b : m_amount)
        b->setEnabled(false);
}

// --- ACCEPT ----------------------------------------------------------------------------------------

QWidget *frmPCAdjustTaxBill::refusalFocus(const Refusal &r)
{
    // Turns a refusal into the widget to go to, or null when no case matches, as with Focus::None
    // or Focus::Name. For an amount, the refusal's index is the line number, 0 to 5.
    QWidget *focus = nullptr;
    switch (r.focus) {
    case Focus::Reason:
        focus = txtReason;
        break;
    case Focus::OccuCode:
        focus = cboOccuCode;
        break;
    case Focus::Birthdate:
        focus = txtBirthdate;
        break;
    case Focus::Amount:
        focus = amountBox(r.index);
        break;
    case Focus::Control:
        focus = txtControl;
        break;
    case Focus::Prefix:
        focus = txtPrefix;
        break;
    default:
        break;
    }
    return focus;
}

AdjustForm::AcceptCheck frmPCAdjustTaxBill::checkAccept()
{
    PCAcceptEntries in;
    in.adding = adding();
    using E = PCAcceptEntries;
    readBoxes(*this, in,
              {{&F::txtReason, &E::reason},
               {&F::cboOccuCode, &E::occuCode},
               {&F::txtBirthdate, &E::birthdate},
               {&F::txtControl, &E::control},
               {&F::txtName, &E::name}});
    for (size_t i = 0; i < size_t(PCLineCount); ++i)
        in.faces[i] = m_amount[i]->Text();
    const PCAcceptCheck check = checkPCAccept(MainConnection, m_rates, in);
    // The amounts are tested on their own, not together with the refusal, so the boxes are
    // reformatted even when the check also refuses. CalculateDiscountPenalty sets m_triples
    // itself, so the checked amounts have to be stored after it; what is saved is then exactly
    // what the check computed.
    if (check.amounts) {
        CalculateDiscountPenalty();
        m_triples = *check.amounts;
    }
    // Kept as a date for rowToWrite, since the table has no field to read the birthdate box into.
    m_birthdate = check.birthdate;
    return {check.refusal, check.zeroTotal};
}

std::vector<StoredBox> frmPCAdjustTaxBill::storedBoxes() const
{
    // The street boxes before the print address built of them: a refusal names the box typed.
    return pcBoxes().storedBoxes(*this, {"Control",    "Prefix",       "FName",    "MName",     "LName",
                                         "Suffix",     "Relationship", "Name",     "Addr1",     "StreetNumber",
                                         "StreetName", "Addr2",        "City",     "State",     "ZipCode",
                                         "ZipCode2",   "OccuCode",     "OccuDesc", "OccuValue", "Reason"});
}

db::Row frmPCAdjustTaxBill::rowToWrite(bool add, const QDate &adjDate)
{
    // The table supplies the typed texts; the birthdate and amounts come from the last
    // checkAccept, so calling this without a passed check would write stale ones. An added bill
    // becomes a master row, which also needs the district, and an adjustment becomes a snapshot.
    PCBillWrite w;
    pcBoxes().read(*this, w);
    w.billNo = txtBillNo->Text();
    w.adjNo = NextAdjNo;
    w.birthdate = m_birthdate;
    w.amounts = m_triples;
    w.adjDate = adjDate;
    return add ? pcAddedMasterRow(w, m_district) : pcSnapshotRow(w);
}
