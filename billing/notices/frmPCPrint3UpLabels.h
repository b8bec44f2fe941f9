#pragma once

#include "labelform.h"

/// The per-capita three-across mailing labels.
class frmPCPrint3UpLabels : public LabelForm
{
    Q_OBJECT
public:
    frmPCPrint3UpLabels();
};
