#pragma once

#include "queryform.h"

/// "Query Per Capita Tax Billing File": the per-capita bills by name, bill or control.
class frmPCQueryZR : public TaxpayerQueryForm
{
    Q_OBJECT
public:
    frmPCQueryZR() : TaxpayerQueryForm(data::BillKind::PerCapita) {}
};
