#pragma once

#include "addressreportform.h"

/// The real-estate change-of-address report: each change of a date range, the parcel as billed
/// beside its new name and address, in one of five orders, on paper or the preview.
class frmREPrintAddressReport : public AddressReportForm
{
    Q_OBJECT
public:
    frmREPrintAddressReport();
};
