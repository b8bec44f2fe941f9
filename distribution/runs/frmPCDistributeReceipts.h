#pragma once

#include "distributeform.h"

/// Distributes per-capita receipts and voids to the ticked taxing bodies.
class frmPCDistributeReceipts : public DistributeReceiptsForm
{
    Q_OBJECT
public:
    frmPCDistributeReceipts();

protected:
    /// Says so and declines: an empty per-capita distribution is never made.
    bool distributeEmpty(data::TaxingBody body, const QString &dateText) override;
};
