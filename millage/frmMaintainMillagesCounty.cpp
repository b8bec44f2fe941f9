/*
 * Loads one tax year's county row into a window, lets the user edit it and saves it. Activation or
 * leaving the year box runs txtTaxYear_LostFocus, which reads the row, keeps it in m_shown, shows
 * it through fill, then locks the year and enables Accept. cmdAccept_Click gathers the boxes with
 * screen, has checkCounty turn them into values and hands those with m_shown to writeCounty. An
 * empty m_shown means insert, so a lookup has to come before a save. Clear Screen disables Accept
 * and opens the year for the next round.
 */
#include "frmMaintainMillagesCounty.h"

#include "boxtable.h"
#include "builder.h"
#include "dialogs.h"
#include "districtcontext.h"
#include "frmMessage.h"
#include "publicvariables.h"
#include "storedtext.h"

using namespace millage;

namespace {

const QString FormCaption = QStringLiteral("Maintain County Millages");

using F = frmMaintainMillagesCounty;

// The rate boxes and the tax name: what the window reads, their columns, what Clear
// Screen empties.
BoxFields<F, CountyScreen> rateBoxes()
{
    using S = CountyScreen;
    // Static, so the table outlives the call whatever the returned BoxFields keeps of it. fill,
    // screen and cmdClearScreen_Click share it: a row added here is filled, read and emptied
    // without touching them.
    static const BoxField<F, S> boxes[] = {
        {&F::txtCMR, &S::cmr, u"SMR"},
        {&F::txtC1MR, &S::c1mr, u"S1MR"},
        {&F::txtC1TaxName, &S::c1TaxName, u"S1TaxName"},
        {&F::txtCD, &S::cd, u"SD"},
        {&F::txtCP, &S::cp, u"SP"},
        {&F::txtCMO, &S::cmo, u"SMO"},
        {&F::txtCPC, &S::cpc, u"SPC"},
        {&F::txtPCCD, &S::pccd, u"PCSD"},
        {&F::txtPCCP, &S::pccp, u"PCSP"},
    };
    return boxes;
}

} // namespace

