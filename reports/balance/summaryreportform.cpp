/*
 * Builds a window of three buttons and sends the balance summary to the printer or the preview.
 * Both runs go through the one draw routine, which reads the district afresh, has balancePages put
 * together the pages for the window's kind and draws them on the run it is handed. Print and
 * Preview therefore differ only in the ReportRun call they make.
 */
#include "summaryreportform.h"

#include "balancesummary.h"
#include "builder.h"
#include "publicvariables.h"
#include "reportframe.h"
#include "session.h"

SummaryReportForm::SummaryReportForm(data::BillKind kind) : m_kind(kind)
{
    setDocumentKind(kind);
    setCaption(QStringLiteral("Print Tax Summary Report"));
    cmdPrintPreview =
        make<CommandButton>(this, "cmdPrintPreview").caption(u"Pre&view").tip(u"Print Report").at(360, 1320, 1140, 510);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&Print").at(1800, 1320, 1140, 495);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3240, 1320, 1140, 495);
    setDefaultButton(cmdPrintPreview);

    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void SummaryReportForm::Form_Load()
{
    setHeight(3600);
    setWidth(4800);
    centreOnBackground();
}

void SummaryReportForm::cmdExit_Click()
{
    Unload();
}

void SummaryReportForm::draw(report::PageFrame &frame)
{
    Refresh();
    // Titles and names as the database holds them now, not as they were at start-up.
    const data::DistrictContext district = runDistrict();
    // The temporary report is drawn within this statement, while the local district passed to it
    // still exists.
    balance::balancePages(MainConnection, district, m_kind).draw(frame);
}

void SummaryReportForm::cmdPrint_Click()
{
    report::ReportRun::print(*this, report::family::BalanceSummary, PageOrientation::Landscape,
                             [this](report::ReportRun &run) { draw(run); });
}

void SummaryReportForm::cmdPrintPreview_Click()
{
    report::ReportRun::preview(*this, report::family::BalanceSummary, PageOrientation::Landscape,
                               [this](report::ReportRun &run) { draw(run); });
}
