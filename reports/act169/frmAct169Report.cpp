/*
 * Both buttons take the same path: periodAccepted turns the boxes into m_period, then drawPass
 * re-reads the district, gathers into m_figures and draws on whichever frame it is given. Printing
 * goes on from there, since supportDocuments reads the m_figures that drawPass has just filled and
 * returns the extra prints as a list of calls to run once the report's document is closed.
 * Form_Load has to come before a pass, because the tax year and the report-type entries are set
 * nowhere else.
 */
#include "frmAct169Report.h"

#include "builder.h"
#include "dialogs.h"
#include "distreport.h"
#include "printers.h"
#include "publicvariables.h"
#include "reportframe.h"
#include "selectprinter.h"
#include "session.h"
#include "windowdriver.h"

using data::BillKind;
using data::TaxingBody;

namespace {

const QString ReportTitle = QStringLiteral("Print Act 169 Report");

} // namespace

// Fills only the month list. The report types wait for Form_Load, as one of them is named after
// the district's kind of municipality.
frmAct169Report::frmAct169Report()
{
    setCaption(ReportTitle);
    lblMonth = make<Label>(this, "lblMonth").caption(u"Month:").right().at(720, 240, 855, 255);
    cboMonth = named(new ComboBox(this, ComboBox::Style::DropDownList), "cboMonth").at(1680, 240, 2055, 315);
    lblReportType = make<Label>(this, "lblReportType").caption(u"Report For:").right().at(720, 720, 855, 255);
    cboReportType = named(new ComboBox(this, ComboBox::Style::DropDownList), "cboReportType").at(1680, 720, 2055, 315);
    Label1 = make<Label>(this, "Label1")
                 .caption(u"The following support documentation will be printed to the printer only when checked:")
                 .align(Qt::AlignHCenter | Qt::AlignTop)
                 .at(840, 1200, 3255, 495);
    Label1->setWordWrap(true);
    chkPrintDistributionReports = make<CheckBox>(this, "chkPrintDistributionReports")
                                      .caption(u"Print Distribution Reports")
                                      .at(1440, 1680, 2175, 255);
    chkPrintAdjustmentReports = make<CheckBox>(this, "chkPrintAdjustmentReports")
                                    .caption(u"Print Adjustment Reports")
                                    .at(1440, 2040, 2175, 255);
    cmdPrintPreview =
        make<CommandButton>(this, "cmdPrintPreview").caption(u"Pre&view").tip(u"Print Report").at(360, 2640, 1140, 390);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&Print").at(1800, 2640, 1140, 390);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3240, 2640, 1140, 390);
    setDefaultButton(cmdPrintPreview);
    setCancelButton(cmdExit);

    for (const QString &month : act169::monthNames())
        cboMonth->AddItem(month);
    cboMonth->setListIndex(-1);

    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void frmAct169Report::Form_Load()
{
    setHeight(3600);
    setWidth(4800);
    centreOnBackground();
    // Comes first because the tax year and the second report-type entry are both taken from the
    // members it sets.
    takeDistrict(runDistrict());
    m_taxYear = distreports::reportTaxYear(m_district);
    // The order of these three entries is fixed by body(), which goes by index: 0 County, 1 the
    // municipality, 2 School.
    cboReportType->AddItem(QStringLiteral("County"));
    cboReportType->AddItem(m_municipalityKind.trimmed());
    cboReportType->AddItem(QStringLiteral("School"));
    cboReportType->setListIndex(-1);
}

void frmAct169Report::takeDistrict(const data::DistrictContext &district)
{
    // Assigned before the two names, which are derived from m_district and not from the parameter.
    m_district = district;
    m_twpboroName = m_district.municipalityName();
    m_municipalityKind = act169::municipalityKind(m_district);
}

void frmAct169Report::cmdExit_Click()
{
    Unload();
}

TaxingBody frmAct169Report::body() const
{
    // Index 0 and the unselected -1 both fall to County. The passes don't draw on an unselected
    // box, as periodAccepted refuses an empty report type first.
    switch (cboReportType->ListIndex()) {
    case 1:
        return TaxingBody::Municipality;
    case 2:
        return TaxingBody::School;
    default:
        return TaxingBody::County;
    }
}

bool frmAct169Report::periodAccepted()
{
    const std::optional<int> month = act169::monthNumber(cboMonth->Text());
    if (!month) {
        MsgBox(act169::InvalidMonth.toString(), mb::Exclamation, QStringLiteral("Select Month"));
        cboMonth->setFocus();
        return false;
    }
    // Stored before the report type is checked, so a refusal below still leaves the new month in
    // m_period while m_figures keeps those of the earlier pass.
    m_period = act169::reportingPeriod(*month, m_taxYear);
    if (cboReportType->Text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Reporting District Must Be Specified."), mb::Exclamation,
               QStringLiteral("Select Reporting District"));
        cboReportType->setFocus();
        return false;
    }
    return true;
}

