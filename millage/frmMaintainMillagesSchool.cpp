/*
 * Edits a school district's millages, exclusions, billing dates and installment dates for one tax
 * year. Form_Load first makes sure the override columns exist and closes the window if they cannot
 * be added. Activation or leaving the year box runs txtTaxYear_LostFocus, which looks up district
 * and year, keeps the row's stamp in m_stamp, fills the boxes and unlocks them. cmdAccept_Click
 * passes screen through checkSchool to writeSchool together with that stamp, and a successful save
 * returns the next one. Clear Screen locks the boxes again until another lookup.
 */
#include "frmMaintainMillagesSchool.h"

#include "boxtable.h"
#include "builder.h"
#include "dialogs.h"
#include "districtcontext.h"
#include "frmMessage.h"
#include "publicvariables.h"
#include "session.h"
#include "storedtext.h"

using namespace millage;

namespace {

const QString FormCaption = QStringLiteral("Maintain School Millages");
// Shared by both formula check boxes. The window only shows this text and stores the ticks; it
// does not calculate with the formula itself.
const char16_t FormulaCaption[] = u"Use formula: (Assessment/Steb Ratio) x Market Ratio x Millage";

} // namespace

frmMaintainMillagesSchool::frmMaintainMillagesSchool()
{
    setCaption(FormCaption);

    make<Label>(this, "lblSchoolDistrict").caption(u"School District:").right().at(120, 150, 1335, 255);
    cboSchoolDistrict =
        make<ComboBox>(this, "cboSchoolDistrict").tip(u"Select School District").at(1560, 120, 3615, 315);
    make<Label>(this, "lblTaxYear").caption(u"TaxYear:").right().at(5280, 150, 735, 255);
    txtTaxYear = make<TextBox>(this, "txtTaxYear").maxLength(4).tip(u"Enter Tax Year").at(6120, 120, 615, 315);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").tip(u"Exit").at(7080, 90, 1095, 375);
    cmdClearScreen = make<CommandButton>(this, "cmdClearScreen")
                         .caption(u"&Clear Screen")
                         .tip(u"Clear Screen")
                         .at(8295, 90, 1095, 375);
    cmdPrintScreen = make<CommandButton>(this, "cmdPrintScreen")
                         .caption(u"&Print Screen")
                         .tip(u"Print Screen")
                         .at(9510, 90, 1095, 375);

    const int rate = NumberEntry::RateDecimals;
    fraSchoolMillages = make<Frame>(this, "fraSchoolMillages").caption(u"School Millages").at(120, 600, 5775, 4620);
    Frame *f = fraSchoolMillages;
    make<Label>(f, "lblMillageHead")
        .caption(u"Millage / Tax Amount")
        .align(Qt::AlignCenter)
        .at(1320, 240, 1095, 435)
        ->setWordWrap(true);
    make<Label>(f, "lblDiscountHead").caption(u"Discount").align(Qt::AlignCenter).at(2640, 420, 735, 255);
    make<Label>(f, "lblPenaltyHead").caption(u"Penalty").align(Qt::AlignCenter).at(3600, 420, 735, 255);
    // These labels get no object name, so they cannot be found by one later; storedBoxes therefore
    // passes its caption as text.
    const auto label = [f](const char16_t *caption, double left, double top, double width) {
        make<Label>(f, nullptr).caption(caption).right().at(left, top + 30, width, 255);
    };
    // A negative decimals, the default, means the usual rate precision; the two exclusion boxes
    // pass 2 instead. Zero is not negative, so it would be taken as given and mean no decimals.
    const auto number = [f, rate](const char *name, double left, double top, double width, int decimals = -1) {
        return make<NumberBox>(f, name).decimals(decimals < 0 ? rate : decimals).at(left, top, width, 315).get();
    };
    label(u"School R/E:", 60, 720, 1155);
    txtSMR = number("txtSMR", 1320, 720, 855);
    txtSD = number("txtSD", 2640, 720, 735);
    txtSP = number("txtSP", 3600, 720, 735);
    chkFormula = make<CheckBox>(f, "chkFormula").caption(FormulaCaption).at(240, 1065, 5415, 255);
    label(u"Steb Ratio:", 240, 1365, 975);
    txtStebRatio = number("txtStebRatio", 1320, 1365, 855);
    label(u"Market Ratio:", 2280, 1365, 1215);
    txtMarketRatio = number("txtMarketRatio", 3600, 1365, 855);
    label(u"School Spec.:", 60, 1740, 1155);
    txtS1MR = number("txtS1MR", 1320, 1740, 855);
    label(u"Tax Name:", 2280, 1740, 1215);
    txtS1TaxName = make<TextBox>(f, "txtS1TaxName").maxLength(10).at(3600, 1740, 1455, 315);
    chkSchool1Formula = make<CheckBox>(f, "chkSchool1Formula").caption(FormulaCaption).at(240, 2085, 5415, 255);
    label(u"Steb Ratio:", 240, 2385, 975);
    txtSchool1StebRatio = number("txtSchool1StebRatio", 1320, 2385, 855);
    label(u"Market Ratio:", 2280, 2385, 1215);
    txtSchool1MarketRatio = number("txtSchool1MarketRatio", 3600, 2385, 855);
    make<Line>(f, "linPerCapita")->setPoints(120, 2790, 5655, 2790);
    label(u"School P/C:", 60, 2880, 1155);
    txtSPC = make<MoneyBox>(f, "txtSPC").at(1320, 2880, 855, 315);
    txtPCSD = number("txtPCSD", 2640, 3075, 735);
    txtPCSP = number("txtPCSP", 3600, 3075, 735);
    label(u"School Occu:", 60, 3270, 1155);
    txtSMO = make<MoneyBox>(f, "txtSMO").at(1320, 3270, 855, 315);
    make<Line>(f, "linExclusion")->setPoints(120, 3675, 5655, 3675);
    label(u"Homestead Exclusion:", 30, 3765, 1620);
    txtHSExclusion = number("txtHSExclusion", 1695, 3765, 1095, 2);
    label(u"HS $ Amt:", 2820, 3765, 765);
    txtHSOverride = make<MoneyBox>(f, "txtHSOverride").at(3630, 3765, 735, 315);
    chkOverride = make<CheckBox>(f, "chkOverride").caption(u"Override Values").at(4470, 3765, 1185, 435);
    label(u"Farmstead Exclusion:", 30, 4140, 1620);
    txtFSExclusion = number("txtFSExclusion", 1695, 4140, 1095, 2);
    label(u"FS $ Amt:", 2820, 4140, 765);
    txtFSOverride = make<MoneyBox>(f, "txtFSOverride").at(3630, 4140, 735, 315);

    // Left, top, width, height: the first frame ends at 6015 + 3015 = 9030, leaving 120 before the
    // second at 9150. Both end at 600 + 3495 = 4095, just above the installment frame at 4215.
    buildBillingFrames({6015, 600, 3015, 3495}, {9150, 600, 3015, 3495});

    fraInstallmetDates =
        make<Frame>(this, "fraInstallmetDates").caption(u"Installment Payment Dates").at(6015, 4215, 3015, 1500);
    std::array<TextBox *, 3> payments{};
    // Rows are 375 apart, so the tops are 300, 675 and 1050. Captions and names count from 1, so
    // index 0 becomes "Payment 1 Date:" and txtPayment1Date.
    for (int i = 0; i < 3; ++i) {
        const double top = 300 + 375.0 * i;
        make<Label>(fraInstallmetDates, nullptr)
            .caption(QStringLiteral("Payment %1 Date:").arg(i + 1))
            .right()
            .at(60, top + 30, 1755, 255);
        payments[size_t(i)] = make<TextBox>(fraInstallmetDates, QStringLiteral("txtPayment%1Date").arg(i + 1))
                                  .maxLength(10)
                                  .tip(u"Enter Installment Payment Date")
                                  .at(1920, top, 975, 315);
    }
    txtPayment1Date = payments[0], txtPayment2Date = payments[1], txtPayment3Date = payments[2];

    fraSchoolBilling =
        make<Frame>(this, "fraSchoolBilling").caption(u"School Billing Time Frame - R/E").at(12285, 600, 2415, 975);
    // The four option buttons start disabled and are switched on by a lookup. editable does not
    // list them, so each place that locks or unlocks the window handles them separately.
    optBillSchoolEarly = make<OptionButton>(fraSchoolBilling, "optBillSchoolEarly")
                             .caption(u"Bill School R/E Early")
                             .disabled()
                             .at(120, 270, 2175, 255);
    optBillSchoolLate = make<OptionButton>(fraSchoolBilling, "optBillSchoolLate")
                            .caption(u"Bill School R/E Late")
                            .disabled()
                            .at(120, 600, 2175, 255);
    fraSchoolBillingPC =
        make<Frame>(this, "fraSchoolBillingPC").caption(u"School Billing Time Frame - P/C").at(12285, 1680, 2415, 975);
    optBillSchoolEarlyPC = make<OptionButton>(fraSchoolBillingPC, "optBillSchoolEarlyPC")
                               .caption(u"Bill School P/C Early")
                               .disabled()
                               .at(120, 270, 2175, 255);
    optBillSchoolLatePC = make<OptionButton>(fraSchoolBillingPC, "optBillSchoolLatePC")
                              .caption(u"Bill School P/C Late")
                              .disabled()
                              .at(120, 600, 2175, 255);
    cmdAccept = make<CommandButton>(this, "cmdAccept")
                    .caption(u"&Accept")
                    .font(12, true)
                    .tip(u"Accept Data")
                    .at(12945, 2880, 1095, 495);

    // Attached once the controls exist, because the lookup started from here enables, fills and
    // focuses boxes all over the window.
    txtTaxYear->Change = [this] { txtTaxYear_Change(); };
    txtTaxYear->LostFocus = [this] { txtTaxYear_LostFocus(); };
    connectButtons();
}

