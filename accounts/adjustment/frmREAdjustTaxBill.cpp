/*
 * Builds the window for adjusting a real estate tax bill or adding one, fills it from a master
 * row, recomputes its amounts and prepares the row to be written. Form_Load must run before any
 * calculation, because it sets the district, the rates and the layout that the later steps read.
 * Amounts flow two ways: CalculateFromAssessment starts from the assessed values and exclusions,
 * CalculateDiscountPenalty from the typed face amounts, and both end in showAmounts. ButtonDown is
 * the shared guard that stops the field handlers from checking or recalculating while the code
 * itself changes boxes. On ACCEPT, checkAccept leaves its result in m_accepted, and rowToWrite
 * depends on that result.
 */
#include "frmREAdjustTaxBill.h"

#include "boxtable.h"
#include "builder.h"
#include "dates.h"
#include "dialogs.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "windowdriver.h"

using namespace adjustment;
using data::BillKind;

namespace {

const QString Title = QStringLiteral("Adjust Tax Bill");

using F = frmREAdjustTaxBill;
using Boxes = BoxTable<F, REBillWrite>;

// The property description: two columns of rows, a label and its box each.
double row(int n)
{
    // The first row sits 300 below the top of the frame and each next one 340 lower, so row(8) is
    // 3020 and row(10) is 3700, which still fits in the frame height of 4150.
    return 300.0 + 340.0 * n;
}
// Both columns have to fit in fraAddress, which is 8200 wide: the left boxes end at 1300 + 2750 =
// 4050, just before the right labels at 4150, and the right boxes end at 5420 + 2660 = 8080.
constexpr double lw = 1150, bx = 1300, bw = 2750, rl = 4150, rlw = 1250, rx = 5420, rw = 2660;

// One table, built on the first call, serves to create the boxes, fill them from a row, read them
// into REBillWrite and list the stored boxes. The enabling, disabling and clearing code names its
// boxes one by one, so a new entry here must be added to openAddedBill, clearBoxes and
// disableBoxes as well. Number boxes, money boxes and check boxes are not in the table and are
// handled by hand.
const Boxes &reBoxes()
{
    using W = REBillWrite;
    // clang-format off
    static const Boxes boxes{
        {"Control", &F::lblControl, u"Control #:", {120, row(0), lw}, &F::txtControl, {bx, row(0), 900}, 6, &W::control, {.use = Boxes::AsStored | Boxes::Stored}},
        {"Name", &F::lblName, u"Name:", {120, row(1), lw}, &F::txtName, {bx, row(1), bw}, 50, &W::name},
        {"CoOwner", &F::lblCoOwner, u"Co Owner:", {120, row(2), lw}, &F::txtCoOwner, {bx, row(2), bw}, 50, &W::coOwner},
        {"Addr1", &F::lblAddr1, u"Address 1:", {120, row(3), lw}, &F::txtAddr1, {bx, row(3), bw}, 50, &W::addr1},
        {"Addr2", &F::lblAddr2, u"Address 2:", {120, row(4), lw}, &F::txtAddr2, {bx, row(4), bw}, 50, &W::addr2},
        {"City", &F::lblCity, u"City:", {120, row(5), lw}, &F::txtCity, {bx, row(5), bw}, 35, &W::city},
        {"State", &F::lblState, u"State:", {120, row(6), lw}, &F::cboState, {bx, row(6), 700}, 2, &W::state},
        {"ZipCode", &F::lblZipCode, u"Zipcode:", {2010, row(6), 720}, &F::txtZipCode, {2760, row(6), 620}, 5, &W::zipCode, {.rightAligned = true}},
        {"ZipCode2", &F::lblZipDash, u"-", {3400, row(6), 120}, &F::txtZipCode2, {3530, row(6), 520}, 4, &W::zipCode2, {.labelName = "lblZipDash", .knownAs = u"Zipcode:"}},
        {"Reason", &F::lblReason, u"Reason:", {120, row(7), lw}, &F::txtReason, {bx, row(7), bw}, 30, &W::reason, {.use = Boxes::Stored}},
        {"Map", &F::lblMap, u"Map #:", {rl, row(0), rlw}, &F::txtMap, {rx, row(0), rw}, 50, &W::map},
        {"Desc1", &F::lblDesc1, u"Description 1:", {rl, row(1), rlw}, &F::txtDesc1, {rx, row(1), rw}, 50, &W::desc1},
        {"Desc2", &F::lblDesc2, u"Description 2:", {rl, row(2), rlw}, &F::txtDesc2, {rx, row(2), rw}, 50, &W::desc2},
        {"Desc3", &F::lblDesc3, u"Description 3:", {rl, row(3), rlw}, &F::txtDesc3, {rx, row(3), rw}, 50, &W::desc3},
        {"SitusDesc1", &F::Label1, u"Situs Desc::", {rl, row(4), rlw}, &F::txtSitusDesc1, {rx, row(4), rw}, 50, &W::situsDesc1, {.labelName = "Label1"}},
        {"DeedRef", &F::lblDeedRef, u"Deed Ref:", {rl, row(5), rlw}, &F::txtDeedRef, {rx, row(5), rw}, 25, &W::deedRef},
        {"LandUse", &F::lblLandUse, u"Land Use:", {rl, row(6), rlw}, &F::cboLandUse, {rx, row(6), 1000}, 10, &W::landUse},
        {"Acreage", &F::lblAcreage, u"Acreage:", {rl, row(7), rlw}, &F::txtAcreage, {rx, row(7), 1000}, 10, &W::acreage},
    };
    // clang-format on
    return boxes;
}

} // namespace

