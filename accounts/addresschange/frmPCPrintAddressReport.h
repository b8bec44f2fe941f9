#pragma once

#include "addressreportform.h"

/// The per-capita change-of-address report: each change of a date range, the taxpayer as
/// billed beside the new name and address, in one of three orders, on paper or the preview.
class frmPCPrintAddressReport : public AddressReportForm
{
    Q_OBJECT
public:
    frmPCPrintAddressReport();
};
