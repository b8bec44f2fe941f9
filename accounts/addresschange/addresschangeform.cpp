/*
 * Runs the address change window from key entry to save. Leaving a key box starts lookUp, which
 * reads the bill into m_bill; ShowBill then replays its earlier addresses, takes m_stamp and opens
 * the new address for input. Accept turns the boxes into a row, writes it against that stamp and
 * clears the screen for the next key. ButtonPressed runs through all of this: while it is raised,
 * the handlers for leaving a box return at once, so buttons and code that fills boxes set off no
 * lookup or check. Address boxes are reached through virtual methods, which each bill kind
 * supplies.
 */
#include "addresschangeform.h"

#include "builder.h"
#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "windowdriver.h"

using namespace addresschange;

namespace {

const QString Title = QStringLiteral("Change Address");
const QString ReplayTitle = QStringLiteral("Address Change");

} // namespace

AddressChangeForm::AddressChangeForm(data::BillKind kind, double width, double height)
    : m_kind(kind), m_width(width), m_height(height)
{
}

// The column test lets the same display code read master rows and address rows, whose columns
// differ.
QString AddressChangeForm::trimmed(const db::Recordset &row, const char *column)
{
    return row.hasField(QLatin1StringView(column)) ? row.field(QLatin1StringView(column)).toString().trimmed()
                                                   : QString();
}

// Calls pure virtual methods such as newInputs() and newState(), so the base constructor cannot
// run it: the kind's overrides are not in effect until that constructor has finished.
void AddressChangeForm::connectEvents()
{
    // Raised on the press, ahead of Click, so that a half-typed key is not looked up when the user
    // switches to the other key.
    optBillNo->MouseDown = [this] { ButtonPressed = true; };
    optControl->MouseDown = [this] { ButtonPressed = true; };
    optBillNo->Click = [this] { optBillNo_Click(); };
    optControl->Click = [this] { optControl_Click(); };
    txtBillNo->KeyPress = [this](int &k) { txtBillNo_KeyPress(k); };
    txtControl->KeyPress = [this](int &k) { txtControl_KeyPress(k); };
    txtBillNo->Change = [this] { txtBillNo_Change(); };
    txtControl->Change = [this] { txtControl_Change(); };
    txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); };
    txtControl->LostFocus = [this] { txtControl_LostFocus(); };
    for (QWidget *w : newInputs()) {
        if (auto *t = qobject_cast<TextBox *>(w))
            t->GotFocus = [t] {
                t->setSelStart(0);
                // Selects up to the trimmed length, so typing replaces the old text: "Main"
                // followed by two blanks selects four characters.
                t->setSelLength(int(t->Text().trimmed().size()));
            };
        else if (auto *c = qobject_cast<ComboBox *>(w))
            c->GotFocus = [c] {
                // A combo box has a line edit only while it is editable, hence the test.
                if (QLineEdit *e = c->lineEdit())
                    e->setSelection(0, int(c->Text().trimmed().size()));
            };
    }
    newState()->LostFocus = [this] { cboNewState_LostFocus(); };
    newState()->KeyPress = [this](int &k) { cboNewState_KeyPress(k); };
    newState()->Change = [this] { cboNewState_Change(); };
    newZipCode()->LostFocus = [this] { txtNewZipCode_LostFocus(); };
    newZipCode2()->LostFocus = [this] { txtNewZipCode2_LostFocus(); };
    chkUSPS->Click = [this] { chkUSPS_Click(); };
    for (CommandButton *b : {cmdAccept, cmdClearAddress, cmdClearScreen, CmdQuery, cmdPrintScreen, cmdExit})
        b->MouseDown = [this] { ButtonPressed = true; };
    cmdAccept->Click = [this] { cmdAccept_Click(); };
    cmdClearAddress->Click = [this] { cmdClearAddress_Click(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    CmdQuery->Click = [this] { cmdQuery_Click(); };
    cmdPrintScreen->Click = [this] { cmdPrintScreen_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void AddressChangeForm::Form_Load()
{
    setCaption(QStringLiteral("Change Taxpayer Address"));
    setWidth(m_width);
    setHeight(m_height);
    centreOnBackground();
    // Moves the window up by 390 but not above the top edge: 1000 becomes 610, 300 becomes 0.
    setTop(std::max(0.0, Top() - 390));
    ButtonPressed = false;
    // Kept in a member so that the state checks can use the same list the box offers.
    m_states = stateList(MainConnection);
    for (const QString &st : m_states)
        newState()->AddItem(st);
    newState()->setText(QString());
    // Raised around the preset so that a Click or focus change it sets off starts no lookup.
    ButtonPressed = true;
    optBillNo->setValue(true);
    ButtonPressed = false;
    txtBillNo->setEnabled(true);
    txtControl->setEnabled(false);
    disableNewAddress();
}

/// Back to key entry: the new address, the reason, the ticks and Accept disabled.
void AddressChangeForm::disableNewAddress()
{
    for (QWidget *w : newInputs())
        w->setEnabled(false);
    // The list type is spelled out because the pointers are of three different control types, from
    // which none could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{txtReason, chkReportable, chkUSPS, chkPrintBill, cmdAccept})
        w->setEnabled(false);
    // The lookup windows are the query's: without them the button stays disabled.
    CmdQuery->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, m_kind));
}

// --- The key ------------------------------------------------------------------------------

void AddressChangeForm::optBillNo_Click()
{
    // Moving the focus takes it from the other key box, whose LostFocus would otherwise look up
    // what was typed there.
    ButtonPressedGuard pressed(ButtonPressed);
    // Needed when the method is called directly, as showBill does, and not by a click on the
    // option.
    optBillNo->setChecked(true);
    // Enabled before the focus is set, since a disabled widget cannot take it.
    txtBillNo->setEnabled(true);
    txtControl->setEnabled(false);
    txtBillNo->setFocus(Qt::OtherFocusReason);
}

void AddressChangeForm::optControl_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    optControl->setChecked(true);
    txtBillNo->setEnabled(false);
    txtControl->setEnabled(true);
    txtControl->setFocus(Qt::OtherFocusReason);
}

