/*
 * Fixes the shared refund distribution window to per-capita bills.
 */
#include "frmPCDistributeRefunds.h"

frmPCDistributeRefunds::frmPCDistributeRefunds() : DistributeRefundsForm(data::BillKind::PerCapita) {}
