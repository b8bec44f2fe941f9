/*
 * Shows and edits the municipal rates, bill texts, billing dates and time frames of one district,
 * ward and tax year. The key is checked as it is typed, and the load runs when the tax year box
 * loses the focus: the lookup fills the boxes, locks the key and opens the boxes for editing.
 * Accept copies the screen into a plain struct, has it checked, writes back what the checks
 * rewrote and saves only when nothing was refused. Between load and save the form keeps the loaded
 * row, the new-row flag and the county's and school's letters, so a load has to come before
 * Accept.
 */
#include "frmMaintainMillagesTownship.h"

#include "boxtable.h"
#include "builder.h"
#include "dialogs.h"
#include "districtcontext.h"
#include "frmMessage.h"
#include "publicvariables.h"
#include "storedtext.h"

#include <tuple>

using namespace millage;

namespace {

const QString FormCaption = QStringLiteral("Maintain Township/Borough/City Millages");

/// The column heads and the four rows of one millage frame.
struct MillageFrame
{
    // Parent of the labels and boxes made through this struct, which only borrows it; it must be
    // set before any method here is called.
    Frame *frame;
    double top(int row) const
    {
        // Index 4 is no row of its own: 1695 is halfway between 1500 and 1890, so the one discount
        // and penalty pair stands level between the P/C and occupation lines. Callers pass 0 to 4,
        // and nothing checks the index.
        static const double tops[] = {720, 1110, 1500, 1890, 1695}; // R/E, special, P/C, Occu, between P/C and Occu
        return tops[row];
    }
    void heads() const
    {
        make<Label>(frame, nullptr)
            .caption(u"Millage / Tax Amount")
            .align(Qt::AlignCenter)
            .at(1680, 240, 1215, 435)
            ->setWordWrap(true);
        make<Label>(frame, nullptr).caption(u"Discount").align(Qt::AlignCenter).at(3000, 420, 975, 255);
        make<Label>(frame, nullptr).caption(u"Penalty").align(Qt::AlignCenter).at(4080, 420, 975, 255);
    }
    void label(const char16_t *caption, int row) const
    {
        // A label is 255 high and a box 315, so starting 30 lower centres the label on its box:
        // row 1 has the box at 1110 and the label at 1140.
        make<Label>(frame, nullptr).caption(caption).right().at(60, top(row) + 30, 1575, 255);
    }
    // The box type is the caller's choice, because the municipal frame takes typed numbers and
    // money in the same columns where the county and school frames show plain text.
    template <class Box> Box *millage(const char *name, int row) const
    {
        return make<Box>(frame, name).at(1680, top(row), 1215, 315);
    }
    template <class Box> Box *discount(const char *name, int row) const
    {
        return make<Box>(frame, name).at(3000, top(row), 975, 315);
    }
    template <class Box> Box *penalty(const char *name, int row) const
    {
        return make<Box>(frame, name).at(4080, top(row), 975, 315);
    }
    // The special row has no discount or penalty, so the tax name takes those two columns. The box
    // is locked here, which is why the constructor's list of locked boxes leaves the tax names
    // out.
    TextBox *taxName(const char *name) const
    {
        make<Label>(frame, nullptr).caption(u"Tax Name:").right().at(3000, top(1) + 30, 975, 255);
        return make<TextBox>(frame, name).maxLength(10).locked().at(4080, top(1), 975, 315);
    }
};

} // namespace

