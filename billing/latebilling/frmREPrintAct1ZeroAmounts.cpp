/*
 * Ties the shared report window to the zero amount pages, built anew from the district's rows each
 * time a run draws.
 */
#include "frmREPrintAct1ZeroAmounts.h"

#include "publicvariables.h"
#include "session.h"

frmREPrintAct1ZeroAmounts::frmREPrintAct1ZeroAmounts()
    : Act1ReportForm(QStringLiteral("Print Act 1 Zero Amounts"), act1::ZeroAmountFamily, 975, false)
{
}

report::DrawEnd frmREPrintAct1ZeroAmounts::drawReport(report::PageFrame &frame, const act1::Progress &progress)
{
    return act1::zeroAmountPages(MainConnection, runDistrict(), progress).draw(frame);
}
