/*
 * Builds and runs the window from which tax bills are printed, for real-estate or per-capita bills
 * according to the kind given at construction. Form_Load fills m_state from the current district;
 * run checks the mailers box, selects a printer, turns the controls into RunOptions and hands them
 * with m_state to taxbills::runTaxBills. The run reports back through callbacks and a RunOutcome,
 * which decides the message, the focus and whether the window closes. Batches come in through
 * printForLateBilling, which reads the result from whether the window is still loaded and from
 * m_printCompleted.
 */
#include "taxbillform.h"

#include "builder.h"
#include "dates.h"
#include "dialogs.h"
#include "painter_surface.h"
#include "printers.h"
#include "publicvariables.h"
#include "reportform.h"
#include "selectprinter.h"
#include "windowdriver.h"

#include <QElapsedTimer>

using data::BillKind;
using taxbills::RunOutcome;

namespace {

/// How often the progress display is painted while a run goes on, in milliseconds.
constexpr int ProgressPaintInterval = 100;

} // namespace

// Controls of the other kind are not created and their pointers stay null: chkPrintCoupons, lblMap
// and txtMap on per-capita windows, chkSecondNotice on real-estate ones. Code shared by both kinds
// has to test them before use.
TaxBillForm::TaxBillForm(BillKind kind) : m_kind(kind)
{
    const bool re = kind == BillKind::RealEstate;
    // Must be set before Form_Load, where loadFormValues chooses the district rates by it.
    m_state.kind = kind;
    lblSBillNo = make<Label>(this, "lblSBillNo").caption(u"Start Bill #:").right().at(240, 360, 975, 255);
    txtBillNo = make<TextBox>(this, "txtBillNo")
                    .maxLength(6)
                    .tip(re ? u"Enter Bill #" : u"Enter Start Bill #")
                    .at(1320, 360, 975, 285);
    lblNumberOfMailers =
        make<Label>(this, "lblNumberOfMailers").caption(u"# Of Mailers:").right().at(240, 720, 975, 255);
    txtNumberOfMailers = make<TextBox>(this, "txtNumberOfMailers").at(1320, 720, 975, 285);
    optBillNo = make<OptionButton>(this, "optBillNo").caption(u"Bill #").at(2640, 240, re ? 855 : 975, 255);
    optZipCode = make<OptionButton>(this, "optZipCode").caption(re ? u"ZipCode" : u"Zipcode").at(2640, 480, 975, 255);
    // In spite of its name this box sets the order: ticked, the bills run upwards, and run passes
    // it on as RunOptions::ascending.
    chkPlainPaperCopy = make<CheckBox>(this, "chkPlainPaperCopy").caption(u"Ascending Order").at(2640, 840, 1575, 255);
    if (re) {
        // Its two lines need 570 twips in the forms' face.
        chkPrintAddr = make<CheckBox>(this, "chkPrintAddr")
                           .caption(u"Print Mailing Address On A Separate Page")
                           .at(2640, 1200, 1815, 570);
        chkPrintCoupons = make<CheckBox>(this, "chkPrintCoupons")
                              .caption(u"Print Coupons")
                              .font(8.25, true)
                              .at(1560, 1800, 1695, 315);
    } else {
        txtNumberOfMailers->setToolTip(QStringLiteral("Enter Number Of Mailers"));
        optBillNo->setToolTip(QStringLiteral("Click For Bill # Order"));
        optZipCode->setToolTip(QStringLiteral("Click For Zipcode Order"));
        chkPlainPaperCopy->setToolTip(QStringLiteral("Click For Plain Paper Copies"));
        chkSecondNotice = make<CheckBox>(this, "chkSecondNotice")
                              .caption(u"Print 2nd Notice Disregard If Paid")
                              .at(2640, 1200, 1575, 375);
        // Apart from the second-notice box above it: 85 twips wider, so that the forms'
        // face wraps its caption on two lines (on three it would run into the box above).
        chkPrintAddr = make<CheckBox>(this, "chkPrintAddr")
                           .caption(u"Print Mailing Address On A Separate Page")
                           .at(2640, 1680, 1900, 375);
    }
    fraBilling = make<Frame>(this, "fraBilling").caption(u"Billing Time Frame").at(1560, 2160, 1575, 975);
    optBillEarly = make<OptionButton>(fraBilling, "optBillEarly").caption(u"Early Billing").at(120, 360, 1215, 255);
    optBillLate = make<OptionButton>(fraBilling, "optBillLate").caption(u"Late Billing").at(120, 600, 1215, 255);
    const double buttons = re ? 3480 : 3360;
    cmdOK = make<CommandButton>(this, "cmdOK").caption(u"OK").at(1080, buttons, 1140, 390);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"Exit").at(2520, buttons, 1140, 390);
    if (!re) {
        cmdOK->setToolTip(QStringLiteral("OK"));
        cmdExit->setToolTip(QStringLiteral("Cancel"));
    }

    // The progress display. Nothing types into these boxes: they carry no typing limit,
    // which would cut what the run writes into them.
    if (re) {
        // Created hidden and shown by run once a printer is selected; the window's height set in
        // Form_Load leaves room for them below the buttons.
        lblControl = make<Label>(this, "lblControl").caption(u"Control #:").hidden().at(1560, 4200, 735, 255);
        txtControl = make<TextBox>(this, "txtControl")
                         .bold()
                         .disabled()
                         .hidden()
                         .tip(u"Enter Control #")
                         .at(2400, 4200, 735, 285);
        lblMap = make<Label>(this, "lblMap").caption(u"Map #:").hidden().at(720, 4560, 615, 255);
        txtMap = make<TextBox>(this, "txtMap").bold().disabled().hidden().tip(u"Enter Map #").at(1320, 4560, 2535, 285);
        lblName = make<Label>(this, "lblName").caption(u"Name:").hidden().at(360, 4920, 495, 255);
        txtName = make<TextBox>(this, "txtName").bold().disabled().hidden().tip(u"Enter Name").at(960, 4920, 3255, 285);
    } else {
        lblControl = make<Label>(this, "lblControl").caption(u"Control #:").hidden().at(1440, 4080, 735, 255);
        txtControl =
            make<TextBox>(this, "txtControl").bold().disabled().hidden().tip(u"Control #").at(2280, 4080, 735, 285);
        lblName = make<Label>(this, "lblName").caption(u"Name:").hidden().at(360, 4440, 495, 255);
        txtName = make<TextBox>(this, "txtName").bold().disabled().hidden().tip(u"Name").at(960, 4440, 3255, 285);
    }

    // The starting choices are bill-number order, ascending and early billing. They are set before
    // the handlers are attached below, so setting them calls none of those handlers.
    optBillNo->setChecked(true);
    chkPlainPaperCopy->setValue(1);
    optBillEarly->setChecked(true);
    setDefaultButton(cmdOK);
    setCancelButton(cmdExit);

    optBillNo->Click = [this] { optBillNo_Click(); };
    optZipCode->Click = [this] { optZipCode_Click(); };
    txtBillNo->Change = [this] { txtBillNo_Change(); };
    txtBillNo->KeyPress = [this](int &key) { txtBillNo_KeyPress(key); };
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };

    if (!re) {
        // The per-capita window's light cyan, on itself and its captions.
        const QColor cyan(0xC0, 0xFF, 0xFF);
        // findChildren adds the labels, the hidden ones of the progress display among them, so
        // they match when they are shown. The text boxes and the two buttons keep their own
        // colours.
        QList<QWidget *> painted{this,         optBillNo,  optZipCode,   chkPlainPaperCopy, chkSecondNotice,
                                 chkPrintAddr, fraBilling, optBillEarly, optBillLate};
        for (Label *l : findChildren<Label *>())
            painted << l;
        for (QWidget *w : painted) {
            // A copy of the widget's own palette with just the window colour changed, so its text
            // colours stay. Without auto-fill a child would not paint that background itself.
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, cyan);
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        }
    }
}

