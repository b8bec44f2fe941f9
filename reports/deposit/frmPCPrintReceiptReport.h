#pragma once

#include "receiptreportform.h"

/// The per-capita receipts-for-deposit report, the real-estate window's twin.
class frmPCPrintReceiptReport : public ReceiptReportForm
{
    Q_OBJECT
public:
    frmPCPrintReceiptReport();
};
