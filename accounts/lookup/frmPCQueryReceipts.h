#pragma once

#include "queryform.h"

class frmPCQueryReceipts : public ReceiptQueryForm
{
    Q_OBJECT
public:
    frmPCQueryReceipts();
};
