/*
 * Ties the shared report window to the late payer pages, built anew from the district's rows
 * whenever a run draws.
 */
#include "frmREPrintIneligibleAct1.h"

#include "publicvariables.h"
#include "session.h"

frmREPrintIneligibleAct1::frmREPrintIneligibleAct1()
    : Act1ReportForm(QStringLiteral("Print Ineligible Act 1 List"), act1::LatePayerFamily, 735, true)
{
}

report::DrawEnd frmREPrintIneligibleAct1::drawReport(report::PageFrame &frame, const act1::Progress &progress)
{
    return act1::latePayerPages(MainConnection, runDistrict(), progress).draw(frame);
}
