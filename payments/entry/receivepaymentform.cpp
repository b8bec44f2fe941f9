/*
 * Runs the window that takes a payment on a tax bill, for real estate and per capita alike. A bill
 * number is looked up, its owner, levy amounts and totals are shown, the collector enters payor,
 * check and amount, and Accept checks the entries, asks for confirmation and writes the payment.
 * The rules on periods, amounts, ticks and refusals come from functions in the payments namespace;
 * the code here carries values between them and the boxes. The lookup fills the bill's rows, and
 * amounts, totals and Accept all read them, so it has to come first. The ButtonPressed flag is
 * shared by the handlers: while it is up, the lost-focus checks return without doing anything.
 */
#include "receivepaymentform.h"

#include "paymentinfoprintform.h"
#include "receiptprintform.h"

#include "builder.h"
#include "currentbill.h"
#include "dates.h"
#include "dialogs.h"
#include "frmPCRefund.h"
#include "frmRERefund.h"
#include "paymentinfo.h"
#include "printers.h"
#include "publicfunctions.h"
#include "receiptboxes.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "selectprinter.h"
#include "settings.h"
#include "storedtext.h"
#include "windowdriver.h"

#include <QFocusEvent>

using namespace payments;

namespace {

const QString Title = QStringLiteral("Receive Payment");
// Heads the messages that concern the state of the bill itself: one that may not be paid, the
// tax-claim notice, and one that changed before the write.
const QString RefusalTitle = QStringLiteral("Receive A Payment");

/// Puts an owner's text into a payor box; what the box could not take is told.
QString copyOwner(TextBox *box, const Label *label, const QString &text)
{
    // Callers read an empty result as a full fit and any other text as the message to show. The
    // label's caption goes along so that the message can name the box.
    return fillBox(box, label->Caption(), text, QStringLiteral("the owner's"));
}

// A column the row does not have reads as empty text, so the same tables of boxes can be run over
// bill, snapshot and address rows.
QString trimmedText(const db::Recordset &row, QStringView column)
{
    return row.hasField(column) ? row.field(column).toString().trimmed() : QString();
}

} // namespace

