#pragma once

#include "queryform.h"

class frmREQueryZR : public TaxpayerQueryForm
{
    Q_OBJECT
public:
    frmREQueryZR();
};
