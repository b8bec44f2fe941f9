#pragma once

#include "distributionreportform.h"

/// Prints or previews the report of one real-estate distribution to the school
/// district, with its school debt line and its instalments.
class frmREPrintDistributionSchool : public DistributionReportForm
{
    Q_OBJECT
public:
    frmREPrintDistributionSchool();

public slots:
    /// Every typed character in its upper-case form; no key is refused.
    void txtPrintDisbNum_KeyPress(int &keyAscii);
};
