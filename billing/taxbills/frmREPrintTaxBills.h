#pragma once

#include "taxbillform.h"

/// The real-estate tax bills: runs by bill number or ZIP code, single bills handed
/// over by other windows, and the late billing batch.
class frmREPrintTaxBills : public TaxBillForm
{
    Q_OBJECT
public:
    frmREPrintTaxBills();
};
