#pragma once

#include "summaryreportform.h"

/// The per-capita balance summary: county, municipality and school, one page each.
class frmPCPrintSummaryReport : public SummaryReportForm
{
    Q_OBJECT
public:
    frmPCPrintSummaryReport();
};
