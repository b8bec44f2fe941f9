#pragma once

#include "queryform.h"

class frmREQueryReceipts : public ReceiptQueryForm
{
    Q_OBJECT
public:
    frmREQueryReceipts();
};
