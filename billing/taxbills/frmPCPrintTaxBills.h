#pragma once

#include "taxbillform.h"

/// The per-capita tax bills, with the second notices of unpaid bills.
class frmPCPrintTaxBills : public TaxBillForm
{
    Q_OBJECT
public:
    frmPCPrintTaxBills();
};
