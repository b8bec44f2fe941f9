#pragma once

// The Reverse Distribution window both twins share: it offers each body's last
// distribution and reverses the ticked ones after a question per body.

#include "bodiesform.h"

class DistributeReversalForm : public DistributionBodiesForm
{
    Q_OBJECT
public:
    explicit DistributeReversalForm(data::BillKind kind);

public slots:
    void cmdDistribute_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
};