// Creates the controls first, then the arrays that point to them, and connects the handlers last,
// since those go through m_face and m_payment. The input boxes start disabled; openBill and
// openAddedBill open them. The handlers are already live when Form_Load sets values.
frmREAdjustTaxBill::frmREAdjustTaxBill() : AdjustForm(BillKind::RealEstate)
{
    cboAction = named(new ComboBox(this, ComboBox::Style::DropDownList), "cboAction").at(120, 120, 3300, 315);
    cboAction->AddItem(s("Adjust An Existing Tax Bill"));
    cboAction->AddItem(s("Add A New Tax Bill To The Duplicate"));
    lblBill = label(this, "lblBill", s("Bill #:"), 3540, 165, 600);
    txtBillNo = box(this, "txtBillNo", 4140, 120, 900, 6);
    lblAdjNo = label(this, "lblAdjNo", s("Adj #:"), 5160, 165, 560);
    txtAdjNo = box(this, "txtAdjNo", 5720, 120, 500, 2);
    fraAdjustCTS = make<Frame>(this, "fraAdjustCTS").caption(u"Adjust Tax Amounts For: ").at(6360, 0, 6520, 560);
    chkCounty = make<CheckBox>(fraAdjustCTS, "chkCounty").caption(u"County Payment").disabled().at(120, 240, 1800, 285);
    chkTwp =
        make<CheckBox>(fraAdjustCTS, "chkTwp").caption(u"Twp/Boro/City Payment").disabled().at(2040, 240, 2500, 285);
    chkSchool =
        make<CheckBox>(fraAdjustCTS, "chkSchool").caption(u"School Payment").disabled().at(4640, 240, 1800, 285);

    fraAddress = make<Frame>(this, "fraAddress").caption(u"Property Description").at(120, 600, 8200, 4150);
    reBoxes().build(*this, fraAddress);
    const auto number = [](QWidget *parent, const char *name, double left, double top, double width, int max) {
        return make<NumberBox>(parent, name).maxLength(max).disabled().at(left, top, width, 315).get();
    };
    lblAssland = label(fraAddress, "lblAssland", s("Assessed Land:"), 120, row(8), lw);
    txtAssLand = number(fraAddress, "txtAssLand", bx, row(8), 1000, 10);
    lblAssImpr = label(fraAddress, "lblAssImpr", s("Assessed Impr.:"), 2420, row(8), 1250);
    txtAssImpr = number(fraAddress, "txtAssImpr", 3700, row(8), 1000, 10);
    lblAssTotal = label(fraAddress, "lblAssTotal", s("Assessed Total:"), rl + 650, row(8), 1300);
    txtAssTotal = number(fraAddress, "txtAssTotal", 6100, row(8), 1080, 12);
    chkAAFlag = make<CheckBox>(fraAddress, "chkAAFlag").caption(u"AA").disabled().at(120, row(9), 700, 285);
    chkHFFlag =
        make<CheckBox>(fraAddress, "chkHFFlag").caption(u"Homestead/Farmstead").disabled().at(900, row(9), 2300, 285);
    chkReportable = make<CheckBox>(fraAddress, "chkReportable")
                        .caption(u"Reportable to Assessment")
                        .disabled()
                        .at(3400, row(9), 2800, 285);
    chkUSPS =
        make<CheckBox>(fraAddress, "chkUSPS").caption(u"USPS Address Change").disabled().at(120, row(10), 2600, 285);
    chkPrintBill = make<CheckBox>(fraAddress, "chkPrintBill")
                       .caption(u"Print A New Tax Bill")
                       .disabled()
                       .at(3400, row(10), 2500, 285);

    // Starts hidden and is shown by chkHFFlag_Click only while the Homestead/Farmstead box is
    // ticked.
    fraExclusion = make<Frame>(this, "fraExclusion").caption(u"Exclusion").at(8440, 600, 4440, 1380).hidden();
    lblHSExclusion = label(fraExclusion, "lblHSExclusion", s("HS Exclusion:"), 120, 300, 1400);
    txtHSExclusion = number(fraExclusion, "txtHSExclusion", 1560, 300, 1200, 10);
    Label2 = label(fraExclusion, "Label2", s("FS Exclusion:"), 120, 640, 1400);
    txtFSExclusion = number(fraExclusion, "txtFSExclusion", 1560, 640, 1200, 10);
    lblExcFace = label(fraExclusion, "lblExcFace", s("Exc. Amount:"), 120, 980, 1400);
    txtExcFace = make<MoneyBox>(fraExclusion, "txtExcFace").maxLength(10).disabled().at(1560, 980, 1200, 315);

    // Amounts: three columns, the instalments beside them.
    fraAmounts = make<Frame>(this, "fraAmounts").at(120, 4850, 12760, 2500);
    const auto arow = [](int n) { return 240.0 + 360.0 * n; };
    // Places a label and its money box in a cell and hands both back through the reference
    // parameters. Columns start at 120, 3100 and 6080; a box ends 2830 past its column start, so
    // the third column ends at 8910, clear of the instalment frame at 9060.
    const auto amount = [&](const char *lname, const char *tname, const QString &caption, int col, int r, Label *&l,
                            MoneyBox *&t) {
        const double left = 120 + 2980.0 * col;
        l = make<Label>(fraAmounts, lname).caption(caption).at(left, arow(r), 1300, 285);
        t = make<MoneyBox>(fraAmounts, tname)
                .align(Qt::AlignRight)
                .bold()
                .disabled()
                .at(left + 1330, arow(r), 1500, 315);
    };
    amount("lblCounty", "txtCounty", s("County:"), 0, 0, lblCounty, txtCounty);
    amount("lblC1Face", "txtC1Face", s("Library:"), 0, 1, lblC1Face, txtC1Face);
    amount("lblC2Face", "txtC2Face", s("County Debt:"), 0, 2, lblC2Face, txtC2Face);
    amount("lblCTotal", "txtCTotal", s("Tot County:"), 0, 4, lblCTotal, txtCTotal);
    amount("lblTwp", "txtTwp", s("Twp/Boro:"), 1, 0, lblTwp, txtTwp);
    // The three special lines are numbered from 1 in lblSpecFace and txtSpecFace, and that number
    // is also their row. The local pointers are needed because these pairs are kept by index and
    // not in a member of their own.
    for (int i = 1; i <= 3; ++i) {
        Label *l = nullptr;
        MoneyBox *t = nullptr;
        amount("lblSpecFace", "txtSpecFace", QStringLiteral("Special %1:").arg(i), 1, i, l, t);
        lblSpecFace.add(i, l);
        txtSpecFace.add(i, t);
    }
    amount("lblTTotal", "txtTTotal", s("Tot Twp:"), 1, 4, lblTTotal, txtTTotal);
    amount("lblTotal", "txtTotal", s("Grand Total:"), 1, 5, lblTotal, txtTotal);
    amount("lblSchool", "txtSchool", s("School:"), 2, 0, lblSchool, txtSchool);
    amount("lblSch1Face", "txtSch1Face", s("School Debt:"), 2, 1, lblSch1Face, txtSch1Face);
    amount("lblSTotal", "txtSTotal", s("Tot School:"), 2, 4, lblSTotal, txtSTotal);
    // The totals are computed from the other boxes, so they are locked against typing.
    for (MoneyBox *t : {txtCTotal, txtTTotal, txtSTotal, txtTotal})
        t->setLocked(true);
    fraInstallments =
        make<Frame>(fraAmounts, "fraInstallments").caption(u"Installment Payments").at(9060, 120, 3580, 1380);
    // Pointers to the members let one loop create the three pairs and still set each named member.
    // Names and captions count from 1 while m_payment counts from 0, so m_payment[0] is
    // txtPayment1.
    Label **pl[3] = {&lblPayment1, &lblPayment2, &lblPayment3};
    MoneyBox **pt[3] = {&txtPayment1, &txtPayment2, &txtPayment3};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        *pl[i] = make<Label>(fraInstallments, s("lblPayment") + n)
                     .caption(s("Payment #") + n + s(":"))
                     .at(120, 300 + 340.0 * i, 1200, 285);
        *pt[i] = make<MoneyBox>(fraInstallments, s("txtPayment") + n)
                     .align(Qt::AlignRight)
                     .bold()
                     .disabled()
                     .at(1400, 300 + 340.0 * i, 2000, 315);
        m_payment[size_t(i)] = *pt[i];
    }
    cmdCalculate = make<CommandButton>(fraAmounts, "cmdCalculate")
                       .caption(u"&Calculate Payment Amounts")
                       .disabled()
                       .at(9060, 1600, 3580, 375);
    // The position in this array is the line number used throughout: 0 to 2 are the county's
    // lines, 3 to 6 the township's, 7 and 8 the school's. The labels in Form_Load, lineColumn and
    // the arrays of amounts follow the same order, so a change here must be made in step with
    // them.
    m_face = {txtCounty,      txtC1Face,      txtC2Face, txtTwp,     txtSpecFace(1),
              txtSpecFace(2), txtSpecFace(3), txtSchool, txtSch1Face};

    const auto button = [this](const char *name, const char16_t *caption, int n) {
        return make<CommandButton>(this, name).caption(caption).at(120 + 2110.0 * n, 7550, 1900, 420).get();
    };
    cmdAccept = button("cmdAccept", u"&ACCEPT", 0);
    cmdPaymentInfo = button("cmdPaymentInfo", u"Payment Info", 1);
    cmdPrintScreen = button("cmdPrintScreen", u"&Print Screen", 2);
    CmdQuery = button("CmdQuery", u"&Query", 3);
    cmdClearScreen = button("cmdClearScreen", u"Clea&r Screen", 4);
    cmdExit = button("cmdExit", u"E&xit", 5);

    // Events.
    connectHandlers(CmdQuery);
    // The key arrives by reference, so assigning to it replaces the typed character with its
    // capital.
    cboState->KeyPress = [](int &k) { k = QChar(k).toUpper().unicode(); };
    txtControl->KeyPress = [](int &k) { k = QChar(k).toUpper().unicode(); };
    chkCounty->Click = [this] { chkCounty_Click(); };
    chkTwp->Click = [this] { chkTwp_Click(); };
    chkSchool->Click = [this] { chkSchool_Click(); };
    chkHFFlag->Click = [this] { chkHFFlag_Click(); };
    // The line number is captured by value, so each box reports its own line when it loses focus.
    for (int line = 0; line < LineCount; ++line)
        m_face[size_t(line)]->LostFocus = [this, line] { txtAmount_LostFocus(line); };
    // Instalments are checked on each change and not on leaving the box, so code that fills them
    // should raise ButtonDown first if the check is not wanted.
    for (int i = 0; i < 3; ++i)
        m_payment[size_t(i)]->Change = [this, i] { txtPayment_Change(i); };
    for (NumberBox *b : {txtAssLand, txtAssImpr, txtHSExclusion, txtFSExclusion})
        b->LostFocus = [this, b] { txtAssessment_LostFocus(b); };
    cmdCalculate->Click = [this] { cmdCalculate_Click(); };
}

