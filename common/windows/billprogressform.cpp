/*
 * Builds a report window's buttons and hidden progress rows from a Layout, then runs its report
 * for the printer or the preview. Both buttons hand runReport() to a ReportRun; it shows the rows
 * and calls the subclass's drawReport(), which reports bills back through progress(). The value
 * drawReport() returns comes back to runReport(), which turns a fault into a stop message. A
 * window without a map row keeps null map pointers, so code that walks the rows tests for them.
 */
#include "billprogressform.h"

#include "builder.h"
#include "formcolours.h"
#include "reportframe.h"
#include "reportpages.h"

#include <exception>

namespace {

/// How often a run repaints its progress rows, in milliseconds.
constexpr qint64 RepaintMilliseconds = 50;

} // namespace

// Sets what differs from the defaults. The rows stay 360 twips apart: 2160 and 2520 here, against
// 2040, 2400 and 2760 with a map row. The caption is a view, so its text must live until the
// constructor has copied it.
BillProgressForm::Layout BillProgressForm::Layout::perCapita(QStringView caption)
{
    Layout l;
    l.caption = caption;
    l.printCaption = u"Print";
    l.cancelExit = false;
    l.mapRow = false;
    l.controlTop = 2160;
    l.nameTop = 2520;
    l.back = windows::PerCapitaBack;
    return l;
}

BillProgressForm::BillProgressForm(const Layout &layout, data::BillKind kind, const report::Family &family,
                                   PageOrientation orientation)
    : m_kind(kind), m_back(layout.back), m_family(family), m_orientation(orientation)
{
    setDocumentKind(kind);
    setCaption(layout.caption.toString());
    cmdPrintPreview =
        make<CommandButton>(this, "cmdPrintPreview").caption(u"Pre&view").tip(u"Print Report").at(360, 1080, 1140, 390);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(layout.printCaption).at(1800, 1080, 1140, 390);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3240, 1080, 1140, 390);
    setDefaultButton(cmdPrintPreview);
    if (layout.cancelExit)
        setCancelButton(cmdExit);

    // Only a run writes into the boxes: they carry no typing limit, which would cut a
    // longer text the run shows.
    const auto tip = [&](QStringView text) { return layout.tips ? text : QStringView(); };
    lblControl = make<Label>(this, "lblControl")
                     .caption(u"Control #:")
                     .right()
                     .hidden()
                     .at(layout.lblControlLeft, layout.controlTop, 735, 255);
    txtControl = make<TextBox>(this, "txtControl")
                     .tip(tip(u"Enter Control #"))
                     .bold()
                     .disabled()
                     .hidden()
                     .at(layout.txtControlLeft, layout.controlTop, 975, 285);
    if (layout.mapRow) {
        lblMap = make<Label>(this, "lblMap")
                     .caption(u"Map #:")
                     .align(Qt::AlignLeft | Qt::AlignVCenter)
                     .hidden()
                     .at(840, 2400, 615, 255);
        txtMap =
            make<TextBox>(this, "txtMap").tip(tip(u"Enter Map #")).bold().disabled().hidden().at(1440, 2400, 2535, 285);
    }
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().hidden().at(360, layout.nameTop, 495, 255);
    txtName = make<TextBox>(this, "txtName")
                  .tip(tip(u"Enter Name"))
                  .bold()
                  .disabled()
                  .hidden()
                  .at(960, layout.nameTop, 3255, 285);

    // The window itself is painted here too; lblMap may be null, and windows::paintBack() would
    // dereference it.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(lblControl), static_cast<QWidget *>(lblMap),
                       static_cast<QWidget *>(lblName)})
        if (w)
            paintBack(w);

    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void BillProgressForm::paintBack(QWidget *w) const
{
    // Stopping here also leaves automatic background filling as it was.
    if (m_back.isValid())
        windows::paintBack(w, m_back);
}

void BillProgressForm::Form_Load()
{
    setHeight(3690);
    setWidth(4800);
    centreOnBackground();
}

void BillProgressForm::cmdExit_Click()
{
    Unload();
}

void BillProgressForm::cmdPrint_Click()
{
    report::ReportRun::print(*this, m_family, m_orientation, [this](report::ReportRun &run) { runReport(run); });
}

void BillProgressForm::cmdPrintPreview_Click()
{
    report::ReportRun::preview(*this, m_family, m_orientation, [this](report::ReportRun &run) { runReport(run); });
}

void BillProgressForm::runReport(report::ReportRun &run)
{
    Refresh();
    const QList<QWidget *> boxes{lblControl, txtControl, lblMap, txtMap, lblName, txtName};
    for (QWidget *w : boxes)
        if (w)
            w->show();
    // A run that ends in an error takes its boxes with it; a finished one leaves the last
    // bill it met on view.
    struct HiddenOnError
    {
        const QList<QWidget *> &boxes;
        // The count at entry is the baseline: a run started while another exception unwinds begins
        // at 1, and if it ends normally, still at 1, it keeps its boxes.
        const int unwinding = std::uncaught_exceptions();
        ~HiddenOnError()
        {
            if (std::uncaught_exceptions() > unwinding)
                for (QWidget *w : boxes)
                    if (w)
                        w->hide();
        }
    } hidden{boxes};
    Refresh();
    // An invalid timer makes the first progress() call paint at once, whatever time an earlier run
    // left on it.
    m_sinceRepaint.invalidate();
    const data::Integrity stop = drawReport(run);
    // progress() may have skipped the repaint for the last bills, so this one brings the final
    // texts onto the screen.
    Refresh();
    if (stop == data::Integrity::Ok)
        return;
    run.stopAtIntegrityError(stop, report::stopMessage(m_kind, run.isPreview(), stop));
}

void BillProgressForm::progress(const QString &control, const QString &map, const QString &name)
{
    txtControl->setText(control);
    if (txtMap)
        txtMap->setText(map);
    txtName->setText(name);
    // With bills at 0, 20, 40 and 60 ms and a quick repaint, the first and the last repaint; the
    // two between just change the text.
    if (!m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= RepaintMilliseconds) {
        Refresh();
        // Started after the repaint, so the time spent painting does not count towards the next
        // interval.
        m_sinceRepaint.start();
    }
}
