#pragma once

#include "queryform.h"

class frmPCQueryZR : public TaxpayerQueryForm
{
    Q_OBJECT
public:
    frmPCQueryZR();
};
