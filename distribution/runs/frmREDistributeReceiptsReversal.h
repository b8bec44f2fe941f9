#pragma once

#include "reversalform.h"

/// Reverses the last real-estate distribution of the ticked taxing bodies.
class frmREDistributeReceiptsReversal : public DistributeReversalForm
{
    Q_OBJECT
public:
    frmREDistributeReceiptsReversal();
};
