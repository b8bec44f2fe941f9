#include "frmPCPrintSummaryReport.h"

#include "percapitasummary.h"
#include "publicvariables.h"

#include <QPalette>

frmPCPrintSummaryReport::frmPCPrintSummaryReport()
{
    // The per-capita windows' light cyan.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 255, 255));
    setPalette(p);
    setAutoFillBackground(true);
}

void frmPCPrintSummaryReport::drawSummary(report::PageFrame &frame, const data::DistrictContext &district)
{
    balance::drawPerCapitaSummary(frame, MainConnection, district);
}
