#pragma once

#include "adjustmentreportform.h"

/// The real-estate adjustment report: the bills added, adjusted and exonerated in a
/// range of adjustment dates, with their assessments and levy lines.
class frmREPrintAdjustmentReport : public AdjustmentReportForm
{
    Q_OBJECT
public:
    frmREPrintAdjustmentReport();
};
