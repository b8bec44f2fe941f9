/*
 * Carries one scanned code from the text box to the window that works on it. A key press after a
 * complete code, or the Accept button, starts ProcessScan, which checks the text, has LookUpScan
 * fill m_scanned, closes this window and opens the target. The action comes from the option
 * buttons, preselected from the entry window that was active at opening. That window's name is
 * kept in a static member, so it outlasts the form.
 */
#include "frmScanData.h"

#include "builder.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "scan.h"
#include "windowdriver.h"

#include <QPalette>

using data::BillKind;

namespace {

const QString Title = QStringLiteral("Scan Data");

/// The action each entry window preselects, by the window's name.
struct Caller
{
    const char *re, *pc;
    int option;
};
// The number is a position in options() and also a case in ProcessScan's switch, so the three must
// keep the same order. "frmPCVoidReceipt" gives 3, options().at(3) is optVoidReceipt, and case 3
// opens the void window.
const Caller Callers[] = {
    {"frmREReceivePayment", "frmPCReceivePayment", 0}, {"frmREAdjustTaxBill", "frmPCAdjustTaxBill", 1},
    {"frmREAddressChange", "frmPCAddressChange", 2},   {"frmREVoidReceipt", "frmPCVoidReceipt", 3},
    {"frmREReprintReceipt", "frmPCReprintReceipt", 4}, {"frmREPrintTaxBills", "frmPCPrintTaxBills", 5},
};

// The bill kind is not known until a code has been read, so an action counts as available when at
// least one kind has its window.
bool hasEither(windows::BillWindow w)
{
    return windows::has(w, BillKind::RealEstate) || windows::has(w, BillKind::PerCapita);
}

} // namespace

QString frmScanData::s_callerName;

frmScanData::frmScanData() : Form(Placement::TopLevel)
{
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0xFF));
    setPalette(back);
    setAutoFillBackground(true);

    fraAction = make<Frame>(this, "fraAction").caption(u"Select An Action").font(9.75, true).at(720, 240, 3255, 2535);
    // Buttons stand 360 apart: n = 3 lies at 360 + 1080 = 1440. The last, n = 5, starts at 2160
    // and ends at 2475, just inside the frame's height of 2535.
    const auto option = [this](const char *name, const char16_t *caption, int n) {
        return make<OptionButton>(fraAction, name)
            .caption(caption)
            .font(8.25, true)
            .at(360, 360 + 360.0 * n, 2415, 315)
            .get();
    };
    optPayment = option("optPayment", u"Receive Payment", 0);
    optAdjust = option("optAdjust", u"Adjust Tax Bill", 1);
    optAddress = option("optAddress", u"Change Address", 2);
    optVoidReceipt = option("optVoidReceipt", u"Void A Receipt", 3);
    optReprintReceipt = option("optReprintReceipt", u"Reprint Receipt", 4);
    optTaxBill = option("optTaxBill", u"Print Tax Bill", 5);

    fraScannedData = make<Frame>(this, "fraScannedData").caption(u"Scanned Data").at(360, 2880, 3975, 1575);
    imgScanner = make<Image>(fraScannedData, "imgScanner").at(360, 480, 360, 405);
    txtScanData = make<TextBox>(fraScannedData, "txtScanData").at(840, 480, 2775, 285);
    cmdClear = make<CommandButton>(fraScannedData, "cmdClear").caption(u"&Clear").at(960, 960, 1095, 375);
    cmdAccept = make<CommandButton>(fraScannedData, "cmdAccept").caption(u"&Accept").at(2400, 960, 1095, 375);
    Label1 = make<Label>(this, "Label1")
                 .caption(u"SCAN DATA NOW")
                 .align(Qt::AlignCenter)
                 .font(13.5, true)
                 .at(240, 4680, 4095, 495);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(1800, 5280, 1095, 375);

    QWidget::setTabOrder(txtScanData, cmdClear);
    QWidget::setTabOrder(cmdClear, cmdAccept);
    QWidget::setTabOrder(cmdAccept, cmdExit);
    QWidget::setTabOrder(cmdExit, optPayment);
    // Gives the group a choice from the start. It stands when the opening window is not in Callers
    // or its action is disabled.
    optPayment->setChecked(true);

    txtScanData->KeyPress = [this](int &k) { txtScanData_KeyPress(k); };
    cmdAccept->Click = [this] { cmdAccept_Click(); };
    cmdClear->Click = [this] { cmdClear_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
    // Choosing an action sends the focus back to the scan box, so that the scanner's next
    // characters are typed there and not at a button.
    for (OptionButton *o : options())
        o->Click = [this] { txtScanData->setFocus(Qt::OtherFocusReason); };
}

