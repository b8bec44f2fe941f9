/*
 * Shows one taxpayer's bill at a time for both bill kinds, with subclasses adding their own search
 * options, amount lines and extra boxes through virtual methods. A search fills m_set with the
 * rows from the typed value onward; Forward and Backward step through it, and DisplayTaxpayer
 * shows the row it stands on. A bill on display locks the search controls until the screen is
 * cleared. The period letter in DisplayPeriod decides which amounts are drawn, and m_shown says
 * whether there is a bill to redraw. The action buttons pass the displayed bill number to other
 * windows.
 */
#include "individualqueryform.h"

#include "builder.h"
#include "conventions.h"
#include "currentbill.h"
#include "dates.h"
#include "dialogs.h"
#include "paymentinfo.h"
#include "publicvariables.h"
#include "screenprint.h"

using data::BillKind;

namespace {

const double FormWidth = 10485;
const double RightLeft = 5300, RightWidth = 5050;

// Top of line n inside a frame, counted from 0: row(0) is 300 and row(4) is 1820.
double row(int n)
{
    return 300.0 + 380.0 * n;
}

bool isRealEstate(BillKind kind)
{
    return kind == BillKind::RealEstate;
}

} // namespace

// Places a right-aligned label and, 60 to the right of it, a disabled box for display. For the
// bill number, left 2300 and label width 900 put the box at 3260. The label pointer is handed back
// when the caller passes a place for it; null is accepted.
TextBox *IndividualQueryForm::labelled(QWidget *parent, const char *labelName, QAnyStringView caption,
                                       const char *boxName, double left, double top, double labelWidth, double boxWidth,
                                       Label **label)
{
    Label *l = make<Label>(parent, labelName).caption(caption).right().at(left, top + 15, labelWidth, 285);
    if (label)
        *label = l;
    return make<TextBox>(parent, boxName).disabled().at(left + labelWidth + 60, top, boxWidth, 315);
}

