/*
 * Draws the real-estate summary over the shared MainConnection, for the district handed in.
 */
#include "frmREPrintSummaryReport.h"

#include "publicvariables.h"
#include "realestatesummary.h"

void frmREPrintSummaryReport::drawSummary(report::PageFrame &frame, const data::DistrictContext &district)
{
    balance::drawRealEstateSummary(frame, MainConnection, district);
}
