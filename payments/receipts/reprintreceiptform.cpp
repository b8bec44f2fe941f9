/*
 * Looks up a saved receipt by its number, shows it with its bill and prints it again. Leaving the
 * number box starts the lookup, which fills the three recordsets and then the boxes from them. The
 * number that was looked up is kept in m_shownRecnum, and printing goes ahead only while the
 * number box still holds exactly that text. ButtonPressed is shared between the buttons and the
 * number box, so that using a button does not set off a lookup. A refused lookup or a finished
 * print ends in cmdClearScreen_Click, which makes the window ready for the next number.
 */
#include "reprintreceiptform.h"

#include "builder.h"
#include "connection.h"
#include "dialogs.h"
#include "printers.h"
#include "receiptprintform.h"
#include "publicfunctions.h"
#include "receiptboxes.h"
#include "districtcontext.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "selectprinter.h"
#include "windowdriver.h"

namespace {

using F = ReprintReceiptForm;
using B = receipts::ReceiptBoxes;

/// The pay flags and control, shown before the owner's boxes; the check and
/// distribution numbers, after the payor's.
BoxFields<F, B> flagBoxes()
{
    // A null member marks a box that is filled from its receipt column but has no counterpart in
    // ReceiptBoxes, so it is shown on the window and not handed to the printed receipt.
    static const BoxField<F, B> boxes[] = {
        {&F::txtCPayFlag, nullptr, u"CPayFlag"},
        {&F::txtTPayFlag, nullptr, u"TPayFlag"},
        {&F::txtSPayFlag, nullptr, u"SPayFlag"},
        {&F::txtControl, &B::control, u"Control"},
    };
    return boxes;
}
BoxFields<F, B> paymentBoxes()
{
    static const BoxField<F, B> boxes[] = {
        {&F::txtChecknum, &B::checknum, u"Checknum"},
        {&F::txtCDisbnum, nullptr, u"CDisbNum"},
        {&F::txtTDisbnum, nullptr, u"TDisbNum"},
        {&F::txtSDisbnum, nullptr, u"SDisbNum"},
    };
    return boxes;
}

} // namespace

// Lays out the address frame from the given rows, with the city line always below the last of
// them. Rows are 360 apart from 240: four rows stand at 240, 600, 960 and 1320, which puts the
// city, state and zip code at 1680. The captions are made anew on each call, so a second call
// would lay a second set over the first.
void ReprintReceiptForm::placeAddress(std::initializer_list<CaptionedBox> rows)
{
    double top = 240;
    for (const CaptionedBox &row : rows) {
        place(row.box, 1200, top, 3255, 285);
        make<Label>(fraAddress, nullptr).caption(row.caption).right().at(60, top, 1080, 285);
        top += 360;
    }
    place(txtCity, 1200, top, 2535, 285);
    make<Label>(fraAddress, nullptr).caption(u"City:").right().at(60, top, 1080, 285);
    place(cboState, 4440, top, 645, 315);
    make<Label>(fraAddress, nullptr).caption(u"State:").right().at(3780, top, 600, 285);
    place(txtZipCode, 5880, top, 735, 285);
    make<Label>(fraAddress, nullptr).caption(u"Zipcode:").right().at(5085, top, 735, 285);
    place(txtZipCode2, 6720, top, 615, 285);
    make<Label>(fraAddress, nullptr).caption(u"-").align(Qt::AlignCenter).at(6615, top, 105, 285);
}

// Switches a caption and its box together, so that neither is left standing without the other.
void ReprintReceiptForm::showLine(Label *label, QWidget *box, bool shown)
{
    label->setVisible(shown);
    box->setVisible(shown);
}

// Reads a column only when the recordset is on a row; an empty or finished one gives a default
// db::Value instead of a read past its end.
db::Value ReprintReceiptForm::valueOf(const db::Recordset &rs, QStringView column)
{
    if (rs.bof() || rs.eof())
        return db::Value();
    return rs[column];
}

