/*
 * Builds the window where the collector picks a span, and runs the receipts-for-deposit report
 * from it on the printer or the preview. Three option buttons each stand for a pair of boxes, and
 * selectedMode() and spanBoxes() tell the other methods which pair is in use. Both run buttons
 * take the same path: spanAccepted() checks and rewrites the boxes, then runReport() draws on the
 * frame it is given. While the pages are drawn, rows come back through a progress callback that
 * fills otherwise hidden boxes. A full box records where it sent the focus, so that eventFilter()
 * can drop a Tab that follows.
 */
#include "receiptreportform.h"

#include "builder.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "reportframe.h"
#include "session.h"

#include <QElapsedTimer>
#include <QKeyEvent>

#include <optional>

using deposit::SpanMode;

namespace {

/// How often the progress display is painted while a run goes on, in milliseconds: a
/// paint per row would cost more than drawing the row.
constexpr int ProgressPaintInterval = 100;

} // namespace

// The derived window supplies the kind and the layout; every control is created here at positions
// shifted by that layout. The order of the steps matters near the end: the initial selection is
// made before the Click handlers are attached.
ReceiptReportForm::ReceiptReportForm(data::BillKind kind, const Layout &layout) : m_kind(kind), m_layout(layout)
{
    setDocumentKind(kind);
    // Added to each top from "Print By:" down to the check box. The buttons keep their top of 3720
    // and move only sideways; the check box ends at 3240 + 315 = 3555, so a shift above 165 would
    // push it into them.
    const double y = layout.spanShift;
    QFont underlined = controls::formFont();
    underlined.setUnderline(true);
    lblPrintBy = make<Label>(this, "lblPrintBy").caption(u"Print By:").at(240, 240 + y, 735, 255);
    controls::setOwnFont(lblPrintBy, underlined);

    const auto line = [&](const char *name, double top) {
        Line *l = named(new Line(this), name);
        l->setPoints(600, top + y, 4920, top + y);
        return l;
    };
    Line1 = line("Line1", 600);
    optDateCredited = make<OptionButton>(this, "optDateCredited").caption(u"Date Credited").at(600, 720 + y, 1335, 255);
    lblStartDateCredited =
        make<Label>(this, "lblStartDateCredited").caption(u"Start Date:").right().at(2880, 720 + y, 975, 255);
    // The limit of 10 is the length of "mm/dd/yyyy" and must agree with the length given to
    // advanceWhenFull() below: with a smaller limit the box could never count as full. It starts
    // disabled because Date Entered is the mode selected first.
    txtStartDateCredited =
        make<TextBox>(this, "txtStartDateCredited").maxLength(10).disabled().at(3960, 720 + y, 975, 285);
    lblEndDateCredited =
        make<Label>(this, "lblEndDateCredited").caption(u"End Date:").right().at(2880, 1080 + y, 975, 255);
    txtEndDateCredited =
        make<TextBox>(this, "txtEndDateCredited").maxLength(10).disabled().at(3960, 1080 + y, 975, 285);
    Line2 = line("Line2", 1440);
    optDateEntered = make<OptionButton>(this, "optDateEntered").caption(u"Date Entered").at(600, 1560 + y, 1335, 255);
    lblStatrDateEntered =
        make<Label>(this, "lblStatrDateEntered").caption(u"Start Date:").right().at(2880, 1560 + y, 975, 255);
    txtStartDateEntered = make<TextBox>(this, "txtStartDateEntered").maxLength(10).at(3960, 1560 + y, 975, 285);
    lblEndDateEntered =
        make<Label>(this, "lblEndDateEntered").caption(u"End Date:").right().at(2880, 1920 + y, 975, 255);
    txtEndDateEntered = make<TextBox>(this, "txtEndDateEntered").maxLength(10).at(3960, 1920 + y, 975, 285);
    Line3 = line("Line3", 2280);
    optRecNum = make<OptionButton>(this, "optRecNum").caption(u"Receipt #").at(600, 2400 + y, 1095, 255);
    lblStartRecNum =
        make<Label>(this, "lblStartRecNum").caption(u"Start Receipt #:").right().at(2160, 2400 + y, 1215, 255);
    txtStartRecNum = make<TextBox>(this, "txtStartRecNum")
                         .maxLength(12)
                         .disabled()
                         .tip(u"Enter Payment Date")
                         .at(3480, 2400 + y, 1455, 285);
    lblEndRecNum = make<Label>(this, "lblEndRecNum").caption(u"End Receipt #:").right().at(2160, 2760 + y, 1215, 255);
    txtEndRecNum = make<TextBox>(this, "txtEndRecNum")
                       .maxLength(12)
                       .disabled()
                       .tip(u"Enter Payment Date")
                       .at(3480, 2760 + y, 1455, 285);
    Line4 = line("Line4", 3120);
    chkPrintVoidPage = make<CheckBox>(this, "chkPrintVoidPage")
                           .caption(u"Do NOT print the \"No Voided Receipts Found\" page.")
                           .at(600, 3240 + y, 4335, 315);

    const double x = layout.buttonShift;
    cmdPrintPreview = make<CommandButton>(this, "cmdPrintPreview")
                          .caption(u"Pre&view")
                          .tip(u"Print Report")
                          .at(720 + x, 3720, 1140, 390);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&Print").at(2160 + x, 3720, 1140, 390);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3600 + x, 3720, 1140, 390);

    // The progress display. Nothing types into these boxes: they carry no typing limit,
    // which would cut what the run writes into them.
    const double p = layout.progressShift;
    lblRecnum = make<Label>(this, "lblRecnum").caption(u"Receipt #:").right().hidden().at(1560, 4320 + p, 855, 255);
    txtRecnum = make<TextBox>(this, "txtRecnum").bold().disabled().hidden().at(2520, 4320 + p, 1455, 285);
    txtVoid = make<TextBox>(this, "txtVoid").bold().disabled().hidden().at(4080, 4320 + p, 255, 285);
    lblControl = make<Label>(this, "lblControl").caption(u"Control #:").right().hidden().at(2040, 4680 + p, 735, 255);
    txtControl =
        make<TextBox>(this, "txtControl").bold().disabled().hidden().at(2880, 4680 + p, layout.controlWidth, 285);
    // On per capita both map pointers keep the nullptr of their declaration, so code that touches
    // them has to test them first, as runReport() and showProgress() do.
    if (kind == data::BillKind::RealEstate) {
        lblMap = make<Label>(this, "lblMap")
                     .caption(u"Map #:")
                     .align(Qt::AlignLeft | Qt::AlignVCenter)
                     .hidden()
                     .at(1320, 5040, 615, 255);
        txtMap = make<TextBox>(this, "txtMap").bold().disabled().hidden().at(1920, 5040, 2535, 285);
    }
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().hidden().at(840, layout.nameTop, 495, 255);
    txtName = make<TextBox>(this, "txtName").bold().disabled().hidden().at(1440, layout.nameTop, 3255, 285);

    // As the window is designed: Date Entered selected, the void page not printed.
    optDateEntered->setChecked(true);
    // Ticked means that no page is wanted: runReport() asks for the "No Voided Receipts Found"
    // page only when this value is 0.
    chkPrintVoidPage->setValue(1);

    setDefaultButton(cmdPrintPreview);
    setCancelButton(cmdExit);
    // Each call places its second widget right after its first, so the calls form a chain from the
    // first option button to Exit. A new control has to be linked in at its place in the chain.
    setTabOrder(optDateCredited, txtStartDateCredited);
    setTabOrder(txtStartDateCredited, txtEndDateCredited);
    setTabOrder(txtEndDateCredited, optDateEntered);
    setTabOrder(optDateEntered, txtStartDateEntered);
    setTabOrder(txtStartDateEntered, txtEndDateEntered);
    setTabOrder(txtEndDateEntered, optRecNum);
    setTabOrder(optRecNum, txtStartRecNum);
    setTabOrder(txtStartRecNum, txtEndRecNum);
    setTabOrder(txtEndRecNum, chkPrintVoidPage);
    setTabOrder(chkPrintVoidPage, cmdPrintPreview);
    setTabOrder(cmdPrintPreview, cmdPrint);
    setTabOrder(cmdPrint, cmdExit);

    // Attached after setChecked() above, so the constructor's own selection cannot reach
    // enableMode() and move the focus in a window still being built. Form_Activate() does that
    // work later.
    optDateCredited->Click = [this] { optDateCredited_Click(); };
    optDateEntered->Click = [this] { optDateEntered_Click(); };
    optRecNum->Click = [this] { optRecNum_Click(); };
    txtStartDateCredited->Change = [this] { advanceWhenFull(txtStartDateCredited, 10, txtEndDateCredited); };
    // A full end box goes straight to Print, passing over the check box and Preview, which come
    // earlier in the tab order.
    txtEndDateCredited->Change = [this] { advanceWhenFull(txtEndDateCredited, 10, cmdPrint); };
    txtStartDateEntered->Change = [this] { advanceWhenFull(txtStartDateEntered, 10, txtEndDateEntered); };
    txtEndDateEntered->Change = [this] { advanceWhenFull(txtEndDateEntered, 10, cmdPrint); };
    txtStartRecNum->Change = [this] { advanceWhenFull(txtStartRecNum, 12, txtEndRecNum); };
    txtEndRecNum->Change = [this] { advanceWhenFull(txtEndRecNum, 12, cmdPrint); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
    // These are exactly the widgets that advanceWhenFull() is given as targets above. A new target
    // must be added here too, or eventFilter() would not see the Tab pressed on it.
    for (QWidget *w : {static_cast<QWidget *>(txtEndDateCredited), static_cast<QWidget *>(txtEndDateEntered),
                       static_cast<QWidget *>(txtEndRecNum), static_cast<QWidget *>(cmdPrint)})
        w->installEventFilter(this);
}

void ReceiptReportForm::paintBack(const QColor &color)
{
    // The palette colour alone is not enough: a child widget normally leaves its background to its
    // parent, so filling has to be switched on for the colour to be its own.
    const auto paint = [&](QWidget *w) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, color);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    };
    paint(this);
    for (QWidget *w : {static_cast<QWidget *>(optDateCredited), static_cast<QWidget *>(optDateEntered),
                       static_cast<QWidget *>(optRecNum), static_cast<QWidget *>(chkPrintVoidPage)})
        paint(w);
    // Covers the labels that exist at the time of the call, the hidden progress captions included;
    // one created afterwards would keep its default colour.
    for (Label *l : findChildren<Label *>())
        paint(l);
}

