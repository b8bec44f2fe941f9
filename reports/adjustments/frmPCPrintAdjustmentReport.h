#pragma once

#include "adjustmentreportform.h"

/// The per-capita adjustment report: the bills added, adjusted and exonerated in a
/// range of adjustment dates, with their six per-capita and occupation taxes.
class frmPCPrintAdjustmentReport : public AdjustmentReportForm
{
    Q_OBJECT
public:
    frmPCPrintAdjustmentReport();
};