// Creates the widgets first, then chains the tab order and connects the handlers last, since both
// of those steps use the finished pointers. Boxes are children of their frames, so their positions
// count from the frame's corner and not the form's.
frmMaintainMillagesTownship::frmMaintainMillagesTownship()
{
    setCaption(FormCaption);

    make<Label>(this, "lblDistrict").caption(u"District:").right().at(240, 150, 675, 255);
    txtDistrict = make<TextBox>(this, "txtDistrict").maxLength(2).tip(u"Enter District").at(960, 120, 375, 315);
    make<Label>(this, "lblDash").caption(u"-").align(Qt::AlignCenter).at(1335, 150, 105, 255);
    txtWard = make<TextBox>(this, "txtWard").maxLength(1).tip(u"Enter Ward").at(1440, 120, 255, 315);
    lblTwpBoro = make<Label>(this, "lblTwpBoro").at(1800, 150, 3255, 255);
    make<Label>(this, "lblTaxYear").caption(u"TaxYear:").right().at(5160, 150, 795, 255);
    txtTaxYear = make<TextBox>(this, "txtTaxYear").maxLength(4).tip(u"Enter Tax Year").at(6000, 120, 615, 315);

    fraTwpBilling =
        make<Frame>(this, "fraTwpBilling").caption(u"Twp/Boro/City Billing Time Frame - R/E").at(7200, 120, 3135, 975);
    optBillTwpEarly = make<OptionButton>(fraTwpBilling, "optBillTwpEarly")
                          .caption(u"Bill Twp/Boro/City R/E Early")
                          .at(120, 270, 2895, 255);
    optBillTwpLate = make<OptionButton>(fraTwpBilling, "optBillTwpLate")
                         .caption(u"Bill Twp/Boro/City R/E Late")
                         .at(120, 600, 2895, 255);
    fraTwpBillingPC = make<Frame>(this, "fraTwpBillingPC")
                          .caption(u"Twp/Boro/City Billing Time Frame - P/C")
                          .at(10560, 120, 3255, 975);
    optBillTwpEarlyPC = make<OptionButton>(fraTwpBillingPC, "optBillTwpEarlyPC")
                            .caption(u"Bill Twp/Boro/City P/C Early")
                            .at(120, 270, 3015, 255);
    optBillTwpLatePC = make<OptionButton>(fraTwpBillingPC, "optBillTwpLatePC")
                           .caption(u"Bill Twp/Boro/City P/C Late")
                           .at(120, 600, 3015, 255);

    const int rate = NumberEntry::RateDecimals;
    fraTwpMillages =
        make<Frame>(this, "fraTwpMillages").caption(u"Township/Borough/City Millages").at(240, 600, 5175, 2535);
    {
        const MillageFrame m{fraTwpMillages};
        m.heads();
        m.label(u"Twp/Boro/City R/E:", 0);
        txtTMR = m.millage<NumberBox>("txtTMR", 0);
        txtTD = m.discount<NumberBox>("txtTD", 0);
        txtTP = m.penalty<NumberBox>("txtTP", 0);
        m.label(u"County Library:", 1);
        txtLMR = m.millage<NumberBox>("txtLMR", 1);
        m.label(u"Twp/Boro/City P/C:", 2);
        txtTPC = m.millage<MoneyBox>("txtTPC", 2);
        txtPCTD = m.discount<NumberBox>("txtPCTD", 4);
        txtPCTP = m.penalty<NumberBox>("txtPCTP", 4);
        m.label(u"Twp/Boro/City Occu:", 3);
        txtTMO = m.millage<MoneyBox>("txtTMO", 3);
        // Only the number boxes get the rate decimals; the two money boxes of this frame hold
        // amounts and are left out.
        for (NumberBox *b : {txtTMR, txtTD, txtTP, txtLMR, txtPCTD, txtPCTP})
            b->setDecimals(rate);
    }
    // The county's and the school's frames, alike but for their boxes.
    using T = frmMaintainMillagesTownship;
    // Ties a member of the form to the object name of the box it will point to, so a table row can
    // say where each new box is stored.
    struct Box
    {
        TextBox *T::*box;
        const char *name;
    };
    const struct
    {
        Frame *T::*frame;
        const char *name;
        const char16_t *caption;
        // Each frame is 2535 high with a gap of 105 to the next: 600 + 2535 + 105 = 3240 for the
        // county, and 3240 + 2535 + 105 = 5880 for the school.
        double top;
        const char16_t *labels[4]; ///< R/E, special, P/C, occupation
        // The table below fills these by position and they share one type, so two entries in the
        // wrong order would still compile and would put one rate in another's box.
        Box millage, discount, penalty, special, taxName, perCapita, pcDiscount, pcPenalty, occupation;
    } bodyFrames[] = {
        {&T::fraCountyMillages,
         "fraCountyMillages",
         u"County Millages",
         3240,
         {u"County R/E:", u"County Spec.:", u"County P/C:", u"County Occu:"},
         {&T::txtCMR, "txtCMR"},
         {&T::txtCD, "txtCD"},
         {&T::txtCP, "txtCP"},
         {&T::txtC1MR, "txtC1MR"},
         {&T::txtC1TaxName, "txtC1TaxName"},
         {&T::txtCPC, "txtCPC"},
         {&T::txtPCCD, "txtPCCD"},
         {&T::txtPCCP, "txtPCCP"},
         {&T::txtCMO, "txtCMO"}},
        {&T::fraSchoolMillages,
         "fraSchoolMillages",
         u"School Millages",
         5880,
         {u"School R/E:", u"School Spec.:", u"School P/C:", u"School Occu:"},
         {&T::txtSMR, "txtSMR"},
         {&T::txtSD, "txtSD"},
         {&T::txtSP, "txtSP"},
         {&T::txtS1MR, "txtS1MR"},
         {&T::txtS1TaxName, "txtS1TaxName"},
         {&T::txtSPC, "txtSPC"},
         {&T::txtPCSD, "txtPCSD"},
         {&T::txtPCSP, "txtPCSP"},
         {&T::txtSMO, "txtSMO"}},
    };
    for (const auto &f : bodyFrames) {
        // The frame is stored through its member pointer before MillageFrame reads it on the next
        // line; swapping the two would hand the boxes an unset parent.
        this->*f.frame = make<Frame>(this, f.name).caption(f.caption).at(240, f.top, 5175, 2535);
        const MillageFrame m{this->*f.frame};
        m.heads();
        m.label(f.labels[0], 0);
        this->*f.millage.box = m.millage<TextBox>(f.millage.name, 0);
        this->*f.discount.box = m.discount<TextBox>(f.discount.name, 0);
        this->*f.penalty.box = m.penalty<TextBox>(f.penalty.name, 0);
        m.label(f.labels[1], 1);
        this->*f.special.box = m.millage<TextBox>(f.special.name, 1);
        this->*f.taxName.box = m.taxName(f.taxName.name);
        m.label(f.labels[2], 2);
        this->*f.perCapita.box = m.millage<TextBox>(f.perCapita.name, 2);
        // Row 4, not row 2: this pair sits between the P/C and occupation lines, as txtPCTD and
        // txtPCTP do in the municipal frame.
        this->*f.pcDiscount.box = m.discount<TextBox>(f.pcDiscount.name, 4);
        this->*f.pcPenalty.box = m.penalty<TextBox>(f.pcPenalty.name, 4);
        m.label(f.labels[3], 3);
        this->*f.occupation.box = m.millage<TextBox>(f.occupation.name, 3);
    }
    // The county's and the school's rates are shown, never typed.
    for (TextBox *b : {txtCMR, txtCD, txtCP, txtC1MR, txtCPC, txtCMO, txtPCCD, txtPCCP, txtSMR, txtSD, txtSP, txtS1MR,
                       txtSPC, txtSMO, txtPCSD, txtPCSP})
        b->setLocked(true);

    make<Label>(this, "lblTolerance").caption(u"Overage / Underage Tolerance:").right().at(240, 8550, 2445, 255);
    txtTolerance = make<MoneyBox>(this, "txtTolerance")
                       .maxLength(6)
                       .tip(u"Enter Overage / Underage Tolerance")
                       .at(2760, 8520, 735, 315);
    make<Label>(this, "lblCertFee").caption(u"Certification Fee:").right().at(3960, 8550, 1455, 255);
    txtCertFee =
        make<MoneyBox>(this, "txtCertFee").maxLength(6).tip(u"Enter Certification Fee").at(5520, 8520, 735, 315);

    cmdAccept = make<CommandButton>(this, "cmdAccept")
                    .caption(u"&Accept")
                    .font(12, true)
                    .tip(u"Accept Data")
                    .at(5520, 3960, 1095, 435);
    cmdClearScreen = make<CommandButton>(this, "cmdClearScreen")
                         .caption(u"&Clear Screen")
                         .tip(u"Clear Screen")
                         .at(5520, 4500, 1095, 375);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").tip(u"Exit").at(5520, 5640, 1095, 375);
    cmdPrintScreen = make<CommandButton>(this, "cmdPrintScreen")
                         .caption(u"&Print Screen")
                         .tip(u"Print Screen")
                         .at(5520, 6240, 1095, 375);

    // Builds one bill text frame and returns it, handing back the line boxes, the phone box and
    // the check box through the reference arguments. The prefix goes into the object names: an
    // empty one gives txtLine1 and txtZRPhone, "Late" gives txtLateLine1 and txtLateZRPhone.
    const auto billingFrame = [this](const char *name, const char16_t *caption, double top, const QString &prefix,
                                     std::array<TextBox *, 7> &lines, TextBox *&phone, CheckBox *&escrow) {
        // Wider than designed by 420 twips, so a whole bill line shows.
        Frame *frame = make<Frame>(this, name).caption(caption).at(6720, top, 4995, 3825);
        for (int i = 0; i < 7; ++i) {
            // Lines are 375 apart: the first is at 300 and the seventh at 300 + 375 * 6 = 2550,
            // ending at 2865, just above the phone box at 2925. An eighth line would cover the
            // phone box.
            const double y = 300 + 375.0 * i;
            make<Label>(frame, nullptr).caption(QStringLiteral("Line %1:").arg(i + 1)).right().at(30, y + 30, 585, 255);
            lines[size_t(i)] = make<TextBox>(frame, QStringLiteral("txt%1Line%2").arg(prefix).arg(i + 1))
                                   .maxLength(50)
                                   .tip(u"Enter Bill Text")
                                   .at(660, y, 4275, 315);
        }
        make<Label>(frame, nullptr).caption(u"Phone #:").right().at(0, 2955, 645, 255);
        phone = make<TextBox>(frame, QStringLiteral("txt%1ZRPhone").arg(prefix))
                    .maxLength(14)
                    .tip(u"Enter Phone #")
                    .at(660, 2925, 1455, 315);
        escrow = make<CheckBox>(frame, QStringLiteral("chk%1PrintEscrow").arg(prefix))
                     .caption(u"Print: If taxes are escrowed, forward bill to mort. holder.")
                     .at(120, 3300, 4755, 435);
        return frame;
    };
    fraEarlyBilling =
        billingFrame("fraEarlyBilling", u"&Early Billing", 1200, QString(), txtLine, txtZRPhone, chkPrintEscrow);
    fraLateBilling = billingFrame("fraLateBilling", u"&Late Billing", 5160, QStringLiteral("Late"), txtLateLine,
                                  txtLateZRPhone, chkLatePrintEscrow);

    // The date boxes and the two calculate buttons belong to the base class. This call has to
    // stand before the tab order, which puts them into its list.
    buildBillingFrames({11760, 1320, 3135, 3615}, {11760, 5280, 3135, 3615});

    // The tab order: the key, the municipal rates row by row, the time frames, the
    // bill texts, the tolerance and the fee, the buttons, the two date frames.
    QList<QWidget *> tabs{
        txtDistrict,     txtWard, txtTaxYear, txtTMR,  txtTD,           txtTP,          txtLMR,
        txtTPC,          txtTMO,  txtPCTD,    txtPCTP, optBillTwpEarly, optBillTwpLate, optBillTwpEarlyPC,
        optBillTwpLatePC};
    for (TextBox *b : txtLine)
        tabs << b;
    tabs << txtZRPhone << chkPrintEscrow;
    for (TextBox *b : txtLateLine)
        tabs << b;
    tabs << txtLateZRPhone << chkLatePrintEscrow << txtTolerance << txtCertFee << cmdAccept << cmdClearScreen << cmdExit
         << cmdPrintScreen;
    for (TextBox *b : reDates())
        tabs << b;
    tabs << cmdCalcDates;
    for (TextBox *b : pcDates())
        tabs << b;
    tabs << cmdCalcDatesPC;
    // Qt chains the order pair by pair, first to second, then second to third, so the pairs must
    // be set in sequence. A new box has to enter the list at its place, or it falls outside this
    // chain.
    for (qsizetype i = 1; i < tabs.size(); ++i)
        QWidget::setTabOrder(tabs[i - 1], tabs[i]);

    // Connected after everything is built, so no handler runs against a half-made form. The year
    // box has two handlers: Change only moves the focus, and LostFocus does the loading.
    txtDistrict->Change = [this] { txtDistrict_Change(); };
    txtWard->Change = [this] { txtWard_Change(); };
    txtTaxYear->Change = [this] { txtTaxYear_Change(); };
    txtTaxYear->LostFocus = [this] { txtTaxYear_LostFocus(); };
    connectButtons();
}

