#include "returnsproofform.h"

#include "builder.h"
#include "districtcontext.h"
#include "publicvariables.h"
#include "reportframe.h"

using data::BillKind;

namespace {

/// How often a run repaints its progress rows, in milliseconds: a paint per bill would
/// cost more than reading it.
constexpr qint64 RepaintMilliseconds = 50;

} // namespace

ReturnsProofForm::ReturnsProofForm(BillKind kind) : m_kind(kind)
{
    const bool re = kind == BillKind::RealEstate;
    setCaption(QStringLiteral("Print Returns - Proof"));
    cmdPrintPreview =
        make<CommandButton>(this, "cmdPrintPreview").caption(u"Pre&view").tip(u"Print Report").at(360, 1080, 1140, 390);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(re ? u"&Print" : u"Print").at(1800, 1080, 1140, 390);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3240, 1080, 1140, 390);
    setDefaultButton(cmdPrintPreview);
    if (re)
        setCancelButton(cmdExit);

    // The progress rows. Only a run writes into the boxes: they carry no typing limit,
    // which would cut a longer name the run shows.
    const double controlTop = re ? 2040 : 2160, nameTop = re ? 2760 : 2520;
    lblControl = make<Label>(this, "lblControl")
                     .caption(u"Control #:")
                     .right()
                     .hidden()
                     .at(re ? 1560 : 1440, controlTop, 735, 255);
    txtControl = make<TextBox>(this, "txtControl")
                     .tip(u"Enter Control #")
                     .bold()
                     .disabled()
                     .hidden()
                     .at(re ? 2400 : 2280, controlTop, 975, 285);
    if (re) {
        lblMap = make<Label>(this, "lblMap")
                     .caption(u"Map #:")
                     .align(Qt::AlignLeft | Qt::AlignVCenter)
                     .hidden()
                     .at(840, 2400, 615, 255);
        txtMap = make<TextBox>(this, "txtMap").tip(u"Enter Map #").bold().disabled().hidden().at(1440, 2400, 2535, 285);
    }
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().hidden().at(360, nameTop, 495, 255);
    txtName = make<TextBox>(this, "txtName").tip(u"Enter Name").bold().disabled().hidden().at(960, nameTop, 3255, 285);

    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void ReturnsProofForm::Form_Load()
{
    setHeight(3690);
    setWidth(4800);
    centreOnBackground();
}

void ReturnsProofForm::cmdExit_Click()
{
    Unload();
}

void ReturnsProofForm::cmdPrint_Click()
{
    report::ReportRun::print(*this, yearend::ProofFamily, PageOrientation::Landscape,
                             [this](report::ReportRun &run) { runReport(run); });
}

void ReturnsProofForm::cmdPrintPreview_Click()
{
    report::ReportRun::preview(*this, yearend::ProofFamily, PageOrientation::Landscape,
                               [this](report::ReportRun &run) { runReport(run); });
}

void ReturnsProofForm::runReport(report::ReportRun &run)
{
    Refresh();
    for (QWidget *w :
         {static_cast<QWidget *>(lblControl), static_cast<QWidget *>(txtControl), static_cast<QWidget *>(lblMap),
          static_cast<QWidget *>(txtMap), static_cast<QWidget *>(lblName), static_cast<QWidget *>(txtName)})
        if (w)
            w->show();
    Refresh();

    // The district's rows as they stand at this run.
    const data::DistrictContext district = data::loadDistrictContext(MainConnection, CurrentTaxYear);
    m_sinceRepaint.invalidate();
    const yearend::ProofBill *last = nullptr;
    const auto progress = [&](const yearend::ProofBill &b) {
        last = &b;
        const bool repaint = !m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= RepaintMilliseconds;
        showProgress(b, repaint);
        if (repaint)
            m_sinceRepaint.start();
    };
    data::Integrity stop = data::Integrity::Ok;
    if (m_kind == BillKind::RealEstate) {
        const yearend::ReturnsProof proof = yearend::returnsProofRows(MainConnection, district);
        yearend::drawReturnsProof(run, proof, progress);
        stop = proof.stop;
        if (last)
            showProgress(*last, true);
    } else {
        const yearend::PcReturnsProof proof = yearend::pcReturnsProofRows(MainConnection, district);
        yearend::drawPcReturnsProof(run, proof, progress);
        stop = proof.stop;
        if (last)
            showProgress(*last, true);
    }
    if (stop == data::Integrity::Ok)
        return;
    // The per-capita preview keeps its own words for a missing snapshot.
    const bool changeWords =
        m_kind == BillKind::PerCapita && run.isPreview() && stop == data::Integrity::IncompleteAdjustment;
    run.stopAtIntegrityError(stop, changeWords ? data::adjustmentChangeMessage() : QString());
}

void ReturnsProofForm::showProgress(const yearend::ProofBill &b, bool repaint)
{
    txtControl->setText(b.control);
    if (txtMap)
        txtMap->setText(b.map);
    txtName->setText(b.name);
    if (repaint)
        Refresh();
}