frmMaintainMillagesCounty::frmMaintainMillagesCounty()
{
    setCaption(FormCaption);

    lblCountyName = make<Label>(this, "lblCountyName").align(Qt::AlignCenter).at(240, 120, 4215, 375);
    lblCountyName->setBorderStyle(true);
    lblTaxYear = make<Label>(this, "lblTaxYear").caption(u"TaxYear:").right().at(4560, 180, 735, 255);
    txtTaxYear = make<TextBox>(this, "txtTaxYear").maxLength(4).tip(u"Enter Tax Year").at(5400, 120, 615, 315);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").tip(u"Exit").at(6240, 90, 1095, 375);
    cmdClearScreen = make<CommandButton>(this, "cmdClearScreen")
                         .caption(u"&Clear Screen")
                         .tip(u"Clear Screen")
                         .at(7455, 90, 1095, 375);
    cmdPrintScreen = make<CommandButton>(this, "cmdPrintScreen")
                         .caption(u"&Print Screen")
                         .tip(u"Print Screen")
                         .at(8670, 90, 1095, 375);

    fraCountyMillages = make<Frame>(this, "fraCountyMillages").caption(u"County Millages").at(120, 600, 5415, 3495);
    Frame *f = fraCountyMillages;
    auto *head = make<Label>(f, "lblMillageHead")
                     .caption(u"Millage / Tax Amount")
                     .align(Qt::AlignCenter)
                     .at(1440, 240, 1335, 435)
                     .get();
    head->setWordWrap(true);
    make<Label>(f, "lblDiscountHead").caption(u"Discount").align(Qt::AlignCenter).at(2880, 420, 975, 255);
    make<Label>(f, "lblPenaltyHead").caption(u"Penalty").align(Qt::AlignCenter).at(3960, 420, 975, 255);
    make<Line>(f, "linHeads")->setPoints(120, 720, 5295, 720);
    make<Line>(f, "linPerCapita")->setPoints(120, 1680, 5295, 1680);
    // A label sits 30 units below the top passed in, to line up with the text of its box: row 840
    // puts the label at 870 and the box at 840.
    const auto rowLabel = [f](const char *name, const char16_t *caption, double top) {
        make<Label>(f, name).caption(caption).right().at(120, top + 30, 1215, 255);
    };
    rowLabel("lblCMR", u"County R/E:", 840);
    txtCMR = make<NumberBox>(f, "txtCMR")
                 .decimals(NumberEntry::RateDecimals)
                 .tip(u"Enter County Real Estate Millage")
                 .at(1440, 840, 1335, 315);
    txtCD = make<NumberBox>(f, "txtCD")
                .decimals(NumberEntry::RateDecimals)
                .tip(u"Enter County Discount")
                .at(2880, 840, 975, 315);
    txtCP = make<NumberBox>(f, "txtCP")
                .decimals(NumberEntry::RateDecimals)
                .tip(u"Enter County Penalty")
                .at(3960, 840, 975, 315);
    rowLabel("lblC1MR", u"County Spec.:", 1260);
    txtC1MR = make<NumberBox>(f, "txtC1MR")
                  .decimals(NumberEntry::RateDecimals)
                  .tip(u"Enter County Special Real Estate Millage")
                  .at(1440, 1260, 1335, 315);
    make<Label>(f, "lblC1TaxName").caption(u"Tax Name:").right().at(2880, 1290, 975, 255);
    txtC1TaxName =
        make<TextBox>(f, "txtC1TaxName").maxLength(10).tip(u"Enter County Special Tax Name").at(3960, 1260, 1335, 315);
    rowLabel("lblCPC", u"County P/C:", 1800);
    txtCPC = make<MoneyBox>(f, "txtCPC").tip(u"Enter County Per Capita Millage").at(1440, 1800, 1335, 315);
    // Top 2010 is halfway between the rows at 1800 and 2220, so this one discount and penalty pair
    // reads as belonging to both.
    txtPCCD = make<NumberBox>(f, "txtPCCD")
                  .decimals(NumberEntry::RateDecimals)
                  .tip(u"Enter County Discount")
                  .at(2880, 2010, 975, 315);
    txtPCCP = make<NumberBox>(f, "txtPCCP")
                  .decimals(NumberEntry::RateDecimals)
                  .tip(u"Enter County Penalty")
                  .at(3960, 2010, 975, 315);
    rowLabel("lblCMO", u"County Occu:", 2220);
    txtCMO = make<MoneyBox>(f, "txtCMO").tip(u"Enter County Occupation Millage").at(1440, 2220, 1335, 315);

    // Each rectangle is left, top, width, height. The first ends at 5655 + 3015 = 8670, which
    // leaves a gap of 120 before the second at 8790.
    buildBillingFrames({5655, 600, 3015, 3495}, {8790, 600, 3015, 3495});

    fraCountyBilling =
        make<Frame>(this, "fraCountyBilling").caption(u"County Billing Time Frame - R/E").at(11925, 600, 2655, 975);
    optBillCountyEarly = make<OptionButton>(fraCountyBilling, "optBillCountyEarly")
                             .caption(u"Bill County R/E Early")
                             .at(120, 270, 2415, 255);
    optBillCountyLate = make<OptionButton>(fraCountyBilling, "optBillCountyLate")
                            .caption(u"Bill County R/E Late")
                            .at(120, 600, 2415, 255);
    fraCountyBillingPC =
        make<Frame>(this, "fraCountyBillingPC").caption(u"County Billing Time Frame - P/C").at(11925, 1680, 2655, 975);
    optBillCountyEarlyPC = make<OptionButton>(fraCountyBillingPC, "optBillCountyEarlyPC")
                               .caption(u"Bill County P/C Early")
                               .at(120, 270, 2415, 255);
    optBillCountyLatePC = make<OptionButton>(fraCountyBillingPC, "optBillCountyLatePC")
                              .caption(u"Bill County P/C Late")
                              .at(120, 600, 2415, 255);

    cmdAccept = make<CommandButton>(this, "cmdAccept")
                    .caption(u"&Accept")
                    .font(12, true)
                    .tip(u"Accept Data")
                    .at(12705, 2880, 1095, 495);

    // Attached once the controls exist, because both handlers reach beyond the year box, to
    // txtCMR, cmdAccept and the option buttons.
    txtTaxYear->Change = [this] { txtTaxYear_Change(); };
    txtTaxYear->LostFocus = [this] { txtTaxYear_LostFocus(); };
    connectButtons();
}

