#pragma once

#include "queryform.h"

/// "Query Real Estate Tax Receipts": the receipts by number, date, name, control or map.
class frmREQueryReceipts : public ReceiptQueryForm
{
    Q_OBJECT
public:
    frmREQueryReceipts() : ReceiptQueryForm(data::BillKind::RealEstate) {}
};
