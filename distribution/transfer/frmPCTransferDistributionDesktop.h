#pragma once

#include "transferform.h"

/// Copies per-capita distribution files to the user's desktop.
class frmPCTransferDistributionDesktop : public TransferDistributionForm
{
    Q_OBJECT
public:
    frmPCTransferDistributionDesktop();
};
