#pragma once

#include "distributionreportform.h"

/// Prints or previews the report of one per-capita distribution to the county.
class frmPCPrintDistributionCounty : public DistributionReportForm
{
    Q_OBJECT
public:
    frmPCPrintDistributionCounty();
};
