#pragma once

#include "distributerefundsform.h"

/// Distributes pending per-capita refunds in a numbered refund distribution.
class frmPCDistributeRefunds : public DistributeRefundsForm
{
    Q_OBJECT
public:
    frmPCDistributeRefunds();
};
