/*
 * Sets the shared transfer window to real-estate bills and mail.
 */
#include "frmRETransferDistributionEMail.h"

frmRETransferDistributionEMail::frmRETransferDistributionEMail()
    : TransferDistributionForm(data::BillKind::RealEstate, Target::Mail)
{
}