void TaxBillForm::Form_Load()
{
    const bool re = m_kind == BillKind::RealEstate;
    setCaption(re ? QStringLiteral("Print Real Estate Tax Bills") : QStringLiteral("Print Per Capita Tax Bills"));
    setHeight(re ? 5800 : 5300);
    setWidth(4800);
    centreOnBackground();
    taxbills::loadFormValues(CurrentDistrict, m_state);
    // From June to December the window opens on late billing; from January to May the early choice
    // made at construction stands. The collector can still change it.
    if (core::today().month() > 5)
        optBillLate->setValue(true);
}

void TaxBillForm::optBillNo_Click()
{
    optBillNo->setChecked(true);
}

void TaxBillForm::optZipCode_Click()
{
    optZipCode->setChecked(true);
}

void TaxBillForm::txtBillNo_KeyPress(int &keyAscii)
{
    // Letters are made capitals as they are typed: the run compares the start bill exactly, case
    // included, and looks for a capital "A" at the start of added bills.
    keyAscii = QChar(keyAscii).toUpper().unicode();
    // The star opens the scan window only while the box is blank; after "12" it is typed like any
    // other key.
    if (keyAscii == '*' && txtBillNo->Text().trimmed().isEmpty()) {
        // The star never reaches the box; the scan window drives this one.
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, m_kind);
    }
}

