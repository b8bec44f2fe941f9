#pragma once

#include "summaryreportform.h"

/// The real-estate balance summary: one page per levy line, four to nine.
class frmREPrintSummaryReport : public SummaryReportForm
{
    Q_OBJECT
public:
    frmREPrintSummaryReport() : SummaryReportForm(data::BillKind::RealEstate) {}
};