void frmAct169Report::drawPass(report::PageFrame &frame)
{
    // The names as the district's rows stand at this run.
    takeDistrict(runDistrict());
    act169::act169Pages(MainConnection, body(), act169::heading(cboMonth->Text(), m_period, m_district), m_period,
                        m_taxYear, m_figures)
        .draw(frame);
}

void frmAct169Report::cmdPrint_Click()
{
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               QStringLiteral("There is currently no LETTER size printer assigned.")))
        return;
    if (!periodAccepted())
        return;
    print::setDocumentName(documentName());
    std::vector<std::function<void()>> support;
    // The last job, when the queue is still printing it, says it once it has printed.
    const auto lastNotice = [] { print::setPrintedNotice(QStringLiteral("Printing Complete.")); };
    {
        // An error while the pages are gathered or drawn leaves the frame with its
        // document open: it is dropped unprinted, and nothing after it runs.
        report::PageFrame frame(print::currentPrinter(), act169::printSetup());
        frame.beginDocument();
        drawPass(frame);
        // Has to stand between drawPass, which fills the figures, and endDocument: an empty list
        // makes the report itself the last job, and its notice must be set before the document
        // ends. The list can be empty even with the distribution box checked, when no distribution
        // qualifies.
        support = supportDocuments(); // from the figures just gathered
        if (support.empty())
            lastNotice();
        frame.endDocument();
    }
    // The frame is already gone when these run. With three distributions and both adjustment
    // reports the list holds five calls, and the notice is set just before the one at n = 4.
    for (std::size_t n = 0; n < support.size(); ++n) {
        if (n + 1 == support.size())
            lastNotice();
        support[n]();
    }
    print::setPrintedNotice(QString()); // not left for a document it was not meant for
    // The message box stands in for the notice when the last job was not followed, so the user is
    // told one way or the other.
    if (!print::lastJobFollowed())
        MsgBox(QStringLiteral("Printing Complete."), mb::OKOnly, ReportTitle);
}

void frmAct169Report::cmdPrintPreview_Click()
{
    if (!periodAccepted())
        return;
    // Needs no assigned printer, and leaves the support boxes unread.
    report::ReportRun::preview(*this, act169::PreviewFamily, PageOrientation::Landscape,
                               [this](report::ReportRun &run) { drawPass(run); });
}

std::vector<std::function<void()>> frmAct169Report::supportDocuments()
{
    std::vector<std::function<void()>> prints;
    const TaxingBody b = body();
    if (chkPrintDistributionReports->Value() == 1) {
        // Taken once: the list stays as the gathering left it.
        for (const act169::SupportDistribution &d : act169::supportDistributions(m_figures, b))
            prints.push_back([d, b] { windows::printDistributionReport(d.kind, b, d.number, windows::Batch::Act169); });
    }
    if (chkPrintAdjustmentReports->Value() == 1) {
        // Adds two calls whatever the figures or the taxing body. They hold this rather than the
        // dates, so m_period is read when they run and must stay unchanged until the last has
        // finished.
        for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
            prints.push_back([this, kind] {
                windows::printAdjustmentReport(kind, m_period.PeriodStart, m_period.PeriodEnd, windows::Batch::Act169);
            });
    }
    return prints;
}