void AddressChangeForm::keyPress(TextBox *box, int &keyAscii)
{
    keyAscii = QChar(keyAscii).toUpper().unicode();
    // A star opens the scan window only as the first character; in a box holding "12" it is left
    // as an ordinary key. The key is zeroed before the window opens, so the star does not land in
    // the box.
    if (keyAscii == '*' && box->Text().trimmed().isEmpty()) {
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void AddressChangeForm::txtBillNo_KeyPress(int &keyAscii)
{
    keyPress(txtBillNo, keyAscii);
}

void AddressChangeForm::txtControl_KeyPress(int &keyAscii)
{
    keyPress(txtControl, keyAscii);
}

// Catches a star that reached the box without a key press, such as a pasted one. If clearing the
// box raises Change again, the empty text fails the test and it ends there.
void AddressChangeForm::txtBillNo_Change()
{
    if (txtBillNo->Text().trimmed() == QLatin1String("*"))
        txtBillNo->setText(QString());
}

void AddressChangeForm::txtControl_Change()
{
    if (txtControl->Text().trimmed() == QLatin1String("*"))
        txtControl->setText(QString());
}

void AddressChangeForm::txtBillNo_LostFocus()
{
    if (ButtonPressed || txtBillNo->Text().trimmed().isEmpty())
        return;
    // The converted number is put back in the box because lookUp takes its value from there. The
    // control number has no such step and is looked up as typed.
    txtBillNo->setText(data::BillNumber(txtBillNo->Text()));
    lookUp(Key::BillNo, txtBillNo, QStringLiteral("Bill Number Not On File"));
}

void AddressChangeForm::txtControl_LostFocus()
{
    if (ButtonPressed || txtControl->Text().trimmed().isEmpty())
        return;
    lookUp(Key::Control, txtControl, QStringLiteral("Control Number Not On File"));
}

void AddressChangeForm::lookUp(Key key, TextBox *box, const QString &notOnFile)
{
    // Replaces the previous bill even when nothing is found; clearing the screen then disables
    // Accept, so the empty result cannot be saved against.
    m_bill = readAddressBill(MainConnection, m_kind, key, box->Text());
    if (!m_bill.found()) {
        MsgBox(notOnFile, mb::Exclamation, Title);
        cmdClearScreen_Click();
        return;
    }
    ShowBill();
}

void AddressChangeForm::ShowBill()
{
    // Filling the boxes must not run their leave checks, so the flag stays up until the master row
    // is shown.
    ButtonPressed = true;
    txtControl->setText(m_bill.master.field(u"Control").toString());
    txtBillNo->setText(m_bill.master.field(u"BillNo").toString());
    ShowMasterAddress(m_bill.master);
    // The frame holds this bill's history alone: no reason or date of a bill shown before.
    txtOldReason->setText(QString());
    txtADate->setText(QString());
    ButtonPressed = false;
    // The number for a bill without address rows; the replay raises it past each row it shows.
    NextAddrID = 1;
    if (m_bill.changed()) {
        MsgBox(QStringLiteral("Original Bill Before Address Change"), mb::OKOnly, ReplayTitle);
        if (m_bill.integrity != data::Integrity::Ok) {
            // A flagged bill without address rows cannot be replayed. The window closes and the
            // return keeps the code below from stamping the bill or opening it for input.
            MsgBox(data::integrityMessage(m_bill.integrity), mb::Critical,
                   QString::fromLatin1(data::IntegrityErrorTitle));
            Unload();
            return;
        }
        db::Recordset rows = m_bill.addresses;
        // Shows the rows one message at a time, oldest first. With rows 1 and 2 the user confirms
        // twice, the Old frame ends on row 2, the bill's present address, and NextAddrID is 3.
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            ShowAddressRow(rows);
            txtOldReason->setText(trimmed(rows, "Reason"));
            const db::Value date = rows.field(u"ADate");
            txtADate->setText(date.isNull() ? QString() : core::shortDate(date.toDate()));
            NextAddrID = int(rows.field(u"AddrID").toInt()) + 1;
            MsgBox(QStringLiteral("Address Change Encountered"), mb::OKOnly, ReplayTitle);
        }
    }
    // Taken from the rows as they were read, not from a new query, so a change made elsewhere
    // while the messages were open is still found at save.
    m_stamp = stampOf(m_kind, m_bill);
    // Raised again because copying a two-letter state would otherwise make cboNewState_Change jump
    // to the ZIP code.
    ButtonPressed = true;
    copyOldAddress();
    txtBillNo->setEnabled(false);
    const QList<QWidget *> inputs = newInputs();
    for (QWidget *w : inputs)
        w->setEnabled(true);
    txtReason->setEnabled(true);
    chkUSPS->setEnabled(true);
    // While the USPS tick is on, Reportable is forced on and must stay locked.
    chkReportable->setEnabled(chkUSPS->Value() != 1);
    // A new bill is printed by the tax-bill window; without it the tick stays disabled.
    chkPrintBill->setEnabled(windows::has(windows::BillWindow::TaxBill, m_kind));
    cmdAccept->setEnabled(true);
    CmdQuery->setEnabled(false);
    // newInputs() must not be empty, as its first entry is used unchecked.
    inputs.first()->setFocus(Qt::OtherFocusReason);
    ButtonPressed = false;
}

void AddressChangeForm::showBill(const QString &billNo, bool byQuery)
{
    // A query hands its bill over on a clear screen; the scan straight into the box.
    m_fromQuery = byQuery;
    // Ends the query state on every way out, including a bill that is not on file.
    FlagsLoweredOnExit handed{m_fromQuery};
    Show();
    if (fromQuery()) {
        // The screen is cleared before the number is filled in, as clearing empties that box too.
        cmdClearScreen_Click();
        if (!optBillNo->isChecked() && !optControl->isChecked())
            optBillNo_Click();
    }
    txtBillNo->setText(billNo);
    // Starts the lookup directly, without waiting for the focus to leave. It does nothing if the
    // number is blank or ButtonPressed is up.
    txtBillNo_LostFocus();
}

// --- The new address -------------------------------------------------------------------------

void AddressChangeForm::refuse(const Refusal &r)
{
    MsgBox(r.message, mb::Exclamation, r.title);
    // A refusal without a box, such as one with Field::None, may yield null; the focus then stays
    // where it is.
    if (QWidget *w = boxOf(r.focus))
        w->setFocus(Qt::OtherFocusReason);
}

void AddressChangeForm::cboNewState_KeyPress(int &keyAscii)
{
    keyAscii = QChar(keyAscii).toUpper().unicode();
}

void AddressChangeForm::cboNewState_Change()
{
    if (checksQuiet())
        return;
    // Moves on once two characters are in: "P" stays, "PA" goes to the ZIP code. A disabled box
    // does not pull the focus away during key entry.
    if (newState()->Text().size() == 2 && newState()->isEnabled())
        newZipCode()->setFocus(Qt::OtherFocusReason);
}

void AddressChangeForm::txtNewZipCode_LostFocus()
{
    if (checksQuiet())
        return;
    // Goes through the virtual check because the kinds differ on an empty code, which the
    // per-capita check refuses.
    const Refusal r = checkNewZipCode(newZipCode()->Text());
    if (r.refused())
        refuse(r);
}

void AddressChangeForm::txtNewZipCode2_LostFocus()
{
    if (checksQuiet())
        return;
    const Refusal r = checkZipCode2(newZipCode2()->Text());
    if (r.refused())
        refuse(r);
}

// A postal change is reported in every case, so the tick sets Reportable and locks it. Removing
// the tick resets and unlocks it but leaves the appended words in the reason.
void AddressChangeForm::chkUSPS_Click()
{
    if (chkUSPS->Value() == 1) {
        chkReportable->setValue(1);
        chkReportable->setEnabled(false);
        // The words are appended at each tick, as often as it is ticked; the column's
        // width is checked by Accept.
        txtReason->setMaxLength(0);
        txtReason->setText(uspsReason(txtReason->Text()));
    } else {
        chkReportable->setValue(0);
        chkReportable->setEnabled(true);
    }
}

// --- The buttons ---------------------------------------------------------------------------------

void AddressChangeForm::cmdAccept_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    const std::optional<db::Row> row = acceptedRow();
    // acceptedRow has already shown its refusal, so this returns silently; the stored boxes are
    // tested only when there is a row.
    if (!row || !storableBoxes(storedBoxes(), Title))
        return;
    // After a refusal the boxes stay filled and m_stamp is unchanged, so the bill has to be looked
    // up again to get a fresh stamp.
    const Refusal r = writeAddressChange(MainConnection, m_kind, *row, m_stamp);
    if (r.refused()) {
        MsgBox(r.message, mb::Exclamation, r.title);
        return;
    }
    MsgBox(QStringLiteral("Address Changed."), mb::OKOnly, Title);
    // The number and the print tick are read before the screen is cleared, which resets both.
    const QString billNo = txtBillNo->Text();
    const bool printBill = chkPrintBill->Value() == 1;
    cmdClearScreen_Click();
    if (printBill)
        windows::showBill(windows::BillWindow::TaxBill, m_kind, billNo);
}