QString ReprintReceiptForm::amountText(const core::Money &m)
{
    return FormatNumber(m, u"$###,###,###.00");
}

// Pairs the amounts with the boxes by position alone, so lineBoxes must list its boxes in the same
// levy-line order as receiptAmounts. A box added or moved in one place only would show another
// levy's amount.
void ReprintReceiptForm::showAmounts()
{
    const receipts::ReceiptAmounts a = receipts::receiptAmounts(m_kind, rsReceipt);
    const QList<TextBox *> boxes = lineBoxes();
    // value(i) gives a default Money when there are more boxes than lines, where indexing would
    // run past the end of the list.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(amountText(a.lines.value(i)));
    txtCTotal->setText(amountText(a.bodies[0]));
    txtTTotal->setText(amountText(a.bodies[1]));
    txtSTotal->setText(amountText(a.bodies[2]));
    txtTotal->setText(amountText(a.total));
}

// Makes the controls that both kinds of window share and connects their events. Boxes made at 0, 0
// have only their size settled here and still need a place, as placeAddress gives to the address
// boxes. The height is only remembered; Form_Load applies it.
ReprintReceiptForm::ReprintReceiptForm(data::BillKind kind, double formHeight) : m_kind(kind), m_height(formHeight)
{
    txtRecnum = make<TextBox>(this, "txtRecnum").maxLength(12).at(1200, 240, 1335, 285);
    make<Label>(this, nullptr).caption(u"Receipt #:").right().at(140, 240, 1000, 285);
    txtCPayFlag = make<TextBox>(this, "txtCPayFlag").bold().disabled().at(4680, 240, 375, 285);
    make<Label>(this, nullptr).caption(u"County Pd:").right().at(3620, 240, 1000, 285);
    txtTPayFlag = make<TextBox>(this, "txtTPayFlag").bold().disabled().at(6240, 240, 375, 285);
    make<Label>(this, nullptr).caption(u"T/B/C Pd:").right().at(5180, 240, 1000, 285);
    txtSPayFlag = make<TextBox>(this, "txtSPayFlag").bold().disabled().at(7800, 240, 375, 285);
    make<Label>(this, nullptr).caption(u"School Pd:").right().at(6740, 240, 1000, 285);

    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&PRINT").at(6960, 840, 1095, 375);
    cmdPrintScreen = make<CommandButton>(this, "cmdPrintScreen").caption(u"Pr&int Screen").at(8280, 840, 1095, 375);
    cmdQuery = make<CommandButton>(this, "cmdQuery").caption(u"&Query").at(9600, 1080, 1095, 375);
    cmdClearScreen = make<CommandButton>(this, "cmdClearScreen").caption(u"Clea&r Screen").at(6960, 1440, 1095, 375);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(8280, 1440, 1095, 375);

    fraAccountInfo = make<Frame>(this, "fraAccountInfo").caption(u"Account Information").bold();
    txtControl = make<TextBox>(fraAccountInfo, "txtControl").bold().display().at(0, 0, 975, 285);
    lblTwpBoro = make<Label>(fraAccountInfo, "lblTwpBoro").bold();

    fraAddress = make<Frame>(this, "fraAddress").caption(u"Property Description").bold();
    txtName = make<TextBox>(fraAddress, "txtName").bold().display().at(0, 0, 3255, 285);
    txtAddr1 = make<TextBox>(fraAddress, "txtAddr1").bold().display().at(0, 0, 3255, 285);
    txtAddr2 = make<TextBox>(fraAddress, "txtAddr2").bold().display().at(0, 0, 3255, 285);
    txtCity = make<TextBox>(fraAddress, "txtCity").bold().display().at(0, 0, 2535, 285);
    cboState = make<ComboBox>(fraAddress, "cboState").bold().display().at(0, 0, 615, 315);
    txtZipCode = make<TextBox>(fraAddress, "txtZipCode").bold().display().at(0, 0, 735, 285);
    txtZipCode2 = make<TextBox>(fraAddress, "txtZipCode2").bold().display().at(0, 0, 615, 285);

    // The payment frame starts 360 lower in the real-estate window, the height of one address row.
    fraPaymentInfo = make<Frame>(this, "fraPaymentInfo")
                         .caption(u"Payment &Information")
                         .bold()
                         .at(240, kind == data::BillKind::RealEstate ? 4200 : 3840, 10695, 1935);
    // The per-capita window's distribution captions are longer ("Township Distribution #:").
    const double disbLeft = kind == data::BillKind::RealEstate ? 6120 : 6240;
    txtPayor = make<TextBox>(fraPaymentInfo, "txtPayor").bold().disabled().at(1200, 360, 3255, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"Payor:").right().at(60, 360, 1080, 285);
    txtPAddr1 = make<TextBox>(fraPaymentInfo, "txtPAddr1").bold().disabled().at(1200, 720, 3255, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"Address 1:").right().at(60, 720, 1080, 285);
    txtPAddr2 = make<TextBox>(fraPaymentInfo, "txtPAddr2").bold().disabled().at(1200, 1080, 3255, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"Address 2:").right().at(60, 1080, 1080, 285);
    txtPCity = make<TextBox>(fraPaymentInfo, "txtPCity").bold().disabled().at(1200, 1440, 2535, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"City:").right().at(60, 1440, 1080, 285);
    cboPState = make<ComboBox>(fraPaymentInfo, "cboPState").bold().disabled().at(4440, 1440, 645, 315);
    make<Label>(fraPaymentInfo, nullptr).caption(u"State:").right().at(3780, 1440, 600, 285);
    txtPZipCode = make<TextBox>(fraPaymentInfo, "txtPZipCode").bold().disabled().at(5880, 1440, 735, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"Zipcode:").right().at(5085, 1440, 735, 285);
    txtPZipCode2 = make<TextBox>(fraPaymentInfo, "txtPZipCode2").bold().disabled().at(6720, 1440, 615, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"-").align(Qt::AlignCenter).at(6615, 1440, 105, 285);
    txtCDisbnum = make<TextBox>(fraPaymentInfo, "txtCDisbnum").bold().disabled().at(disbLeft, 360, 735, 285);
    txtTDisbnum = make<TextBox>(fraPaymentInfo, "txtTDisbnum").bold().disabled().at(disbLeft, 720, 735, 285);
    txtSDisbnum = make<TextBox>(fraPaymentInfo, "txtSDisbnum").bold().disabled().at(disbLeft, 1080, 735, 285);
    txtChecknum = make<TextBox>(fraPaymentInfo, "txtChecknum").bold().disabled().at(8280, 360, 2175, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"Check #/ Cash:").right().at(7020, 360, 1200, 285);
    txtAmount = make<TextBox>(fraPaymentInfo, "txtAmount").bold().disabled().right().at(9240, 720, 1215, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"PAYMENT AMOUNT:").right().at(7380, 720, 1800, 285);

    fraAmounts = make<Frame>(this, "fraAmounts").bold();
    lblCounty = make<Label>(fraAmounts, "lblCounty").right();
    lblTwp = make<Label>(fraAmounts, "lblTwp").right();
    lblSchool = make<Label>(fraAmounts, "lblSchool").right();
    txtCTotal = make<TextBox>(fraAmounts, "txtCTotal").bold().disabled().right().at(0, 0, 1575, 285);
    txtTTotal = make<TextBox>(fraAmounts, "txtTTotal").bold().disabled().right().at(0, 0, 1575, 285);
    txtSTotal = make<TextBox>(fraAmounts, "txtSTotal").bold().disabled().right().at(0, 0, 1575, 285);
    txtTotal = make<TextBox>(fraAmounts, "txtTotal").bold().disabled().right().at(0, 0, 1575, 285);
    lblCTotal = make<Label>(fraAmounts, "lblCTotal").caption(u"Tot County:").right();
    lblTTotal = make<Label>(fraAmounts, "lblTTotal").right();
    lblTotal = make<Label>(fraAmounts, "lblTotal").caption(u"Grand Total:").right();

    // The chain must be set link by link in this order: number, Print, Clear Screen, Print Screen,
    // Exit, Query. It differs from the order in which the buttons were made.
    setTabOrder(txtRecnum, cmdPrint);
    setTabOrder(cmdPrint, cmdClearScreen);
    setTabOrder(cmdClearScreen, cmdPrintScreen);
    setTabOrder(cmdPrintScreen, cmdExit);
    setTabOrder(cmdExit, cmdQuery);

    txtRecnum->LostFocus = [this] { txtRecnum_LostFocus(); };
    txtRecnum->Change = [this] { txtRecnum_Change(); };
    // The key goes by reference, so the handler can change it to a capital or set it to 0 to
    // swallow it.
    txtRecnum->KeyPress = [this](int &key) { txtRecnum_KeyPress(key); };
    // Raises the flag that txtRecnum_LostFocus tests. Without it, a click on Clear Screen or Exit
    // with a number typed could first look that number up and show a refusal the user did not ask
    // for.
    for (CommandButton *b : {cmdPrint, cmdPrintScreen, cmdQuery, cmdClearScreen, cmdExit})
        b->MouseDown = [this] { ButtonPressed = true; };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdPrintScreen->Click = [this] { cmdPrintScreen_Click(); };
    cmdQuery->Click = [this] { cmdQuery_Click(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void ReprintReceiptForm::Form_Load()
{
    setCaption(QStringLiteral("Reprint A Receipt"));
    setWidth(11300);
    setHeight(m_height);
    centreOnBackground();
    // The district's rows as the window opened; it keeps them while it is open.
    m_district = CurrentDistrict;
    // Taken from the window's own copy rather than from CurrentDistrict, so both stay with the
    // district the window opened on.
    rsDistrict = m_district.collectorDistrict;
    setUpLines();
    cmdQuery->setEnabled(windows::has(windows::ToolWindow::ReceiptQuery, m_kind));
    // Print waits for a receipt number; Query is offered only where a query window exists for this
    // kind.
    cmdPrint->setEnabled(false);
    ButtonPressed = false;
}

// Tells why a lookup failed, then clears the window, so no earlier receipt stays on show beside
// the refused number.
void ReprintReceiptForm::refuse(const QString &text, const QString &title)
{
    MsgBox(text, mb::Exclamation, title);
    cmdClearScreen_Click();
}

// Finds the receipt, the municipality and the bill, in that order, and fills the window only when
// all three are there. It is also called directly by showReceipt, so the tests at its start apply
// to that call too.
void ReprintReceiptForm::txtRecnum_LostFocus()
{
    // Both reprint windows share a caption: each answers only while it is the active one.
    if (Form::activeForm() != this || ButtonPressed)
        return;
    // Trimmed only to test for a blank; the query and m_shownRecnum use the text just as typed,
    // because cmdPrint_Click later compares it exactly.
    const QString typed = txtRecnum->Text();
    if (typed.trimmed().isEmpty())
        return;
    const data::KindInfo &info = data::info(m_kind);
    // The table name comes from the kind's own settings and is put into the text, since a table
    // name cannot be a bound parameter; the typed number is bound.
    const db::Recordset receipt =
        MainConnection.query(QStringLiteral("SELECT * FROM %1 WHERE Recnum = ?").arg(info.receipt), {typed});
    if (receipt.eof()) {
        refuse(QStringLiteral("Receipt Number Not On File"), QStringLiteral("Void Receipt"));
        return;
    }
    // The collector's own municipality, the row the receipt prints.
    const db::Recordset &twpboro = m_district.twpboroRow;
    if (twpboro.eof()) {
        refuse(QStringLiteral("The municipality of this district is not on file."), QStringLiteral("Reprint Receipt"));
        return;
    }
    // The receipt carries the control number of its bill, so the bill can be looked for only after
    // the receipt is found.
    const db::Recordset master = MainConnection.query(
        QStringLiteral("SELECT * FROM %1 WHERE Control = ?").arg(info.master), {receipt[u"Control"]});
    if (master.eof()) {
        refuse(QStringLiteral("The bill of this receipt is not on file."), QStringLiteral("Reprint Receipt"));
        return;
    }
    // The members change only after every lookup has succeeded, so a refusal leaves them as they
    // were and never pairs a new receipt with an old bill.
    rsReceipt = receipt;
    rsTwpboro = twpboro;
    rsMaster = master;

    lblTwpBoro->setCaption(textOf(rsTwpboro, u"Twpboro"));
    lblTwp->setCaption(m_district.municipalityWord(
        {QStringLiteral("Twp:"), QStringLiteral("Boro:"), QStringLiteral("Boro:"), QStringLiteral("Boro:")}));
    refreshAfterLookup();
    // Reads the member rsReceipt when it is called, so it must be used after the assignment above.
    const auto fromReceipt = [&](QStringView column) { return textOf(rsReceipt, column); };
    fillBoxes(*this, flagBoxes(), fromReceipt);
    // The owner comes from the bill as it is now, while the payor below comes from the receipt. An
    // owner changed since the payment therefore shows under the new name.
    showOwner();
    showBill();
    fillBoxes(*this, receipts::payorBoxes<ReprintReceiptForm>(), fromReceipt);
    fillBoxes(*this, paymentBoxes(), fromReceipt);
    showAmounts();
    // Copies the grand total's text, so it has to follow showAmounts.
    txtAmount->setText(txtTotal->Text());
    // Set last, once the boxes hold this receipt. From here on cmdPrint_Click accepts the number.
    m_shownRecnum = typed;
    cmdQuery->setEnabled(false);
    cmdPrint->setEnabled(true);
}

void ReprintReceiptForm::cmdPrint_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    // A number edited since the lookup prints nothing until it has been looked up.
    if (m_shownRecnum.isEmpty() || txtRecnum->Text() != m_shownRecnum)
        return;
    // A receipt printer that cannot print is named before the copies are asked.
    if (!receipts::selectReceiptPrinter())
        return;
    const std::optional<int> copies = receipts::AskNumberOfCopies();
    // A confirmed cancel leaves the receipt on the screen, unlike an answer of 0, which goes on
    // and clears it.
    if (!copies)
        return;
    bool printed = false;
    // Only a PrintError is handled here; any other exception passes on to the caller.
    try {
        // A job still printing when the print returns says so once it has printed.
        print::setPrintedNotice(QStringLiteral("Receipt Printed"));
        // The test on the left keeps printReceipt from being called at all for 0 copies.
        printed = *copies > 0 && printReceipt(*copies);
        print::setPrintedNotice(QString()); // not left for a document it was not meant for
    } catch (const print::PrintError &e) {
        // Said in the queue's words; the receipt stays shown to be printed again.
        print::currentPrinter().KillDoc();
        MsgBox(receipts::notPrintedMessage(e, m_shownRecnum, QStringLiteral("Print it again.")), mb::Exclamation,
               QStringLiteral("Reprint Receipt"));
        return;
    }
    // A followed job gives the printed notice itself, so the message here is only for a job that
    // is not followed; showing both would tell the user twice.
    if (printed && !print::lastJobFollowed())
        MsgBox(QStringLiteral("Receipt Printed"), mb::OKOnly, QStringLiteral("Reprint Receipt"));
    // Also reached when nothing was printed without an error, as with 0 copies; the window is then
    // cleared without a message.
    cmdClearScreen_Click();
}

void ReprintReceiptForm::cmdPrintScreen_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    // A screen print goes to the letter printer, so this changes the current printer.
    // cmdPrint_Click selects the receipt printer again on every run and does not rely on what was
    // current before.
    if (!SelectAssignedPrinter(QStringLiteral("Letter"), letterPrinterMessage()))
        return;
    // The printer surface is shared, so the position and font styles an earlier print may have
    // left are reset first.
    DrawingSurface &printer = print::currentPrinter();
    printer.setCurrentX(0);
    printer.setFontItalic(false);
    printer.setFontStrikethru(false);
    printer.setFontUnderline(false);
    print::printScreen(*this);
}

void ReprintReceiptForm::cmdQuery_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    windows::open(windows::ToolWindow::ReceiptQuery, m_kind);
}

