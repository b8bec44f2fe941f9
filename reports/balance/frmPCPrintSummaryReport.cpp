#include "frmPCPrintSummaryReport.h"

#include <QPalette>

frmPCPrintSummaryReport::frmPCPrintSummaryReport() : SummaryReportForm(data::BillKind::PerCapita)
{
    // The per-capita windows' light cyan.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 255, 255));
    setPalette(p);
    setAutoFillBackground(true);
}
