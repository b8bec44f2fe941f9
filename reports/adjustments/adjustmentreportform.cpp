/*
 * Runs the window that asks for a date range and print order, then prints or previews the
 * adjustment report for one kind of bill. Both buttons check the dates into an Input and hand
 * runReport to a ReportRun, which draws the pages while the window shows the bill being worked on.
 * A bill with an incomplete address ends the run through an exception, which the button handlers
 * catch to close the window. printDriven lets other code show the form and print with given dates.
 */
#include "adjustmentreportform.h"

#include "builder.h"
#include "currentbill.h"
#include "dates.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "reportframe.h"
#include "session.h"

#include <QColor>
#include <QPalette>

using data::BillKind;

namespace {

/// How often a run repaints its progress rows, in milliseconds: their texts follow every
/// bill, but a paint per bill would cost more than drawing it.
constexpr qint64 RepaintMilliseconds = 50;

/// An incomplete address change met by a bill's detail: the run ends there.
struct IncompleteAddressStop
{
};

} // namespace

// Per capita makes no Map # or Map Ref # option and no map row. Those pointers have to stay null
// then, since selectedOrder, runReport and showProgress test them before use.
AdjustmentReportForm::AdjustmentReportForm(BillKind kind) : m_kind(kind)
{
    setDocumentKind(kind);
    const bool re = kind == BillKind::RealEstate;
    setCaption(re ? QStringLiteral("Print Adjustment Report") : QStringLiteral("Print Per Capita Adjustment Report"));

    fraPrintOrder =
        make<Frame>(this, "fraPrintOrder").caption(u"Print Order").at(240, re ? 120 : 240, 1455, re ? 1695 : 1215);
    // The options are children of the frame, so the frame must exist first; paintBack also finds
    // them through it.
    const auto option = [&](const char *name, const char16_t *caption, double top) {
        return make<OptionButton>(fraPrintOrder, name).caption(caption).at(120, top, 1215, 255).get();
    };
    optControl = option("optControl", u"Control #", 360);
    if (re) {
        optMap = option("optMap", u"Map #", 600);
        optName = option("optName", u"Name", 840);
        optBill = option("optBill", u"Bill #", 1080);
        optMapRef = option("optMapRef", u"Map Ref #", 1320);
    } else {
        optName = option("optName", u"Name", 600);
        optBill = option("optBill", u"Bill #", 840);
    }

    lblStartDate = make<Label>(this, "lblStartDate").caption(u"Start Date:").right().at(1920, 360, 975, 255);
    txtStartDate = make<TextBox>(this, "txtStartDate").maxLength(10).at(3000, 360, 975, 285);
    lblEndDate = make<Label>(this, "lblEndDate").caption(u"End Date:").right().at(1920, 840, 975, 255);
    txtEndDate = make<TextBox>(this, "txtEndDate").maxLength(10).at(3000, 840, 975, 285);

    cmdPrintPreview =
        make<CommandButton>(this, "cmdPrintPreview").caption(u"Pre&view").tip(u"Print Report").at(360, 2040, 1140, 390);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&Print").at(1800, 2040, 1140, 375);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3240, 2040, 1140, 390);
    setDefaultButton(cmdPrintPreview);
    setCancelButton(cmdExit);

    // The progress rows: bold boxes beside labels in the forms' face (bold labels would
    // not fit their places). Only a run writes into the boxes: they carry no typing
    // limit, which would cut a longer name the run shows.
    const double nameTop = re ? 3480 : 3120, billTop = re ? 3840 : 3480;
    lblControl = make<Label>(this, "lblControl").caption(u"Control #:").right().hidden().at(1440, 2760, 735, 255);
    txtControl =
        make<TextBox>(this, "txtControl").tip(u"Enter Control #").bold().disabled().hidden().at(2280, 2760, 975, 285);
    if (re) {
        lblMap = make<Label>(this, "lblMap")
                     .caption(u"Map #:")
                     .align(Qt::AlignLeft | Qt::AlignVCenter)
                     .hidden()
                     .at(840, 3120, 615, 255);
        txtMap = make<TextBox>(this, "txtMap").tip(u"Enter Map #").bold().disabled().hidden().at(1440, 3120, 2535, 285);
    }
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().hidden().at(360, nameTop, 495, 255);
    txtName = make<TextBox>(this, "txtName").tip(u"Enter Name").bold().disabled().hidden().at(960, nameTop, 3255, 285);
    lblBillNo = make<Label>(this, "lblBillNo").caption(u"Bill #:").right().hidden().at(1560, billTop, 615, 255);
    txtBillNo =
        make<TextBox>(this, "txtBillNo").tip(u"Enter Bill #").bold().disabled().hidden().at(2280, billTop, 975, 285);

    // Matches the fallback in selectedOrder and the default of Input::order.
    optName->setChecked(true);

    txtStartDate->Change = [this] { advanceWhenFull(txtStartDate, txtEndDate); };
    // The end date sends the focus to Print, not to the default Preview: Enter then prints.
    txtEndDate->Change = [this] { advanceWhenFull(txtEndDate, cmdPrint); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

// The colour is set on each widget separately, and filling the background is switched on so that
// it shows. Text boxes and the Preview and Exit buttons are not painted here.
void AdjustmentReportForm::paintBack(const QColor &color)
{
    const auto paint = [&](QWidget *w) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, color);
        pal.setColor(QPalette::Button, color);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    };
    paint(this);
    paint(fraPrintOrder);
    for (OptionButton *o : fraPrintOrder->findChildren<OptionButton *>())
        paint(o);
    for (Label *l : findChildren<Label *>())
        paint(l);
    paint(cmdPrint);
}