void frmREAdjustTaxBill::Form_Load()
{
    setCaption(Title);
    setWidth(13000);
    setHeight(9180);
    centreOnBackground();
    // Moves the centred window up by 390 but not past the top edge: a top of 1000 becomes 610, a
    // top of 200 becomes 0. It has to follow the centring, which it corrects.
    setTop(std::max(0.0, Top() - 390));

    // The district as it stands now: the window keeps it while it is open.
    m_district = CurrentDistrict;
    // The layout is derived from the rates, so the rates are read first. Later calculations and
    // the ACCEPT check use this same m_rates, so they agree with the lines shown.
    m_rates = reRates(m_district);
    m_layout = reLayout(m_rates, m_district);
    // Same order as m_face, so that a label and its box are shown or hidden together.
    Label *labels[LineCount] = {lblCounty,      lblC1Face,      lblC2Face, lblTwp,     lblSpecFace(1),
                                lblSpecFace(2), lblSpecFace(3), lblSchool, lblSch1Face};
    for (int line = 0; line < LineCount; ++line) {
        labels[line]->setVisible(m_layout.lineShown[size_t(line)]);
        m_face[size_t(line)]->setVisible(m_layout.lineShown[size_t(line)]);
    }
    // An empty caption means the district has none of its own, and the text given in the
    // constructor stays. The same holds for the other captions below.
    if (!m_layout.twpCaption.isEmpty())
        lblTwp->setCaption(m_layout.twpCaption);
    if (!m_layout.countyDebtCaption.isEmpty())
        lblC2Face->setCaption(m_layout.countyDebtCaption);
    for (int i = 0; i < 3; ++i)
        if (!m_layout.specialCaptions[size_t(i)].isEmpty())
            lblSpecFace(i + 1)->setCaption(m_layout.specialCaptions[size_t(i)]);
    if (!m_layout.schoolDebtCaption.isEmpty())
        lblSch1Face->setCaption(m_layout.schoolDebtCaption);
    CheckBox *checks[3] = {chkCounty, chkTwp, chkSchool};
    Label *totalLabels[3] = {lblCTotal, lblTTotal, lblSTotal};
    MoneyBox *totals[3] = {txtCTotal, txtTTotal, txtSTotal};
    for (size_t b = 0; b < 3; ++b) {
        const bool on = m_layout.bodyShown[b];
        totalLabels[b]->setVisible(on);
        totals[b]->setVisible(on);
        checks[b]->setVisible(on);
        // Bodies that are shown start ticked and the others unticked, and the calculations read
        // these ticks. Setting the value can run the click handler, which enables or disables the
        // body's boxes. The check box itself stays disabled until openAddedBill opens it.
        checks[b]->setValue(on ? 1 : 0);
        checks[b]->setEnabled(false);
    }
    for (const QString &st : stateList(MainConnection))
        cboState->AddItem(st);
    cboState->setText(QString());
    for (const QString &lu : landUseList(MainConnection))
        cboLandUse->AddItem(lu);
    cboLandUse->setText(QString());
    // Ticking the school above enabled its boxes and its instalments; before a bill they
    // stay disabled, as Clear Screen leaves them.
    for (int line = 0; line < LineCount; ++line)
        m_face[size_t(line)]->setEnabled(false);
    for (MoneyBox *b : m_payment)
        b->setEnabled(false);
    for (TextBox *b : std::initializer_list<TextBox *>{txtHSExclusion, txtFSExclusion, txtExcFace})
        b->setEnabled(false);
    cmdAccept->setEnabled(false);
    cmdPaymentInfo->setEnabled(false);
    fraExclusion->hide();
    cboAction->setEnabled(true);
    cboAction->setCurrentIndex(-1); // no action yet; nothing runs
    CmdQuery->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, BillKind::RealEstate));
    ButtonDown = false;
    AcceptDown = false;
}

