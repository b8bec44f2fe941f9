/*
 * Sets the shared transfer window to per-capita bills and the desktop.
 */
#include "frmPCTransferDistributionDesktop.h"

frmPCTransferDistributionDesktop::frmPCTransferDistributionDesktop()
    : TransferDistributionForm(data::BillKind::PerCapita, Target::Desktop)
{
}
