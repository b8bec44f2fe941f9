#include "frmREDistributeReceiptsReversal.h"

#include "formcolours.h"

frmREDistributeReceiptsReversal::frmREDistributeReceiptsReversal() : DistributeReversalForm(data::BillKind::RealEstate)
{
    // The form's light red would reach the frames and their labels: they keep the standard colour.
    paintFrames(windows::standardBack());
}
