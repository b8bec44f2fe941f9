/*
 * Builds the returns proof window for per-capita bills on the shared base form and adds a label
 * marking it as proof only.
 */
#include "frmPCPrintReturnsProof.h"

#include "builder.h"

frmPCPrintReturnsProof::frmPCPrintReturnsProof() : ReturnsProofForm(data::BillKind::PerCapita)
{
    lblProofOnly = make<Label>(this, "lblProofOnly")
                       .caption(u"***  PROOF ONLY  ***")
                       .align(Qt::AlignCenter)
                       .font(13.5, true)
                       .at(720, 360, 3375, 375);
    paintBack(lblProofOnly);
}