// --- The action and the body boxes --------------------------------------------------------

void frmREAdjustTaxBill::showAddedBill(const QString &)
{
    // Zeros are put in place of blanks, so an added bill starts with readable numbers and zero
    // totals. The bill number passed in is not needed here.
    for (TextBox *b : std::initializer_list<TextBox *>{txtAssLand, txtAssImpr, txtAssTotal, txtHSExclusion,
                                                       txtFSExclusion, txtExcFace})
        b->setText(s("0"));
    for (MoneyBox *b : m_face)
        b->setText(s("0"));
    for (MoneyBox *b : {txtCTotal, txtTTotal, txtSTotal, txtTotal, txtPayment1, txtPayment2, txtPayment3})
        b->setText(s("0"));
}

void frmREAdjustTaxBill::openAddedBill()
{
    // Opens what can be typed whatever the bodies ticked; the amount boxes follow below, according
    // to their ticks.
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtControl,    chkHFFlag,  txtName,      txtCoOwner, txtAddr1,   txtAddr2,   txtCity,
             cboState,      txtZipCode, txtZipCode2,  txtMap,     txtDesc1,   txtDesc2,   txtDesc3,
             txtSitusDesc1, txtDeedRef, cboLandUse,   txtAcreage, txtAssLand, txtAssImpr, txtReason,
             chkReportable, chkUSPS,    cmdCalculate, cmdAccept})
        w->setEnabled(true);
    chkPrintBill->setEnabled(windows::has(windows::BillWindow::TaxBill, BillKind::RealEstate));
    chkAAFlag->setEnabled(true);
    cmdPaymentInfo->setEnabled(false);
    CmdQuery->setEnabled(false);
    // isHidden tells whether the box itself was hidden by Form_Load. isVisible would also be false
    // while the window around it is not on screen.
    for (CheckBox *c : {chkCounty, chkTwp, chkSchool})
        if (!c->isHidden())
            c->setEnabled(true);
    setBodyBoxes(0, chkCounty->Value() == 1);
    setBodyBoxes(1, chkTwp->Value() == 1);
    // The school's boxes are set here and not through setBodyBoxes(2, ...), because that call
    // would enable the three instalment boxes too.
    for (QWidget *w :
         std::initializer_list<QWidget *>{txtSchool, txtSch1Face, txtExcFace, txtHSExclusion, txtFSExclusion})
        w->setEnabled(chkSchool->Value() == 1);
    // Comes last because Qt does not give focus to a disabled widget, and txtControl is enabled
    // only at the top of this method.
    txtControl->setFocus(Qt::OtherFocusReason);
}
// Body 0 is the county, 1 the township, and any other value the school. The instalments and the
// exclusion boxes go with the school, so unticking it closes them along with its two face amounts.
void frmREAdjustTaxBill::setBodyBoxes(int body, bool on)
{
    if (body == 0)
        for (MoneyBox *b : {txtCounty, txtC1Face, txtC2Face})
            b->setEnabled(on);
    else if (body == 1)
        for (MoneyBox *b : {txtTwp, txtSpecFace(1), txtSpecFace(2), txtSpecFace(3)})
            b->setEnabled(on);
    else
        for (QWidget *w : std::initializer_list<QWidget *>{txtSchool, txtSch1Face, txtPayment1, txtPayment2,
                                                           txtPayment3, txtHSExclusion, txtFSExclusion, txtExcFace})
            w->setEnabled(on);
}

