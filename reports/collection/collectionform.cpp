/*
 * Gives the bill-by-bill window its layout, report family and portrait page for one kind of bill,
 * and draws that kind's left-for-collection report on the run it is handed.
 */
#include "collectionform.h"

#include "collection.h"
#include "districtcontext.h"
#include "publicvariables.h"
#include "reportframe.h"
#include "session.h"

using data::BillKind;

namespace {

BillProgressForm::Layout layoutOf(BillKind kind)
{
    const QStringView caption = u"Print Left For Collection Report";
    if (kind == BillKind::PerCapita)
        return BillProgressForm::Layout::perCapita(caption);
    BillProgressForm::Layout l;
    l.caption = caption;
    return l;
}

} // namespace

CollectionReportForm::CollectionReportForm(BillKind kind)
    : BillProgressForm(layoutOf(kind), kind, collection::CollectionFamily, PageOrientation::Portrait)
{
}

data::Integrity CollectionReportForm::drawReport(report::ReportRun &run)
{
    // The district's rows as they stand at this run.
    const data::DistrictContext district = runDistrict();
    // Holds this and is called for every selected bill, listed or not; drawing finishes before the
    // function returns.
    const auto shown = [this](const collection::CollectionBill &b) { progress(b.control, b.map, b.name); };
    return collection::collectionPages(MainConnection, district, m_kind, shown).draw(run);
}