QList<OptionButton *> frmScanData::options() const
{
    return {optPayment, optAdjust, optAddress, optVoidReceipt, optReprintReceipt, optTaxBill};
}

// The loaded test comes first, so the visibility test is not reached when no window is loaded. A
// window that is loaded but hidden is still shown.
void frmScanData::showUnlessVisible()
{
    if (::isLoaded<frmScanData>() && instance<frmScanData>().isVisible())
        return;
    instance<frmScanData>().ShowModal();
}

void frmScanData::Form_Load()
{
    setCaption(Title);
    setHeight(6200);
    setWidth(4800);
    centreOnBackground();
    // The entry window that was active when the scan opened; without one the name of
    // the last opening stands.
    if (Form *caller = Form::activeForm(); caller && caller != this && !caller->isTopLevelForm())
        s_callerName = caller->objectName();
    // An action whose window the program does not have cannot be chosen.
    optAddress->setEnabled(hasEither(windows::BillWindow::AddressChange));
    optTaxBill->setEnabled(hasEither(windows::BillWindow::TaxBill));
}

void frmScanData::Form_Activate()
{
    // Once per opening: coming back from a message box keeps the collector's choice.
    if (m_preselected)
        return;
    m_preselected = true;
    // Both names of a row lead to the same option, whatever the bill kind. A matching caller whose
    // option is disabled leaves the earlier choice in place.
    for (const Caller &c : Callers)
        if (s_callerName == QLatin1StringView(c.re) || s_callerName == QLatin1StringView(c.pc)) {
            OptionButton *o = options().at(c.option);
            if (o->isEnabled())
                o->setValue(true);
            // Ends the method for a known caller; the focus call below is reached when no name
            // matched.
            return;
        }
    txtScanData->setFocus(Qt::OtherFocusReason);
}

void frmScanData::txtScanData_KeyPress(int &keyAscii)
{
    // The key after a code's last character processes it, whatever key it is.
    const bool star = keyAscii == '*';
    // The text tested is the box as it stood before this key, which is why the key after the last
    // character sets off the scan.
    if (lookup::isCompleteScan(txtScanData->Text())) {
        ProcessScan();
        // A successful scan has closed the window, so the key is dropped and nothing more is done
        // with the box. After a refusal the window is still loaded and the key goes on, into a box
        // that refuse() has emptied, unless it is "*".
        if (!isLoaded()) {
            keyAscii = 0;
            return;
        }
    }
    // The code's start and stop character never stays in the box.
    if (star)
        keyAscii = 0;
}

void frmScanData::cmdAccept_Click()
{
    // Skips the completeness test that a key press makes; ProcessScan does its own check of the
    // text.
    ProcessScan();
}

void frmScanData::cmdClear_Click()
{
    txtScanData->setText(QString());
    txtScanData->setFocus(Qt::OtherFocusReason);
}

void frmScanData::cmdExit_Click()
{
    Unload();
}

void frmScanData::refuse(const QString &message, int style)
{
    // The message comes first, so the rejected code stays readable behind it; the box is emptied
    // and focused once the message is answered.
    MsgBox(message, style, Title);
    txtScanData->setText(QString());
    txtScanData->setFocus(Qt::OtherFocusReason);
}