void ReceiptReportForm::Form_Load()
{
    setCaption(QStringLiteral("Print Receipt Report"));
    setHeight(m_layout.height);
    setWidth(5685);
    centreOnBackground();
    OrderTitle = deposit::orderTitle(m_order.text());
}

// Sets the title as well as the code, so it makes no difference whether the menu calls this before
// or after Form_Load().
void ReceiptReportForm::setOrder(const QString &code)
{
    m_order = code;
    OrderTitle = deposit::orderTitle(m_order.text());
}

// Brings the boxes into line with the selected option and puts the focus in that mode's start box,
// whichever control had it before.
void ReceiptReportForm::Form_Activate()
{
    enableMode(selectedMode());
}

SpanMode ReceiptReportForm::selectedMode() const
{
    if (optDateCredited->Value())
        return SpanMode::DateCredited;
    if (optDateEntered->Value())
        return SpanMode::DateEntered;
    // Receipt number is what remains when neither date option is set, so this is also the answer
    // if no option is selected at all.
    return SpanMode::ReceiptNumber;
}

std::pair<TextBox *, TextBox *> ReceiptReportForm::spanBoxes(SpanMode mode) const
{
    switch (mode) {
    case SpanMode::DateCredited:
        return {txtStartDateCredited, txtEndDateCredited};
    case SpanMode::DateEntered:
        return {txtStartDateEntered, txtEndDateEntered};
    case SpanMode::ReceiptNumber:
        // Leaves the switch for the return below it, so every path out of the function yields a
        // pair of boxes and never null pointers.
        break;
    }
    return {txtStartRecNum, txtEndRecNum};
}

