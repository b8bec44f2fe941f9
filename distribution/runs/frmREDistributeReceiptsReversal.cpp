#include "frmREDistributeReceiptsReversal.h"

frmREDistributeReceiptsReversal::frmREDistributeReceiptsReversal() : DistributeReversalForm(data::BillKind::RealEstate) {}
