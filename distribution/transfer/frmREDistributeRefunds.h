#pragma once

#include "distributerefundsform.h"

/// Distributes pending real-estate refunds in a numbered refund distribution.
class frmREDistributeRefunds : public DistributeRefundsForm
{
    Q_OBJECT
public:
    frmREDistributeRefunds();
};
