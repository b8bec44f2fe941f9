/*
 * Runs the steps both adjust windows share, from choosing an action through looking a bill up to
 * saving it, and calls virtual hooks for the boxes that differ by bill kind. A lookup reads the
 * rows into m_rows, replays them into the boxes and keeps m_stamp; an added bill keeps m_counter
 * instead. ACCEPT turns the boxes into a row and hands it to the save with that stamp or counter.
 * ButtonDown is the common guard: while it is up, cboAction_Click and txtBillNo_LostFocus return
 * at once, so code that changes boxes or focus raises it first. AcceptDown keeps a clear from
 * lowering it.
 */
#include "adjustform.h"

#include "builder.h"
#include "dates.h"
#include "dialogs.h"
#include "paymentinfo.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "windowdriver.h"

#include <utility>

using adjustment::Icon;
using data::BillKind;

namespace {

const QString AdjustTitle = QStringLiteral("Adjust Tax Bill");

int styleOf(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return mb::OKOnly;
    case Icon::Exclamation:
        return mb::Exclamation;
    case Icon::Stop:
        return mb::Critical;
    }
    return mb::OKOnly;
}

} // namespace

QString AdjustForm::trimmed(const db::Recordset &row, const char *column)
{
    return stored(row, column).trimmed();
}

QString AdjustForm::stored(const db::Recordset &row, const char *column)
{
    return row.hasField(QLatin1StringView(column)) ? row.field(QLatin1StringView(column)).toString() : QString();
}

QString AdjustForm::plain(core::Money m)
{
    QString t = m.toString(4);
    // The test for a point protects the zeros of a whole number such as 1200. With one, 1250.5000
    // is cut to 1250.5, and 12.0000 loses its zeros and then the point, leaving 12.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

Label *AdjustForm::label(QWidget *parent, const char *name, const QString &caption, double left, double top,
                         double width)
{
    return make<Label>(parent, name).caption(caption).at(left, top, width, 285).get();
}

TextBox *AdjustForm::box(QWidget *parent, const char *name, double left, double top, double width, int max)
{
    return make<TextBox>(parent, name).maxLength(max).disabled().at(left, top, width, 315).get();
}

void AdjustForm::connectHandlers(CommandButton *query)
{
    cboAction->Click = [this] { cboAction_Click(); };
    cboAction->KeyPress = [this](int &k) { cboAction_KeyPress(k); };
    txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); };
    txtBillNo->Change = [this] { txtBillNo_Change(); };
    txtBillNo->KeyPress = [this](int &k) { txtBillNo_KeyPress(k); };
    cmdAccept->MouseDown = [this] { cmdAccept_MouseDown(); };
    cmdAccept->Click = [this] { cmdAccept_Click(); };
    const std::pair<CommandButton *, void (AdjustForm::*)()> buttons[] = {
        {query, &AdjustForm::cmdQuery_Click},
        {cmdPaymentInfo, &AdjustForm::cmdPaymentInfo_Click},
        {cmdPrintScreen, &AdjustForm::cmdPrintScreen_Click},
        {cmdClearScreen, &AdjustForm::cmdClearScreen_Click},
        {cmdExit, &AdjustForm::cmdExit_Click},
    };
    // The handler copies the member pointer, because the array it comes from is gone when the
    // button is pressed. ACCEPT is connected apart from these since its press raises AcceptDown as
    // well.
    for (const auto &[button, click] : buttons) {
        button->MouseDown = [this] { ButtonDown = true; };
        button->Click = [this, click = click] { (this->*click)(); };
    }
}

QString AdjustForm::paymentInfo() const
{
    return payments::BuildPaymentInfo(MainConnection, m_district, m_kind, m_rows.master);
}

// The order matters: the clear empties the bill-number box and drops the action, so both are set
// after it. The flag is already up during the clear, which keeps resetAction from pulling the
// focus to the action list when a query fills the screen.
void AdjustForm::showBill(const QString &billNo, bool byQuery)
{
    m_fromQuery = byQuery;
    FlagsLoweredOnExit handed{m_fromQuery};
    Show();
    cmdClearScreen_Click();
    // A query hands its bill over with no action chosen; the scan chooses the adjustment.
    if (!fromQuery())
        cboAction->setListIndex(0);
    // Six characters: the box's change rule looks the bill up.
    txtBillNo->setText(data::BillNumber(billNo));
}