// Builds the controls and attaches the handlers, but reads neither district nor bill; Form_Load
// does that. The levy boxes come through setLevyControls, which has to be called before Form_Load
// indexes them.
ReceivePaymentForm::ReceivePaymentForm(data::BillKind kind) : m_kind(kind)
{
    const bool re = kind == data::BillKind::RealEstate;
    // The same two widths are set on the window in Form_Load. The payment frame and the command
    // row are measured from this value, so the two places must change together.
    const double w = re ? 13845 : 11040;

    lblBillNo = make<Label>(this, "lblBillNo").caption(u"Bill #:").at(120, 180, 700, 285);
    txtBillNo = make<TextBox>(this, "txtBillNo").maxLength(6).tip(u"Enter Bill #").at(840, 120, 1000, 315);
    lblAdjNo = make<Label>(this, "lblAdjNo").caption(u"Adj #:").at(2000, 180, 600, 285);
    txtAdjNo = make<TextBox>(this, "txtAdjNo").disabled().at(2640, 120, 600, 315);
    lblDate = make<Label>(this, "lblDate").caption(u"Date Received:").at(3480, 180, 1300, 285);
    txtDate = make<TextBox>(this, "txtDate").maxLength(10).tip(u"Enter Payment Date").at(4800, 120, 1300, 315);
    txtDate->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    cmdDate = make<CommandButton>(this, "cmdDate").caption(u"Change Date").at(6240, 90, 1400, 375);

    // Owner frame; the twins add their own boxes below row 8.
    fraAddress = make<Frame>(this, "fraAddress")
                     .caption(u"Property Description")
                     .at(120, 600, re ? 6600 : 5400, re ? 5800 : 4300);
    const double bw = re ? 5000 : 3900;
    // Row n starts at 300 and moves down 360 for each row, so row 3, the first address line, has
    // its top at 1380.
    const auto row = [](int n) { return 300.0 + 360.0 * n; };
    const auto ownerLabel = [this](const char *name, const char16_t *caption, double left, double top, double width) {
        // The get() ends the chain with the control's pointer. Without it the lambda's deduced
        // return type would be that of the builder.
        return make<Label>(fraAddress, name).caption(caption).at(left, top, width, 285).get();
    };
    const auto ownerBox = [this](const char *name, double left, double top, double width) {
        return make<TextBox>(fraAddress, name).display().at(left, top, width, 315).get();
    };
    lblControl = ownerLabel("lblControl", u"Control #:", 120, row(0), 1300);
    txtControl = ownerBox("txtControl", 1440, row(0), 1000);
    lblName = ownerLabel("lblName", u"Name:", 120, row(1), 1300);
    txtName = ownerBox("txtName", 1440, row(1), bw);
    // Row 2 is the co-owner's (real estate).
    lblAddr1 = ownerLabel("lblAddr1", u"Address 1:", 120, row(3), 1300);
    txtAddr1 = ownerBox("txtAddr1", 1440, row(3), bw);
    lblAddr2 = ownerLabel("lblAddr2", u"Address 2:", 120, row(4), 1300);
    txtAddr2 = ownerBox("txtAddr2", 1440, row(4), bw);
    lblCity = ownerLabel("lblCity", u"City:", 120, row(5), 1300);
    txtCity = ownerBox("txtCity", 1440, row(5), 2400);
    lblState = ownerLabel("lblState", u"State:", 3900, row(5), 500);
    cboState = make<ComboBox>(fraAddress, "cboState").display().at(4400, row(5), 800, 315);
    lblZipCode = ownerLabel("lblZipCode", u"Zipcode:", 120, row(6), 1300);
    txtZipCode = ownerBox("txtZipCode", 1440, row(6), 800);
    lblZipDash = ownerLabel("lblZipDash", u"-", 2280, row(6), 120);
    txtZipCode2 = ownerBox("txtZipCode2", 2440, row(6), 700);

    // Amounts: three body columns; the twins put their levy lines in rows 1 to 4.
    fraAmounts = make<Frame>(this, "fraAmounts").at(re ? 6840 : 5640, 600, re ? 6885 : 5280, re ? 3600 : 4300);
    // Real estate gets columns starting at 60, 2340 and 4620, per capita at 60, 1800 and 3540. A
    // body's index in County, Municipality, School order is also its column number.
    const double colW = re ? 2280 : 1740;
    const auto colX = [colW](int body) { return 60.0 + colW * body; };
    const auto period = [&](const char *name, int body) {
        return make<Label>(fraAmounts, name).align(Qt::AlignCenter).at(colX(body), 240, colW - 120, 285).get();
    };
    const auto totalLabel = [&](const char *name, const char16_t *caption, int body, double top) {
        return make<Label>(fraAmounts, name).caption(caption).at(colX(body), top, colW / 2, 285).get();
    };
    // The box takes the right half of its column less 60, and totalLabel the left half, so caption
    // and amount stay side by side at both column widths.
    const auto totalBox = [&](const char *name, int body, double top) {
        return make<TextBox>(fraAmounts, name)
            .locked()
            .align(Qt::AlignRight)
            .at(colX(body) + colW / 2, top, colW / 2 - 60, 315)
            .get();
    };
    lblCPeriod = period("lblCPeriod", 0);
    lblTPeriod = period("lblTPeriod", 1);
    lblSPeriod = period("lblSPeriod", 2);
    lblCTotal = totalLabel("lblCTotal", u"Tot County:", 0, 2340);
    lblTTotal = totalLabel("lblTTotal", re ? u"Tot Twp:" : u"Tot T/B/C:", 1, 2340);
    lblSTotal = totalLabel("lblSTotal", u"Tot School:", 2, 2340);
    txtCTotal = totalBox("txtCTotal", 0, 2340);
    txtTTotal = totalBox("txtTTotal", 1, 2340);
    txtSTotal = totalBox("txtSTotal", 2, 2340);
    // Nothing stands left of the grand total: its caption reaches into the county column.
    lblTotal = make<Label>(fraAmounts, "lblTotal")
                   .caption(u"Grand Total:")
                   .right()
                   .at(colX(1) - 240, 2880, colW / 2 + 180, 285);
    // For real estate the caption runs from 2100 to 3420 and this box starts at 3480; for per
    // capita it runs from 1560 to 2610 and the box starts at 2670. The widened label thus stops 60
    // short of the box in both.
    txtTotal = totalBox("txtTotal", 1, 2880);
    lblAdjustment =
        make<Label>(fraAmounts, "lblAdjustment").caption(u"Adjusted Tax Bill").at(colX(0), 3240, colW, 285).hidden();
    lblAddressChange = make<Label>(fraAmounts, "lblAddressChange")
                           .caption(u"Address Changed")
                           .at(colX(2), 3240, colW - 120, 285)
                           .hidden();

    // Payment information.
    // The real-estate window is 10170 twips high: its payment frame is the shorter.
    const double payTop = re ? 6500 : 5000;
    const double payHeight = re ? 2800 : 3000;
    fraPaymentInfo =
        make<Frame>(this, "fraPaymentInfo").caption(u"Payment &Information").at(120, payTop, w - 360, payHeight);
    QWidget *pay = fraPaymentInfo;
    const auto prow = [](int n) { return 300.0 + 380.0 * n; };
    const double px2 = 5760;
    const double px3 = re ? 10800 : 8600;
    const auto payLabel = [pay](const char *name, const char16_t *caption, double left, double top, double width) {
        return make<Label>(pay, name).caption(caption).at(left, top, width, 285).get();
    };
    const auto payBox = [pay](const char *name, int maxLength, const char16_t *tip, double left, double top,
                              double width) {
        return make<TextBox>(pay, name).maxLength(maxLength).tip(tip).at(left, top, width, 315).get();
    };
    const auto payButton = [pay](const char *name, const char16_t *caption, double left, double top, double width) {
        return make<CommandButton>(pay, name).caption(caption).at(left, top, width, 340).get();
    };
    chkCounty = make<CheckBox>(pay, "chkCounty").caption(u"County Payment").at(px2, prow(3), 2400, 285);
    chkTwp = make<CheckBox>(pay, "chkTwp").caption(u"Twp/Boro/City Payment").at(px2, prow(4), 2400, 285);
    chkSchool = make<CheckBox>(pay, "chkSchool").caption(u"School Payment").at(px2, prow(5), 2400, 285);
    lblPayor = payLabel("lblPayor", u"Payor:", 120, prow(1), 1200);
    txtPayor = payBox("txtPayor", 50, u"Enter Payor or \"O\" for Owner", 1320, prow(1), 4200);
    lblPAddr1 = payLabel("lblPAddr1", u"Address 1:", 120, prow(2), 1200);
    txtPAddr1 = payBox("txtPAddr1", 50, u"Enter Address Line 1", 1320, prow(2), 4200);
    lblPAddr2 = payLabel("lblPAddr2", u"Address 2:", 120, prow(3), 1200);
    txtPAddr2 = payBox("txtPAddr2", 50, u"Enter Address Line 2", 1320, prow(3), 4200);
    lblPCity = payLabel("lblPCity", u"City:", 120, prow(4), 1200);
    txtPCity = payBox("txtPCity", 25, u"Enter City", 1320, prow(4), 2200);
    lblPState = payLabel("lblPState", u"State:", 3600, prow(4), 500);
    cboPState = make<ComboBox>(pay, "cboPState").maxLength(2).tip(u"Enter State").at(4100, prow(4), 800, 315);
    lblPZipCode = payLabel("lblPZipCode", u"Zipcode:", 120, prow(5), 1200);
    txtPZipCode = payBox("txtPZipCode", 5, u"Enter Zip Code", 1320, prow(5), 800);
    lblPZipDash = payLabel("lblPZipDash", u"-", 2160, prow(5), 120);
    txtPZipCode2 = payBox("txtPZipCode2", 4, u"Enter Zip Code Extension", 2320, prow(5), 700);
    lblChecknum = payLabel("lblChecknum", u"Check #/ Cash:", px2, prow(1), 1300);
    txtChecknum = payBox("txtChecknum", 80, u"Enter Check # or \"C\" for Cash", px2 + 1320, prow(1), 2600);
    lblAmount = payLabel("lblAmount", u"Amount:", px2, prow(2), 1300);
    txtAmount = make<MoneyBox>(pay, "txtAmount")
                    .tip(u"Enter Payment Amount")
                    .align(Qt::AlignRight)
                    .at(px2 + 1320, prow(2), 1600, 315);
    lblPaymentReceived = payLabel("lblPaymentReceived", u"Payment Received", px3, prow(1), 2000);
    lblPaymentReceived->hide();
    cmdPaymentInfo = payButton("cmdPaymentInfo", u"Payment &Info", px3, prow(3), 1900);
    cmdPrintPaymentInfo = payButton("cmdPrintPaymentInfo", u"&Print Payment Info", px3, prow(4), 1900);
    cmdPrevComments = payButton("cmdPrevComments", u"Previous &Check #", px2, prow(0), 1900);
    cmdPrevPayor = payButton("cmdPrevPayor", u"Previous Pa&yor Info", 120, prow(0), 2000);
    if (!re)
        cmdPrevPayor->setToolTipText(QStringLiteral("Previous Payor Info"));
    // The Click handlers are attached further down, so these first ticks cannot reach
    // bodyBox_Click while there is no bill to total.
    chkCounty->setValue(1);
    chkTwp->setValue(1);
    chkSchool->setValue(1);

    // Command row.
    const double by = payTop + payHeight + 60;
    // Seven equal steps across the width less a margin of 120 at each end. At a width of 11040 a
    // step is 10800 / 7, about 1543, which leaves some 43 between two neighbouring buttons of
    // 1500.
    const auto rowX = [w](int n) { return 120 + n * ((w - 240) / 7); };
    cmdAccept = make<CommandButton>(this, "cmdAccept").caption(u"&Accept").at(rowX(0), by, 1500, 375);
    chkPrintReceipt = make<CheckBox>(this, "chkPrintReceipt").caption(u"Print A Receipt").at(rowX(1), by, 1800, 375);
    cmdClearScreen = make<CommandButton>(this, "cmdClearScreen").caption(u"Clea&r Screen").at(rowX(2), by, 1500, 375);
    cmdQuery = make<CommandButton>(this, "cmdQuery").caption(u"&Query").at(rowX(3), by, 1500, 375);
    cmdPrintScreen = make<CommandButton>(this, "cmdPrintScreen").caption(u"&Print Screen").at(rowX(4), by, 1500, 375);
    cmdComments = make<CommandButton>(this, "cmdComments").caption(u"&Comments").at(rowX(5), by, 1500, 375);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(rowX(6), by, 1500, 375);

    // Qt tabs in creation order unless told otherwise, and the body check boxes were created
    // before the payor boxes. The list puts them after the amount, where the collector needs them,
    // just ahead of Accept.
    const QList<QWidget *> tabs{cmdPrevPayor, txtPayor,    txtPAddr1,    txtPAddr2,       txtPCity,
                                cboPState,    txtPZipCode, txtPZipCode2, cmdPrevComments, txtChecknum,
                                txtAmount,    chkCounty,   chkTwp,       chkSchool,       cmdAccept};
    // setTabOrder links two controls at a time, so the loop starts at the second entry and chains
    // each one to the entry before it.
    for (qsizetype i = 1; i < tabs.size(); ++i)
        QWidget::setTabOrder(tabs[i - 1], tabs[i]);

    // Events.
    txtBillNo->KeyPress = [this](int &k) { txtBillNo_KeyPress(k); };
    txtBillNo->Change = [this] { txtBillNo_Change(); };
    txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); };
    txtDate->LostFocus = [this] { txtDate_LostFocus(); };
    // Raised at the press, ahead of the Click handler, to keep the lost-focus checks quiet when a
    // box is left half filled for a button such as Clear Screen or Exit.
    const auto pressed = [this] { ButtonPressed = true; };
    for (CommandButton *b :
         {cmdClearScreen, cmdDate, cmdExit, cmdQuery, cmdPrintScreen, cmdPaymentInfo, cmdPrevPayor, cmdAccept})
        b->MouseDown = pressed;
    // Real estate only, because there cmdPrevComments_Click lowers the flag again. The per-capita
    // path of that handler leaves the flag alone, so raising it here would switch the field checks
    // off for whatever comes next.
    if (re)
        cmdPrevComments->MouseDown = pressed;
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    cmdDate->Click = [this] { cmdDate_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
    cmdAccept->Click = [this] { cmdAccept_Click(); };
    cmdQuery->Click = [this] { cmdQuery_Click(); };
    cmdPrintScreen->Click = [this] { cmdPrintScreen_Click(); };
    cmdComments->Click = [this] { cmdComments_Click(); };
    cmdPaymentInfo->Click = [this] { cmdPaymentInfo_Click(); };
    cmdPrintPaymentInfo->Click = [this] { cmdPrintPaymentInfo_Click(); };
    cmdPrevComments->Click = [this] { cmdPrevComments_Click(); };
    cmdPrevPayor->Click = [this] { cmdPrevPayor_Click(); };
    chkCounty->Click = [this] { chkCounty_Click(); };
    chkTwp->Click = [this] { chkTwp_Click(); };
    chkSchool->Click = [this] { chkSchool_Click(); };
    // The collector's own click on a body box always obeys the rules, even when a
    // button press ended outside its button and left the flag set.
    for (CheckBox *c : {chkCounty, chkTwp, chkSchool})
        c->MouseDown = [this] { ButtonPressed = false; };
    txtPayor->GotFocus = [this] { txtPayor_GotFocus(); };
    txtPCity->GotFocus = [this] { txtPCity_GotFocus(); };
    txtPZipCode->GotFocus = [this] { txtPZipCode_GotFocus(); };
    txtPZipCode2->GotFocus = [this] { txtPZipCode2_GotFocus(); };
    txtPayor->LostFocus = [this] { txtPayor_LostFocus(); };
    txtChecknum->LostFocus = [this] { txtChecknum_LostFocus(); };
    txtAmount->LostFocus = [this] { txtAmount_LostFocus(); };
}