void AddressChangeForm::cmdClearScreen_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    for (TextBox *t : {txtBillNo, txtControl, txtOldReason, txtADate, txtReason})
        t->setText(QString());
    clearAddresses();
    for (CheckBox *c : {chkReportable, chkUSPS, chkPrintBill})
        c->setValue(0);
    // Restores the limit that chkUSPS_Click lifts.
    txtReason->setMaxLength(50);
    const bool byBill = optBillNo->Value();
    txtBillNo->setEnabled(byBill);
    txtControl->setEnabled(!byBill);
    // Comes after the ticks are reset, because the untick branch of chkUSPS_Click enables
    // Reportable.
    disableNewAddress();
    optBillNo->setEnabled(true);
    optControl->setEnabled(true);
    // While a query hands over its bill the focus is left alone; ShowBill places it afterwards.
    if (!fromQuery())
        (byBill ? txtBillNo : txtControl)->setFocus(Qt::OtherFocusReason);
}

void AddressChangeForm::cmdQuery_Click()
{
    FlagsLoweredOnExit down{ButtonPressed};
    windows::open(windows::ToolWindow::TaxpayerQuery, m_kind);
}

void AddressChangeForm::cmdPrintScreen_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    print::printScreen(*this);
}

void AddressChangeForm::cmdExit_Click()
{
    // Left raised, so that a key box losing the focus as the window closes starts no lookup.
    ButtonPressed = true;
    Unload();
}
