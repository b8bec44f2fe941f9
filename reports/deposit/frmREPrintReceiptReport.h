#pragma once

#include "receiptreportform.h"

/// The real-estate receipts-for-deposit report: the receipts of a span by date
/// credited, date entered or receipt number, with their voids, on paper or the preview.
class frmREPrintReceiptReport : public ReceiptReportForm
{
    Q_OBJECT
public:
    frmREPrintReceiptReport();
};