// Both lists run parallel to the levyLines of the bill kind: entry i is line i wherever they are
// indexed, so they need one entry for each line, in the same order. The boxes are locked because
// their amounts come from code and are not typed.
void ReceivePaymentForm::setLevyControls(std::vector<TextBox *> boxes, std::vector<Label *> labels)
{
    m_levyBox = std::move(boxes);
    m_levyLabel = std::move(labels);
    for (TextBox *b : m_levyBox) {
        b->setLocked(true);
        b->setAlignment(Qt::AlignRight);
    }
}

// Collects the ticks afresh from the controls at each call, so callers see a change at once. The
// bodies stand in County, Municipality, School order, the order of the totals and the saved ticks;
// the instalment part comes from instalmentTicks.
payments::Ticks ReceivePaymentForm::ticks() const
{
    payments::Ticks t;
    t.body = {chkCounty->Value() == 1, chkTwp->Value() == 1, chkSchool->Value() == 1};
    t.pay = instalmentTicks();
    return t;
}

void ReceivePaymentForm::focusInEvent(QFocusEvent *e)
{
    Form::focusInEvent(e);
    if (isRealEstate())
        ButtonPressed = false; // Form_GotFocus (the per-capita window has none)
}

void ReceivePaymentForm::focusOutEvent(QFocusEvent *e)
{
    Form::focusOutEvent(e);
    ButtonPressed = true; // Form_LostFocus
}

// --- Opening, periods, date, clearing --------------------------------------------

void ReceivePaymentForm::Form_Load()
{
    // Works in a fixed order: size and place, the district check that may close the window, the
    // columns this district shows, and last the state in which the window waits for a bill number.
    setCaption(Title);
    setWidth(isRealEstate() ? 13845 : 11040);
    setHeight(isRealEstate() ? 10170 : 8910);
    centreOnBackground();
    // Sits 390 above the centred place, but not above the top edge: a centred top of 200 would
    // give -190, and the maximum makes that 0.
    setTop(std::max(0.0, Top() - 390));

    // The district as it stands now: the window keeps it while it is open.
    m_district = CurrentDistrict;
    const QString why = whyNotUsable(m_kind, m_district);
    if (!why.isEmpty()) {
        // The window takes no payment without its rates and dates.
        MsgBox(why + QStringLiteral(" Payments cannot be received."), mb::Exclamation, Title);
        // The return after Unload is needed: without it the layout below would be worked out from
        // the district that was just refused.
        Unload();
        return;
    }
    m_layout = levyLayout(m_kind, m_district);
    applyLayoutCaptions(m_layout);
    const data::KindInfo &k = data::info(m_kind);
    for (int b = 0; b < 3; ++b) {
        // County lines before the municipal ones, those before the school's.
        for (qsizetype i = 0; i < k.levyLines.size(); ++i) {
            if (bodyIndex(k.levyLines[i].body) != b)
                continue;
            // The line's index in levyLines also picks its label and box, which is why the lists
            // given to setLevyControls must match that order.
            const bool on = m_layout.lineShown[size_t(i)];
            m_levyLabel[size_t(i)]->setVisible(on);
            m_levyBox[size_t(i)]->setVisible(on);
            m_levyBox[size_t(i)]->setEnabled(on);
        }
        // A body that is not shown is unticked as well as hidden, so ticks() reports it as not
        // being paid.
        const bool on = m_layout.bodyShown[size_t(b)];
        Label *period[3] = {lblCPeriod, lblTPeriod, lblSPeriod};
        Label *total[3] = {lblCTotal, lblTTotal, lblSTotal};
        TextBox *totals[3] = {txtCTotal, txtTTotal, txtSTotal};
        CheckBox *chk[3] = {chkCounty, chkTwp, chkSchool};
        period[b]->setVisible(on);
        total[b]->setVisible(on);
        totals[b]->setVisible(on);
        chk[b]->setVisible(on);
        chk[b]->setValue(on ? 1 : 0);
        // Clear Screen puts the saved ticks back. A hidden body has to be saved as 0, or clearing
        // would tick a box that the collector cannot see.
        m_savedTick[size_t(b)] = on ? 1 : 0;
    }
    for (const QString &s : loadStates(MainConnection))
        cboPState->AddItem(s);
    // Starts blank whatever adding the states may have selected, so no payor is given a state that
    // nobody chose.
    cboPState->setText(QString());

    // Everything here needs a bill and stays closed until lookUp has found one that can be paid.
    // The element type is spelled out because the controls are of different classes, and no common
    // type could be deduced from the bare list.
    for (QWidget *c :
         std::initializer_list<QWidget *>{chkCounty, chkTwp, chkSchool, txtPayor, txtPAddr1, txtPAddr2, txtPCity,
                                          cboPState, txtPZipCode, txtPZipCode2, txtChecknum, txtAmount, cmdPrevPayor,
                                          cmdPrevComments, cmdAccept, cmdComments, cmdPaymentInfo, cmdPrintPaymentInfo})
        c->setEnabled(false);
    // The per-capita window opens with its date box open.
    txtDate->setEnabled(!isRealEstate());
    cmdQuery->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, m_kind));

    ButtonPressed = false;
    ClearingAfterAccept = false;
    ValidatedDate.clear();
    ValidatedPayor.clear();
    ValidatedChecknum.clear();
    ValidatedAmount.clear();
    // The remembered payor and check number are emptied on load but not by Clear Screen, so they
    // carry over from one bill to the next while the window stays open.
    PreviousPayor = PreviousPayorRecord{};
    PreviousChecknum.clear();

    // Box and periods start from the same day. ValidatedDate stays empty until applyDate fills it,
    // even though the box already holds a date.
    txtDate->setText(core::shortDate(core::today()));
    computePeriods(core::today());
}