void AdjustForm::cboAction_KeyPress(int &keyAscii)
{
    // The star is swallowed and opens the scan window, but only while no bill number is entered.
    if (keyAscii == '*' && txtBillNo->Text().trimmed().isEmpty()) {
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void AdjustForm::txtBillNo_KeyPress(int &keyAscii)
{
    // Letters become capitals as they are typed, so the leading A of an added bill's number may be
    // typed in lower case.
    keyAscii = QChar(keyAscii).toUpper().unicode();
    if (keyAscii == '*' && txtBillNo->Text().trimmed().isEmpty()) {
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void AdjustForm::txtBillNo_Change()
{
    if (txtBillNo->Text().trimmed() == QLatin1String("*"))
        txtBillNo->setText(QString());
    // The sixth character starts the lookup without the user leaving the box. The size is taken
    // untrimmed, so blanks that pad a number count towards the six.
    if (txtBillNo->Text().size() == 6)
        txtBillNo_LostFocus();
}

void AdjustForm::cmdPaymentInfo_Click()
{
    ButtonDown = true;
    const QString history = paymentInfo();
    if (!history.trimmed().isEmpty())
        dialogs().longText(history, QStringLiteral("Payment Information"));
    else
        MsgBox(QStringLiteral("There have been no payments made on this account"), mb::Information,
               QStringLiteral("Receive Payments"));
    txtReason->setFocus(Qt::OtherFocusReason);
    ButtonDown = false;
}

void AdjustForm::cmdPrintScreen_Click()
{
    // On the current printer; the flag stays as the mouse-down left it.
    print::printScreen(*this);
}

void AdjustForm::cmdQuery_Click()
{
    windows::open(windows::ToolWindow::TaxpayerQuery, m_kind);
}

void AdjustForm::cmdExit_Click()
{
    Unload();
}

void AdjustForm::cmdAccept_MouseDown()
{
    ButtonDown = true;
    AcceptDown = true;
}

void AdjustForm::showRefusal(const adjustment::Refusal &r)
{
    MsgBox(r.message, styleOf(r.icon), r.title);
    // The focus moves after the message is closed; a refusal for which the window names no box
    // leaves the focus where it is.
    if (QWidget *focus = refusalFocus(r))
        focus->setFocus(Qt::OtherFocusReason);
}

std::optional<std::array<bool, 3>> AdjustForm::showPayments()
{
    const QString history = paymentInfo();
    if (!history.trimmed().isEmpty())
        dialogs().longText(history, QStringLiteral("Payment Information"));
    const data::PayFlags flags = data::PayFlags::of(m_rows.master);
    const std::array<bool, 3> settled = adjustment::settledBodies(m_kind, flags, bodyShown());
    // A body the district does not bill counts as settled. With no municipal tax billed and the
    // county and school taxes paid, all three entries are true and the bill is turned away.
    if (settled[0] && settled[1] && settled[2]) {
        MsgBox(adjustment::paidInFullMessage(), mb::Exclamation, QStringLiteral("Adjust A Tax Bill"));
        cmdClearScreen_Click();
        return std::nullopt;
    }
    return settled;
}

void AdjustForm::resetAction()
{
    // Clearing the choice comes before the flag is lowered: cboAction_Click run with index -1 and
    // the flag down would ask for an action in the middle of a clear.
    cboAction->setListIndex(-1);
    if (!AcceptDown)
        ButtonDown = false;
    if (!fromQuery())
        cboAction->setFocus(Qt::OtherFocusReason);
}

bool AdjustForm::lookUpBill()
{
    // Formatting the number changes the box, and a six-character text would start this same lookup
    // again from txtBillNo_Change. The raised flag makes that inner call return.
    ButtonDown = true;
    txtBillNo->setText(data::BillNumber(txtBillNo->Text()));
    ButtonDown = false;
    NextAdjNo = 1;
    m_rows = adjustment::readBillRows(MainConnection, m_kind, txtBillNo->Text());
    if (!m_rows.found()) {
        MsgBox(QStringLiteral("Bill Number Not On File"), mb::Exclamation, AdjustTitle);
        cmdClearScreen_Click();
        return false;
    }
    FillBillFields(m_rows.master, false);
    const bool adjusted = m_rows.master.field(u"AdjFlag").toString() == QLatin1String("A");
    const bool moved = m_rows.master.field(u"CAddrFlag").toString() == QLatin1String("A");
    // A bill that was both adjusted and moved is announced once, with the adjustment wording.
    if (adjusted || moved)
        MsgBox(adjusted ? QStringLiteral("Original Bill Before Adjustment")
                        : QStringLiteral("Original Bill Before Address Change"),
               mb::OKOnly, AdjustTitle);
    // Each flag's rows are checked as their replay comes up: the snapshots are shown
    // before a missing address row stops the lookup.
    const auto stop = [this](data::Integrity found) {
        // Reports one kind of missing rows and unloads the window. The caller must return when
        // this gives true.
        if (m_rows.integrity != found)
            return false;
        MsgBox(data::integrityMessage(found), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
        Unload();
        return true;
    };
    if (stop(data::Integrity::IncompleteAdjustment))
        return false;
    if (adjusted) {
        db::Recordset rows = m_rows.snapshots;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            FillBillFields(rows, true);
            // Snapshots come in AdjNo order, so the last pass leaves the highest number plus one:
            // snapshots 1 and 2 give 3. A bill without snapshots keeps the 1 set above.
            NextAdjNo = int(rows.field(u"AdjNo").toInt()) + 1;
            MsgBox(QStringLiteral("Adjustment Encountered"), mb::OKOnly, AdjustTitle);
        }
    }
    if (stop(data::Integrity::IncompleteAddress))
        return false;
    if (moved) {
        db::Recordset rows = m_rows.addresses;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            FillAddressFields(rows);
            MsgBox(QStringLiteral("Address Change Encountered"), mb::OKOnly, AdjustTitle);
        }
    }
    // Taken from the rows just shown, not from a new query, so a change made elsewhere after that
    // read is noticed when writeAdjustment compares the stamp.
    m_stamp = adjustment::stampOf(m_kind, m_rows);
    return true;
}

// --- The handlers' shared steps ------------------------------------------------------------------

void AdjustForm::cboAction_Click()
{
    if (fromQuery() || ButtonDown)
        return;
    // Index 0 adjusts an existing bill, 1 adds a bill, and a negative index means nothing is
    // chosen.
    const int index = cboAction->ListIndex();
    if (index < 0) {
        MsgBox(QStringLiteral("Action must be selected"), mb::Exclamation, QStringLiteral("Select Action"));
        ButtonDown = false;
        cboAction->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (index == 0) {
        cboAction->setEnabled(false);
        txtBillNo->setEnabled(true);
        txtBillNo->setFocus(Qt::OtherFocusReason);
        // A number already in the box is looked up at once, as no further typing would start it.
        if (!txtBillNo->Text().trimmed().isEmpty())
            txtBillNo_LostFocus();
        return;
    }
    // An added bill: the counter is read here and moved on by ACCEPT alone.
    m_counter = adjustment::readAddedBillCounter(MainConnection, m_kind);
    // The counter value 99999 can still be used: saving that bill moves the counter to 100000, and
    // the next choice to add is refused here.
    if (m_counter < 0 || m_counter > 99999) {
        // "A" and five digits is the longest a bill number can be.
        MsgBox(QStringLiteral("No added-bill number is left: the counter has passed 99999. No bill can be added."),
               mb::Exclamation, QStringLiteral("Select Action"));
        cmdClearScreen_Click();
        return;
    }
    // The new number has six characters, so with the flag down setting it would look up a bill
    // that is not on file yet and clear the screen.
    ButtonDown = true;
    const QString billNo = data::AddedBill(m_counter);
    txtBillNo->setText(billNo);
    showAddedBill(billNo);
    ButtonDown = false;
    cboAction->setEnabled(false);
    txtBillNo->setEnabled(false);
    openAddedBill();
}

void AdjustForm::txtBillNo_LostFocus()
{
    // An empty box is left without a message, so the user can move on without entering a number.
    if (ButtonDown || txtBillNo->Text().trimmed().isEmpty())
        return;
    if (!lookUpBill())
        return;
    // Despite its name, the result holds true for each settled body; it is empty when the bill was
    // paid in full and the screen has been cleared.
    const std::optional<std::array<bool, 3>> open = showPayments();
    if (!open)
        return;
    const std::array<bool, 3> &settled = *open;
    const std::array<bool, 3> shown = bodyShown();
    const std::array<CheckBox *, 3> checks = bodyChecks();

    // Disabling the bill-number box while it has the focus moves the focus away, which could run
    // this handler a second time; the flag blocks that.
    ButtonDown = true;
    txtBillNo->setEnabled(false);
    txtReason->setEnabled(true);
    chkPrintBill->setEnabled(windows::has(windows::BillWindow::TaxBill, m_kind));
    for (size_t b = 0; b < 3; ++b) {
        if (!shown[b])
            continue;
        // A settled body is unticked as well as disabled, so it cannot stay ticked from an earlier
        // state.
        if (settled[b]) {
            checks[b]->setEnabled(false);
            checks[b]->setValue(0);
        } else {
            checks[b]->setEnabled(true);
        }
    }
    cmdAccept->setEnabled(true);
    cmdPaymentInfo->setEnabled(true);
    queryButton()->setEnabled(false);
    openBill(settled);
    ButtonDown = false;
}

void AdjustForm::cmdClearScreen_Click()
{
    ButtonDown = true;
    txtBillNo->setText(QString());
    txtAdjNo->setText(QString());
    for (CheckBox *c : bodyChecks())
        c->setEnabled(false);
    clearBoxes();
    cboAction->setEnabled(true);
    disableBoxes();
    queryButton()->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, m_kind));
    // Dropping the rows keeps payment information and later steps from working on the bill that
    // was just cleared.
    m_rows = adjustment::BillRows{};
    // A box emptied above may have run a recomputation that lowered the flag.
    ButtonDown = true;
    resetAction();
}

void AdjustForm::FillBillFields(const db::Recordset &row, bool snapshot)
{
    // The flag ends down whatever it was before the call, so a caller that needs it up afterwards
    // must raise it again.
    ButtonDown = true;
    showRow(row);
    if (snapshot)
        txtAdjNo->setText(row.field(u"AdjNo").toString());
    ButtonDown = false;
}

void AdjustForm::cmdAccept_Click()
{
    FlagsLoweredOnExit down{ButtonDown, AcceptDown};
    const bool add = adding();
    const AcceptCheck check = checkAccept();
    if (check.refusal.refused()) {
        showRefusal(check.refusal);
        return;
    }
    if (!storableBoxes(storedBoxes(), AdjustTitle))
        return;
    acceptChecked();
    // Any answer but Yes stops the save before anything is written and leaves the entries in place
    // for correction.
    if (check.zeroTotal && MsgBox(check.zeroTotal->text, mb::YesNo | mb::Question, check.zeroTotal->title) != mb::Yes) {
        MsgBox(check.zeroTotal->declined, mb::Critical, check.zeroTotal->title);
        txtReason->setFocus(Qt::OtherFocusReason);
        return;
    }
    ButtonDown = true;
    const QDate adjDate = core::today();
    const db::Row row = rowToWrite(add, adjDate);
    // Each path has its own guard against other workstations: an added bill is tied to the counter
    // read when the action was chosen, an adjustment to the stamp taken at lookup.
    const adjustment::Refusal written =
        add ? adjustment::writeAddedBill(MainConnection, m_kind, m_counter, row, txtReason->Text(), adjDate)
            : adjustment::writeAdjustment(MainConnection, m_kind, row, m_stamp);
    // A refused write leaves the screen filled, so the user can read the entries before starting
    // over.
    if (written.refused()) {
        showRefusal(written);
        return;
    }
    MsgBox(QStringLiteral("Adjustment Recorded"), mb::OKOnly, AdjustTitle);
    // The print choice and the bill number are read before the clear, which empties the number
    // box.
    const bool print = chkPrintBill->Value() == 1 && windows::has(windows::BillWindow::TaxBill, m_kind);
    const QString billNo = txtBillNo->Text();
    // With this flag up, resetAction leaves ButtonDown raised, so nothing in the clear can start
    // an action or a lookup. Both flags are lowered by hand before the focus moves.
    AcceptDown = true;
    cmdClearScreen_Click();
    AcceptDown = false;
    ButtonDown = false;
    cboAction->setFocus(Qt::OtherFocusReason);
    if (print)
        windows::showBill(windows::BillWindow::TaxBill, m_kind, billNo);
}
