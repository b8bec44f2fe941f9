#pragma once

#include "returnsproofform.h"

/// Prints or previews the real-estate returns proof: the bills of the returns file.
class frmREPrintReturnsProof : public ReturnsProofForm
{
    Q_OBJECT
public:
    frmREPrintReturnsProof() : ReturnsProofForm(data::BillKind::RealEstate) {}
};
