#include "frmPCPrintAdjustmentReport.h"

#include <QColor>

frmPCPrintAdjustmentReport::frmPCPrintAdjustmentReport() : AdjustmentReportForm(data::BillKind::PerCapita)
{
    // &H00FFFFC0&: the per-capita windows' light cyan.
    paintBack(QColor(0xC0, 0xFF, 0xFF));
}