void frmREAdjustTaxBill::chkCounty_Click()
{
    setBodyBoxes(0, chkCounty->Value() == 1);
}

void frmREAdjustTaxBill::chkTwp_Click()
{
    setBodyBoxes(1, chkTwp->Value() == 1);
}

void frmREAdjustTaxBill::chkSchool_Click()
{
    setBodyBoxes(2, chkSchool->Value() == 1);
}

// Either change of the tick recalculates, since the exclusions enter the school amount only
// through hfTicked and the boxes read there. Setting the value from code can bring control here as
// well, which matters for the order of steps in showRow and clearBoxes.
void frmREAdjustTaxBill::chkHFFlag_Click()
{
    fraExclusion->setVisible(chkHFFlag->Value() == 1);
    CalculateFromAssessment();
}

// --- The lookup -----------------------------------------------------------------------------

void frmREAdjustTaxBill::openBill(const std::array<bool, 3> &)
{
    // The payment flags come from the master row, so m_rows.master must already hold the bill when
    // this runs.
    const data::PayFlags flags = data::PayFlags::of(m_rows.master);
    for (QWidget *w : std::initializer_list<QWidget *>{txtAssLand, txtAssImpr, chkHFFlag, cmdCalculate})
        w->setEnabled(true);
    setBodyBoxes(0, chkCounty->Value() == 1);
    setBodyBoxes(1, chkTwp->Value() == 1);
    const bool school = chkSchool->Value() == 1;
    for (QWidget *w :
         std::initializer_list<QWidget *>{txtSchool, txtSch1Face, txtHSExclusion, txtFSExclusion, txtExcFace})
        w->setEnabled(school);
    // An instalment opens only if the school is ticked and its own flag is blank. With the school
    // ticked and only the first flag set, Payment #1 stays closed while #2 and #3 can be typed.
    // This is why setBodyBoxes is not used for the school here.
    for (size_t i = 0; i < 3; ++i)
        m_payment[i]->setEnabled(school && data::isBlankFlag(flags.instalment[i]));
    txtAssLand->setFocus(Qt::OtherFocusReason);
}
void frmREAdjustTaxBill::showRow(const db::Recordset &row)
{
    reBoxes().fill(*this, row);
    // Padded with blanks to 50 characters, as in clearBoxes and acceptChecked; leftJustified does
    // not cut a longer text.
    LDesc = trimmed(row, "LDesc").leftJustified(50);
    txtAssLand->setText(stored(row, "AssLand"));
    txtAssImpr->setText(stored(row, "AssImpr"));
    // The total is added up from the two values and not read from the row: land 12000 and
    // improvements 48000 show 60000.
    txtAssTotal->setText(QString::number(wholeNumber(stored(row, "AssLand")) + wholeNumber(stored(row, "AssImpr"))));
    txtHSExclusion->setText(stored(row, "HSExclusion"));
    txtFSExclusion->setText(stored(row, "FSExclusion"));
    txtExcFace->setText(stored(row, "ExcFace"));
    FillAmountFields(row);
    // Remembers the instalments as they stand in the row, apart from the boxes, so that kept() can
    // still return them after the boxes have been typed over.
    for (size_t i = 0; i < 3; ++i)
        m_shownPayments[i] = row.field(QStringLiteral("Payment%1").arg(i + 1)).toMoney();
    // Set after the boxes and m_shownPayments, because a change of the tick runs chkHFFlag_Click,
    // and its recalculation reads them. Earlier, it would work with the values of the bill shown
    // before.
    chkHFFlag->setValue(row.field(u"HFFlag").toString() == QLatin1String("A") ? 1 : 0);
    chkAAFlag->setValue(row.field(u"AAFlag").toString() == QLatin1String("A") ? 1 : 0);
}

void frmREAdjustTaxBill::FillAmountFields(const db::Recordset &row)
{
    std::array<Money, LineCount> f{};
    for (int line = 0; line < LineCount; ++line) {
        f[size_t(line)] = row.field(lineColumn(line)).toMoney();
        m_face[size_t(line)]->setText(formatAmount(f[size_t(line)]));
    }
    // The totals are taken from the boxes through faces(), so the loop above must have filled
    // every line first. The four results are county, township, school and grand total, in that
    // order.
    const std::array<Money, 4> t = totalsOf(faces());
    txtCTotal->setText(formatAmount(t[0]));
    txtTTotal->setText(formatAmount(t[1]));
    txtSTotal->setText(formatAmount(t[2]));
    txtTotal->setText(formatAmount(t[3]));
    for (size_t i = 0; i < 3; ++i)
        m_payment[i]->setText(formatAmount(row.field(QStringLiteral("Payment%1").arg(i + 1)).toMoney()));
}