// Collects the boxes by searching the four frames, so a text box added to one of them is locked,
// unlocked and cleared with no change here. findChildren also returns classes derived from
// TextBox. The tax year sits outside these frames and is left out, which it must be: it has to
// stay usable while the rest is locked.
QList<TextBox *> frmMaintainMillagesSchool::editBoxes() const
{
    QList<TextBox *> out;
    for (Frame *frame : {fraSchoolMillages, fraBilling, fraPCBilling, fraInstallmetDates})
        out << frame->findChildren<TextBox *>();
    return out;
}

// What is usable only between a lookup and Clear Screen. Accept is in the list, so nothing can be
// saved before a lookup has supplied m_stamp.
QList<QWidget *> frmMaintainMillagesSchool::editable() const
{
    QList<QWidget *> out{cmdAccept, cmdCalcDates, cmdCalcDatesPC, chkFormula, chkSchool1Formula, chkOverride};
    for (TextBox *b : editBoxes())
        out << b;
    return out;
}

void frmMaintainMillagesSchool::Form_Load()
{
    setHeight(6390);
    setWidth(14835);
    centreOnBackground();

    // The Act 1 override columns, once per database; every later opening finds them.
    const OverrideAdditions additions = addOverrideColumns(MainConnection);
    // The district context is loaded again only when columns were really added; if they were
    // already there, nothing has changed.
    if (additions.wereMissing && additions.ok())
        LoadDistrictContext();
    if (!additions.ok()) {
        // A wait that ran out or a lost connection in the program's words; else what failed.
        const db::DbError &e = *additions.error;
        // Relies on error being set whenever ok() is false.
        MsgBox(QStringLiteral("The Act 1 override columns could not be added to Millfile; school millages cannot be "
                              "kept until they are.\n\n") +
                   (e.isBusy() || e.isConnectionLost() ? Form::errorMessage(e) : additions.failed.join(u'\n')),
               mb::Critical, FormCaption);
        // The return matters as much as the unload: without it the rest of the load would go on
        // filling a window that is being closed.
        Unload();
        return;
    }

    const db::Recordset municipality = firstMunicipality(MainConnection);
    if (!municipality.eof()) {
        // The list gets this one school, from the first municipality. With no municipality it
        // stays empty and m_year too, and the activation then runs no lookup.
        cboSchoolDistrict->AddItem(shownText(municipality, u"SchoolName"));
        m_year = shownText(data::millfileRow(MainConnection, CurrentTaxYear, municipality.field(u"District").toString(),
                                             municipality.field(u"Ward").toString()),
                           u"TaxYear");
    }
    ButtonPressed = false;
}