void frmMaintainMillagesCounty::Form_Load()
{
    setHeight(4950);
    setWidth(14825);
    centreOnBackground();
    lblCountyName->setCaption(countyName(MainConnection));
    // The collector's district row: the year the first activation looks up.
    const db::Recordset municipality = firstMunicipality(MainConnection);
    // Without a municipality m_year stays empty, and the activation then leaves the year box blank
    // and skips the lookup.
    if (!municipality.eof()) {
        const db::Recordset row =
            data::millfileRow(MainConnection, CurrentTaxYear, municipality.field(u"District").toString(),
                              municipality.field(u"Ward").toString());
        m_year = shownText(row, u"TaxYear");
    }
    // Stays off until a lookup has set m_shown, which the save depends on.
    cmdAccept->setEnabled(false);
    ButtonPressed = false;
}

void frmMaintainMillagesCounty::Form_Activate()
{
    // Coming back to the form drops what was typed and looks the year up again.
    if (!activationCounts())
        return;
    // Has to come first: it empties the year box, and it resets ButtonPressed, which would
    // otherwise make txtTaxYear_LostFocus return at once.
    cmdClearScreen_Click();
    m_activating = true;
    txtTaxYear->setText(m_year);
    m_activating = false;
    if (!m_year.isEmpty())
        txtTaxYear_LostFocus();
}

// Typing the fourth character moves the focus on, and leaving the box is what starts the lookup:
// "202" does nothing, "2024" jumps to txtCMR and txtTaxYear_LostFocus runs.
void frmMaintainMillagesCounty::txtTaxYear_Change()
{
    // The activation runs its own lookup: one per activation.
    if (!m_activating && txtTaxYear->Text().size() == 4)
        txtCMR->setFocus(Qt::OtherFocusReason);
}

void frmMaintainMillagesCounty::fill(const db::Recordset &row)
{
    // Kept apart from rateBoxes because Clear Screen empties that table and must not reach the
    // dates.
    const std::pair<TextBox *, const char16_t *> dates[] = {
        {txtMailDate, u"MailDate"},       {txtDiscDate, u"DiscDate"},       {txtFaceDate1, u"FaceDate1"},
        {txtFaceDate2, u"FaceDate2"},     {txtPenDate, u"PenDate"},         {txtLastDate, u"LastDate"},
        {txtTaxDate, u"TaxDate"},         {txtPCMailDate, u"PCMailDate"},   {txtPCDiscDate, u"PCDiscDate"},
        {txtPCFaceDate1, u"PCFaceDate1"}, {txtPCFaceDate2, u"PCFaceDate2"}, {txtPCPenDate, u"PCPenDate"},
        {txtPCLastDate, u"PCLastDate"},   {txtPCTaxDate, u"PCTaxDate"},
    };
    for (const auto &[box, column] : dates)
        box->setText(shownText(row, column));
    fillBoxes(*this, rateBoxes(), [&](QStringView column) { return shownText(row, column); });
    // The letters are those the save writes: "E" stands for the early button, "L" for the late
    // one.
    selectByLetter(shownText(row, u"BillCounty"), optBillCountyEarly, optBillCountyLate);
    selectByLetter(shownText(row, u"BillCountyPC"), optBillCountyEarlyPC, optBillCountyLatePC);
}