void AdjustmentReportForm::Form_Load()
{
    // The size is set before centring, which depends on it. Per capita is shorter by the missing
    // map row, though not by its full height.
    setHeight(m_kind == BillKind::RealEstate ? 4620 : 4395);
    setWidth(4800);
    centreOnBackground();
}

void AdjustmentReportForm::advanceWhenFull(TextBox *box, QWidget *next)
{
    // Ten characters is a full "mm/dd/yyyy". A shorter entry such as "1/5/2024" has eight, so the
    // focus stays and the user moves on by hand.
    if (box->Text().size() >= 10)
        next->setFocus(Qt::OtherFocusReason);
}

void AdjustmentReportForm::cmdExit_Click()
{
    Unload();
}

adjreports::Order AdjustmentReportForm::selectedOrder() const
{
    using adjreports::Order;
    if (optControl->Value())
        return Order::Control;
    // Null on per capita, as is optMapRef below.
    if (optMap && optMap->Value())
        return Order::Map;
    if (optName->Value())
        return Order::Name;
    if (optBill->Value())
        return Order::Bill;
    if (optMapRef && optMapRef->Value())
        return Order::MapRef;
    return Order::Name;
}

const report::Family &AdjustmentReportForm::family() const
{
    return m_kind == BillKind::RealEstate ? report::family::AdjustmentRE : report::family::AdjustmentPC;
}