void TaxBillForm::txtBillNo_Change()
{
    // Catches a star that came in without a key press, such as a pasted one. Emptying the box may
    // raise Change again, which then finds no star and stops.
    if (txtBillNo->Text().trimmed() == QLatin1String("*"))
        txtBillNo->setText(QString());
}

void TaxBillForm::cmdExit_Click()
{
    Unload();
}

void TaxBillForm::showBill(const QString &billNo, bool focusOK)
{
    Show();
    // The window may no longer be loaded when Show returns, for instance when opening it failed;
    // its boxes are then left alone.
    if (!isLoaded())
        return;
    SetFocus();
    txtBillNo->setText(billNo);
    txtNumberOfMailers->setText(QStringLiteral("1"));
    if (focusOK)
        cmdOK->setFocus(Qt::OtherFocusReason);
}

QList<QWidget *> TaxBillForm::progressControls() const
{
    // The map pair exists only on real-estate windows, so it is added only when created.
    QList<QWidget *> out{lblControl, txtControl, lblName, txtName};
    if (lblMap)
        out << lblMap << txtMap;
    return out;
}

// Writes the bill to the boxes and paints them with repaint, which draws at once. An ordinary
// update would wait for the event loop, which gets no turn while the run is working in the same
// call.
void TaxBillForm::showProgress(const QString &control, const QString &map, const QString &name)
{
    txtControl->setText(control);
    if (txtMap)
        txtMap->setText(map);
    txtName->setText(name);
    txtControl->repaint();
    if (txtMap)
        txtMap->repaint();
    txtName->repaint();
}

// The result is read from the window afterwards: a refusal leaves it open, while a finished run, a
// missing printer, an integrity stop or a print failure closes it. Among the closed cases,
// m_printCompleted tells Ran from Stopped. The form object is still read after it has unloaded, so
// the caller has to keep it alive until this returns.
windows::DrivenReport TaxBillForm::printForLateBilling(TaxBillForm &form, windows::Batch batch)
{
    form.Show();
    if (!form.isLoaded())
        return windows::DrivenReport::ClosedAtOpening;
    form.Refresh();
    // A count high enough to take in the bills of a district, given as text because run parses the
    // box as if the collector had typed it.
    form.txtNumberOfMailers->setText(QStringLiteral("99999"));
    form.chkPrintAddr->setValue(1);
    form.run(batch);
    if (form.isLoaded())
        return windows::DrivenReport::Refused;
    return form.m_printCompleted ? windows::DrivenReport::Ran : windows::DrivenReport::Stopped;
}

void TaxBillForm::cmdOK_Click()
{
    run(windows::Batch::None);
}