void frmMaintainMillagesSchool::Form_Activate()
{
    // Coming back to the form drops what was typed and looks the year up again.
    if (!activationCounts())
        return;
    // Goes first because it empties the district and the year, which are put back below.
    cmdClearScreen_Click();
    if (cboSchoolDistrict->ListCount() > 0)
        cboSchoolDistrict->setListIndex(0);
    // Keeps txtTaxYear_Change from moving the focus while the year is filled in, which would start
    // a lookup besides the one below.
    m_activating = true;
    txtTaxYear->setText(m_year);
    m_activating = false;
    // A lookup needs both a year and a district; with either missing the window stays cleared,
    // waiting for input.
    if (!m_year.isEmpty() && cboSchoolDistrict->ListCount() > 0)
        txtTaxYear_LostFocus();
}

// The fourth character moves the focus away so that txtTaxYear_LostFocus runs. It goes to Exit
// because txtSMR is still disabled at this point and could not take it; a successful lookup moves
// it on to txtSMR.
void frmMaintainMillagesSchool::txtTaxYear_Change()
{
    // The activation runs its own lookup: one per activation.
    if (!m_activating && txtTaxYear->Text().size() == 4)
        cmdExit->setFocus(Qt::OtherFocusReason);
}

void frmMaintainMillagesSchool::txtTaxYear_LostFocus()
{
    if (ButtonPressed || m_lookingUp)
        return;
    // Set before the checks, so the refusal message and the focus change after it cannot start
    // another lookup.
    m_lookingUp = true;
    // Clears the flag on each way out: the refusal's return, the normal end and an exception from
    // the database. A flag left on would turn later lookups off.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_lookingUp};

    const QString year = txtTaxYear->Text().trimmed();
    const SchoolLookup l = lookUpSchool(MainConnection, cboSchoolDistrict->Text(), year);
    if (l.refusal.refused()) {
        MsgBox(l.refusal.message, mb::Exclamation, l.refusal.title);
        // The refusal names the control at fault. Only a refused year is emptied; when the fault
        // lies elsewhere, the typed year is kept and the focus goes to the named control.
        if (l.refusal.focus == QLatin1String("txtTaxYear"))
            txtTaxYear->setText(QString());
        focusControl(l.refusal.focus);
        return;
    }

    WaitBox wait(frmMessage::defaultText());
    // Reached only when nothing was refused, so after a refusal the previous year and stamp still
    // stand.
    m_year = year;
    // Taken even when the year has no row, since Accept is enabled in that case too and hands the
    // stamp to writeSchool.
    m_stamp = l.stamp;
    if (!l.found()) {
        wait.close();
        MsgBox(YearNotOnFile, mb::Exclamation, YearTitle); // the boxes keep what they hold
    } else {
        const SchoolShown shown = schoolShown(l.row);
        setBoxes(shown.boxes);
        // Check boxes take a number, not a bool, because they can also be grayed; a lookup sets
        // them to 1 or 0.
        chkFormula->setValue(shown.formula ? 1 : 0);
        chkSchool1Formula->setValue(shown.school1Formula ? 1 : 0);
        chkOverride->setValue(shown.overrideValues ? 1 : 0);
        selectByLetter(shown.billSchool, optBillSchoolEarly, optBillSchoolLate);
        selectByLetter(shown.billSchoolPC, optBillSchoolEarlyPC, optBillSchoolLatePC);
    }

    // District and year stay locked while the boxes are open, because Accept reads both again from
    // the screen and they must still match m_stamp.
    cboSchoolDistrict->setEnabled(false);
    txtTaxYear->setEnabled(false);
    for (QWidget *w : editable())
        w->setEnabled(true);
    for (OptionButton *o : {optBillSchoolEarly, optBillSchoolLate, optBillSchoolEarlyPC, optBillSchoolLatePC})
        o->setEnabled(true);
    wait.close();
    // Has to follow the enabling above, since a disabled box cannot take the focus.
    txtSMR->setFocus(Qt::OtherFocusReason);
}

