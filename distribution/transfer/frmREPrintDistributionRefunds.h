#pragma once

#include "printrefundsform.h"

/// Prints or previews the real-estate refunds of one refund distribution.
class frmREPrintDistributionRefunds : public PrintDistributionRefundsForm
{
    Q_OBJECT
public:
    frmREPrintDistributionRefunds();
};