void frmScanData::ProcessScan()
{
    const QString text = txtScanData->Text();
    if (!lookup::isAcceptableScan(text)) {
        refuse(QStringLiteral("Invalid Scan - Please Retry"), mb::Critical);
        return;
    }
    // LookUpScan shows its own refusals, so none is added here.
    if (!LookUpScan(text))
        return;
    // The result and the chosen action are copied to locals before Unload, because both are held
    // by the window that is about to close.
    const Scanned scanned = *m_scanned;
    int action = 0;
    for (int i = 0; i < options().size(); ++i)
        if (options().at(i)->Value()) {
            action = i;
            break;
        }
    Unload();

    // Each entry looks the bill or receipt up once, as if the collector had typed it.
    using windows::BillWindow;
    using windows::ReceiptWindow;
    // The cases follow the positions in options(). Bill windows take the bill number, receipt
    // windows the receipt number; a scanned receipt supplies both, so it can serve all six
    // actions.
    switch (action) {
    case 0:
        windows::showBill(BillWindow::Payment, scanned.kind, scanned.billNo);
        break;
    case 1:
        windows::showBill(BillWindow::Adjustment, scanned.kind, scanned.billNo);
        break;
    case 2:
        windows::showBill(BillWindow::AddressChange, scanned.kind, scanned.billNo);
        break;
    case 3:
        windows::showReceipt(ReceiptWindow::Void, scanned.kind, scanned.recnum);
        break;
    case 4:
        windows::showReceipt(ReceiptWindow::Reprint, scanned.kind, scanned.recnum);
        break;
    case 5:
        windows::showBill(BillWindow::TaxBill, scanned.kind, scanned.billNo);
        break;
    }
}

bool frmScanData::LookUpScan(const QString &text)
{
    // Emptied first, so that a failed lookup cannot leave the previous scan's result behind.
    m_scanned.reset();
    const std::optional<lookup::ScanKind> kind = lookup::scanKind(text);
    if (!kind)
        return false;
    Scanned found;
    found.kind = kind->kind;
    if (kind->type == lookup::CodeType::Bill) {
        // The bill is found by the control number in the code, not by a bill number. The row can
        // therefore belong to another tax year than the code, which the year test below puts to
        // the collector.
        const db::Recordset bill = lookup::billByControl(MainConnection, kind->kind, lookup::scannedControl(text));
        if (bill.eof()) {
            refuse(QStringLiteral("Bill Number Not On File"), mb::Critical);
            return false;
        }
        if (lookup::isOtherYear(text, bill.field(u"TaxYear").toString())) {
            const int answer =
                MsgBox(QStringLiteral("This tax bill is from a previous tax year. Do you want to continue using the "
                                      "current year's taxes for this control number?"),
                       mb::YesNo | mb::Question, Title);
            // An answer other than Yes abandons the scan, and the box is made ready for another.
            if (answer != mb::Yes) {
                refuse(QStringLiteral("Tax bill processing ABORTED!"), mb::Exclamation);
                return false;
            }
        }
        found.billNo = bill.field(u"BillNo").toString();
        // A bill code holds no receipt number, so one is looked up when the chosen action works on
        // a receipt. For the other four actions recnum stays empty.
        if (optVoidReceipt->Value() || optReprintReceipt->Value()) {
            // The greatest receipt number, voided or not: the void window refuses a void one.
            const db::Recordset receipt = lookup::lastReceiptOf(MainConnection, kind->kind, found.billNo);
            if (receipt.recordCount() == 0) {
                refuse(QStringLiteral("There Are No Receipts For This Bill Number"), mb::Critical);
                return false;
            }
            found.recnum = receipt.field(u"Recnum").toString();
        }
    } else {
        const db::Recordset row = lookup::billOfReceipt(MainConnection, kind->kind, lookup::scannedReceipt(text));
        if (row.eof()) {
            refuse(QStringLiteral("Bill Number Not On File"), mb::Critical);
            return false;
        }
        found.billNo = row.field(u"BillNo").toString();
        found.recnum = row.field(u"Recnum").toString();
    }
    // Stored after the last check, so m_scanned holds a value just when this method returns true.
    m_scanned = found;
    return true;
}
