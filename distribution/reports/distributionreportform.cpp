/*
 * Runs the window on which the user picks a distribution number and prints or previews its report.
 * The constructor lays out the controls for the bill kind, Form_Load reads the last distribution,
 * and Form_Activate closes the window when that reading gave a refusal. Both run buttons go
 * through acceptNumber, which checks the box, readRun, which takes over the checked number's
 * period, and drawCopy, which sends the pages to the frame. While the pages are drawn, progress
 * notes the lines and showLatest writes the newest one into the boxes.
 */
#include "distributionreportform.h"

#include "builder.h"
#include "conventions.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "reportframe.h"
#include "session.h"

#include <QColor>
#include <QPalette>

#include <optional>
#include <utility>

using distreports::BodyColumns;
using distreports::HeadingText;

namespace {

const QString ReportTitle = QStringLiteral("Print Distribution Report");

/// How often a long run writes and repaints its progress boxes: setting five boxes' texts
/// for each of tens of thousands of lines would cost more than drawing the lines, and
/// between two paints only the latest line shows.
constexpr qint64 RepaintMilliseconds = 50;

} // namespace

DistributionReportForm::DistributionReportForm(data::BillKind kind, data::TaxingBody body, const QString &caption)
    : m_kind(kind), m_body(body), m_columns(BodyColumns::of(kind, body))
{
    setDocumentKind(kind);
    // The per-capita window has no map box, its buttons and progress boxes stand lower,
    // and it keeps tool tips of its own.
    const bool re = kind == data::BillKind::RealEstate;
    const double buttons = re ? 1080 : 1200;
    const double progress = re ? 1680 : 1800;
    setCaption(caption);
    lblDisbDate = make<Label>(this, "lblDisbDate").caption(u"Last Distribution:").right().at(240, 120, 1215, 255);
    txtDisbDate = make<TextBox>(this, "txtDisbDate").maxLength(10).disabled().at(1560, 120, 975, 285);
    lblDisbNum = make<Label>(this, "lblDisbNum").caption(u"Last Dist. #:").right().at(2640, 120, 1095, 255);
    txtDisbNum = make<TextBox>(this, "txtDisbNum").maxLength(2).disabled().at(3840, 120, 375, 285);
    lblPrintDisbNum = make<Label>(this, "lblPrintDisbNum").caption(u"Print Dist. #:").right().at(1440, 600, 1095, 255);
    txtPrintDisbNum = make<TextBox>(this, "txtPrintDisbNum").maxLength(2).at(2640, 600, 375, 285);
    cmdPrintPreview = make<CommandButton>(this, "cmdPrintPreview")
                          .caption(u"Pre&view")
                          .tip(u"Print Report")
                          .at(360, buttons, 1140, 390);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&Print").at(1800, buttons, 1140, 390);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3240, buttons, 1140, 390);
    setDefaultButton(cmdPrintPreview);
    setCancelButton(cmdExit);

    lblRecnum = make<Label>(this, "lblRecnum").caption(u"Receipt #:").right().hidden().at(1080, progress, 855, 255);
    txtRecnum = make<TextBox>(this, "txtRecnum").maxLength(12).disabled().bold().hidden().at(2040, progress, 1455, 285);
    txtVoid = make<TextBox>(this, "txtVoid").maxLength(1).disabled().bold().hidden().at(3600, progress, 255, 285);
    lblControl =
        make<Label>(this, "lblControl").caption(u"Control #:").right().hidden().at(1560, progress + 360, 735, 255);
    txtControl =
        make<TextBox>(this, "txtControl").maxLength(6).disabled().bold().hidden().at(2400, progress + 360, 975, 285);
    // The name row moves down one step of 360 when a map row precedes it: on real estate the map
    // stands at 1680 + 720 = 2400 and the name at 2760, on per capita the name stands at 1800 +
    // 720 = 2520.
    double nameTop = progress + 720;
    if (re) {
        lblMap = make<Label>(this, "lblMap").caption(u"Map #:").hidden().at(840, nameTop, 615, 255);
        txtMap = make<TextBox>(this, "txtMap").disabled().bold().hidden().at(1440, nameTop, 2535, 285);
        nameTop += 360;
    }
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().hidden().at(360, nameTop, 495, 255);
    txtName = make<TextBox>(this, "txtName").maxLength(30).disabled().bold().hidden().at(960, nameTop, 3255, 285);

    if (re) {
        cmdPrint->setToolTip(QStringLiteral("Print Report"));
        cmdExit->setToolTip(QStringLiteral("Exit"));
    } else {
        for (TextBox *t : {txtDisbNum, txtPrintDisbNum})
            t->setToolTip(QStringLiteral("Enter District"));
        txtRecnum->setToolTip(QStringLiteral("Enter Payment Date"));
        txtControl->setToolTip(QStringLiteral("Enter Control #"));
        txtName->setToolTip(QStringLiteral("Enter Name"));
        // &H00FFFFC0&: the per-capita windows' light cyan, behind the window and its labels.
        for (QWidget *w : std::initializer_list<QWidget *>{this, lblDisbDate, lblDisbNum, lblPrintDisbNum, lblRecnum,
                                                           lblControl, lblName}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
            w->setPalette(p);
            // A child widget fills its background with the palette's Window colour only when this
            // is on; the palette alone would leave the labels unfilled.
            w->setAutoFillBackground(true);
        }
    }

    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void DistributionReportForm::Form_Load()
{
    setHeight(3690);
    setWidth(4800);
    centreOnBackground();
    // The order matters: the debt line and the tax year come out of the district rows, and the
    // distributions are looked up by that tax year.
    m_district = runDistrict();
    m_debt = distreports::SchoolDebt::of(m_district.districtRow);
    m_taxYear = distreports::reportTaxYear(m_district);
    m_distributions = distreports::loadDistributions(MainConnection, m_kind, m_body, m_taxYear);
    if (!m_distributions.any)
        return; // the boxes stay empty; the activation closes the window
    txtDisbDate->setText(m_distributions.lastDate);
    txtDisbNum->setText(QString::number(m_distributions.last));
    txtPrintDisbNum->setText(QString::number(m_distributions.last));
    m_period = m_distributions.period;
    m_current = m_distributions.last;
}

// Form_Load only records the state of the distributions; the refusal is shown here, and the window
// unloads after the message. An empty refusal text means the window may stay open.
void DistributionReportForm::Form_Activate()
{
    const QString refusal = m_distributions.openingRefusal();
    if (refusal.isEmpty())
        return;
    MsgBox(refusal, mb::Exclamation, ReportTitle);
    Unload();
}

void DistributionReportForm::cmdExit_Click()
{
    Unload();
}

bool DistributionReportForm::acceptNumber()
{
    const distreports::ReportNumber check = distreports::checkReportNumber(
        MainConnection, m_kind, m_body, txtPrintDisbNum->Text(), LastDistributionNumber(), m_taxYear);
    if (!check.ok()) {
        MsgBox(check.message, mb::Exclamation, distreports::NumberCheckTitle.toString());
        txtPrintDisbNum->setFocus();
        return false;
    }
    // The box gets the checked text back, and m_numberText keeps the same text for the headings
    // while m_number selects the rows. The period waits in m_checkedPeriod until readRun, so
    // period() still gives the earlier one. A refusal returns before this point and leaves all
    // four as they were.
    txtPrintDisbNum->setText(check.boxText);
    m_number = check.number;
    m_numberText = check.boxText;
    m_checkedPeriod = check.period;
    return true;
}

// Must follow a successful acceptNumber and precede drawCopy, which builds the headings from
// m_period.
void DistributionReportForm::readRun()
{
    m_period = m_checkedPeriod;
    m_current = m_number;
}

void DistributionReportForm::showProgress()
{
    Refresh();
    // The map label and box are null on per-capita windows, hence the null test in the loop.
    for (QWidget *w : std::initializer_list<QWidget *>{lblRecnum, txtRecnum, txtVoid, lblControl, txtControl, lblMap,
                                                       txtMap, lblName, txtName})
        if (w)
            w->setVisible(true);
    Refresh();
    // With the timer invalid, the first line of the run is painted at once instead of waiting out
    // an interval left from an earlier run.
    m_sinceRepaint.invalidate();
}

// Called for the lines as they are drawn. With lines at 0, 20, 40 and 60 ms, the first and the
// last are painted and the two between are only noted; a void among those two still counts,
// because m_voidSeen gathers until the boxes are written.
void DistributionReportForm::progress(const distreports::Line &line, bool isVoid)
{
    m_latest = line;
    m_voidSeen = m_voidSeen || isVoid;
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < RepaintMilliseconds)
        return;
    showLatest();
    // repaint() draws immediately, without waiting for the event loop, so the boxes change while
    // the run is still busy.
    for (QWidget *w : std::initializer_list<QWidget *>{txtRecnum, txtVoid, txtControl, txtMap, txtName})
        if (w)
            w->repaint();
    // Started after the painting, so the time spent painting does not count towards the interval.
    m_sinceRepaint.start();
}

