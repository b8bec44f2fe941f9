#pragma once

#include "distributionreportform.h"

/// Prints or previews the report of one per-capita distribution to the school
/// district.
class frmPCPrintDistributionSchool : public DistributionReportForm
{
    Q_OBJECT
public:
    frmPCPrintDistributionSchool();
};
