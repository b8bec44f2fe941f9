/*
 * Runs the void window that the per-capita and real-estate forms share: a receipt number is looked
 * up, the receipt is shown, and Accept voids it with a reason and a date. A lookup starts when the
 * number reaches twelve characters or its box loses the focus, and its result stays in m_lookup
 * until the next lookup or the void. ButtonPressed and m_lookingUp keep focus changes caused by
 * buttons, messages and the lookup itself from starting further checks. The derived forms supply
 * the levy boxes, the account extras and the rule for enabling Accept.
 */
#include "voidreceiptform.h"

#include "boxtable.h"
#include "builder.h"
#include "currentbill.h"
#include "dates.h"
#include "dialogs.h"
#include "formcolours.h"
#include "printers.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "storedtext.h"
#include "windowdriver.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

namespace {

using data::BillKind;

void paintBack(QWidget *w)
{
    windows::paintBack(w, windows::PerCapitaBack);
}

using F = VoidReceiptForm;
using D = voids::Display;

/// The boxes of the receipt looked up, with what each shows, before its levy lines.
BoxFields<F, D> receiptBoxes()
{
    // clang-format off
    static const BoxField<F, D> boxes[] = {
        {&F::txtControl, &D::control},
        {&F::txtBillNo, &D::billNo},
        {&F::txtAdjNo, &D::adjNo},
        {&F::txtName, &D::name},
        {&F::txtDate, &D::dateReceived},
        {&F::txtCDisbnum, &D::cDisbnum},
        {&F::txtTDisbnum, &D::tDisbnum},
        {&F::txtSDisbnum, &D::sDisbnum},
        {&F::txtPayor, &D::payor},
        {&F::txtChecknum, &D::checknum},
        {&F::txtAmount, &D::amount},
    };
    // clang-format on
    return boxes;
}

/// The body totals and the grand total, after the levy lines.
BoxFields<F, D> totalBoxes()
{
    // Both tables serve the display of a receipt as well as Clear Screen, so a box added to one is
    // filled and emptied alike. They hold member pointers, not controls, which lets them be built
    // without a form.
    static const BoxField<F, D> boxes[] = {
        {&F::txtCTotal, &D::cTotal},
        {&F::txtTTotal, &D::tTotal},
        {&F::txtSTotal, &D::sTotal},
        {&F::txtTotal, &D::total},
    };
    return boxes;
}

/// Shows in each box its field of the receipt.
void fillFrom(F &f, BoxFields<F, D> boxes, const D &d)
{
    for (const BoxField<F, D> &b : boxes)
        b.box.setText(f, d.*b.field);
}

} // namespace

// findChildren also reaches the labels inside the frames, but just those made so far. A derived
// constructor therefore calls this after making its own.
void VoidReceiptForm::paintCaptionsBack()
{
    for (Label *l : findChildren<Label *>())
        paintBack(l);
}

