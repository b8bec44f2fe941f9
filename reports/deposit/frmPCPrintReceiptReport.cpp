#include "frmPCPrintReceiptReport.h"

frmPCPrintReceiptReport::frmPCPrintReceiptReport()
    : ReceiptReportForm(data::BillKind::PerCapita, {6100, -120, 120, 120, 972, 5160})
{
    // &H00FFFFC0&: the per-capita windows' light cyan.
    paintBack(QColor(0xC0, 0xFF, 0xFF));
}
