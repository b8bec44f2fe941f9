#pragma once

#include "transferform.h"

/// Sends per-capita distribution files by mail to the county's mailbox.
class frmPCTransferDistributionEMail : public TransferDistributionForm
{
    Q_OBJECT
public:
    frmPCTransferDistributionEMail();
};
