#pragma once

#include "transferform.h"

/// Sends real-estate distribution files by mail to the county's mailbox.
class frmRETransferDistributionEMail : public TransferDistributionForm
{
    Q_OBJECT
public:
    frmRETransferDistributionEMail();
};
