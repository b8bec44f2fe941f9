#pragma once

#include "queryform.h"

/// "Query Per Capita Tax Receipts": the receipts by number, date, name or control.
class frmPCQueryReceipts : public ReceiptQueryForm
{
    Q_OBJECT
public:
    frmPCQueryReceipts() : ReceiptQueryForm(data::BillKind::PerCapita) {}
};