void frmREAdjustTaxBill::FillAddressFields(const db::Recordset &row)
{
    ButtonDown = true;
    // Only the listed entries are copied, so the control number, the property description, the
    // reason and the amounts of the bill on screen stay as they are.
    reBoxes().fill(*this, row, {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"});
    ButtonDown = false;
}

// --- Clear Screen and the other buttons --------------------------------------------------------

void frmREAdjustTaxBill::clearBoxes()
{
    txtControl->setText(QString());
    chkHFFlag->setValue(0);
    // Raised only after chkHFFlag is cleared. Clearing that tick can run CalculateFromAssessment,
    // which lowers ButtonDown when it ends, so raising it earlier would leave the rest of this
    // method unguarded.
    ButtonDown = true;
    chkAAFlag->setValue(0);
    for (TextBox *b : std::initializer_list<TextBox *>{txtName, txtCoOwner, txtAddr1, txtAddr2, txtCity})
        b->setText(QString());
    cboState->setText(QString());
    for (TextBox *b : std::initializer_list<TextBox *>{txtZipCode, txtZipCode2, txtMap, txtDesc1, txtDesc2, txtDesc3,
                                                       txtSitusDesc1, txtDeedRef})
        b->setText(QString());
    cboLandUse->setText(QString());
    LDesc = QString(50, u' ');
    for (TextBox *b : std::initializer_list<TextBox *>{txtAcreage, txtAssLand, txtAssImpr, txtAssTotal, txtHSExclusion,
                                                       txtFSExclusion, txtExcFace, txtReason})
        b->setText(QString());
    for (CheckBox *c : {chkReportable, chkUSPS, chkPrintBill})
        c->setValue(0);
    for (MoneyBox *b : m_face)
        b->setText(QString());
    for (MoneyBox *b : {txtSTotal, txtCTotal, txtTTotal, txtTotal, txtPayment1, txtPayment2, txtPayment3})
        b->setText(QString());
}

void frmREAdjustTaxBill::disableBoxes()
{
    // The totals are missing from this list because they are never enabled in the first place. The
    // three body check boxes are not touched here either.
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtBillNo,    txtControl,     chkHFFlag,      chkAAFlag,   txtName,      txtCoOwner,    txtAddr1,
             txtAddr2,     txtCity,        cboState,       txtZipCode,  txtZipCode2,  txtMap,        txtDesc1,
             txtDesc2,     txtDesc3,       txtSitusDesc1,  txtDeedRef,  cboLandUse,   txtAcreage,    txtAssLand,
             txtAssImpr,   txtHSExclusion, txtFSExclusion, txtExcFace,  txtReason,    chkReportable, chkUSPS,
             chkPrintBill, txtPayment1,    txtPayment2,    txtPayment3, cmdCalculate, cmdAccept,     cmdPaymentInfo})
        w->setEnabled(false);
    for (MoneyBox *b : m_face)
        b->setEnabled(false);
}

// --- Field checks and the recomputations --------------------------------------------------------