void frmMaintainMillagesCounty::txtTaxYear_LostFocus()
{
    // The lookup itself shows a message, disables the year box and moves the focus, each of which
    // can fire LostFocus again; m_lookingUp stops a second lookup inside the first.
    if (ButtonPressed || m_lookingUp)
        return;
    const QString year = txtTaxYear->Text().trimmed();
    if (!isTaxYear(year)) {
        MsgBox(InvalidTaxYear, mb::Exclamation, YearTitle);
        // The emptied text is not four characters long, so txtTaxYear_Change leaves the focus
        // alone and the user stays in the year box.
        txtTaxYear->setText(QString());
        txtTaxYear->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_lookingUp = true;
    // Resets the flag on the way out even when the read throws a database error. Left on, it would
    // block later lookups in this window.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_lookingUp};

    WaitBox wait(frmMessage::defaultText());
    const db::Recordset row = readCountyRow(MainConnection, year);
    // Set only after the read has succeeded, so a database error leaves the previous year and row
    // in place together.
    m_year = year;
    m_shown = row;
    if (row.eof()) {
        // Closed before the message, so the user is not told to wait while an answer is expected.
        wait.close();
        MsgBox(YearNotOnFile, mb::Exclamation, YearTitle);
        AddMode = true; // the boxes keep what they show
    } else {
        AddMode = false;
        fill(row);
    }
    // Locks the year to the row in m_shown. If it could still be edited, Accept would save one
    // year while comparing with the row of another.
    txtTaxYear->setEnabled(false);
    cmdAccept->setEnabled(true);
    for (OptionButton *o : {optBillCountyEarly, optBillCountyLate, optBillCountyEarlyPC, optBillCountyLatePC})
        o->setEnabled(true);
    wait.close();
    txtCMR->setFocus(Qt::OtherFocusReason);
}

// Takes the boxes as they stand, without judging them. With neither button of a pair chosen both
// its flags are false, and checkCounty decides what that means.
CountyScreen frmMaintainMillagesCounty::screen() const
{
    CountyScreen s;
    s.taxYear = txtTaxYear->Text();
    readBoxes(*this, s, rateBoxes());
    s.re = readDates(reDates());
    s.pc = readDates(pcDates());
    s.reEarly = optBillCountyEarly->Value();
    s.reLate = optBillCountyLate->Value();
    s.pcEarly = optBillCountyEarlyPC->Value();
    s.pcLate = optBillCountyLatePC->Value();
    return s;
}

void frmMaintainMillagesCounty::cmdAccept_Click()
{
    const CountyAccept accept = checkCounty(screen());
    // Done before the refusal is looked at, so blank rates show their "0" even when another rate
    // is then refused as not a number.
    for (const QString &box : accept.zeroBoxes)
        setBox(box, QStringLiteral("0"));
    if (accept.refusal.refused()) {
        showRefusal(accept.refusal);
        return;
    }
    if (!storableBoxes(storedBoxes(), FormCaption))
        return;

    WaitBox wait(savingText());
    // m_shown is the row as the user saw it; writeCounty compares it with the database and refuses
    // if someone else changed it meanwhile.
    const Saved saved = writeCounty(MainConnection, accept.values, m_shown);
    wait.close();
    // Gets AddMode and m_shown by address so that a save can update them: a second Accept after an
    // insert then has a row to update and compare with.
    finishSave(saved, &AddMode, &m_shown);
}

void frmMaintainMillagesCounty::cmdClearScreen_Click()
{
    txtTaxYear->setText(QString());
    txtTaxYear->setEnabled(true);
    // m_shown and m_year still hold the last lookup. With Accept off, that old row cannot be saved
    // against a new year.
    cmdAccept->setEnabled(false);
    // The date boxes keep their text and add mode stays as it was.
    clearBoxes(*this, rateBoxes());
    for (OptionButton *o : {optBillCountyEarly, optBillCountyLate, optBillCountyEarlyPC, optBillCountyLatePC})
        o->setEnabled(false);
    txtTaxYear->setFocus(Qt::OtherFocusReason);
    // From here on, leaving the year box looks the year up again.
    ButtonPressed = false;
}

void frmMaintainMillagesCounty::cmdPrintScreen_Click()
{
    printScreen(true);
}

std::vector<StoredBox> frmMaintainMillagesCounty::storedBoxes() const
{
    // The label has no member of its own and is found by object name, so the name here must match
    // the one given in the constructor; otherwise findChild returns null.
    return {{txtC1TaxName, findChild<const Label *>(QStringLiteral("lblC1TaxName"))}};
}
