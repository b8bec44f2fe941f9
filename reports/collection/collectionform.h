#pragma once

// What the two left-for-collection windows share: the report of their kind on the
// window of bill-by-bill reports. frmREPrintLeftForCollectionReport and
// frmPCPrintLeftForCollectionReport give their kind.

#include "billkind.h"
#include "billprogressform.h"

class CollectionReportForm : public BillProgressForm
{
    Q_OBJECT
protected:
    explicit CollectionReportForm(data::BillKind kind);

private:
    data::Integrity drawReport(report::ReportRun &run) override;
};