// Fills the input only when both dates pass; after a refusal it is left as it was. The lateBilling
// flag is not set here but by cmdPrint_Click.
bool AdjustmentReportForm::datesAccepted(adjreports::Input &in)
{
    const adjreports::DateCheck check = report::checkDateRange(txtStartDate->Text(), txtEndDate->Text());
    // A date found valid reads "mm/dd/yyyy" in its box, also when the other box fails.
    txtStartDate->setText(check.start);
    txtEndDate->setText(check.end);
    if (check.refused()) {
        // The message comes first and the focus moves afterwards, to the box that failed.
        MsgBox(check.message, mb::Exclamation, check.title);
        (check.failed == adjreports::DateCheck::Box::Start ? txtStartDate : txtEndDate)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    in.kind = m_kind;
    in.start = check.startDate;
    in.end = check.endDate;
    in.order = selectedOrder();
    return true;
}

void AdjustmentReportForm::cmdPrint_Click()
{
    adjreports::Input in;
    if (!datesAccepted(in))
        return;
    // Reaches the report through the input alone: it limits the run to the adjusted section. The
    // preview doesn't set it, so it takes all three sections.
    in.lateBilling = batch() == windows::Batch::LateBilling;
    try {
        // The callback holds the local input by reference, so it has to run before this method
        // returns. The catch below depends on the same, as it waits for an exception thrown inside
        // runReport.
        report::ReportRun::print(*this, family(), PageOrientation::Landscape,
                                 [&](report::ReportRun &run) { runReport(run, in); });
    } catch (const IncompleteAddressStop &) {
        // The message is shown and the pages drawn so far printed: the run ends here,
        // and the caller (the preview's Print, Act 169, late billing) goes on.
        Unload();
    }
}

windows::DrivenReport AdjustmentReportForm::printDriven(AdjustmentReportForm &form, QDate start, QDate end,
                                                        windows::Batch batch)
{
    // A form that closes while opening is reported at once, before its boxes are touched.
    if (!form.showDriven())
        return windows::DrivenReport::ClosedAtOpening;
    // The dates travel as text in the boxes, because datesAccepted reads them from there and takes
    // no dates of its own.
    form.txtStartDate->setText(core::shortDate(start));
    form.txtEndDate->setText(core::shortDate(end));
    return form.printInBatch(batch);
}

void AdjustmentReportForm::cmdPrintPreview_Click()
{
    adjreports::Input in;
    if (!datesAccepted(in))
        return;
    try {
        report::ReportRun::preview(*this, family(), PageOrientation::Landscape,
                                   [&](report::ReportRun &run) { runReport(run, in); });
    } catch (const IncompleteAddressStop &) {
        // Closes the window as after a stopped print; the message has already been shown by
        // runReport.
        Unload();
    }
}

// Draws the whole report on the given run and returns normally when it is complete. On an
// incomplete address it closes the document itself and throws IncompleteAddressStop, so callers
// need the matching catch.
void AdjustmentReportForm::runReport(report::ReportRun &run, const adjreports::Input &in)
{
    Refresh();
    for (QWidget *w :
         {static_cast<QWidget *>(lblControl), static_cast<QWidget *>(txtControl), static_cast<QWidget *>(lblMap),
          static_cast<QWidget *>(txtMap), static_cast<QWidget *>(lblName), static_cast<QWidget *>(txtName),
          static_cast<QWidget *>(lblBillNo), static_cast<QWidget *>(txtBillNo)})
        if (w)
            w->show();
    // Paints the rows just shown before the drawing below starts to occupy the window's thread.
    Refresh();

    // The municipality, debt and special-tax names as they stand at this run.
    m_sinceRepaint.invalidate();
    bool shown = false;
    // The callback refers to locals of this method, so the pages must be drawn before it returns.
    // No block is read until draw is called.
    const report::Pages pages =
        adjreports::adjustmentPages(MainConnection, runDistrict(), in, [&](const adjreports::Block &b) {
            shown = true;
            // The timer starts out invalid, so the first bill is painted at once; its elapsed time
            // is undefined until then, hence the order of the tests. With bills at 0, 30 and 60
            // ms, the first and third are painted.
            const bool repaint = !m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= RepaintMilliseconds;
            showProgress(b, repaint);
            // Started after the painting, so a slow paint does not use up the interval before the
            // next one.
            if (repaint)
                m_sinceRepaint.start();
        });
    const report::DrawEnd end = pages.draw(run);
    // Bills that came within the interval changed the texts without a paint, so the last one might
    // otherwise not be seen.
    if (shown)
        Refresh(); // the boxes hold the last block already
    if (end == report::DrawEnd::IncompleteAddress) {
        MsgBox(data::integrityMessage(data::Integrity::IncompleteAddress), mb::Critical,
               QString::fromLatin1(data::IntegrityErrorTitle));
        // Page and document are ended before the throw, which leaves this method with no later
        // chance to complete what was drawn.
        run.endPage();
        run.endDocument();
        throw IncompleteAddressStop{};
    }
}

// Shows the row fields of the block, which can differ from the name and control number printed on
// the page. The texts are set for each bill, while the costly repaint is left to the caller's
// timing.
void AdjustmentReportForm::showProgress(const adjreports::Block &b, bool repaint)
{
    txtControl->setText(b.rowControl);
    if (txtMap)
        txtMap->setText(b.rowMap);
    txtName->setText(b.rowName);
    txtBillNo->setText(b.rowBillNo);
    if (repaint)
        Refresh();
}