void frmREAdjustTaxBill::txtAmount_LostFocus(int line)
{
    MoneyBox *box = faceBox(line);
    // A blank box counts as zero. It is filled before the guard below, so this happens even when
    // the check itself is skipped.
    if (box->Text().trimmed().isEmpty())
        box->setText(s("$.00"));
    // The check and the recalculation are for typing by the user; they are skipped when the focus
    // left because of the query or while ButtonDown is up.
    if (fromQuery() || ButtonDown)
        return;
    const std::optional<Money> a = readAmount(box->Text());
    // The missing value is tested first, because the other two tests read the amount. Zero passes.
    // The message below picks its words in the same order, and the totals are not recomputed until
    // the amount is acceptable.
    if (!a || a->isNegative() || tooLarge(*a)) {
        MsgBox(!a                ? s("Amounts must be numeric")
               : a->isNegative() ? s("Amounts must be Positive")
                                 : s("Amounts ") + tooLargeWords(),
               mb::OKOnly, Title);
        ButtonDown = false;
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    CalculateDiscountPenalty();
}

void frmREAdjustTaxBill::txtPayment_Change(int index)
{
    MoneyBox *box = paymentBox(index);
    // If setting the text runs this handler again, it finds the box filled, so it cannot go on
    // calling itself.
    if (box->Text().trimmed().isEmpty())
        box->setText(s("$.00"));
    if (fromQuery() || ButtonDown)
        return;
    const std::optional<Money> a = readAmount(box->Text());
    if (!a || tooLarge(*a)) {
        // The index counts from 0 and the message from 1: index 0 gives "Payment #1 Amount". A
        // valid amount is left as typed, and nothing else is recomputed from it.
        MsgBox(QStringLiteral("Payment #%1 Amount ").arg(index + 1) +
                   (a ? tooLargeWords() : QStringLiteral("must be numeric")),
               mb::OKOnly, Title);
        box->setFocus(Qt::OtherFocusReason);
    }
}

void frmREAdjustTaxBill::txtAssessment_LostFocus(NumberBox *box)
{
    // During ACCEPT both flags can be up; the check then still runs, so a value typed just before
    // the button was pressed is not passed over. Other buttons skip it.
    if (fromQuery() || (ButtonDown && !AcceptDown))
        return;
    if (readNumber(box->Text())) {
        CalculateFromAssessment();
        return;
    }
    // The last message belongs to txtFSExclusion, the only box left of the four wired to this
    // handler. A fifth box would need its own branch.
    const QString message = box == txtAssLand       ? s("Assessed land must be numeric")
                            : box == txtAssImpr     ? s("Assessed improvements must be numeric")
                            : box == txtHSExclusion ? s("Homestead Exclusion must be numeric")
                                                    : s("Farmstead Exclusion must be numeric");
    MsgBox(message, mb::OKOnly, Title);
    box->setFocus(Qt::OtherFocusReason);
}

std::array<Money, LineCount> frmREAdjustTaxBill::faces() const
{
    std::array<Money, LineCount> f{};
    // Text that cannot be read as an amount counts as zero, and the box is left as it is. Hidden
    // lines are read too.
    for (size_t line = 0; line < size_t(LineCount); ++line)
        f[line] = readAmount(m_face[line]->Text()).value_or(Money());
    return f;
}

std::array<std::optional<Money>, 3> frmREAdjustTaxBill::kept() const
{
    // An added bill or an empty master has no paid instalments to protect, so three empty values
    // are returned. Otherwise the payment flags and the amounts remembered by showRow decide which
    // instalments hold, whatever has since been typed in the boxes.
    if (adding() || m_rows.master.eof())
        return {};
    return keptInstalments(false, data::PayFlags::of(m_rows.master), m_shownPayments);
}

// The three arguments must belong to the same calculation, or the totals on screen will not match
// the lines. The callers raise ButtonDown around the call, so that filling the instalments does
// not start their check.
void frmREAdjustTaxBill::showAmounts(const std::array<Money, LineCount> &f, const std::array<Money, 4> &t,
                                     const Instalments &inst)
{
    for (size_t line = 0; line < size_t(LineCount); ++line)
        m_face[line]->setText(formatAmount(f[line]));
    txtCTotal->setText(formatAmount(t[0]));
    txtTTotal->setText(formatAmount(t[1]));
    txtSTotal->setText(formatAmount(t[2]));
    txtTotal->setText(formatAmount(t[3]));
    for (size_t i = 0; i < 3; ++i)
        m_payment[i]->setText(formatAmount(inst.payment[i]));
}

void frmREAdjustTaxBill::CalculateFromAssessment()
{
    ButtonDown = true;
    // Blank boxes become zero on screen too, so what is shown agrees with what is calculated.
    for (NumberBox *b : {txtAssLand, txtAssImpr, txtHSExclusion, txtFSExclusion})
        if (b->Text().trimmed().isEmpty())
            b->setText(s("0"));
    AssessmentInput in;
    in.assLand = wholeNumber(txtAssLand->Text());
    in.assImpr = wholeNumber(txtAssImpr->Text());
    in.hs = wholeNumber(txtHSExclusion->Text());
    in.fs = wholeNumber(txtFSExclusion->Text());
    in.bodyTicked = {chkCounty->Value() == 1, chkTwp->Value() == 1, chkSchool->Value() == 1};
    in.hfTicked = chkHFFlag->Value() == 1;
    in.faces = faces();
    for (size_t i = 0; i < 3; ++i)
        in.payments[i] = readAmount(m_payment[i]->Text()).value_or(Money());
    in.kept = kept();
    const AssessmentResult r = calculateFromAssessment(m_rates, in);
    txtAssTotal->setText(QString::number(r.assTotal));
    // A line without a result keeps the amounts it had in m_dp from an earlier calculation.
    for (size_t line = 0; line < size_t(LineCount); ++line)
        if (r.amounts[line])
            m_dp[line] = *r.amounts[line];
    if (r.schoolRebuilt) {
        // A box is rewritten only if the calculation changed its value or the tick is off. With
        // the tick on, a typed 5000 that comes back as 5000 is left alone, while a result of 4000
        // replaces it.
        if (r.hs != in.hs || !in.hfTicked)
            txtHSExclusion->setText(QString::number(r.hs));
        if (r.fs != in.fs || !in.hfTicked)
            txtFSExclusion->setText(QString::number(r.fs));
        // The result also says how the exclusion is to be shown: a bare 0, a formatted amount or a
        // plain number.
        switch (r.excShown) {
        case AssessmentResult::ExcShown::Zero:
            txtExcFace->setText(s("0"));
            break;
        case AssessmentResult::ExcShown::Money:
            txtExcFace->setText(formatAmount(r.excFace));
            break;
        case AssessmentResult::ExcShown::Plain:
            txtExcFace->setText(plain(r.excFace));
            break;
        }
        DExcFace = r.dExcFace;
        PExcFace = r.pExcFace;
        m_penPayment = r.instalments.penalty;
    }
    showAmounts(r.faces, r.totals, r.instalments);
    // The flag is lowered outright and not put back to its earlier value, so a caller that had
    // raised it must raise it again after this call.
    ButtonDown = false;
}

void frmREAdjustTaxBill::CalculateDiscountPenalty()
{
    ButtonDown = true;
    // Starts from the face amounts as typed and leaves the assessed values and exclusions alone.
    // Unlike CalculateFromAssessment, it replaces m_dp for every line.
    const FacesResult f = recalcFromFaces(m_rates, faces(), kept());
    m_dp = f.amounts;
    m_penPayment = f.instalments.penalty;
    showAmounts(f.faces, f.totals, f.instalments);
    ButtonDown = false;
}

void frmREAdjustTaxBill::cmdCalculate_Click()
{
    // Only the school total is split into instalments, so without its tick the button does no more
    // than reformat the boxes below.
    if (chkSchool->Value() == 1) {
        // Paid instalments stay here too, so the screen shows what ACCEPT saves.
        const Instalments inst =
            splitInstalments(readAmount(txtSTotal->Text()).value_or(Money()), kept(), m_rates.schoolPenalty);
        m_penPayment = inst.penalty;
        for (size_t i = 0; i < 3; ++i)
            m_payment[i]->setText(formatAmount(inst.payment[i]));
    }
    // Brings the three boxes to one format; one that cannot be read becomes zero.
    for (MoneyBox *b : m_payment)
        b->setText(formatAmount(readAmount(b->Text()).value_or(Money())));
}

// --- ACCEPT --------------------------------------------------------------------------------------

QWidget *frmREAdjustTaxBill::refusalFocus(const Refusal &r)
{
    QWidget *focus = nullptr;
    // The index has two meanings: for Amount it is a line number into m_face, for Payment an
    // instalment counted from 0. A refusal that names none of these boxes gives a null pointer.
    switch (r.focus) {
    case Focus::AssLand:
        focus = txtAssLand;
        break;
    case Focus::AssImpr:
        focus = txtAssImpr;
        break;
    case Focus::HSExclusion:
        focus = txtHSExclusion;
        break;
    case Focus::FSExclusion:
        focus = txtFSExclusion;
        break;
    case Focus::ExcFace:
        focus = txtExcFace;
        break;
    case Focus::Amount:
        focus = faceBox(r.index);
        break;
    case Focus::Payment:
        focus = paymentBox(r.index);
        break;
    case Focus::School:
        focus = txtSchool;
        break;
    case Focus::Reason:
        focus = txtReason;
        break;
    case Focus::Control:
        focus = txtControl;
        break;
    case Focus::Name:
        focus = txtName;
        break;
    default:
        break;
    }
    return focus;
}

AdjustForm::AcceptCheck frmREAdjustTaxBill::checkAccept()
{
    // Blanks are turned into zeros before the texts are read, so an empty number box is not
    // refused as unreadable.
    for (TextBox *b :
         std::initializer_list<TextBox *>{txtAssLand, txtAssImpr, txtHSExclusion, txtFSExclusion, txtExcFace})
        if (b->Text().trimmed().isEmpty())
            b->setText(s("0"));
    REAcceptEntries in;
    in.adding = adding();
    using E = REAcceptEntries;
    readBoxes(*this, in,
              {{&F::txtAssLand, &E::assLand},
               {&F::txtAssImpr, &E::assImpr},
               {&F::txtHSExclusion, &E::hs},
               {&F::txtFSExclusion, &E::fs},
               {&F::txtExcFace, &E::excFace},
               {&F::txtReason, &E::reason},
               {&F::txtControl, &E::control},
               {&F::txtName, &E::name}});
    // Amounts go to the check as raw text. Reading them through faces() would turn a mistyped
    // amount into zero and hide it from the check.
    for (size_t line = 0; line < size_t(LineCount); ++line)
        in.faces[line] = m_face[line]->Text();
    for (size_t i = 0; i < 3; ++i)
        in.payments[i] = m_payment[i]->Text();
    in.kept = kept();
    in.schoolTicked = chkSchool->Value() == 1;
    const REAcceptCheck check = checkREAccept(MainConnection, m_rates, in);
    // Assigned even when the check gives no amounts, so the result of an earlier ACCEPT cannot
    // linger. When there are amounts, they are also shown, so the screen agrees with what
    // rowToWrite will use.
    m_accepted = check.amounts;
    if (check.amounts) {
        ButtonDown = true;
        m_dp = check.amounts->amounts;
        m_penPayment = check.amounts->instalments.penalty;
        showAmounts(check.amounts->faces, check.amounts->totals, check.amounts->instalments);
        ButtonDown = false;
    }
    return {check.refusal, check.zeroTotal};
}

void frmREAdjustTaxBill::acceptChecked()
{
    // Looked up again at ACCEPT, because the land use may have been changed since showRow took the
    // description from the row.
    LDesc = landUseDescription(MainConnection, cboLandUse->Text()).leftJustified(50);
}

std::vector<StoredBox> frmREAdjustTaxBill::storedBoxes() const
{
    return reBoxes().storedBoxes(*this);
}

db::Row frmREAdjustTaxBill::rowToWrite(bool add, const QDate &adjDate)
{
    REBillWrite w;
    // The table fills the text fields; the numbers, flags and amounts that are not in it are set
    // one by one below.
    reBoxes().read(*this, w);
    w.billNo = txtBillNo->Text();
    w.adjNo = NextAdjNo;
    w.lDesc = LDesc;
    w.assLand = wholeNumber(txtAssLand->Text());
    w.assImpr = wholeNumber(txtAssImpr->Text());
    w.hs = wholeNumber(txtHSExclusion->Text());
    w.fs = wholeNumber(txtFSExclusion->Text());
    // Requires a checkAccept that produced amounts; reading an empty optional this way is
    // undefined behaviour. The checked amounts are written, not a fresh reading of the boxes.
    w.amounts = *m_accepted;
    w.excFace = readAmount(txtExcFace->Text()).value_or(Money());
    // The exclusion's amounts belong to the exclusion written, whatever ran before.
    std::tie(DExcFace, PExcFace) = exclusionAmounts(m_rates, w.excFace);
    w.dExcFace = DExcFace;
    w.pExcFace = PExcFace;
    w.hfTicked = chkHFFlag->Value() == 1;
    w.aaTicked = chkAAFlag->Value() == 1;
    w.adjDate = adjDate;
    // An added bill becomes a new master row with the district held since Form_Load, while an
    // adjustment builds its snapshot from the current real estate row together with the entries
    // gathered above.
    return add ? reAddedMasterRow(w, m_district) : reSnapshotRow(w, m_rows.current(BillKind::RealEstate));
}
