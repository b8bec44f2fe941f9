#include "frmPCDistributeReceiptsReversal.h"

frmPCDistributeReceiptsReversal::frmPCDistributeReceiptsReversal() : DistributeReversalForm(data::BillKind::PerCapita)
{
    colourFrames(QColor(128, 255, 255));
}