// Makes the controls both windows have. The derived constructor runs afterwards and can rely on
// the three frames. The virtual hooks must not be called from here, since the derived part does
// not exist yet; Form_Load calls setUpLines instead.
VoidReceiptForm::VoidReceiptForm(BillKind kind, double formHeight, double amountsHeight)
    : m_kind(kind), m_height(formHeight)
{
    const bool pc = kind == BillKind::PerCapita;
    if (pc)
        paintBack(this);

    lblRecnum = make<Label>(this, "lblRecnum").caption(u"Receipt #:").right().at(240, 240, 855, 255);
    txtRecnum = make<TextBox>(this, "txtRecnum").maxLength(12).at(1200, 240, 1335, 285);
    lblReason = make<Label>(this, "lblReason").caption(u"Reason:").right().at(2640, 240, 615, 255);
    txtReason = make<TextBox>(this, "txtReason").maxLength(50).at(3360, 240, 3255, 285);
    lblVDate = make<Label>(this, "lblVDate").caption(u"Void Date:").right().at(6960, 240, 855, 255);
    txtVDate = make<TextBox>(this, "txtVDate").maxLength(10).at(7920, 240, 1095, 285);

    cmdAccept = make<CommandButton>(this, "cmdAccept")
                    .caption(u"&Accept")
                    .font(9.75, true)
                    .tip(u"Accept Data")
                    .at(7560, 720, 1095, 375);
    cmdQuery =
        make<CommandButton>(this, "cmdQuery").caption(u"&Query").tip(u"Display Query Screen").at(6960, 1320, 1095, 375);
    cmdPrintScreen = make<CommandButton>(this, "cmdPrintScreen").caption(u"&Print Screen").at(8280, 1320, 1095, 375);
    cmdClearScreen = make<CommandButton>(this, "cmdClearScreen")
                         .caption(u"Clea&r Screen")
                         .tip(u"Clear Screen")
                         .at(6960, 1800, 1095, 375);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").tip(u"Exit").at(8280, 1800, 1095, 375);

    fraAccountInfo =
        make<Frame>(this, "fraAccountInfo").caption(u"Account Information").bold().at(240, 720, 6375, 1455);
    fraPaymentInfo =
        make<Frame>(this, "fraPaymentInfo").caption(u"Payment Information").bold().at(240, 2280, 9135, 1335);
    fraAmounts = make<Frame>(this, "fraAmounts").bold().at(240, 3720, 9135, amountsHeight);
    if (pc)
        for (QWidget *f : {static_cast<QWidget *>(fraAccountInfo), static_cast<QWidget *>(fraPaymentInfo),
                           static_cast<QWidget *>(fraAmounts)})
            paintBack(f);

    QWidget *a = fraAccountInfo;
    lblControl = make<Label>(a, "lblControl").caption(u"Control #:").right().at(240, 240, 735, 255);
    txtControl = make<TextBox>(a, "txtControl").maxLength(6).bold().disabled().at(1080, 240, 975, 285);
    lblBill = make<Label>(a, "lblBill").caption(u"Bill #:").right().at(2400, 240, 615, 255);
    txtBillNo = make<TextBox>(a, "txtBillNo").maxLength(6).bold().disabled().at(3120, 240, 975, 285);
    lblAdjNo = make<Label>(a, "lblAdjNo").caption(u"Adj #:").right().at(4200, 240, 615, 255);
    txtAdjNo = make<TextBox>(a, "txtAdjNo").maxLength(2).bold().disabled().at(4920, 240, 375, 285);
    lblName = make<Label>(a, "lblName").caption(u"Name:").right().at(360, 960, 615, 255);
    txtName = make<TextBox>(a, "txtName").maxLength(50).bold().disabled().at(1080, 960, 3255, 285);

    QWidget *p = fraPaymentInfo;
    lblDateReceived = make<Label>(p, "lblDateReceived").caption(u"Date Received:").right().at(240, 240, 1215, 255);
    txtDate = make<TextBox>(p, "txtDate").bold().disabled().at(1560, 240, 1095, 285);
    lblAmount = make<Label>(p, "lblAmount").caption(u"Amount:").right().at(840, 600, 615, 255);
    txtAmount = make<TextBox>(p, "txtAmount").bold().disabled().at(1560, 600, 1095, 285);
    // Has no text until a receipt is shown; the display and Clear Screen both set its caption.
    lblTendered = make<Label>(p, "lblTendered").align(Qt::AlignLeft | Qt::AlignVCenter).at(2880, 600, 3255, 255);
    lblTendered->setBorderStyle(true);
    lblPayor = make<Label>(p, "lblPayor").caption(u"Payor:").right().at(840, 960, 615, 255);
    txtPayor = make<TextBox>(p, "txtPayor").maxLength(50).bold().disabled().at(1560, 960, 3255, 285);
    // Wide enough for "CHECK # 1234"; it grows to the left, where the row is free.
    lblCheckCash = make<Label>(p, "lblCheckCash").caption(u"Check #/ Cash:").right().at(3570, 240, 1215, 255);
    txtChecknum = make<TextBox>(p, "txtChecknum").bold().disabled().at(4890, 240, 1245, 285);
    lblCDisbnum = make<Label>(p, "lblCDisbnum").caption(u"County Distribution #:").right().at(6480, 240, 1575, 255);
    txtCDisbnum = make<TextBox>(p, "txtCDisbnum").bold().disabled().at(8160, 240, 735, 285);
    lblTDisbnum = make<Label>(p, "lblTDisbnum").caption(u"Township Distribution #:").right().at(6240, 600, 1815, 255);
    txtTDisbnum = make<TextBox>(p, "txtTDisbnum").bold().disabled().at(8160, 600, 735, 285);
    lblSDisbnum = make<Label>(p, "lblSDisbnum").caption(u"School Distribution #:").right().at(6480, 960, 1575, 255);
    txtSDisbnum = make<TextBox>(p, "txtSDisbnum").bold().disabled().at(8160, 960, 735, 285);

    // Tab follows the order of the work: number, reason, date, Accept, and then the remaining
    // buttons, with Query last.
    setTabOrder(txtRecnum, txtReason);
    setTabOrder(txtReason, txtVDate);
    setTabOrder(txtVDate, cmdAccept);
    setTabOrder(cmdAccept, cmdClearScreen);
    setTabOrder(cmdClearScreen, cmdPrintScreen);
    setTabOrder(cmdPrintScreen, cmdExit);
    setTabOrder(cmdExit, cmdQuery);

    txtRecnum->Change = [this] { txtRecnum_Change(); };
    txtRecnum->KeyPress = [this](int &key) { txtRecnum_KeyPress(key); };
    txtRecnum->LostFocus = [this] { txtRecnum_LostFocus(); };
    txtVDate->LostFocus = [this] { txtVDate_LostFocus(); };
    // Lets eventFilter see the keys of the reason box before the box does, which is needed to
    // swallow a Tab after an automatic lookup.
    txtReason->installEventFilter(this);
    cmdAccept->MouseDown = [this] { cmdAccept_MouseDown(); };
    cmdAccept->Click = [this] { cmdAccept_Click(); };
    cmdClearScreen->MouseDown = [this] { cmdClearScreen_MouseDown(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    cmdExit->MouseDown = [this] { cmdExit_MouseDown(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
    cmdPrintScreen->MouseDown = [this] { cmdPrintScreen_MouseDown(); };
    cmdPrintScreen->Click = [this] { cmdPrintScreen_Click(); };
    cmdQuery->Click = [this] { cmdQuery_Click(); };
}

void VoidReceiptForm::Form_Load()
{
    setCaption(QStringLiteral("Void Receipt"));
    // The size is set before centring, which depends on it; the shift upwards by 390 comes after,
    // starting from the centred position.
    setHeight(m_height);
    setWidth(9735);
    centreOnBackground();
    setTop(Top() - 390);

    // Captions, visible lines and later lookups go by the district taken here, when the window
    // loads.
    m_district = CurrentDistrict;
    lblTDisbnum->setCaption(voids::municipalDistributionCaption(m_district));
    // By now the derived constructor has finished, so the boxes this hook shows and hides exist.
    setUpLines(m_district);

    cmdAccept->setEnabled(false);
    // Query stays disabled when the program has no receipt query window for this kind.
    cmdQuery->setEnabled(windows::has(windows::ToolWindow::ReceiptQuery, m_kind));
    ButtonPressed = false;
}

void VoidReceiptForm::cmdClearScreen_Click()
{
    // Moving the focus below can take it out of the date box, which has just been emptied. The
    // raised flag keeps txtVDate_LostFocus from reporting that as an invalid date.
    ButtonPressed = true;
    for (TextBox *t : {txtRecnum, txtReason, txtVDate})
        t->setText(QString());
    clearBoxes(*this, receiptBoxes());
    clearAccount();
    lblTendered->setCaption(QString());
    // The levy boxes belong to the derived form, so they are reached through its list and not
    // through the tables.
    for (TextBox *t : lineBoxes())
        t->setText(QString());
    clearBoxes(*this, totalBoxes());
    cmdAccept->setEnabled(false);
    // For a receipt coming from the real-estate query the focus stays put, because showReceipt
    // places it at the end.
    if (!fromQuery())
        txtRecnum->setFocus(Qt::OtherFocusReason);
    ButtonPressed = false;
}

void VoidReceiptForm::cmdExit_Click()
{
    Unload();
}

void VoidReceiptForm::cmdPrintScreen_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    print::printScreen(*this);
}

void VoidReceiptForm::cmdQuery_Click()
{
    ButtonPressed = true;
    windows::open(windows::ToolWindow::ReceiptQuery, m_kind);
    ButtonPressed = false;
}

// Takes a receipt by number from another window. The other overload just fills the boxes from a
// receipt already looked up.
void VoidReceiptForm::showReceipt(const QString &recnum, bool byQuery)
{
    // The per-capita window takes a query's receipt as it takes a scanned one.
    m_fromQuery = byQuery && m_kind == data::BillKind::RealEstate;
    // Lowers m_fromQuery on each way out, including the early return below, so that later lookups
    // by hand move the focus normally again.
    FlagsLoweredOnExit handed{m_fromQuery};
    Show();
    cmdClearScreen_Click();
    txtRecnum->setText(recnum); // twelve characters: the box's change rule looks it up, once
    // The lookup ran inside setText. If it found an incomplete adjustment it unloaded the window,
    // and the controls must not be touched any more.
    if (!isLoaded())
        return;
    // A handed-over receipt ends ready to void: Accept by the rule with the void date
    // the lookup filled in, the focus on the reason. The query's Void gives the reason
    // the focus also when the lookup refused the receipt.
    if (m_lookup)
        cmdAccept->setEnabled(acceptAfterLookup());
    if (m_lookup || m_fromQuery)
        txtReason->setFocus(Qt::OtherFocusReason);
}

// Raised at mouse down, ahead of Click, so that a lost-focus handler running in between neither
// looks up a receipt nor complains about the date.
void VoidReceiptForm::cmdAccept_MouseDown()
{
    ButtonPressed = true;
}
// cmdClearScreen_Click lowers the flag again at its end.
void VoidReceiptForm::cmdClearScreen_MouseDown()
{
    ButtonPressed = true;
}
void VoidReceiptForm::cmdExit_MouseDown()
{
    ButtonPressed = true;
}
void VoidReceiptForm::cmdPrintScreen_MouseDown()
{
    ButtonPressed = true;
}

void VoidReceiptForm::txtRecnum_KeyPress(int &keyAscii)
{
    // Letters go into the box as capitals: 'b' is 98, and 98 - 32 gives 66, 'B'. Other keys pass
    // unchanged.
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii -= 'a' - 'A';
    // "*" in an empty box opens the scan window (when the program has one); the star
    // never reaches the box.
    if (keyAscii == '*' && txtRecnum->Text().trimmed().isEmpty()) {
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void VoidReceiptForm::txtRecnum_Change()
{
    // Catches a star that arrives without a key press, such as a pasted one. Emptying the box
    // calls this method again, harmlessly, as the length is then 0.
    if (txtRecnum->Text().trimmed() == QLatin1String("*"))
        txtRecnum->setText(QString());
    // Twelve is also the box's maximum length, so a full number is looked up without leaving the
    // box. Shorter numbers wait for the box to lose the focus.
    if (txtRecnum->Text().size() == 12) {
        // Has to be read before the lookup, which may move the focus. If the user was in the box
        // and the focus has now jumped to the reason, eventFilter is told to expect a Tab typed
        // out of habit.
        const bool typed = txtRecnum->hasFocus();
        txtRecnum_LostFocus();
        if (typed && txtReason->hasFocus())
            m_advancedTo = txtReason;
    }
}

// Swallows one Tab pressed right after the lookup has moved the focus to the reason by itself.
// Without this, typing the number and then Tab would skip the reason and land in the date box.
bool VoidReceiptForm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_advancedTo) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(e);
            // The first key ends the waiting, whichever it is, so a second Tab moves on as usual.
            m_advancedTo = nullptr;
            // The keypad modifier is ignored; Tab with Shift, Ctrl or Alt still goes through.
            if (key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
                return true;
            break;
        }
        case QEvent::FocusOut:
        // Leaving the box or clicking in it shows that the user has noticed where the focus is, so
        // the next Tab counts.
        case QEvent::MouseButtonPress:
            m_advancedTo = nullptr;
            break;
        default:
            break;
        }
    }
    return Form::eventFilter(watched, e);
}

void VoidReceiptForm::txtVDate_LostFocus()
{
    // A button is being worked; checking the date now would put a message in front of its action.
    if (ButtonPressed)
        return;
    if (!core::isDate(txtVDate->Text())) {
        MsgBox(QStringLiteral("Invalid Date Voided"), mb::Exclamation, voids::voidTitle());
        txtVDate->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Looks at the boxes and not at m_lookup. Whether a lookup really stands behind the number is
    // checked in cmdAccept_Click.
    cmdAccept->setEnabled(!txtRecnum->Text().trimmed().isEmpty() && !txtVDate->Text().trimmed().isEmpty());
}

void VoidReceiptForm::txtRecnum_LostFocus()
{
    // The lookup itself takes the focus out of this box, through its messages or by moving to the
    // reason. Without m_lookingUp that would start a second lookup inside the first.
    if (ButtonPressed || m_lookingUp)
        return;
    lookUpReceipt();
}

// Looks up the number in the box, even one already on screen. An empty box is left alone and keeps
// the earlier result.
void VoidReceiptForm::lookUpReceipt()
{
    if (txtRecnum->Text().trimmed().isEmpty())
        return;
    // Restores the earlier value on each return below, so a refused lookup does not block the next
    // one.
    const QScopedValueRollback<bool> lookingUp(m_lookingUp, true);
    voids::Lookup found = voids::lookupReceipt(MainConnection, m_district, m_kind, txtRecnum->Text());
    // Dropped before the result is judged, so a refusal cannot leave an earlier receipt ready to
    // be voided.
    m_lookup.reset();
    if (found.status == voids::Lookup::Status::IncompleteAdjustment) {
        MsgBox(voids::refusalMessage(m_kind, found), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
        // Ends the use of this window; showReceipt tests isLoaded for this case.
        Unload();
        return;
    }
    if (!found.found()) {
        MsgBox(voids::refusalMessage(m_kind, found), mb::Exclamation, voids::voidTitle());
        cmdClearScreen_Click();
        return;
    }
    // Refunds bring a warning but do not stop the lookup; the receipt is shown and can go on to
    // Accept.
    if (found.hasRefunds()) {
        if (found.distributedRefunds)
            MsgBox(QStringLiteral("There are DISTRIBUTED REFUNDS with this receipt. Refunds will NOT be removed."),
                   mb::Critical, voids::voidTitle());
        else
            MsgBox(QStringLiteral("There are refunds with this receipt. Refunds will be removed."), mb::Exclamation,
                   voids::voidTitle());
    }
    // The receipt is read out of found here, before the next line moves found into m_lookup.
    showReceipt(voids::displayOf(m_kind, found.receipt));
    m_lookup = std::move(found);
    // Asked before today's date goes into the box, because the per-capita rule depends on what the
    // date box held until now. Swapping these two lines would enable Accept after each per-capita
    // lookup.
    const bool accept = acceptAfterLookup();
    // Replaces a void date typed before the lookup, so another date has to be entered afterwards.
    txtVDate->setText(core::shortDate(core::today()));
    cmdAccept->setEnabled(accept);
    if (!fromQuery())
        txtReason->setFocus(Qt::OtherFocusReason);
}

void VoidReceiptForm::showReceipt(const voids::Display &d)
{
    fillFrom(*this, receiptBoxes(), d);
    showAccount(d);
    // A receipt without over- or underpayment leaves no line of an earlier one.
    lblTendered->setCaption(d.tendered);
    const QList<TextBox *> lines = lineBoxes();
    // value(i) gives an empty text when the receipt has fewer amounts than there are boxes, so
    // surplus boxes are emptied and keep nothing from the receipt before.
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i]->setText(d.lines.value(i));
    fillFrom(*this, totalBoxes(), d);
}

// Checks the input, voids the receipt and clears the screen. Each refusal returns early with its
// own message and leaves the receipt unvoided by this call.
void VoidReceiptForm::cmdAccept_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    const voids::AcceptInput in{txtRecnum->Text(), txtReason->Text(), txtVDate->Text()};
    // Without a lookup a null pointer is passed. The boxes' current texts go along, since they may
    // have been edited since the lookup.
    switch (voids::whyNotVoidable(m_lookup ? &*m_lookup : nullptr, in)) {
    case voids::Refusal::NotLookedUp:
        MsgBox(voids::lookUpAgainMessage(), mb::Exclamation, voids::voidTitle());
        // Called directly because txtRecnum_LostFocus does nothing while a button's flag is
        // raised. The user sees the receipt again and has to press Accept once more.
        lookUpReceipt();
        return;
    case voids::Refusal::NoReason:
        MsgBox(QStringLiteral("Reason must be specified"), mb::Exclamation, QStringLiteral("Enter Reason"));
        txtReason->setFocus(Qt::OtherFocusReason);
        return;
    case voids::Refusal::BadVoidDate:
        MsgBox(QStringLiteral("Invalid Date Voided"), mb::Exclamation, voids::voidTitle());
        txtVDate->setFocus(Qt::OtherFocusReason);
        return;
    case voids::Refusal::None:
        break;
    }
    // Comes after the other checks and before anything is written; a reason that does not pass
    // ends the attempt here.
    if (!storableBoxes(storedBoxes(), voids::voidTitle()))
        return;
    // The date is parsed and dereferenced without a test of its own, so this relies on the
    // BadVoidDate case above having returned for an unreadable one.
    const voids::Outcome out = voids::voidReceipt(MainConnection, m_kind, *m_lookup, txtReason->Text(),
                                                  *core::parseDate(txtVDate->Text()), core::today());
    // The lookup is used up whatever the outcome. Another void needs a new lookup first.
    m_lookup.reset();
    if (out.changed) {
        MsgBox(voids::receiptChangedMessage(), mb::Exclamation, voids::voidTitle());
        // Shows the receipt as it stands now, so that the user decides on its current contents.
        lookUpReceipt();
        return;
    }
    if (!out.voided) {
        MsgBox(voids::alreadyVoidedMessage(out.alreadyVoidedOn), mb::Exclamation, voids::voidTitle());
        // The receipt was already voided, so nothing is left to do with it and the window is made
        // ready for the next number.
        cmdClearScreen_Click();
        return;
    }
    // The receipts query of the kind, when open, re-queries here once it is built, so
    // its grid shows the receipt's void date.
    MsgBox(QStringLiteral("Receipt Voided"), mb::OKOnly, voids::voidTitle());
    cmdClearScreen_Click();
}

// Pairs each typed text that is to be stored with its caption label for the check before the void.
// A further stored text box would have to be added here to be checked.
std::vector<StoredBox> VoidReceiptForm::storedBoxes() const
{
    return {{txtReason, lblReason}};
}