// Sets the periods and the date they were taken at together. applyEntryCheck compares the accepted
// date with m_periodDate to see whether the amounts are out of date, so one must not change
// without the other.
void ReceivePaymentForm::computePeriods(const QDate &received)
{
    m_periods = periodsFor(m_kind, m_district, received);
    m_periodDate = received;
    lblCPeriod->setCaption(periodCaption(m_periods.of(County)));
    lblTPeriod->setCaption(periodCaption(m_periods.of(Municipality)));
    lblSPeriod->setCaption(periodCaption(m_periods.of(School)));
}

// Takes over a date the box already holds. The periods come first because the amounts are worked
// out from them; ShowAmountsDue also reads the date from the box itself.
void ReceivePaymentForm::applyDate(const QDate &received)
{
    computePeriods(received);
    // With a bill on screen this replaces the text in txtAmount by a new proposal. A caller that
    // wants to keep a typed amount has to save it first, as applyEntryCheck does.
    if (billShown()) {
        ShowAmountsDue();
        if (isRealEstate())
            ShowTotals();
    }
    // Keeps the text as it stands in the box, not the parsed date, because acceptEntries hands on
    // both texts, the current and the validated one. The box then closes until Change Date opens
    // it.
    ValidatedDate = txtDate->Text();
    txtDate->setEnabled(false);
}

void ReceivePaymentForm::cmdDate_Click()
{
    // The flag is up while the focus moves, so the box being left is not checked on the way. The
    // date box must be enabled first, since a disabled Qt widget does not take the focus.
    ButtonPressed = true;
    txtDate->setEnabled(true);
    txtDate->setFocus(Qt::OtherFocusReason);
    ButtonPressed = false;
}

void ReceivePaymentForm::txtDate_LostFocus()
{
    // No check while another window drives this one through showBill, or while a button is being
    // pressed.
    if (fromQuery() || ButtonPressed)
        return;
    const std::optional<QDate> d = core::parseDate(txtDate->Text());
    if (!d) {
        MsgBox(QStringLiteral("Invalid Date Received"), mb::Exclamation, QStringLiteral("Enter Date Received"));
        // Focus can leave the form while the message is up, and focusOutEvent then raises the
        // flag. It is lowered here so that the next check of this box is not skipped.
        ButtonPressed = false;
        txtDate->setFocus(Qt::OtherFocusReason);
        return;
    }
    applyDate(*d);
}

void ReceivePaymentForm::cmdExit_Click()
{
    Unload();
}

void ReceivePaymentForm::cmdClearScreen_Click()
{
    // The flag stays up until all is reset. Emptying and disabling boxes and setting ticks can set
    // off other handlers, which should not check or total a half-cleared screen.
    ButtonPressed = true;
    txtBillNo->setText(QString());
    txtControl->setText(QString());
    clearBillDetails();
    clearBoxes(*this, receipts::ownerBoxes<ReceivePaymentForm>());
    for (TextBox *b : m_levyBox)
        b->setText(QString());
    for (TextBox *b : {txtCTotal, txtTTotal, txtSTotal, txtTotal})
        b->setText(QString());
    clearBoxes(*this, receipts::payorBoxes<ReceivePaymentForm>());
    txtChecknum->setText(QString());
    txtAmount->setText(QString());
    // The date text and the periods taken from it are not reset here, so a changed date serves the
    // next bill too; just the mark that it was checked goes.
    ValidatedDate.clear();
    ValidatedPayor.clear();
    ValidatedChecknum.clear();
    ValidatedAmount.clear();
    clearInstalments();
    // ShowAmountsDue carries the old instalments over when a bill is not paid by instalments, so
    // without this reset the next bill could inherit those of the last one.
    m_due.inst = {};

    txtBillNo->setEnabled(true);
    for (QWidget *c : std::initializer_list<QWidget *>{chkCounty, chkTwp, chkSchool, txtDate, txtPayor, txtPAddr1,
                                                       txtPAddr2, txtPCity, cboPState, txtPZipCode, txtPZipCode2,
                                                       txtChecknum, txtAmount, cmdPrevPayor, cmdPrevComments, cmdAccept,
                                                       cmdComments, cmdPaymentInfo, cmdPrintPaymentInfo})
        c->setEnabled(false);
    cmdQuery->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, m_kind));
    // Puts back the ticks last saved, either by Form_Load from the district's layout or by
    // ShowTotals, which saves them each time it runs to its end.
    chkCounty->setValue(m_savedTick[County]);
    chkTwp->setValue(m_savedTick[Municipality]);
    chkSchool->setValue(m_savedTick[School]);
    lblAdjustment->hide();
    lblAddressChange->hide();
    lblPaymentReceived->hide();
    // Under fromQuery the caller fills in the bill number itself and starts the lookup, so the
    // focus is not pulled to the box.
    if (!fromQuery())
        txtBillNo->setFocus(Qt::OtherFocusReason);
    ButtonPressed = false;
}

