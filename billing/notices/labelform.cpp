/*
 * Builds the label window shared by both bill kinds and carries out its print run. The constructor
 * places the controls for the kind, fills in the starting values and connects the clicks.
 * cmdPrint_Click checks the boxes, has a printer selected, copies the choices into LabelOptions
 * and draws the pages from notices::labelPages into a PageFrame. The run reports back through a
 * progress callback, whose count feeds the Printed box and the closing message.
 */
#include "labelform.h"

#include "builder.h"
#include "dialogs.h"
#include "labels.h"
#include "printers.h"
#include "publicvariables.h"
#include "reportform.h"
#include "secondnoticeform.h"
#include "selectprinter.h"

using data::BillKind;
using notices::LabelCheck;

namespace {

/// What the three boxes take from the keyboard; the start bill box holds the six
/// characters the run writes back.
constexpr int TypedLength = 5;

} // namespace

LabelForm::LabelForm(BillKind kind) : m_kind(kind)
{
    const bool re = kind == BillKind::RealEstate;
    optPrintAll = make<OptionButton>(this, "optPrintAll").caption(u"Print All Taxpayers").at(1440, 480, 2415, 255);
    optPrintUnpaids =
        make<OptionButton>(this, "optPrintUnpaids").caption(u"Print Unpaid Taxpayers").at(1440, 840, 2415, 255);
    const auto caption = [this](const char *name, const char16_t *text, double top) {
        return make<Label>(this, name).caption(text).right().at(1200, top, 1500, 285).get();
    };
    lblBill = caption("lblBill", u"Starting Bill #:", 1440);
    txtBillNo = make<TextBox>(this, "txtBillNo").maxLength(6).tip(u"Enter Bill #").at(2760, 1440, re ? 615 : 975, 285);
    lblNumberOfLabels = caption("lblNumberOfLabels", u"Number Of Labels:", 1800);
    txtNumberOfLabels = make<TextBox>(this, "txtNumberOfLabels")
                            .maxLength(TypedLength)
                            .tip(u"Enter Number Of Labels")
                            .at(2760, 1800, re ? 615 : 735, 285);
    lblStartLabelNumber = caption("lblStartLabelNumber", u"Starting Label #:", 2160);
    txtStartLabelNumber = make<TextBox>(this, "txtStartLabelNumber")
                              .maxLength(TypedLength)
                              .tip(u"Enter Start Label #")
                              .at(2760, 2160, re ? 615 : 735, 285);
    chkPrintExempts = make<CheckBox>(this, "chkPrintExempts").caption(u"Print Exempt Bills").at(1680, 2760, 1695, 255);
    chkPrintExempts->setLayoutDirection(Qt::RightToLeft); // the caption on the left
    cmdPrint = make<CommandButton>(this, "cmdPrint")
                   .caption(u"Print Labels")
                   .font(8.25, true)
                   .at(re ? 600 : 720, 3480, 1215, 495);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(re ? 3480 : 3360, 3480, 1215, 495);
    lblRecords = make<Label>(this, "lblRecords").caption(u"Printed:").right().at(1560, 4560, 900, 285);
    txtRecords = make<TextBox>(this, "txtRecords").display().at(2520, 4560, 975, 285);

    // Left as they are, these values start at bill 1 and at the first place of the sheet, with
    // room for 99999 labels.
    txtBillNo->setText(QStringLiteral("1"));
    txtNumberOfLabels->setText(QStringLiteral("99999"));
    txtStartLabelNumber->setText(QStringLiteral("1"));
    optPrintAll->setChecked(true);
    setCancelButton(cmdExit);
    // The box takes five characters typed; replacing a selection is typing too.
    txtBillNo->KeyPress = [this](int &key) {
        // Keys below 32, such as Backspace, pass. After a run the box may hold "     1", six
        // characters: with one selected, 6 - 1 = 5 refuses the key, with two selected, 6 - 2 = 4
        // lets it in.
        if (key >= 32 && txtBillNo->Text().size() - txtBillNo->selectedText().size() >= TypedLength)
            key = 0;
    };
    optPrintAll->Click = [this] { optPrintAll->setChecked(true); };
    optPrintUnpaids->Click = [this] { optPrintUnpaids->setChecked(true); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };

    if (!re)
        paintPerCapitaBack(this, {optPrintAll, optPrintUnpaids, chkPrintExempts});
}

void LabelForm::Form_Load()
{
    // cmdPrint_Click builds the print job's document name from this caption.
    setCaption(QStringLiteral("Print 3 Up Labels"));
    setWidth(5300);
    setHeight(5670);
    centreOnBackground();
}

void LabelForm::cmdExit_Click()
{
    Unload();
}

void LabelForm::cmdPrint_Click()
{
    // Both number boxes are checked before a printer is asked for, so a refusal changes nothing
    // but the focus.
    const LabelCheck check = notices::checkLabelInput(txtNumberOfLabels->Text(), txtStartLabelNumber->Text());
    if (check.refused()) {
        MsgBox(check.message, mb::Exclamation, check.title);
        (check.focus == LabelCheck::Field::NumberOfLabels ? txtNumberOfLabels : txtStartLabelNumber)
            ->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The padded number goes back into the box because options.startBill is read from there below.
    // Bill numbers are compared as text: padded, "     2" sorts before "    10", while a bare "2"
    // would sort after it.
    txtBillNo->setText(notices::labelStartBill(txtBillNo->Text()));
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               QStringLiteral("There is currently no letter printer assigned.")))
        return;

    notices::LabelOptions options;
    options.startBill = txtBillNo->Text();
    options.labels = check.labels;
    options.startLabel = check.startLabel;
    options.unpaidOnly = optPrintUnpaids->Value();
    options.printExempts = chkPrintExempts->Value() == 1;
    // The progress callback holds this local by reference, so the drawing has to finish before
    // this method returns, as it does here.
    long long printed = 0;
    options.progress = [this, &printed](long long count) {
        printed = count;
        txtRecords->setText(QString::number(count));
        // The drawing runs inside this click, so repaint() shows the count at once instead of
        // waiting for the event loop.
        txtRecords->repaint();
    };
    ::print::setDocumentName(kindDocumentName(m_kind, Caption()));
    const report::Pages pages = notices::labelPages(MainConnection, m_kind, options);
    report::PageFrame frame(::print::currentPrinter(), notices::labelSetup());
    frame.beginDocument();
    const report::DrawEnd end = pages.draw(frame);
    // A run that meets missing history still closes its document, but gives the fault's message in
    // place of the count and then closes the window.
    if (end != report::DrawEnd::Ok) {
        // The labels laid out before the bill go out.
        frame.endDocument();
        MsgBox(data::integrityMessage(end), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
        Unload();
        return;
    }
    // The message is built after draw(), when printed holds the final count, and is handed over
    // before endDocument() so that it is in place when the job is closed.
    const QString message = notices::labelsPrintedMessage(printed);
    // A job the queue is still printing says it once it has printed.
    ::print::setPrintedNotice(message);
    frame.endDocument();
    // Asked after endDocument(), when the job has been passed on. The box appears here just for a
    // job that is not followed, so the message is not given twice.
    if (!::print::lastJobFollowed())
        MsgBox(message, mb::OKOnly, notices::LabelsPrintedTitle.toString());
}
