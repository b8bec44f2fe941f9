/*
 * Sets the shared transfer window to real-estate bills and the desktop.
 */
#include "frmRETransferDistributionDesktop.h"

frmRETransferDistributionDesktop::frmRETransferDistributionDesktop()
    : TransferDistributionForm(data::BillKind::RealEstate, Target::Desktop)
{
}