SchoolScreen frmMaintainMillagesSchool::screen() const
{
    SchoolScreen s;
    using F = frmMaintainMillagesSchool;
    using S = SchoolScreen;
    // Pairs each box with its SchoolScreen member. A new box needs a row here to reach
    // checkSchool; being in one of the frames only gets it locked and cleared.
    readBoxes(*this, s,
              {{&F::txtTaxYear, &S::taxYear},
               {&F::txtSMR, &S::smr},
               {&F::txtS1MR, &S::s1mr},
               {&F::txtSD, &S::sd},
               {&F::txtSP, &S::sp},
               {&F::txtStebRatio, &S::stebRatio},
               {&F::txtMarketRatio, &S::marketRatio},
               {&F::txtSchool1StebRatio, &S::school1StebRatio},
               {&F::txtSchool1MarketRatio, &S::school1MarketRatio},
               {&F::txtSMO, &S::smo},
               {&F::txtSPC, &S::spc},
               {&F::txtPCSD, &S::pcsd},
               {&F::txtPCSP, &S::pcsp},
               {&F::txtHSExclusion, &S::hsExclusion},
               {&F::txtFSExclusion, &S::fsExclusion},
               {&F::txtHSOverride, &S::hsOverride},
               {&F::txtFSOverride, &S::fsOverride},
               {&F::txtS1TaxName, &S::s1TaxName}});
    // A grayed box is written as not ticked.
    s.formula = chkFormula->Value() == 1;
    s.school1Formula = chkSchool1Formula->Value() == 1;
    s.overrideValues = chkOverride->Value() == 1;
    s.re = readDates(reDates());
    s.pc = readDates(pcDates());
    // Order matters: the payments are passed on by position, first to third.
    s.payments = {txtPayment1Date->Text(), txtPayment2Date->Text(), txtPayment3Date->Text()};
    s.reEarly = optBillSchoolEarly->Value();
    s.reLate = optBillSchoolLate->Value();
    s.pcEarly = optBillSchoolEarlyPC->Value();
    s.pcLate = optBillSchoolLatePC->Value();
    return s;
}

