/*
 * Fixes the shared refund distribution window to real-estate bills.
 */
#include "frmREDistributeRefunds.h"

frmREDistributeRefunds::frmREDistributeRefunds() : DistributeRefundsForm(data::BillKind::RealEstate) {}
