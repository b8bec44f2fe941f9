/*
 * Binds the proof of one bill kind to the progress window: the constructor sets up the window and
 * drawReport draws the pages into the run.
 */
#include "returnsproofform.h"

#include "districtcontext.h"
#include "publicvariables.h"
#include "reportframe.h"
#include "returnsproof.h"
#include "session.h"

using data::BillKind;

namespace {

// A free function because its result is needed while the base class is constructed, before the
// form's own part exists.
BillProgressForm::Layout layoutOf(BillKind kind)
{
    const QStringView caption = u"Print Returns - Proof";
    BillProgressForm::Layout l;
    if (kind == BillKind::RealEstate) {
        l.caption = caption;
        l.lblControlLeft = 1560;
        l.txtControlLeft = 2400;
    } else {
        l = BillProgressForm::Layout::perCapita(caption);
    }
    l.tips = true;
    return l;
}

} // namespace

ReturnsProofForm::ReturnsProofForm(BillKind kind)
    : BillProgressForm(layoutOf(kind), kind, yearend::ProofFamily, PageOrientation::Landscape)
{
}

data::Integrity ReturnsProofForm::drawReport(report::ReportRun &run)
{
    // The district's rows as they stand at this run.
    const data::DistrictContext district = runDistrict();
    // For a per-capita bill map is empty, as the reader fills it only for real estate.
    const auto shown = [this](const yearend::ProofBill &b) { progress(b.control, b.map, b.name); };
    return yearend::proofPages(MainConnection, district, m_kind, shown).draw(run);
}