void frmMaintainMillagesSchool::cmdAccept_Click()
{
    const SchoolAccept accept = checkSchool(screen());
    // Comes before the refusal test, so the zeros appear on screen whether or not the save goes
    // ahead.
    for (const QString &box : accept.zeroBoxes)
        setBox(box, QStringLiteral("0"));
    if (accept.refusal.refused()) {
        showRefusal(accept.refusal);
        return;
    }
    // A false result ends the click before anything is written.
    if (!storableBoxes(storedBoxes(), FormCaption))
        return;

    WaitBox wait(savingText());
    const SchoolSaved saved = writeSchool(MainConnection, cboSchoolDistrict->Text(), accept.values, m_stamp);
    wait.close();
    // A second Accept without a new lookup then sends the stamp of the first save. After a refusal
    // the old stamp stays, so a retry is judged against the same state as before.
    if (saved.ok())
        m_stamp = saved.stamp;
    // The text is empty when the save was refused, and the refusal is passed along for finishSave
    // to deal with.
    finishSave({saved.ok() ? QStringLiteral("Record Updated") : QString(), saved.refusal, {}});
}

void frmMaintainMillagesSchool::cmdClearScreen_Click()
{
    cboSchoolDistrict->setText(QString());
    txtTaxYear->setText(QString());
    cboSchoolDistrict->setEnabled(true);
    txtTaxYear->setEnabled(true);
    // Accept is disabled here too, so the stamp left from the last lookup cannot be used until a
    // new one replaces it.
    for (QWidget *w : editable())
        w->setEnabled(false);
    for (TextBox *b : editBoxes())
        b->setText(QString());
    for (CheckBox *c : {chkFormula, chkSchool1Formula, chkOverride})
        c->setValue(0);
    // Their selection stays.
    for (OptionButton *o : {optBillSchoolEarly, optBillSchoolLate, optBillSchoolEarlyPC, optBillSchoolLatePC})
        o->setEnabled(false);
    // The district comes first because a lookup needs it as well as the year; it was enabled
    // above, so it can take the focus.
    cboSchoolDistrict->setFocus(Qt::OtherFocusReason);
}

void frmMaintainMillagesSchool::cmdPrintScreen_Click()
{
    printScreen(true);
}

std::vector<StoredBox> frmMaintainMillagesSchool::storedBoxes() const
{
    // The special tax name is the one box listed, with the caption it has on screen.
    return {{txtS1TaxName, QStringLiteral("Tax Name")}};
}
