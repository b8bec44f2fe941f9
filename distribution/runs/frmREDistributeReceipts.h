#pragma once

#include "distributeform.h"

/// Distributes real-estate receipts and voids to the ticked taxing bodies.
class frmREDistributeReceipts : public DistributeReceiptsForm
{
    Q_OBJECT
public:
    frmREDistributeReceipts();

protected:
    /// Asks whether to make the distribution anyway.
    bool distributeEmpty(data::TaxingBody body, const QString &dateText) override;
};
