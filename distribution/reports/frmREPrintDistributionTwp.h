#pragma once

#include "distributionreportform.h"

/// Prints or previews the report of one real-estate distribution to the township,
/// borough or city.
class frmREPrintDistributionTwp : public DistributionReportForm
{
    Q_OBJECT
public:
    frmREPrintDistributionTwp();
};
