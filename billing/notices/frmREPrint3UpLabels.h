#pragma once

#include "labelform.h"

/// The real-estate three-across mailing labels.
class frmREPrint3UpLabels : public LabelForm
{
    Q_OBJECT
public:
    frmREPrint3UpLabels();
};