// One list serves both directions: a load enables these widgets and Clear Screen disables them. A
// box added to the form but not here would be switched by neither.
QList<QWidget *> frmMaintainMillagesTownship::editable() const
{
    QList<QWidget *> out{cmdAccept,    cmdCalcDates, cmdCalcDatesPC, txtTMR,         txtTD,
                         txtTP,        txtLMR,       txtTPC,         txtTMO,         txtPCTD,
                         txtPCTP,      txtZRPhone,   txtLateZRPhone, chkPrintEscrow, chkLatePrintEscrow,
                         txtTolerance, txtCertFee};
    for (const std::array<TextBox *, 7> &lines : {txtLine, txtLateLine})
        for (TextBox *b : lines)
            out << b;
    for (const DateBoxes &dates : {reDates(), pcDates()})
        for (TextBox *b : dates)
            out << b;
    return out;
}

// Places the window and picks the key for the first activation; it loads nothing into the boxes
// itself, which is left to Form_Activate.
void frmMaintainMillagesTownship::Form_Load()
{
    setHeight(9575);
    setWidth(15150);
    centreOnBackground();
    // Moves the centred window up by 250 but not past the top edge: a top of 1000 becomes 750, and
    // a top of 200 becomes 0.
    setTop(std::max(0.0, Top() - 250));
    ButtonPressed = false;
    // The first activation shows the first municipality with the year of its first row.
    const db::Recordset municipality = firstMunicipality(MainConnection);
    // With no municipality on file m_district stays empty, and Form_Activate then stops after
    // clearing the screen.
    if (municipality.eof())
        return;
    m_district = municipality.field(u"District").toString();
    m_ward = municipality.field(u"Ward").toString();
    // When the current tax year has no row for this municipality, shownText gives an empty text;
    // the activation then fills in district and ward and leaves the year to be typed.
    m_year = shownText(data::millfileRow(MainConnection, CurrentTaxYear, m_district, m_ward), u"TaxYear");
}

