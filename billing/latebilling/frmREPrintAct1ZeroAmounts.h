#pragma once

#include "act1reportform.h"

/// The Act 1 zero amount properties: the parcels whose school tax is 0 after an
/// approved exclusion, with their assessment and school tax as billed.
class frmREPrintAct1ZeroAmounts : public Act1ReportForm
{
    Q_OBJECT
public:
    frmREPrintAct1ZeroAmounts();

protected:
    report::DrawEnd drawReport(report::PageFrame &frame, const act1::Progress &progress) override;
};
