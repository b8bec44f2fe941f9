/*
 * Picks a stopped report's message: integrityMessage(), unless a per-capita preview ended at
 * IncompleteAdjustment.
 */
#include "reportpages.h"

namespace report {

QString stopMessage(data::BillKind kind, bool preview, DrawEnd end)
{
    if (kind == data::BillKind::PerCapita && preview && end == DrawEnd::IncompleteAdjustment)
        return data::adjustmentChangeMessage();
    return data::integrityMessage(end);
}

} // namespace report
