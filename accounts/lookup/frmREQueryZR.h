#pragma once

#include "queryform.h"

/// "Query Tax Collector Master File": the real-estate bills by name, situs, bill, control or map.
class frmREQueryZR : public TaxpayerQueryForm
{
    Q_OBJECT
public:
    frmREQueryZR() : TaxpayerQueryForm(data::BillKind::RealEstate) {}
};