void DistributionReportForm::showLatest()
{
    if (!m_latest)
        return;
    // Taking the line out of m_latest makes a second call without a new line do nothing.
    const distreports::Line line = *std::exchange(m_latest, std::nullopt);
    txtRecnum->setText(line.recnum);
    if (std::exchange(m_voidSeen, false))
        txtVoid->setText(QStringLiteral("V")); // kept once set, through later runs too
    txtControl->setText(line.control);
    if (txtMap)
        txtMap->setText(line.map);
    txtName->setText(line.name);
}

// Draws one whole copy, for paper or preview. The number, its text and the period must already be
// set by acceptNumber and readRun; the debt line and the tax year are those read at loading, while
// the district rows are read anew.
void DistributionReportForm::drawCopy(report::PageFrame &frame, bool preview)
{
    // The names as the district's rows stand at this run.
    m_district = runDistrict();
    const HeadingText heading = distreports::headingText(m_district, m_numberText, m_period);
    m_latest.reset(); // a run stopped by an error may have left one noted
    // The rows as the pages take them; every copy reads them again, inside the print
    // run's read transaction.
    distreports::reportPages(MainConnection, m_columns, m_taxYear, m_number,
                             distreports::bodyPages(m_kind, m_body, m_district, m_debt, heading, preview),
                             [this](const distreports::Line &line, bool isVoid) { progress(line, isVoid); })
        .draw(frame);
    // The last lines may have come within the repaint interval and only been noted, so the boxes
    // are brought up to the final line here.
    showLatest();
}

