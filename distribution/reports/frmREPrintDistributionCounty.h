#pragma once

#include "distributionreportform.h"

/// Prints or previews the report of one real-estate distribution to the county.
class frmREPrintDistributionCounty : public DistributionReportForm
{
    Q_OBJECT
public:
    frmREPrintDistributionCounty();
};
