#pragma once

#include "reversalform.h"

/// Reverses the last per-capita distribution of the ticked taxing bodies.
class frmPCDistributeReceiptsReversal : public DistributeReversalForm
{
    Q_OBJECT
public:
    frmPCDistributeReceiptsReversal();
};