void frmMaintainMillagesTownship::Form_Activate()
{
    // Coming back to the form drops what was typed and loads the last key again.
    if (!activationCounts())
        return;
    // Clearing comes first because a load leaves the key boxes disabled, and they must be open
    // again before the key is put back and the focus moved.
    cmdClearScreen_Click();
    if (m_district.isEmpty())
        return;
    // While this is set, txtTaxYear_Change does not move the focus when the year is filled in
    // below, a move that would start a load of its own through LostFocus.
    m_activating = true;
    // The district goes in before the ward, because a two-character district runs
    // txtDistrict_Change, which blanks the ward box.
    txtDistrict->setText(m_district);
    txtWard->setText(m_ward);
    txtWard_Change();
    txtTaxYear->setText(m_year);
    m_activating = false;
    // The district box is tested again because txtWard_Change empties it when the municipality is
    // no longer on file. In that case, or without a year, there is nothing to look up.
    if (!m_year.isEmpty() && !txtDistrict->Text().isEmpty())
        txtTaxYear_LostFocus();
}

// Acts only when the second character arrives, so a first digit or a cleared box passes without a
// message. Text that is not numeric stays in the box for correction.
void frmMaintainMillagesTownship::txtDistrict_Change()
{
    if (txtDistrict->Text().size() != 2)
        return;
    if (!isNumericText(txtDistrict->Text())) {
        MsgBox(QStringLiteral("District Must Be Numeric"), mb::Exclamation, QStringLiteral("Enter District"));
        txtDistrict->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A ward belongs to its district, so one left over from the previous key is dropped before the
    // new one is typed.
    txtWard->setText(QString());
    txtWard->setFocus(Qt::OtherFocusReason);
}

// One character completes the ward, and the pair is then looked up at once, so a wrong
// municipality is refused before a year is asked for.
void frmMaintainMillagesTownship::txtWard_Change()
{
    if (txtWard->Text().size() != 1)
        return;
    if (!isNumericText(txtWard->Text())) {
        MsgBox(QStringLiteral("Ward Must Be Numeric"), mb::Exclamation, QStringLiteral("Enter Ward"));
        txtWard->setFocus(Qt::OtherFocusReason);
        return;
    }
    const db::Recordset municipality = municipalityRow(MainConnection, txtDistrict->Text(), txtWard->Text());
    if (municipality.eof()) {
        MsgBox(QStringLiteral("Invalid District/Ward Selected"), mb::Exclamation,
               QStringLiteral("Select District/Ward"));
        // Emptying the boxes does not set the checks off again: both Change handlers return on a
        // text of length zero.
        txtDistrict->setText(QString());
        txtWard->setText(QString());
        txtDistrict->setFocus(Qt::OtherFocusReason);
        return;
    }
    lblTwpBoro->setCaption(shownText(municipality, u"Twpboro"));
    txtTaxYear->setEnabled(true);
    txtTaxYear->setFocus(Qt::OtherFocusReason);
}

// The fourth character pushes the focus out of the year box, which makes txtTaxYear_LostFocus run,
// so typing the year and leaving the box by hand end in the same load. The district box is only a
// stop on the way: a successful load moves the focus on to txtTMR.
void frmMaintainMillagesTownship::txtTaxYear_Change()
{
    // The activation runs the loader itself: one load per activation.
    if (!m_activating && txtTaxYear->Text().size() == 4)
        txtDistrict->setFocus(Qt::OtherFocusReason);
}

// Looks up the key in the boxes and either refuses it or fills and opens the screen. Each refusal
// returns before m_year, m_shown or the rates are touched, so those still belong to the last load
// that succeeded.
void frmMaintainMillagesTownship::txtTaxYear_LostFocus()
{
    // Nothing loads while ButtonPressed is set. m_loading stops a second load when a message or a
    // focus change inside this one makes the year box lose the focus again.
    if (ButtonPressed || m_loading)
        return;
    m_loading = true;
    // The destructor lowers the flag on each way out, including the early returns below; a flag
    // left up would block later loads.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_loading};

    WaitBox wait(frmMessage::defaultText());
    const MillKey key{txtDistrict->Text(), txtWard->Text(), txtTaxYear->Text().trimmed()};
    const TownshipLookup l = lookUpTownship(MainConnection, key);
    // A known district and ward are remembered even when the year or the county row is refused, so
    // the next activation comes back to that municipality. The year is remembered only further
    // down, once the lookup has passed.
    if (l.stop != TownshipLookup::Stop::District) {
        m_district = key.district;
        m_ward = key.ward;
    }
    // Each refusal undoes as little as it can: a bad district empties district and ward, a bad
    // year empties only the year, and a county refusal leaves the key as typed. The wait box is
    // closed before each message.
    switch (l.stop) {
    case TownshipLookup::Stop::District:
        wait.close();
        MsgBox(l.refusal.message, mb::Exclamation, l.refusal.title);
        txtDistrict->setText(QString());
        txtWard->setText(QString());
        txtDistrict->setFocus(Qt::OtherFocusReason);
        return;
    case TownshipLookup::Stop::Year:
        wait.close();
        MsgBox(l.refusal.message, mb::Exclamation, l.refusal.title);
        txtTaxYear->setText(QString());
        txtTaxYear->setFocus(Qt::OtherFocusReason);
        return;
    case TownshipLookup::Stop::County:
        wait.close();
        MsgBox(l.refusal.message, mb::Exclamation, l.refusal.title);
        return;
    case TownshipLookup::Stop::None:
        break;
    }

    m_year = key.taxYear;
    const TownshipShown shown = townshipShown(l);
    // This form has no buttons for the county's and school's letters, so they are held here until
    // cmdAccept_Click hands them to writeTownship.
    Letters.billCounty = l.billCounty;
    Letters.billCountyPC = l.billCountyPC;
    Letters.billSchool = l.school.billSchool;
    Letters.billSchoolPC = l.school.billSchoolPC;
    NewRecord = l.newRecord();
    m_shown = l.districtRow;
    setBoxes(shown.boxes);
    // A year not on file still fills the rate boxes and opens the form; only the message is added,
    // and the check boxes and time frames are left as they stand.
    if (NewRecord) {
        wait.close();
        MsgBox(YearNotOnFile, mb::Exclamation, YearTitle);
    } else {
        chkPrintEscrow->setValue(shown.printEscrow ? 1 : 0);
        chkLatePrintEscrow->setValue(shown.latePrintEscrow ? 1 : 0);
        // Both buttons of a pair are released first, so the choice of an earlier row cannot remain
        // when the stored letter selects neither.
        deselect(optBillTwpEarly, optBillTwpLate);
        deselect(optBillTwpEarlyPC, optBillTwpLatePC);
        selectByLetter(shown.billTwp, optBillTwpEarly, optBillTwpLate);
        selectByLetter(shown.billTwpPC, optBillTwpEarlyPC, optBillTwpLatePC);
    }

    // The key is closed while the row is open, because Accept reads it from these boxes again; a
    // changed key would no longer belong to the row in m_shown.
    for (TextBox *b : {txtDistrict, txtWard, txtTaxYear})
        b->setEnabled(false);
    for (QWidget *w : editable())
        w->setEnabled(true);
    wait.close();
    // Comes after the boxes are enabled, since Qt gives no focus to a disabled widget.
    txtTMR->setFocus(Qt::OtherFocusReason);
}

// Copies the widgets into a plain struct, so the checks and the save work on values and never
// touch the form. Each pair names a box and the field that receives it; a new box needs a pair
// here to reach the checks.
TownshipScreen frmMaintainMillagesTownship::screen() const
{
    TownshipScreen s;
    using F = frmMaintainMillagesTownship;
    using S = TownshipScreen;
    readBoxes(*this, s,
              {{&F::txtTMR, &S::tmr},
               {&F::txtLMR, &S::lmr},
               {&F::txtTD, &S::td},
               {&F::txtTP, &S::tp},
               {&F::txtTMO, &S::tmo},
               {&F::txtTPC, &S::tpc},
               {&F::txtPCTD, &S::pctd},
               {&F::txtPCTP, &S::pctp},
               {&F::txtTolerance, &S::tolerance},
               {&F::txtCertFee, &S::certFee},
               {&F::txtZRPhone, &S::phone},
               {&F::txtLateZRPhone, &S::latePhone}});
    for (size_t i = 0; i < 7; ++i) {
        s.lines[i] = txtLine[i]->Text();
        s.lateLines[i] = txtLateLine[i]->Text();
    }
    s.printEscrow = chkPrintEscrow->Value() == 1;
    s.latePrintEscrow = chkLatePrintEscrow->Value() == 1;
    s.re = readDates(reDates());
    s.pc = readDates(pcDates());
    s.reEarly = optBillTwpEarly->Value();
    s.reLate = optBillTwpLate->Value();
    s.pcEarly = optBillTwpEarlyPC->Value();
    s.pcLate = optBillTwpLatePC->Value();
    return s;
}

// Runs in a fixed order: check the screen, show the rewritten texts, stop on a refusal, test that
// the bill texts can be stored, then write. Nothing reaches the database before the last step.
void frmMaintainMillagesTownship::cmdAccept_Click()
{
    const TownshipAccept accept = checkTownship(screen());
    // What the checks rewrote stays, even after a refusal.
    setBoxes(accept.rewrites);
    if (accept.refusal.refused()) {
        showRefusal(accept.refusal);
        return;
    }
    if (!storableBoxes(storedBoxes(), Caption()))
        return;

    WaitBox wait(savingText());
    const MillKey key{txtDistrict->Text(), txtWard->Text(), txtTaxYear->Text()};
    const Saved saved = writeTownship(MainConnection, key, m_shown, accept.values, Letters);
    wait.close();
    // Both are passed by address, so that after a save the form can go on from the saved row and a
    // further Accept does not treat it as new.
    finishSave(saved, &NewRecord, &m_shown);
}

QString frmMaintainMillagesTownship::invalidMailDate(bool perCapita) const
{
    return perCapita ? QStringLiteral("Per Capita Billing Mail Date Must Be A Valid Date")
                     : QStringLiteral("Real Estate Billing Mail Date Must Be A Valid Date");
}

// Resets the widgets only. The remembered district, ward and year stay, and Form_Activate depends
// on that, since it calls this first and then puts the same key back.
void frmMaintainMillagesTownship::cmdClearScreen_Click()
{
    for (TextBox *b : {txtDistrict, txtWard, txtTaxYear}) {
        b->setText(QString());
        b->setEnabled(true);
    }
    lblTwpBoro->setCaption(QString());
    for (QWidget *w : editable())
        w->setEnabled(false);
    // Searching the frames by type also empties the locked county and school boxes and the dates,
    // without naming them one by one.
    for (Frame *frame : {fraTwpMillages, fraCountyMillages, fraSchoolMillages, fraEarlyBilling, fraLateBilling,
                         fraBilling, fraPCBilling})
        for (TextBox *b : frame->findChildren<TextBox *>())
            b->setText(QString());
    // These two sit on the form itself and not in a frame, so the search above does not find them.
    txtTolerance->setText(QString());
    txtCertFee->setText(QString());
    chkPrintEscrow->setValue(0);
    chkLatePrintEscrow->setValue(0);
    deselect(optBillTwpEarly, optBillTwpLate);
    deselect(optBillTwpEarlyPC, optBillTwpLatePC);
    txtDistrict->setFocus(Qt::OtherFocusReason);
}

void frmMaintainMillagesTownship::cmdPrintScreen_Click()
{
    printScreen(false);
}

/// The bill text lines and telephones, each by its frame and label.
std::vector<StoredBox> frmMaintainMillagesTownship::storedBoxes() const
{
    std::vector<StoredBox> texts;
    for (const auto &[frame, lines, phone] :
         {std::tuple{fraEarlyBilling, txtLine, txtZRPhone}, std::tuple{fraLateBilling, txtLateLine, txtLateZRPhone}}) {
        const QString in = StoredBox::labelName(frame->Caption()) + u' ';
        for (size_t i = 0; i < lines.size(); ++i)
            texts.emplace_back(lines[i], in + QStringLiteral("Line %1").arg(i + 1));
        texts.emplace_back(phone, in + QStringLiteral("Phone #"));
    }
    return texts;
}
