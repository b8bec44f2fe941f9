#pragma once

#include "transferform.h"

/// Copies real-estate distribution files to the user's desktop.
class frmRETransferDistributionDesktop : public TransferDistributionForm
{
    Q_OBJECT
public:
    frmRETransferDistributionDesktop();
};
