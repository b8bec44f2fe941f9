#pragma once

#include "act1reportform.h"

/// The school instalment late payer report: the instalment payers late with two or more
/// instalments, then the Act 1 instalment payment statistics.
class frmREPrintIneligibleAct1 : public Act1ReportForm
{
    Q_OBJECT
public:
    frmREPrintIneligibleAct1();

protected:
    report::DrawEnd drawReport(report::PageFrame &frame, const act1::Progress &progress) override;
};
