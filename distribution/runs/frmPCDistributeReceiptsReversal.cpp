/*
 * Gives the shared reversal window the per-capita kind and light cyan frames.
 */
#include "frmPCDistributeReceiptsReversal.h"

frmPCDistributeReceiptsReversal::frmPCDistributeReceiptsReversal() : DistributeReversalForm(data::BillKind::PerCapita)
{
    paintFrames(QColor(128, 255, 255));
}
