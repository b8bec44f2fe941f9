/*
 * Sets the shared transfer window to per-capita bills and mail.
 */
#include "frmPCTransferDistributionEMail.h"

frmPCTransferDistributionEMail::frmPCTransferDistributionEMail()
    : TransferDistributionForm(data::BillKind::PerCapita, Target::Mail)
{
}
