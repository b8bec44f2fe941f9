#pragma once

#include "printrefundsform.h"

/// Prints or previews the per-capita refunds of one refund distribution.
class frmPCPrintDistributionRefunds : public PrintDistributionRefundsForm
{
    Q_OBJECT
public:
    frmPCPrintDistributionRefunds();
};