IndividualQueryForm::IndividualQueryForm(BillKind kind, double height) : m_kind(kind), m_height(height)
{
    const bool re = isRealEstate(kind);
    // Sets the height of the search frame: 660 + 2400 + 60 = 3120 with four criteria, 2520 with
    // three. This constructor builds three of them, so real estate has a free place at n = 3, top
    // 2460, for the map criterion its subclass declares.
    const int criteria = re ? 4 : 3;

    // Search type and criteria.
    fraSearchType =
        make<Frame>(this, "fraSearchType").caption(u"Search &Type").at(120, 120, 5000, 660 + 600.0 * criteria + 60);
    optName = make<OptionButton>(fraSearchType, "optName").caption(u"&Name").at(240, 300, 1000, 285);
    optBill = make<OptionButton>(fraSearchType, "optBill").caption(u"&Bill #").at(1300, 300, 1000, 285);
    optControl = make<OptionButton>(fraSearchType, "optControl").caption(u"C&ontrol #").at(2350, 300, 1250, 285);
    const auto criteriaFrame = [this](const char *name, const char16_t *caption, int n) {
        return make<Frame>(fraSearchType, name).caption(caption).at(120, 660 + 600.0 * n, 4760, 540).get();
    };
    const auto criteriaBox = [](Frame *f, const char *labelName, const char16_t *caption, const char *name, int max,
                                const char16_t *tip) {
        make<Label>(f, labelName).caption(caption).right().at(120, 215, 900, 285);
        return make<TextBox>(f, name).maxLength(max).tip(tip).at(1080, 185, 3520, 315).get();
    };
    fraName = criteriaFrame("fraName", u"Name Criteria", 0);
    txtName = criteriaBox(fraName, "lblName", u"Name:", "txtName", 50, u"Enter Name");
    fraBill = criteriaFrame("fraBill", u"Bill # Criteria", 1);
    txtBillNo = criteriaBox(fraBill, "lblBillNo", u"Bill #:", "txtBillNo", 6, u"Enter Bill #");
    fraControl = criteriaFrame("fraControl", u"Control # Criteria", 2);
    txtControl = criteriaBox(fraControl, "lblControl", u"Control #:", "txtControl", 6, u"Enter Control #");

    // Browsing and the search.
    const double navTop = 120 + fraSearchType->height() * TwipsPerPixel + 120;
    cmdBackward = make<CommandButton>(this, "cmdBackward")
                      .caption(u"<<")
                      .tip(u"Search Backward")
                      .disabled()
                      .at(120, navTop, 600, 400);
    txtSearch = make<TextBox>(this, "txtSearch").locked().align(Qt::AlignCenter).at(780, navTop + 40, 1000, 315);
    txtSearch->setText(QStringLiteral("Search"));
    cmdForward = make<CommandButton>(this, "cmdForward")
                     .caption(u">>")
                     .tip(u"Search Forward")
                     .disabled()
                     .at(1840, navTop, 600, 400);
    cmdSearch = make<CommandButton>(this, "cmdSearch").caption(u"&Search").at(3000, navTop, 1400, 400);
    // Enter in a criteria box therefore starts the search without the box losing focus, which
    // matters for the bill number's padding.
    setDefaultButton(cmdSearch);

    frmPayPeriod = make<Frame>(this, "frmPayPeriod").at(120, navTop + 520, 5000, 620);
    optDiscount = make<OptionButton>(frmPayPeriod, "optDiscount").caption(u"Discount").at(240, 240, 1300, 285);
    optFace = make<OptionButton>(frmPayPeriod, "optFace").caption(u"Face").at(1850, 240, 1300, 285);
    optPenalty = make<OptionButton>(frmPayPeriod, "optPenalty").caption(u"Penalty").at(3460, 240, 1300, 285);

    // The bill on display.
    const int flagsRow = re ? 4 : 2;
    const double descHeight = row(flagsRow + (re ? 5 : 3));
    fraPropertyDescription = make<Frame>(this, "fraPropertyDescription")
                                 .caption(u"Property &Description")
                                 .at(RightLeft, 120, RightWidth, descHeight);
    QWidget *d = fraPropertyDescription;
    txtPControl = labelled(d, "lblPControl", u"Control #:", "txtPControl", 120, row(0), 1000, 1000, &lblPControl);
    txtPBillNo = labelled(d, "lblPBillNo", u"Bill #:", "txtPBillNo", 2300, row(0), 900, 1000, &lblPBillNo);
    txtPName = labelled(d, "lblPName", u"Name:", "txtPName", 120, row(1), 1000, 3700, &lblPName);
    txtCPayFlag = labelled(d, "lblCPayFlag", u"County Pd:", "txtCPayFlag", 120, row(flagsRow), 1000, 450, &lblCPayFlag);
    txtTPayFlag =
        labelled(d, "lblTPayFlag", u"T/B/C Pd:", "txtTPayFlag", 120, row(flagsRow + 1), 1000, 450, &lblTPayFlag);
    txtSPayFlag =
        labelled(d, "lblSPayFlag", u"School Pd:", "txtSPayFlag", 120, row(flagsRow + 2), 1000, 450, &lblSPayFlag);
    txtAdjFlag = labelled(d, "lblAdjFlag", u"Adjusted:", "txtAdjFlag", 2300, row(flagsRow), 900, 450, &lblAdjFlag);
    txtCAddrFlag =
        labelled(d, "lblCAddrFlag", u"Address:", "txtCAddrFlag", 2300, row(flagsRow + 1), 900, 450, &lblCAddrFlag);

    // Real estate: the amounts under the bill; per capita: its three columns across the
    // form, under both.
    const double leftBottom = navTop + 520 + 620;
    // Real estate gets 120 + 3720 + 120 = 3960. For per capita the left column is the taller one:
    // apart from pixel rounding, navTop is 2760 and leftBottom 3900, against 2320 on the right, so
    // the amounts start at 4020.
    const double amountsTop = re ? 120 + descHeight + 120 : std::max(leftBottom, 120 + descHeight) + 120;
    const double amountsHeight = re ? 2900 : 2200;
    fraAmounts = make<Frame>(this, "fraAmounts")
                     .at(re ? RightLeft : 120, amountsTop, re ? RightWidth : FormWidth - 360, amountsHeight);

    const double buttonsTop = amountsTop + amountsHeight + 150;
    // Fills rows of four, with the integer division choosing the row. Button 6 has column 2 and
    // row 1, so it stands at left 5280, 480 below the first row.
    const auto button = [this, buttonsTop](const char *name, const char16_t *caption, int n) {
        return make<CommandButton>(this, name)
            .caption(caption)
            .at(120 + 2580.0 * (n % 4), buttonsTop + 480.0 * (n / 4), 2500, 420)
            .get();
    };
    cmdClearScreen = button("cmdClearScreen", u"&Clear Screen", 0);
    cmdPrintScreen = button("cmdPrintScreen", u"&Print Screen", 1);
    cmdPayment = button("cmdPayment", u"&Receive Payment", 2);
    cmdAdjust = button("cmdAdjust", u"&Adjust Amount", 3);
    cmdAddress = button("cmdAddress", u"A&ddress Change", 4);
    cmdPrintTaxBill = button("cmdPrintTaxBill", u"Print &Tax Bill", 5);
    cmdPaymentInfo = button("cmdPaymentInfo", u"Payment &Info", 6);
    cmdExit = button("cmdExit", u"E&xit", 7);

    txtSearching = make<Label>(this, "txtSearching")
                       .caption(u"***  SEARCHING  ***\nPlease Wait")
                       .align(Qt::AlignCenter)
                       .font(24)
                       .hidden()
                       .at(1500, 2400, 7500, 1500);
    txtSearching->setBorderStyle(true);
    txtSearching->setAutoFillBackground(true);

    // Events.
    optName->Click = [this] { optName_Click(); };
    optBill->Click = [this] { optBill_Click(); };
    optControl->Click = [this] { optControl_Click(); };
    optDiscount->Click = [this] { optDiscount_Click(); };
    optFace->Click = [this] { optFace_Click(); };
    optPenalty->Click = [this] { optPenalty_Click(); };
    txtBillNo->KeyPress = [this](int &k) { txtBillNo_KeyPress(k); };
    txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); };
    txtControl->KeyPress = [this](int &k) { txtControl_KeyPress(k); };
    cmdSearch->Click = [this] { cmdSearch_Click(); };
    cmdForward->Click = [this] { cmdForward_Click(); };
    cmdBackward->Click = [this] { cmdBackward_Click(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    cmdPrintScreen->Click = [this] { cmdPrintScreen_Click(); };
    cmdPayment->Click = [this] { cmdPayment_Click(); };
    cmdAdjust->Click = [this] { cmdAdjust_Click(); };
    cmdAddress->Click = [this] { cmdAddress_Click(); };
    cmdPrintTaxBill->Click = [this] { cmdPrintTaxBill_Click(); };
    cmdPaymentInfo->Click = [this] { cmdPaymentInfo_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

// The search, display and clear code goes through this list, so a subclass that adds a criterion
// need only return a longer one. The constructor must not rely on it: during base construction a
// virtual call would reach this version and miss the subclass's entries.
QList<IndividualQueryForm::SearchOption> IndividualQueryForm::searchOptions() const
{
    return {{lookup::SearchType::Name, optName, fraName, txtName},
            {lookup::SearchType::Bill, optBill, fraBill, txtBillNo},
            {lookup::SearchType::Control, optControl, fraControl, txtControl}};
}

void IndividualQueryForm::Form_Load()
{
    setCaption(QStringLiteral("Query Individual Taxpayers"));
    setWidth(FormWidth);
    setHeight(m_height);
    centreOnBackground();
    // Raised by 390 from the centred position, but not above the top edge.
    setTop(std::max(0.0, Top() - 390));
    // The district's rows as the window opened; it keeps them while it is open.
    m_district = CurrentDistrict;
    loadAmountLines();
    // The name criteria are open at the start, to agree with the Name option that Form_Activate
    // selects.
    for (const SearchOption &o : searchOptions())
        o.frame->setEnabled(o.option == optName);
    for (CommandButton *b : {cmdPayment, cmdAdjust, cmdAddress, cmdPrintTaxBill, cmdPaymentInfo})
        b->setEnabled(false);
}

void IndividualQueryForm::Form_Activate()
{
    // Back from a driven window the search type is Name again; the bill shown stays.
    if (!optName->Value())
        optName->setValue(true);
}

// Opens the chosen criteria and closes the others, then empties the boxes so that no value from
// another search type is left over. The focus comes last because Qt gives none to a box inside a
// disabled frame.
void IndividualQueryForm::selectSearchType(OptionButton *option)
{
    const QList<SearchOption> options = searchOptions();
    for (const SearchOption &o : options)
        o.frame->setEnabled(o.option == option);
    for (const SearchOption &o : options)
        o.box->setText(QString());
    for (const SearchOption &o : options)
        if (o.option == option)
            o.box->setFocus(Qt::OtherFocusReason);
}

void IndividualQueryForm::optName_Click()
{
    selectSearchType(optName);
}
void IndividualQueryForm::optBill_Click()
{
    selectSearchType(optBill);
}
void IndividualQueryForm::optControl_Click()
{
    selectSearchType(optControl);
}

void IndividualQueryForm::txtBillNo_KeyPress(int &keyAscii)
{
    // The key is changed through the reference before it is used, so a typed "a" (97) arrives as
    // "A" (65).
    keyAscii = QChar(keyAscii).toUpper().unicode();
}

void IndividualQueryForm::txtControl_KeyPress(int &keyAscii)
{
    keyAscii = QChar(keyAscii).toUpper().unicode();
}

void IndividualQueryForm::txtBillNo_LostFocus()
{
    // searchMasters compares bill numbers as given, so the text must have its padded form before
    // it is used.
    txtBillNo->setText(data::BillNumber(txtBillNo->Text()));
}

// --- Search and browsing ----------------------------------------------------------------

void IndividualQueryForm::setPeriod(const QString &period)
{
    // The letter is stored even when no bill is shown, so a period chosen beforehand applies to
    // the first bill found.
    DisplayPeriod = period;
    // Nothing to redraw before a bill has been shown.
    if (m_shown)
        DisplayAmounts();
}

void IndividualQueryForm::optDiscount_Click()
{
    setPeriod(QStringLiteral("D"));
}
void IndividualQueryForm::optFace_Click()
{
    setPeriod(QStringLiteral("F"));
}
void IndividualQueryForm::optPenalty_Click()
{
    setPeriod(QStringLiteral("P"));
}

void IndividualQueryForm::cmdSearch_Click()
{
    // Noted before the search, since a period button is switched on further down. A period the
    // collector has chosen is kept; otherwise the district's dates decide.
    const bool periodChosen = optDiscount->Value() || optFace->Value() || optPenalty->Value();
    QString period = DisplayPeriod;
    if (!periodChosen) {
        period = lookup::displayPeriod(m_kind, core::today(), m_district.districtRow);
        // Must be set before DisplayTaxpayer runs, which draws the amounts for the first bill.
        DisplayPeriod = period;
    }
    // Enter searches from the box without leaving it: the number is padded here too.
    txtBillNo->setText(data::BillNumber(txtBillNo->Text()));
    txtSearching->show();
    txtSearching->raise();
    txtSearching->repaint();
    // The panel goes with the search, however it ends (a lost connection included).
    struct HiddenAfter
    {
        QWidget *panel;
        ~HiddenAfter() { panel->hide(); }
    } hiddenAfter{txtSearching};

    // The option that is switched on gives both the search type and the box to read. Name with a
    // null value is the fallback if none is on.
    lookup::SearchType type = lookup::SearchType::Name;
    QString value;
    for (const SearchOption &o : searchOptions())
        if (o.option->Value()) {
            type = o.type;
            value = o.box->Text();
        }
    // The new set replaces the bill shown: until it shows one, a period redraws nothing.
    m_shown = false;
    m_set = lookup::searchMasters(MainConnection, m_kind, type, value);
    m_searched = true;
    // False means that DisplayTaxpayer has unloaded the window, so its buttons are left alone.
    if (!DisplayTaxpayer())
        return;
    if (!periodChosen) {
        // Makes the period buttons agree with the letter worked out above: "D" selects
        // optDiscount, "F" optFace, and the remaining "P" optPenalty.
        OptionButton *o = period == u"D" ? optDiscount : period == u"F" ? optFace : optPenalty;
        o->setValue(true);
    }
    cmdForward->setEnabled(true);
    cmdBackward->setEnabled(true);
}

void IndividualQueryForm::cmdForward_Click()
{
    if (!m_searched)
        return;
    // Moves at most one step beyond the last row. DisplayTaxpayer notices that, tells the
    // collector and puts the set back on the last row, so a further click behaves the same way.
    if (!m_set.eof())
        m_set.moveNext();
    DisplayTaxpayer();
}

void IndividualQueryForm::cmdBackward_Click()
{
    if (!m_searched)
        return;
    // The mirror of Forward: one step before the first row is reported and then taken back.
    if (!m_set.bof())
        m_set.movePrevious();
    DisplayTaxpayer();
}

// Shows the current row, or reports that the set has run off either end. The result is false in
// one case, when the window has been unloaded because an adjusted bill has no snapshot; reaching
// an end still returns true.
bool IndividualQueryForm::DisplayTaxpayer()
{
    // An empty set stands before its first row as well as past its last.
    if (m_set.bof() || m_set.eof()) {
        txtSearching->hide();
        // Tested first, so an empty set gets this message, and the count keeps moveFirst from a
        // set without rows. The other branch therefore has a row for moveLast. When browsing,
        // either move returns to the bill still on the screen, so nothing is redrawn.
        if (m_set.bof()) {
            MsgBox(QStringLiteral("You have reached the beginning of the file"), mb::Exclamation, title());
            if (m_set.recordCount() > 0)
                m_set.moveFirst();
        } else {
            MsgBox(QStringLiteral("You have reached the end of the file"), mb::Exclamation, title());
            m_set.moveLast();
        }
        return true;
    }
    const QString billNo = m_set.field(u"BillNo").toString();
    // "A" in AdjFlag calls for the bill's latest snapshot. It is fetched before the amounts are
    // drawn and source() is asked for a row, so that both find the snapshot of this bill and not
    // of the one shown before.
    m_adjusted = m_set.field(u"AdjFlag").toString() == u"A";
    if (m_adjusted) {
        m_snapshot = lookup::latestSnapshot(MainConnection, m_kind, billNo);
        // The flag and the snapshots contradict each other, so the window closes rather than show
        // figures for this bill.
        if (m_snapshot.recordCount() == 0) {
            txtSearching->hide();
            MsgBox(data::integrityMessage(data::Integrity::IncompleteAdjustment), mb::Critical,
                   QString::fromLatin1(data::IntegrityErrorTitle));
            Unload();
            return false;
        }
    }
    m_shown = true;
    DisplayAmounts();
    // The focus stays in this window when the criteria it was in close.
    for (const SearchOption &o : searchOptions())
        disableKeepingFocus(o.frame, cmdClearScreen);

    // Control number, name and bill number are read from the source row, but the paid, adjusted
    // and address flags come from the master row in m_set. Keep the two apart when adding a box.
    const db::Recordset &src = source();
    const auto text = [](const db::Recordset &r, QStringView column) { return r.field(column).toString(); };
    txtPControl->setText(text(src, u"Control"));
    txtPName->setText(text(src, u"Name"));
    txtPBillNo->setText(text(src, u"BillNo"));
    txtCPayFlag->setText(text(m_set, u"CPayFlag"));
    txtTPayFlag->setText(text(m_set, u"TPayFlag"));
    txtSPayFlag->setText(text(m_set, u"SPayFlag"));
    txtAdjFlag->setText(text(m_set, u"AdjFlag"));
    txtCAddrFlag->setText(text(m_set, u"CAddrFlag"));
    showExtras(m_set, src);

    // With a bill on display the search type and Search are locked; browsing goes on through the
    // arrows, and cmdClearScreen_Click opens them again.
    for (const SearchOption &o : searchOptions())
        o.option->setEnabled(false);
    cmdSearch->setEnabled(false);
    using windows::BillWindow;
    // A button is enabled when the program has that window for this bill kind. Payment information
    // has no such condition here.
    cmdPayment->setEnabled(windows::has(BillWindow::Payment, m_kind));
    cmdAdjust->setEnabled(windows::has(BillWindow::Adjustment, m_kind));
    cmdAddress->setEnabled(windows::has(BillWindow::AddressChange, m_kind));
    cmdPrintTaxBill->setEnabled(windows::has(BillWindow::TaxBill, m_kind));
    cmdPaymentInfo->setEnabled(true);
    txtSearching->hide();
    return true;
}

void IndividualQueryForm::cmdClearScreen_Click()
{
    // Undoes the locking done by DisplayTaxpayer: browsing and the bill's actions close, searching
    // opens.
    for (CommandButton *b :
         {cmdForward, cmdBackward, cmdPayment, cmdAdjust, cmdAddress, cmdPrintTaxBill, cmdPaymentInfo})
        b->setEnabled(false);
    cmdSearch->setEnabled(true);
    const QList<SearchOption> options = searchOptions();
    for (const SearchOption &o : options)
        o.option->setEnabled(true);
    // Reopens the criteria of the search type still selected and leaves the others closed. The
    // frame must be enabled before its box can take the focus.
    for (const SearchOption &o : options)
        if (o.option->Value()) {
            o.frame->setEnabled(true);
            o.box->setFocus(Qt::OtherFocusReason);
            break;
        }
    for (const SearchOption &o : options)
        o.box->setText(QString());
    for (TextBox *t : {txtPControl, txtPName, txtPBillNo})
        t->setText(QString());
    // The amount boxes and the extras differ by bill kind, so the subclass names the first and
    // clears the second.
    for (TextBox *t : amountBoxes())
        t->setText(QString());
    clearExtras();
}

// --- Hand-overs -------------------------------------------------------------------------

void IndividualQueryForm::handOver(windows::BillWindow window, bool fromQuery)
{
    // The number is read from the display box, so the target opens on the bill the collector sees.
    // Payment, adjustment and address change pass fromQuery as true, the tax bill passes false.
    windows::showBill(window, m_kind, txtPBillNo->Text(), fromQuery);
}

void IndividualQueryForm::cmdPayment_Click()
{
    handOver(windows::BillWindow::Payment, true);
}
void IndividualQueryForm::cmdAdjust_Click()
{
    handOver(windows::BillWindow::Adjustment, true);
}
void IndividualQueryForm::cmdAddress_Click()
{
    handOver(windows::BillWindow::AddressChange, true);
}
void IndividualQueryForm::cmdPrintTaxBill_Click()
{
    handOver(windows::BillWindow::TaxBill, false);
}

void IndividualQueryForm::cmdPaymentInfo_Click()
{
    // One filled flag is enough to go on; the message appears when county, T/B/C and school are
    // all blank. Trimming makes a flag stored as spaces count as blank.
    if (txtCPayFlag->Text().trimmed().isEmpty() && txtTPayFlag->Text().trimmed().isEmpty() &&
        txtSPayFlag->Text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("There Has Been No Payment Made On This Account."), mb::Exclamation, title());
        return;
    }
    // Reads the master row that m_set stands on and the district rows copied when the window
    // opened. A blank history opens no dialog.
    const QString history = payments::BuildPaymentInfo(MainConnection, m_district, m_kind, m_set);
    if (!history.trimmed().isEmpty())
        dialogs().longText(history, QStringLiteral("Payment Information"));
}

void IndividualQueryForm::cmdPrintScreen_Click()
{
    // On the current printer, whichever the collector chose last.
    print::printScreen(*this);
}

void IndividualQueryForm::cmdExit_Click()
{
    Unload();
}
