/*
 * Opens the summary window for per capita and colours it.
 */
#include "frmPCPrintSummaryReport.h"

#include "formcolours.h"

frmPCPrintSummaryReport::frmPCPrintSummaryReport() : SummaryReportForm(data::BillKind::PerCapita)
{
    windows::paintBack(this, windows::PerCapitaBack);
}