// Everything the run needs is read from the controls here, before the first bill is drawn. Steps
// that can refuse come first, so a bad mailer count is reported before a printer is chosen and a
// missing printer before a document is started.
void TaxBillForm::run(windows::Batch batch)
{
    const bool lateBilling = batch == windows::Batch::LateBilling;
    // Cleared before the first check, so no early return can leave the success of a previous run
    // standing.
    m_printCompleted = false;
    const bool re = m_kind == BillKind::RealEstate;
    const taxbills::MailersCheck mailers = taxbills::parseMailers(txtNumberOfMailers->Text());
    // The window stays open with the focus on the box to be corrected.
    if (mailers.refused()) {
        MsgBox(mailers.refusal.message, mb::Exclamation, mailers.refusal.title);
        txtNumberOfMailers->setFocus(Qt::OtherFocusReason);
        return;
    }
    Refresh();
    // The two kinds differ only in the words of the message. Without a printer the window closes,
    // which a batch sees as Stopped.
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               re ? QStringLiteral("There is currently no Laser size printer assigned.")
                                  : QStringLiteral("There is currently no LETTER size printer assigned."))) {
        Unload();
        return;
    }
    // Shown only now, so a refused count or a missing printer leaves the window as it was.
    for (QWidget *w : progressControls())
        w->show();
    Refresh();

    taxbills::RunOptions options;
    options.byBillNo = optBillNo->Value();
    options.ascending = chkPlainPaperCopy->Value() == 1;
    options.frame = optBillLate->Value() ? taxbills::TimeFrame::Late : taxbills::TimeFrame::Early;
    options.startBill = txtBillNo->Text();
    options.mailers = mailers.mailers;
    options.printAddr = chkPrintAddr->Value() == 1;
    // The null test comes first because this box, like the second-notice box below, exists for one
    // kind only.
    options.printCoupons = chkPrintCoupons && chkPrintCoupons->Value() == 1;
    options.secondNotice = chkSecondNotice && chkSecondNotice->Value() == 1;
    options.lateBilling = lateBilling;
    // A job the queue is still printing says it once it has printed.
    if (!lateBilling)
        options.finishing = [] { ::print::setPrintedNotice(QStringLiteral("Printing Complete.")); };
    // The boxes show the bill the run has come to each time they are painted.
    QElapsedTimer sincePaint;
    // The progress callback holds these by reference. That works because it is called only during
    // runTaxBills, which returns before they go out of scope.
    QString lastControl, lastMap, lastName;
    bool unpainted = false;
    options.progress = [&](const QString &control, const QString &map, const QString &name) {
        lastControl = control;
        lastMap = map;
        lastName = name;
        unpainted = true;
        // The first bill is painted at once, as the timer has not started; later ones at least 100
        // ms apart. With bills at 0, 40, 80 and 120 ms, those at 0 and 120 are painted. The bills
        // between are only remembered.
        if (!sincePaint.isValid() || sincePaint.elapsed() >= ProgressPaintInterval) {
            showProgress(control, map, name);
            unpainted = false;
            sincePaint.start();
        }
    };
    ::print::setDocumentName(kindDocumentName(m_kind, Caption()));
    // Wrapped in a lambda so that out can be const while a print failure still passes through the
    // catch. Outside a batch the exception goes on with the window left open.
    const RunOutcome out = [&] {
        try {
            return taxbills::runTaxBills(MainConnection, ::print::currentPrinter(), m_state, options);
        } catch (const ::print::PrintError &) {
            // A batch's window closes as after any run of it; the failure is the batch's to report.
            if (lateBilling)
                Unload();
            throw;
        }
    }();
    // If the last bill fell inside the interval it is painted now, so the boxes end on the bill
    // the run really reached.
    if (unpainted)
        showProgress(lastControl, lastMap, lastName);

    switch (out.end) {
    // The window stays loaded after a refusal, which printForLateBilling relies on to report
    // Refused.
    case RunOutcome::End::Refused:
        MsgBox(out.message, out.critical ? mb::Critical : mb::Exclamation, out.title);
        // The start bill was not found: the box is emptied before it gets the focus, ready for
        // another number.
        if (out.emptyBillNo)
            txtBillNo->setText(QString());
        if (out.focus == RunOutcome::Focus::BillNo)
            txtBillNo->setFocus(Qt::OtherFocusReason);
        return;
    case RunOutcome::End::IntegrityStop:
        // The document was ended with the bills already drawn; no completion message.
        MsgBox(out.message, mb::Critical, out.title);
        Unload();
        return;
    case RunOutcome::End::Finished:
        break;
    }
    // Set before the message and before Unload, so it already holds when a batch looks at the
    // closed window.
    m_printCompleted = true;
    // A job that is being followed brings its own notice through options.finishing; showing this
    // one as well would tell the collector twice. A batch shows neither.
    if (!lateBilling && !::print::lastJobFollowed())
        MsgBox(out.message, mb::OKOnly, out.title);
    // The mailers box is emptied too, so a second press of OK is refused until a count is entered
    // again. txtMap is null on per-capita windows, hence the test.
    for (TextBox *box : {txtBillNo, txtNumberOfMailers, txtControl, txtMap, txtName})
        if (box)
            box->setText(QString());
    txtBillNo->setFocus(Qt::OtherFocusReason);
    // The batch's window closes after a finished run, while the collector's stays open for the
    // next one.
    if (lateBilling)
        Unload();
}