void ReceiptReportForm::enableMode(SpanMode mode)
{
    for (SpanMode m : {SpanMode::DateCredited, SpanMode::DateEntered, SpanMode::ReceiptNumber}) {
        // Only the enabled state changes. Text typed under another mode stays in its boxes and is
        // there again when that mode is chosen.
        const auto [start, end] = spanBoxes(m);
        start->setEnabled(m == mode);
        end->setEnabled(m == mode);
    }
    // Has to follow the loop: Qt ignores setFocus() on a disabled widget, and this box may have
    // been disabled until now.
    spanBoxes(mode).first->setFocus(Qt::OtherFocusReason);
}

void ReceiptReportForm::optDateCredited_Click()
{
    enableMode(SpanMode::DateCredited);
}

void ReceiptReportForm::optDateEntered_Click()
{
    enableMode(SpanMode::DateEntered);
}

void ReceiptReportForm::optRecNum_Click()
{
    enableMode(SpanMode::ReceiptNumber);
}

void ReceiptReportForm::advanceWhenFull(TextBox *box, int length, QWidget *next)
{
    // With length 10, "01/05/2024" moves on at its last character, while "1/5/2024" has only 8 and
    // leaves the collector to press Tab. A disabled box never moves the focus, even if its text
    // changes.
    if (box->isEnabled() && box->Text().size() >= length) {
        next->setFocus(Qt::OtherFocusReason);
        m_advancedTo = next;
    }
}

