#include "frmREPrintReceiptReport.h"

frmREPrintReceiptReport::frmREPrintReceiptReport()
    : ReceiptReportForm(data::BillKind::RealEstate, {6350, 0, 0, 0, 975, 5400})
{
}