void DistributionReportForm::cmdPrint_Click()
{
    if (!acceptNumber())
        return;
    // Every copy as of one moment: the read transaction opens before the first copy's
    // reads and ends with the run.
    std::optional<db::ReadTransaction> moment;
    // The first callback draws a copy, the second prepares the run. The optional stays empty until
    // that preparation fills it, and being a local of this method it is destroyed when the method
    // returns.
    report::ReportRun::print(
        *this, report::family::Distribution, PageOrientation::Landscape,
        [this](report::ReportRun &run) { drawCopy(run, false); },
        [this, &moment](report::ReportRun &) {
            showProgress();
            readRun();
            moment.emplace(MainConnection);
        });
}

void DistributionReportForm::cmdPrintPreview_Click()
{
    if (!acceptNumber())
        return;
    // The period is taken over before the run starts, because the drawing callback needs it for
    // the headings; the progress boxes appear only once drawing begins.
    readRun();
    report::ReportRun::preview(*this, report::family::Distribution, PageOrientation::Landscape,
                               [this](report::ReportRun &run) {
                                   showProgress();
                                   drawCopy(run, true);
                               });
}

windows::DrivenReport DistributionReportForm::printForAct169(DistributionReportForm &form, int number,
                                                             windows::Batch batch)
{
    if (!form.showDriven())
        return windows::DrivenReport::ClosedAtOpening;
    // The number goes into the box as if typed, so the print button's handler puts it through the
    // same check as a user's entry.
    form.txtPrintDisbNum->setText(QString::number(number));
    return form.printInBatch(batch);
}
