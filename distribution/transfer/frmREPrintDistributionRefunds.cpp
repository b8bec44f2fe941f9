/*
 * Fixes the shared refund printing window to real-estate bills.
 */
#include "frmREPrintDistributionRefunds.h"

frmREPrintDistributionRefunds::frmREPrintDistributionRefunds()
    : PrintDistributionRefundsForm(data::BillKind::RealEstate)
{
}
