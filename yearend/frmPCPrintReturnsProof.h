#pragma once

#include "returnsproofform.h"

/// Prints or previews the per-capita returns proof.
class frmPCPrintReturnsProof : public ReturnsProofForm
{
    Q_OBJECT
public:
    frmPCPrintReturnsProof();

    Label *lblProofOnly;
};