bool ReceiptReportForm::eventFilter(QObject *watched, QEvent *e)
{
    // The collector who typed a whole date and presses Tab to go on to the next box is
    // there already: that Tab is the move the full box made, not one more.
    if (watched == m_advancedTo) {
        if (e->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(e);
            // Cleared before the key is looked at, so only the first key after the jump can be
            // swallowed; a second Tab moves on as usual.
            m_advancedTo = nullptr;
            // Shift+Tab goes through, since Qt reports it as Key_Backtab, and so does Tab with
            // Ctrl or Alt. The keypad flag is masked out because it does not change what the key
            // means.
            if (key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
                return true;
        } else if (e->type() == QEvent::FocusOut) {
            // Once the focus has left, by a mouse click for instance, the jump is over; a Tab
            // pressed after coming back must work normally.
            m_advancedTo = nullptr;
        }
    }
    return Form::eventFilter(watched, e);
}

void ReceiptReportForm::cmdExit_Click()
{
    Unload();
}

// The caller's span is written only on acceptance; after a refusal it still holds its defaults and
// must not be used.
bool ReceiptReportForm::spanAccepted(deposit::Span &span)
{
    const SpanMode mode = selectedMode();
    const auto [start, end] = spanBoxes(mode);
    const deposit::SpanCheck check = deposit::checkSpan({mode, start->Text(), end->Text()});
    // A date found valid reads "mm/dd/yyyy" in its box, also when the other box fails.
    start->setText(check.checked.start);
    end->setText(check.checked.end);
    if (check.refused()) {
        // The message comes before the focus is set, so the box in error has the focus once the
        // warning is closed.
        MsgBox(check.message, mb::Exclamation, check.title);
        (check.failed == deposit::SpanCheck::Box::Start ? start : end)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    span = deposit::spanOf(check.checked);
    return true;
}

const report::Family &ReceiptReportForm::family() const
{
    return m_kind == data::BillKind::RealEstate ? report::family::ReceiptsForDepositRE
                                                : report::family::ReceiptsForDepositPC;
}

void ReceiptReportForm::cmdPrint_Click()
{
    deposit::Span span;
    if (!spanAccepted(span))
        return;
    // The lambda holds references to the frame's drawing inputs, among them the local span, so it
    // must not be kept beyond this call.
    report::ReportRun::print(*this, family(), PageOrientation::Landscape,
                             [&](report::PageFrame &frame) { runReport(frame, span); });
}

void ReceiptReportForm::cmdPrintPreview_Click()
{
    deposit::Span span;
    if (!spanAccepted(span))
        return;
    report::ReportRun::preview(*this, family(), PageOrientation::Landscape,
                               [&](report::PageFrame &frame) { runReport(frame, span); });
}

void ReceiptReportForm::runReport(report::PageFrame &frame, const deposit::Span &span)
{
    Refresh();
    // The list includes the map label and box, which are null on per capita, hence the test before
    // show().
    for (QWidget *w :
         {static_cast<QWidget *>(lblRecnum), static_cast<QWidget *>(txtRecnum), static_cast<QWidget *>(txtVoid),
          static_cast<QWidget *>(lblControl), static_cast<QWidget *>(txtControl), static_cast<QWidget *>(lblMap),
          static_cast<QWidget *>(txtMap), static_cast<QWidget *>(lblName), static_cast<QWidget *>(txtName)})
        if (w)
            w->show();
    Refresh();

    // The pages carry the order of this run, also when the menu chose another since the
    // window loaded.
    const QString code = m_order.text();
    OrderTitle = deposit::orderTitle(code);
    // The options' own title is left empty here, because receiptReportPages() sets it from the
    // order code.
    deposit::DrawOptions options;
    options.noVoidsPage = chkPrintVoidPage->Value() == 0;
    // The boxes show the row the run has come to each time they are painted; between two
    // paints only the latest row matters.
    std::optional<deposit::Line> latest;
    // Kept apart from the painting so that a void arriving between two paints still counts at the
    // next one. Once true it stays true for the rest of the run.
    bool voidSeen = false;
    QElapsedTimer sincePaint;
    options.progress = [&](const deposit::Line &line, bool isVoid) {
        voidSeen = voidSeen || isVoid;
        // The timer is invalid until its first start, so the first row is painted at once. With
        // rows at 0, 40, 80 and 120 ms, those at 0 and 120 are painted, and those at 40 and 80 are
        // only stored, the later replacing the earlier.
        if (!sincePaint.isValid() || sincePaint.elapsed() >= ProgressPaintInterval) {
            showProgress(line, voidSeen);
            // The stored row is older than the one just painted; left in place, it would be
            // painted over the newer one when the run ends.
            latest.reset();
            sincePaint.start();
        } else {
            // A copy is needed, since the line passed in is gone once the callback returns.
            latest = line;
        }
    };
    // The municipality and special-tax titles as they stand at this run.
    deposit::receiptReportPages(MainConnection, runDistrict(), m_kind, span, code, options).draw(frame);
    // Rows that came after the last paint are still waiting here; without this the display would
    // stop short of the final row.
    if (latest)
        showProgress(*latest, voidSeen);
}

void ReceiptReportForm::showProgress(const deposit::Line &line, bool voidSeen)
{
    txtRecnum->setText(line.recnum);
    if (voidSeen)
        txtVoid->setText(QStringLiteral("V"));
    txtControl->setText(line.control);
    if (txtMap)
        txtMap->setText(line.map);
    txtName->setText(line.name);
    // Repaints now, as the new texts would otherwise wait for the event loop while the run is
    // still busy drawing.
    Refresh();
}