void ReceivePaymentForm::txtBillNo_KeyPress(int &keyAscii)
{
    // Letters are raised to capitals as they are typed by changing the key through the reference:
    // 'a' is 97, less 32 gives 65, which is 'A'. Other keys pass unchanged.
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii -= 'a' - 'A';
    if (keyAscii == '*' && txtBillNo->Text().trimmed().isEmpty()) {
        // "*" in the empty box opens the scan window (when the program has one); the
        // star never reaches the box.
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void ReceivePaymentForm::txtBillNo_Change()
{
    // Catches a star that got into the box without a key press, for instance by pasting. If
    // emptying the box raises Change again, the second call finds no star and stops.
    if (txtBillNo->Text().trimmed() == QLatin1String("*"))
        txtBillNo->setText(QString());
}

// --- Lookup ------------------------------------------------------------------------

void ReceivePaymentForm::txtBillNo_LostFocus()
{
    // Unlike the other lost-focus handlers this one does not test fromQuery(), because showBill
    // calls it directly to start the lookup.
    if (ButtonPressed)
        return;
    if (txtBillNo->Text().trimmed().isEmpty())
        return;
    // Clear Screen empties the bill number too, so the typed text is saved before and put back
    // after it.
    if (billShown()) {
        // Driven while a bill is shown (the scan window): the new bill alone.
        const QString typed = txtBillNo->Text();
        cmdClearScreen_Click();
        txtBillNo->setText(typed);
    }
    lookUp();
}

// Loads the bill, shows it in layers, decides whether it can be paid and only then opens the entry
// boxes. A refused bill is therefore visible behind its message before the screen is cleared.
void ReceivePaymentForm::lookUp()
{
    // The box is rewritten with the form BillNumber returns, so that the lookup, Accept and the
    // refund hand-over work with the same text.
    const QString billNo = data::BillNumber(txtBillNo->Text());
    txtBillNo->setText(billNo);
    data::CurrentBillLookup found = data::loadCurrentBill(MainConnection, m_kind, billNo);
    // Damaged data closes the window altogether, whereas a number that is not on file, tested
    // next, merely returns the collector to the box with the number still in it.
    if (found.integrity != data::Integrity::Ok) {
        MsgBox(data::integrityMessage(found.integrity), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
        ButtonPressed = false;
        Unload();
        return;
    }
    if (!found.bill) {
        MsgBox(QStringLiteral("Bill Number Not On File"), mb::Exclamation, Title);
        ButtonPressed = false;
        txtBillNo->setFocus(Qt::OtherFocusReason); // the box refused, not the next tab stop
        return;
    }
    // Kept in members because later steps go on reading them: totals, payment history, printing
    // and Accept all start from MasterRow.
    MasterRow = found.bill->master;
    SnapshotRows = found.bill->snapshots;
    AddressRows = found.bill->addresses;

    m_currentIsSnapshot = false;
    // The unadjusted bill is shown first. Snapshots and address changes are laid over it below,
    // each one overwriting what came before.
    ShowBill(MasterRow, false);
    const bool adjusted = MasterRow.field(u"AdjFlag").toString() == QLatin1String("A");
    // A bill with both flags shows just the adjustment label, but its address rows are still
    // applied below.
    const bool moved = MasterRow.field(u"CAddrFlag").toString() == QLatin1String("A");
    if (adjusted)
        lblAdjustment->show();
    else if (moved)
        lblAddressChange->show();
    if (adjusted) {
        // Every snapshot in AdjNo order; the last one stands.
        m_currentIsSnapshot = true;
        for (int i = 0; i < SnapshotRows.recordCount(); ++i) {
            SnapshotRows.move(i);
            ShowBill(SnapshotRows, true);
        }
        // Leaves the cursor on the snapshot that stands, because acceptInput later reads AdjNo
        // from this recordset.
        SnapshotRows.moveLast();
    }
    // Runs after the snapshots, whose ShowBill calls fill the owner boxes as well, so that a
    // changed address is not overwritten by an older one.
    if (moved) {
        for (int i = 0; i < AddressRows.recordCount(); ++i) {
            AddressRows.move(i);
            ShowAddressRow(AddressRows);
        }
        AddressRows.moveLast();
    }

    // The text is built here just to learn whether there is any history; the Payment Info button
    // builds it again when it is pressed.
    const QString history = payments::BuildPaymentInfo(MainConnection, m_district, m_kind, MasterRow);
    if (!history.trimmed().isEmpty())
        lblPaymentReceived->show();

    // The flags come from the master row even when a snapshot supplies the amounts on screen.
    const data::PayFlags flags = data::PayFlags::of(MasterRow);
    const QString refusal = whyNotPayable(flags, m_layout);
    if (!refusal.isEmpty()) {
        if (isRealEstate())
            txtAmount->setText(QString());
        MsgBox(refusal, mb::Exclamation, RefusalTitle);
        cmdClearScreen_Click();
        return;
    }
    // A notice and not a refusal: there is no return, and the payment can go on.
    if (isRealEstate() && MasterRow.field(u"TaxClaimFlag").toString() == QLatin1String("Y"))
        MsgBox(QStringLiteral("There may be outstanding delinquent taxes due on this account. Please contact the Tax "
                              "Claim Bureau at ") +
                   core::settings::value(core::settings::TaxClaimBureauPhone) + QStringLiteral("."),
               mb::Exclamation, RefusalTitle);

    cmdAccept->setEnabled(true);
    cmdComments->setEnabled(windows::hasComments(m_kind));
    cmdPaymentInfo->setEnabled(true);
    cmdPrintPaymentInfo->setEnabled(true);
    cmdQuery->setEnabled(false);
    txtBillNo->setEnabled(false);

    CheckBox *chk[3] = {chkCounty, chkTwp, chkSchool};
    // Needs the amounts that ShowBill left in m_due, so it cannot move above the display steps.
    const std::array<BodyBox, 3> boxes = bodyBoxes(m_kind, flags, m_due, m_layout);
    for (int b = 0; b < 3; ++b) {
        // Closed also removes the tick, so the body is not counted as being paid. A result that is
        // neither Closed nor Open leaves the box as it is.
        if (boxes[size_t(b)] == BodyBox::Closed) {
            chk[b]->setEnabled(false);
            chk[b]->setValue(0);
        } else if (boxes[size_t(b)] == BodyBox::Open) {
            chk[b]->setEnabled(true);
        }
    }
    // A separate pass after the one above, so that levy boxes are opened only for bodies whose
    // tick survived it.
    for (int b = 0; b < 3; ++b)
        if (chk[b]->Value() == 1)
            setBodyBoxesEnabled(b, true);
    for (QWidget *c :
         std::initializer_list<QWidget *>{txtPayor, txtPAddr1, txtPAddr2, txtPCity, cboPState, txtPZipCode,
                                          txtPZipCode2, txtChecknum, txtAmount, cmdPrevPayor, cmdPrevComments})
        c->setEnabled(true);
    // Lowered before the focus enters the payor box, so that leaving that box runs its check.
    ButtonPressed = false;
    txtPayor->setFocus(Qt::OtherFocusReason);
}

// Shows one row of the bill, either the master or a snapshot. An adjustment number is filled in
// for snapshots only, so an empty Adj # box means the unadjusted bill.
void ReceivePaymentForm::ShowBill(const db::Recordset &row, bool snapshot)
{
    txtControl->setText(trimmedText(row, u"Control"));
    fillBoxes(*this, receipts::ownerBoxes<ReceivePaymentForm>(),
              [&](QStringView column) { return trimmedText(row, column); });
    showBillDetails(row);
    txtAdjNo->setText(snapshot ? row.field(u"AdjNo").toString() : QString());
    // Both kinds get the amount proposed by ShowAmountsDue; for real estate ShowTotals then
    // replaces it with its own, so the order of the two matters.
    ShowAmountsDue();
    if (isRealEstate())
        ShowTotals();
}

void ReceivePaymentForm::ShowAddressRow(const db::Recordset &row)
{
    // The name before the twin's own address boxes, the address after them.
    const auto owner = receipts::ownerBoxes<ReceivePaymentForm>();
    const auto shown = [&](QStringView column) { return trimmedText(row, column); };
    // The first entry of the table is the name box, and the span from index 1 on holds the rest.
    // Amounts are left alone, as an address row changes the owner's details only.
    fillBoxes(*this, owner.first(1), shown);
    showAddressDetails(row);
    fillBoxes(*this, owner.subspan(1), shown);
}

// --- Amounts and totals --------------------------------------------------------------

void ReceivePaymentForm::ShowAmountsDue()
{
    // A date that cannot be read falls back on the one the periods were taken at, so amounts can
    // still be shown while the box holds half a date.
    const QDate received = core::parseDate(txtDate->Text()).value_or(m_periodDate);
    AmountsDue due = payments::amountsDue(m_kind, m_district, currentRow(), MasterRow, m_periods, received);
    if (!due.byInstalments)
        due.inst = m_due.inst; // a hidden instalment frame keeps its boxes
    m_due = due;
    // Box i shows line i of the amounts, so m_due.lines must have at least as many entries as
    // there are levy boxes.
    for (size_t i = 0; i < m_levyBox.size(); ++i)
        m_levyBox[i]->setText(FormatNumber(m_due.lines[i].shown, LevyFormat));
    txtCTotal->setText(FormatNumber(m_due.bodyTotal[County], LevyFormat));
    txtTTotal->setText(FormatNumber(m_due.bodyTotal[Municipality], LevyFormat));
    txtSTotal->setText(FormatNumber(m_due.bodyTotal[School], LevyFormat));
    txtTotal->setText(FormatNumber(m_due.total, LevyFormat));
    showInstalments(due);

    // A negative tickInstalment means that nothing is to be ticked. The amount is written after
    // the nested handler has run, so this proposal stands even if that handler wrote one of its
    // own.
    const Proposal p = proposedAmount(m_due, ticks());
    if (p.tickInstalment >= 0)
        tickInstalment(p.tickInstalment); // runs its click handler, nested
    txtAmount->setText(FormatNumber(p.amount, LevyFormat));
}

void ReceivePaymentForm::ShowTotals()
{
    // Without a bill, or with no name on screen, there is nothing to total. Clear Screen empties
    // the owner boxes, so a late call after clearing stops here and leaves m_totals and the saved
    // ticks alone.
    if (MasterRow.eof() || txtName->Text().trimmed().isEmpty())
        return;
    const data::PayFlags flags = data::PayFlags::of(MasterRow);
    Totals t = payments::showTotals(m_kind, flags, m_due, ticks());
    if (t.tickInstalment >= 0 && !m_autoTicking) {
        // The tick runs the instalment's click handler and its totals first; a tick
        // the order rules take back must not start the same tick again.
        m_autoTicking = true;
        tickInstalment(t.tickInstalment);
        m_autoTicking = false;
        // The amount worked out before the tick is the one offered. The second pass takes the
        // other totals from the ticks as they now stand, which may differ if the order rules took
        // the tick back.
        const Money proposed = t.amount;
        t = payments::showTotals(m_kind, flags, m_due, ticks());
        t.amount = proposed;
    }
    txtAmount->setText(FormatNumber(t.amount, AmountFormat));
    // Kept for acceptInput, which hands these totals on to the decision at Accept.
    m_totals = t;
    m_savedTick = {chkCounty->Value(), chkTwp->Value(), chkSchool->Value()};
}

// The boxes are locked by setLevyControls, so enabling them does not open them for typing; it
// marks which bodies are being paid.
void ReceivePaymentForm::setBodyBoxesEnabled(int body, bool on)
{
    const data::KindInfo &k = data::info(m_kind);
    for (qsizetype i = 0; i < k.levyLines.size(); ++i)
        if (bodyIndex(k.levyLines[i].body) == body)
            m_levyBox[size_t(i)]->setEnabled(on);
}

// Shared by the three body boxes. bodyClick decides what the click means for this kind of bill,
// and the result is carried out before ShowTotals, which reads the ticks again and would otherwise
// total instalments that are about to be unticked.
void ReceivePaymentForm::bodyBox_Click(int body, const CheckBox *box)
{
    // Ticks set by code during a button's work or while clearing after Accept arrive here too; the
    // two flags let tickRulesApply tell them from the collector's own click.
    if (!tickRulesApply(ButtonPressed, ClearingAfterAccept))
        return;
    const BodyClick click = bodyClick(m_kind, body, box->Value() == 1);
    setBodyBoxesEnabled(body, click.boxesEnabled);
    if (click.untickInstalments)
        untickInstalments();
    ShowTotals();
}

void ReceivePaymentForm::chkCounty_Click()
{
    bodyBox_Click(County, chkCounty);
}

void ReceivePaymentForm::chkTwp_Click()
{
    bodyBox_Click(Municipality, chkTwp);
}

void ReceivePaymentForm::chkSchool_Click()
{
    bodyBox_Click(School, chkSchool);
}

// --- Payor and field checks -------------------------------------------------------------

void ReceivePaymentForm::txtPayor_GotFocus()
{
    // Asks for a selection as long as the trimmed text, so that padding does not count; the city
    // and zip boxes below do the same.
    txtPayor->setSelLength(int(txtPayor->Text().trimmed().size()));
}

void ReceivePaymentForm::txtPCity_GotFocus()
{
    txtPCity->setSelLength(int(txtPCity->Text().trimmed().size()));
}

void ReceivePaymentForm::txtPZipCode_GotFocus()
{
    txtPZipCode->setSelLength(int(txtPZipCode->Text().trimmed().size()));
}

void ReceivePaymentForm::txtPZipCode2_GotFocus()
{
    txtPZipCode2->setSelLength(int(txtPZipCode2->Text().trimmed().size()));
}

void ReceivePaymentForm::txtPayor_LostFocus()
{
    if (fromQuery() || ButtonPressed)
        return;
    // A lone "o" counts in either case and with spaces around it, so " o " copies the owner, while
    // a name such as "Otto" is left as typed.
    if (txtPayor->Text().trimmed().toUpper() == QLatin1String("O")) {
        QString told;
        TextBox *cut = nullptr;
        // Remembers the first box that could not take its text. The remaining boxes are still
        // filled, and the collector gets one message and lands in that first box.
        const auto copy = [&](TextBox *box, const Label *label, const TextBox *owner) {
            const QString why = copyOwner(box, label, owner->Text().trimmed());
            if (!why.isEmpty() && !cut) {
                told = why;
                cut = box;
            }
        };
        copy(txtPayor, lblPayor, txtName);
        copy(txtPAddr1, lblPAddr1, txtAddr1);
        copy(txtPAddr2, lblPAddr2, txtAddr2);
        copy(txtPCity, lblPCity, txtCity);
        cboPState->setText(cboState->Text().trimmed());
        txtPZipCode->setText(txtZipCode->Text().trimmed());
        txtPZipCode2->setText(txtZipCode2->Text().trimmed());
        ValidatedPayor = txtPayor->Text();
        // A copy that did not fit sends the collector to the box in question; otherwise the focus
        // skips the address, which is now filled, and goes to the check number.
        if (cut) {
            MsgBox(told, mb::Exclamation, Title);
            cut->setFocus(Qt::OtherFocusReason);
            return;
        }
        txtChecknum->setFocus(Qt::OtherFocusReason);
    }
    ValidatedPayor = txtPayor->Text();
}

void ReceivePaymentForm::txtChecknum_LostFocus()
{
    if (fromQuery() || ButtonPressed)
        return;
    // expandChecknum may turn a short entry into a longer text. The validated copy is read back
    // from the box, so the two agree whatever the box made of it.
    txtChecknum->setText(expandChecknum(txtChecknum->Text()));
    ValidatedChecknum = txtChecknum->Text();
}

void ReceivePaymentForm::txtAmount_LostFocus()
{
    if (fromQuery() || ButtonPressed)
        return;
    // A refused amount leaves ValidatedAmount at its earlier value, so the text in the box is not
    // recorded as checked. An accepted one is replaced by the text the check returns.
    const AmountCheck check = checkAmount(txtAmount->Text());
    if (check.refusal.refused()) {
        showRefusal(check.refusal);
        return;
    }
    txtAmount->setText(check.text);
    ValidatedAmount = txtAmount->Text();
}

void ReceivePaymentForm::cmdPrevPayor_Click()
{
    ButtonPressed = true;
    // Cuts spaces at the right end only: "  Ann  " becomes "  Ann". An empty text or one of spaces
    // alone comes out empty, as n stops at 0.
    const auto right = [](const QString &s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
            --n;
        return s.left(n);
    };
    // Until an Accept has been confirmed since the window was loaded, the record is empty, and the
    // button then blanks the payor boxes.
    txtPayor->setText(right(PreviousPayor.payor));
    txtPAddr1->setText(right(PreviousPayor.pAddr1));
    txtPAddr2->setText(right(PreviousPayor.pAddr2));
    txtPCity->setText(right(PreviousPayor.pCity));
    cboPState->setText(right(PreviousPayor.pState));
    txtPZipCode->setText(right(PreviousPayor.pZipCode));
    txtPZipCode2->setText(right(PreviousPayor.pZipCode2));
    ButtonPressed = false;
}

// --- Side commands --------------------------------------------------------------------------

void ReceivePaymentForm::cmdPaymentInfo_Click()
{
    ButtonPressed = true;
    // Built afresh from the database connection at each press and not kept from the lookup. With
    // no history the collector gets a message instead of an empty window.
    const QString history = payments::BuildPaymentInfo(MainConnection, m_district, m_kind, MasterRow);
    if (!history.trimmed().isEmpty())
        dialogs().longText(history, QStringLiteral("Payment Information"));
    else
        MsgBox(QStringLiteral("There have been no payments made on this account"), mb::Information,
               QStringLiteral("Receive Payments"));
    // The focus moves while the flag is still up, so a box left by this jump is not checked.
    txtPayor->setFocus(Qt::OtherFocusReason);
    ButtonPressed = false;
}

void ReceivePaymentForm::cmdPrintPaymentInfo_Click()
{
    ButtonPressed = true;
    if (isRealEstate())
        PrintREPaymentInfo(m_district, MasterRow);
    else
        PrintPCPaymentInfo(m_district, MasterRow);
    ButtonPressed = false;
}

void ReceivePaymentForm::cmdPrevComments_Click()
{
    // The per-capita button neither sets nor clears the flag.
    if (isRealEstate())
        ButtonPressed = true;
    txtChecknum->setText(PreviousChecknum);
    if (isRealEstate())
        ButtonPressed = false;
}

void ReceivePaymentForm::cmdPrintScreen_Click()
{
    ButtonPressed = true;
    // Nothing is printed unless a printer for letter size could be selected; the second text is
    // handed over for the case where none is assigned.
    if (SelectAssignedPrinter(QStringLiteral("Letter"),
                              QStringLiteral("There is currently no LETTER size printer assigned.")))
        print::printScreen(*this);
    ButtonPressed = false;
}

void ReceivePaymentForm::cmdQuery_Click()
{
    ButtonPressed = true;
    windows::open(windows::ToolWindow::TaxpayerQuery, m_kind);
    ButtonPressed = false;
}

void ReceivePaymentForm::cmdComments_Click()
{
    // The comments window takes the bill when it holds no bill yet. Until that window
    // exists the button stays disabled.
    windows::openComments(m_kind, {txtBillNo->Text(), txtControl->Text(), txtName->Text()});
}

// Entry point for other windows that already know the bill number. The window is shown first, then
// cleared, because clearing would wipe a number filled in earlier; the lost-focus handler is then
// called directly to start the lookup.
void ReceivePaymentForm::showBill(const QString &billNo, bool byQuery)
{
    m_fromQuery = byQuery;
    // Tied to this scope, so that the query flag lasts for this one call, whichever way the lookup
    // ends.
    FlagsLoweredOnExit handed{m_fromQuery};
    Show();
    cmdClearScreen_Click();
    txtBillNo->setText(billNo);
    txtBillNo_LostFocus();
}

// --- Accept ---------------------------------------------------------------------------

receipts::ReceiptBoxes ReceivePaymentForm::receiptBoxes() const
{
    return receipts::receiptBoxesOf(*this);
}

void ReceivePaymentForm::printReceipt(const db::Row &receipt)
{
    // The payment stands whatever happens here: a receipt can be printed again later.
    // The copies are asked first; the print then names a receipt printer that cannot print.
    const std::optional<int> copies = receipts::AskNumberOfCopies();
    // A cancelled question and an answer of 0 copies are treated alike: no receipt and no message.
    if (!copies || *copies == 0)
        return;
    const QString receiptNumber = receipt.get(u"Recnum").toString();
    // A print failure derived from std::exception ends in a message here, so that cmdAccept_Click
    // can go on to the refund and the clearing.
    try {
        if (isRealEstate())
            PrintREReceipt(m_district, objectName(), receiptBoxes(), receipt, *copies);
        else
            PrintPCReceipt(m_district, objectName(), receiptBoxes(), receipt, *copies);
    } catch (const std::exception &e) {
        // What the save goes on to do still happens; the receipt is printed again later.
        print::currentPrinter().KillDoc();
        // The pointer form of the cast gives null for any other exception. Such errors, and print
        // errors of kind Other, fall through both tests to the general message at the end.
        const auto *job = dynamic_cast<const print::PrintError *>(&e);
        if (job && job->kind() == print::PrintError::Kind::Unwritten) {
            // The payment stands: only the receipt's file was not saved.
            MsgBox(QStringLiteral("The payment was saved as receipt %1, but its receipt could not be written to %2: "
                                  "%3. Print it again from Reprint Receipt.")
                       .arg(receiptNumber, job->queue(), job->reason()),
                   mb::Exclamation, Title);
            return;
        }
        if (job && job->kind() != print::PrintError::Kind::Other) {
            // The queue took the job and did not print it (or not yet), in its own words.
            MsgBox(receipts::notPrintedMessage(*job, receiptNumber,
                                               QStringLiteral("Print it again from Reprint Receipt.")),
                   mb::Exclamation, Title);
            return;
        }
        // The message puts its own full stop after the reason, so those at the end are removed
        // first: "Out of paper..." becomes "Out of paper".
        QString reason = QString::fromUtf8(e.what()).trimmed();
        while (reason.endsWith(u'.'))
            reason.chop(1);
        MsgBox(QStringLiteral("The payment was saved as receipt %1, but its receipt did not print: %2. Print it "
                              "again from Reprint Receipt.")
                   .arg(receiptNumber, reason),
               mb::Exclamation, Title);
    }
}

void ReceivePaymentForm::showRefusal(const Refusal &r)
{
    // The message comes before the focus is moved, so that closing it leaves the collector in the
    // box at fault. Focus::None leaves the focus where it was.
    MsgBox(r.message, mb::Exclamation, r.title);
    TextBox *focus = nullptr;
    switch (r.focus) {
    case Focus::None:
        break;
    case Focus::Date:
        focus = txtDate;
        break;
    case Focus::Payor:
        focus = txtPayor;
        break;
    case Focus::Checknum:
        focus = txtChecknum;
        break;
    case Focus::Amount:
        focus = txtAmount;
        break;
    }
    // A date box a skipped check left disabled opens again, as Change Date opens it,
    // so the date can be put right.
    if (focus == txtDate)
        txtDate->setEnabled(true);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

// Anything but Yes counts as declined and is answered with the question's own follow-up message,
// so callers simply return on false.
bool ReceivePaymentForm::ask(const Question &q)
{
    if (MsgBox(q.text, mb::YesNo | mb::Question, q.title) == mb::Yes)
        return true;
    MsgBox(q.declined, mb::Exclamation, q.declinedTitle);
    return false;
}

// Pairs each text with the one last validated, so that whyNotAcceptable can see whether a box
// changed after its own check or was skipped. It reads the boxes only; applyEntryCheck writes the
// results back.
AcceptEntries ReceivePaymentForm::acceptEntries() const
{
    AcceptEntries in;
    in.bodies = ticks().body;
    in.date = txtDate->Text();
    in.validatedDate = ValidatedDate;
    in.payor = txtPayor->Text();
    in.validatedPayor = ValidatedPayor;
    in.ownerName = txtName->Text();
    in.checknum = txtChecknum->Text();
    in.validatedChecknum = ValidatedChecknum;
    in.amount = txtAmount->Text();
    in.validatedAmount = ValidatedAmount;
    return in;
}

// Gathers all that the decision depends on from boxes and members. It has to run after
// applyEntryCheck, which may still change the date, the periods, the amounts and the payor.
AcceptInput ReceivePaymentForm::acceptInput(const QDate &received) const
{
    AcceptInput in;
    in.kind = m_kind;
    in.ticks = ticks();
    in.periods = m_periods;
    in.due = m_due;
    in.totals = m_totals;
    const receipts::ReceiptBoxes b = receiptBoxes();
    in.amount = txtAmount->Text();
    in.billNo = txtBillNo->Text();
    in.control = b.control;
    in.name = b.name;
    in.map = b.map;
    in.adjNo = txtAdjNo->Text();
    in.received = received;
    in.payor = {b.payor, b.pAddr1, b.pAddr2, b.pCity, b.pState, b.pZipCode, b.pZipCode2};
    in.checknum = b.checknum;
    in.flags = data::PayFlags::of(MasterRow);
    // The adjustment number is 0 for an unadjusted bill. For an adjusted one it is read at the
    // snapshot cursor, which lookUp left on the last row.
    in.amounts = payments::shownAmounts(m_kind, currentRow(),
                                        m_currentIsSnapshot ? int(SnapshotRows.field(u"AdjNo").toInt()) : 0);
    in.shownBodies = {m_layout.bodyShown[County], m_layout.bodyShown[Municipality], m_layout.bodyShown[School]};
    return in;
}

// Writes back what the check worked out; a value that is not set leaves its box alone. The caller
// runs it before looking at the refusal, so corrections stay on screen either way.
void ReceivePaymentForm::applyEntryCheck(const EntryCheck &check)
{
    if (check.received && *check.received != m_periodDate) {
        // The date the receipt records is the date its amounts are taken at: the
        // periods and amounts follow it, and the amount typed stays.
        const QString typedAmount = txtAmount->Text();
        applyDate(*check.received);
        txtAmount->setText(typedAmount);
    }
    if (check.payor) {
        // An empty text means the owner's name fitted. Otherwise it is kept for cmdAccept_Click,
        // which stops on it before anything is stored.
        m_payorCut = copyOwner(txtPayor, lblPayor, *check.payor);
        ValidatedPayor = txtPayor->Text();
    }
    if (check.checknum) {
        txtChecknum->setText(*check.checknum);
        ValidatedChecknum = txtChecknum->Text();
    }
    if (check.amount)
        txtAmount->setText(*check.amount);
}

// Takes the boxes as they are after the entry check, so an "O" is remembered as the owner's name
// it stood for.
void ReceivePaymentForm::rememberPayor()
{
    const receipts::ReceiptBoxes b = receipts::receiptBoxesOf(*this);
    PreviousPayor = {b.payor, b.pAddr1, b.pAddr2, b.pCity, b.pState, b.pZipCode, b.pZipCode2};
    PreviousChecknum = b.checknum;
}

// Needs the receipt number, so it can run only after the payment has been written. Payor and owner
// are both handed over, with the refund amount from the payment itself.
void ReceivePaymentForm::handOverRefund(const QString &receiptNumber, const Payment &p)
{
    const receipts::ReceiptBoxes b = receipts::receiptBoxesOf(*this);
    const payments::RefundAddress payor{b.payor, b.pAddr1, b.pAddr2, b.pCity, b.pState, b.pZipCode, b.pZipCode2};
    const payments::RefundAddress owner{b.name, b.addr1, b.addr2, b.city, b.state, b.zipCode, b.zipCode2};
    const payments::RefundHandOver handOver{b.control, p.map, txtBillNo->Text(), txtAdjNo->Text(),
                                            payor,     owner, receiptNumber,     p.refund};
    if (isRealEstate())
        frmRERefund::ShowRefund(handOver);
    else
        frmPCRefund::ShowRefund(handOver);
}

// The steps before writePayment check and ask, and each may return with the entries still on
// screen; the payment is stored in that one call. Receipt, refund and clearing follow it, and none
// of them can undo the payment.
void ReceivePaymentForm::cmdAccept_Click()
{
    // Lives until the handler returns, so the many early returns need no line of their own to
    // settle the flag.
    ButtonPressedGuard pressed(ButtonPressed);

    // The boxes checked again; what the checks rewrote stays, even after a refusal.
    const EntryCheck check = whyNotAcceptable(acceptEntries());
    // Emptied before applyEntryCheck, which sets it only when the owner's name is copied; a
    // message from an earlier attempt would otherwise block this one.
    m_payorCut.clear();
    applyEntryCheck(check);
    if (check.refusal.refused()) {
        showRefusal(check.refusal);
        return;
    }
    // The owner's name copied for "O" did not fit: the collector sees the box first.
    if (!m_payorCut.isEmpty()) {
        MsgBox(m_payorCut, mb::Exclamation, Title);
        txtPayor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Comes after applyEntryCheck, so the texts tested are the rewritten ones that go into the
    // payment.
    if (!storableBoxes(storedBoxes(), Title))
        return;

    // Question, refusal, tolerance and payment are worked out in one go and then acted on in turn,
    // so the payment written is the one the collector confirmed. Without a date from the check,
    // the date of the periods is used.
    const AcceptDecision decision = decideAccept(m_district, acceptInput(check.received.value_or(m_periodDate)));
    if (!ask(decision.confirm))
        return;
    // Remembered before the tolerance decision: a refused or declined attempt is recalled too.
    rememberPayor();
    if (decision.refusal.refused()) {
        showRefusal(decision.refusal);
        return;
    }
    // The second question is asked only when the decision carries one.
    if (decision.tolerance && !ask(*decision.tolerance))
        return;

    const Payment &p = decision.payment;
    const PaymentWrite written = writePayment(MainConnection, p, core::today());
    switch (written.status) {
    case PaymentWrite::Status::Written:
        break;
    // The entries stay on screen here, unlike the next case, because the bill itself is still as
    // it was shown.
    case PaymentWrite::Status::CounterFull:
        MsgBox(data::receiptCounterFullMessage(), mb::Exclamation, Title);
        return;
    case PaymentWrite::Status::BillChanged:
        // As the lookup refuses the bill it finds: the screen is cleared.
        MsgBox(written.refusal, mb::Exclamation, RefusalTitle);
        cmdClearScreen_Click();
        return;
    }
    if (chkPrintReceipt->Value() == 1)
        printReceipt(written.receipt);
    // A refund of zero opens no refund window; the amount is compared as Money, not as the text
    // shown.
    if (p.refund > Money())
        handOverRefund(written.receiptNumber(), p);
    MsgBox(QStringLiteral("Payment Received"), mb::OKOnly, Title);

    // Up during the clearing so that the tick rules can tell these changes from the collector's
    // clicks. Clear Screen lowers ButtonPressed itself at its end, so that flag alone would not
    // mark the whole step.
    ClearingAfterAccept = true;
    cmdClearScreen_Click();
    ButtonPressed = false;
    ClearingAfterAccept = false;
    txtBillNo->setFocus(Qt::OtherFocusReason);
}

// Each box is paired with its label so that a message can name it. A new text box whose contents
// are stored with the payment belongs in this list, or Accept would not put it through
// storableBoxes.
std::vector<StoredBox> ReceivePaymentForm::storedBoxes() const
{
    return {{txtPayor, lblPayor},        {txtPAddr1, lblPAddr1},    {txtPAddr2, lblPAddr2},
            {txtPCity, lblPCity},        {cboPState, lblPState},    {txtPZipCode, lblPZipCode},
            {txtPZipCode2, lblPZipCode}, {txtChecknum, lblChecknum}};
}