// Opens a given receipt from outside the window. Show comes first because the lookup answers only
// in the active form, and clearing comes before the number is set because it empties the number
// box as well. The direct call at the end looks up a number of any length, not just a full one of
// 12 characters.
void ReprintReceiptForm::showReceipt(const QString &recnum)
{
    Show();
    cmdClearScreen_Click();
    txtRecnum->setText(recnum);
    txtRecnum_LostFocus();
}

void ReprintReceiptForm::cmdExit_Click()
{
    Unload();
}

// Empties the window for the next number. The recordsets keep their rows; it is the empty
// m_shownRecnum that stops them from being printed.
void ReprintReceiptForm::cmdClearScreen_Click()
{
    {
        // The guard lives only to the end of this inner block, so it is gone before the focus
        // moves to the number box.
        ButtonPressedGuard pressed(ButtonPressed);
        // Cleared before the boxes, so that emptying the number box is not taken by
        // txtRecnum_Change for an edit of a shown receipt.
        m_shownRecnum.clear();
        // findChildren searches the frames too, so boxes added later, the number box and the
        // amounts are emptied without being listed here.
        const auto boxes = findChildren<TextBox *>();
        for (TextBox *t : boxes)
            t->setText(QString());
        const auto combos = findChildren<ComboBox *>();
        for (ComboBox *c : combos)
            c->setText(QString());
        lblTwpBoro->setCaption(QString());
        cmdQuery->setEnabled(windows::has(windows::ToolWindow::ReceiptQuery, m_kind));
        cmdPrint->setEnabled(false);
    }
    txtRecnum->setFocus(Qt::OtherFocusReason);
}

