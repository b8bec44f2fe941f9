/*
 * Prints or previews the refunds that carry a typed distribution number, for either bill kind.
 * Both buttons start with pages(), which reads the refunds and passes a callback that fills the
 * progress boxes, and then give the result to report::ReportRun to be drawn. A refused result is
 * never drawn: printing reports it before any report starts, while preview reports it from inside
 * the open preview. The progress boxes are created hidden and appear with the first refund
 * reported.
 */
#include "printrefundsform.h"

#include "builder.h"
#include "dialogs.h"
#include "formcolours.h"
#include "publicvariables.h"
#include "reportframe.h"
#include "selectprinter.h"
#include "session.h"

using data::BillKind;

PrintDistributionRefundsForm::PrintDistributionRefundsForm(BillKind kind) : m_kind(kind)
{
    setDocumentKind(kind);
    const bool re = kind == BillKind::RealEstate;
    setCaption(QStringLiteral("Print Distributed Refunds"));

    lblDisbNum =
        make<Label>(this, "lblDisbNum").caption(u"Refund Distribution Number:").right().at(960, 240, 2055, 255);
    // Two characters are enough because the number takes up two digits of a refund's key.
    txtDisbNum = make<TextBox>(this, "txtDisbNum").maxLength(2).at(3120, 240, 495, 285);
    const double buttonTop = re ? 840 : 960;
    cmdPrintPreview = make<CommandButton>(this, "cmdPrintPreview")
                          .caption(u"Pre&view")
                          .tip(u"Print Report")
                          .at(360, buttonTop, re ? 1215 : 1140, 390);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&Print").at(1800, buttonTop, re ? 1215 : 1140, 390);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3240, buttonTop, 1140, 390);
    setDefaultButton(cmdPrintPreview);
    setCancelButton(cmdExit);

    // The rows below the buttons are 360 apart. Real estate gets receipt 1680, control 2040, map
    // 2400 and name 2760; per capita, with no map row, gets 1800, 2160 and 2520.
    const double receiptTop = re ? 1680 : 1800, controlTop = receiptTop + 360;
    // Works in two calls: the first fixes the name and length, the second the parent and place.
    // The inner lambda captures by value because it is used after the outer call has returned.
    // Despite the name, the boxes start hidden.
    const auto shown = [](const char *name, int maxLength) {
        return [name, maxLength](QWidget *parent, double left, double top, double width) {
            return make<TextBox>(parent, name)
                .maxLength(maxLength)
                .disabled()
                .bold()
                .hidden()
                .at(left, top, width, 285)
                .get();
        };
    };
    lblRecnum = make<Label>(this, "lblRecnum").caption(u"Receipt #:").right().hidden().at(960, receiptTop, 855, 255);
    txtRecnum = shown("txtRecnum", 12)(this, 1920, receiptTop, 1455);
    txtRecNumID = shown("txtRecNumID", 1)(this, 3480, receiptTop, 255);
    lblControl = make<Label>(this, "lblControl").caption(u"Control #:").right().hidden().at(1440, controlTop, 735, 255);
    txtControl = shown("txtControl", 6)(this, 2280, controlTop, 975);
    double nameTop = controlTop + 360;
    if (re) {
        lblMap = make<Label>(this, "lblMap").caption(u"Map #:").hidden().at(720, nameTop, 615, 255);
        txtMap = shown("txtMap", 0)(this, 1320, nameTop, 2535);
        nameTop += 360;
    }
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().hidden().at(240, nameTop, 495, 255);
    txtName = shown("txtName", 30)(this, 840, nameTop, 3255);

    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };

    if (!re)
        windows::paintBack({this, lblDisbNum, lblRecnum, lblControl, lblName}, windows::PerCapitaBack);
}

void PrintDistributionRefundsForm::Form_Load()
{
    setWidth(4800);
    setHeight(3600);
    centreOnBackground();
    setTop(Top() - 390);
}

// Gathers the controls that are revealed and repainted together, so a new progress box must be
// added here as well. The map label and box are created as a pair, so testing one covers both, and
// no null pointer enters the list.
QList<QWidget *> PrintDistributionRefundsForm::progressControls() const
{
    QList<QWidget *> out{lblRecnum, txtRecnum, txtRecNumID, lblControl, txtControl, lblName, txtName};
    if (lblMap)
        out << lblMap << txtMap;
    return out;
}

void PrintDistributionRefundsForm::showProgress(const transfer::DistributedRefund &r)
{
    txtRecnum->setText(r.recnum);
    txtRecNumID->setText(QString::number(r.recnumId));
    txtControl->setText(r.control);
    if (txtMap)
        txtMap->setText(r.map);
    txtName->setText(r.name);
    // Painting at once keeps the display in step with the run; with setText alone, refunds that
    // follow each other quickly could pass unseen.
    for (QWidget *w : progressControls())
        w->repaint();
}

// Passes the number as typed, without checking it here; a number that cannot be reported comes
// back as a refused result that the callers must test. The callback reveals the boxes on each
// call, which changes nothing after the first.
report::Pages PrintDistributionRefundsForm::pages()
{
    // The refunds as they stand now, the names as the district's rows stand at this run.
    return transfer::distributedRefundPages(MainConnection, runDistrict(), m_kind, CurrentTaxYear.text(),
                                            txtDisbNum->Text(), [this](const transfer::DistributedRefund &r) {
                                                // The first block shows the display; each one after
                                                // writes into it.
                                                for (QWidget *w : progressControls())
                                                    w->setVisible(true);
                                                showProgress(r);
                                            });
}

// Prints without a preview. A refused run closes the window, whereas nothing here closes it after
// a report has been printed.
void PrintDistributionRefundsForm::cmdPrint_Click()
{
    const report::Pages run = pages();
    // The refusal is shown only if the printer lookup succeeds; the window closes either way.
    if (run.refused()) {
        // The printer is looked up first, as for a report with rows.
        if (SelectAssignedPrinter(QStringLiteral("Letter"),
                                  QStringLiteral("There is currently no LETTER size printer assigned.")))
            MsgBox(run.refusal, mb::OKOnly | mb::Exclamation, transfer::printRefundsTitle());
        Unload();
        return;
    }
    // The callback holds run by reference, so run must stay alive until the drawing is done.
    report::ReportRun::print(*this, report::family::DistributedRefunds, PageOrientation::Landscape,
                             [&](report::ReportRun &frame) { run.draw(frame); });
}

// Unlike printing, this opens the preview before looking at the refusal, so the test sits inside
// the drawing callback. On a refusal the callback returns before run.draw, and this window closes.
void PrintDistributionRefundsForm::cmdPrintPreview_Click()
{
    const report::Pages run = pages();
    report::ReportRun::preview(*this, report::family::DistributedRefunds, PageOrientation::Landscape,
                               [&](report::ReportRun &frame) {
                                   if (run.refused()) {
                                       // The preview stays open and empty.
                                       MsgBox(run.refusal, mb::OKOnly | mb::Exclamation, transfer::printRefundsTitle());
                                       Unload();
                                       return;
                                   }
                                   run.draw(frame);
                               });
}

void PrintDistributionRefundsForm::cmdExit_Click()
{
    Unload();
}
