/*
 * Fixes the shared refund printing window to per-capita bills.
 */
#include "frmPCPrintDistributionRefunds.h"

frmPCPrintDistributionRefunds::frmPCPrintDistributionRefunds() : PrintDistributionRefundsForm(data::BillKind::PerCapita)
{
}
