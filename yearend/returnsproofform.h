#pragma once

// What the two returns-proof windows share: the proof of their kind on the window of
// bill-by-bill reports. frmREPrintReturnsProof and frmPCPrintReturnsProof give their
// kind; the per-capita window also says it is a proof.

#include "billkind.h"
#include "billprogressform.h"

class ReturnsProofForm : public BillProgressForm
{
    Q_OBJECT
protected:
    explicit ReturnsProofForm(data::BillKind kind);

private:
    data::Integrity drawReport(report::ReportRun &run) override;
};