void ReprintReceiptForm::txtRecnum_Change()
{
    // Catches a star that came in as text instead of as a key press, which txtRecnum_KeyPress
    // would have swallowed.
    if (txtRecnum->Text().trimmed() == u"*")
        txtRecnum->setText(QString());
    // A number edited away from the shown receipt turns Print off, until a full number turns it on
    // again below.
    if (!m_shownRecnum.isEmpty() && txtRecnum->Text() != m_shownRecnum)
        cmdPrint->setEnabled(false);
    // 12 is the box's full length, so the number is complete without an Enter or Tab. Moving the
    // focus to Print takes it off the number box, which starts the lookup. Print must be enabled
    // first, because a disabled button cannot take the focus. Being enabled does not yet allow a
    // print: cmdPrint_Click still compares the number with m_shownRecnum.
    if (txtRecnum->Text().size() == 12) {
        cmdQuery->setEnabled(false);
        cmdPrint->setEnabled(true);
        cmdPrint->setFocus(Qt::OtherFocusReason);
    }
}

void ReprintReceiptForm::txtRecnum_KeyPress(int &keyAscii)
{
    // Shifts a to z to capitals by the fixed distance between the cases: 'a' is 97 and becomes 65,
    // 'A'. Other keys pass unchanged.
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii -= 'a' - 'A';
    // A star opens the scan window only while the box is blank; after other characters it is typed
    // like any key.
    if (keyAscii == '*' && txtRecnum->Text().trimmed().isEmpty()) {
        keyAscii = 0; // the star never reaches the box
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void ReprintReceiptForm::showOwner()
{
    // Reads rsMaster, so the bill must have been looked up before this is called.
    fillBoxes(*this, receipts::ownerBoxes<ReprintReceiptForm>(),
              [&](QStringView column) { return textOf(rsMaster, column); });
}

receipts::ReceiptBoxes ReprintReceiptForm::receiptBoxes() const
{
    // Takes the texts now on the window, so the printed party block matches what the user sees.
    // The co-owner, map, description and assessment members stay empty in this reading.
    return receipts::receiptBoxesOf(*this);
}
