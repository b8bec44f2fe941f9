#pragma once

#include "distributionreportform.h"

/// Prints or previews the report of one per-capita distribution to the township,
/// borough or city.
class frmPCPrintDistributionTwp : public DistributionReportForm
{
    Q_OBJECT
public:
    frmPCPrintDistributionTwp();
};
