#pragma once

// The Reverse Distribution window both twins share: it offers each body's last
// distribution and reverses the ticked ones after a question per body.

#include "billkind.h"
#include "controls.h"
#include "form.h"
#include "runs.h"

class DistributeReversalForm : public Form
{
    Q_OBJECT
public:
    explicit DistributeReversalForm(data::BillKind kind);

    CheckBox *chkCounty, *chkTwp, *chkSchool;
    Frame *fraCounty, *fraTwp, *fraSchool;
    TextBox *txtCPrevDisbDate, *txtCPrevDisbNum;
    TextBox *txtTPrevDisbDate, *txtTPrevDisbNum;
    TextBox *txtSPrevDisbDate, *txtSPrevDisbNum;
    CommandButton *cmdDistribute, *cmdCancel;

public slots:
    void chkCounty_Click();
    void chkTwp_Click();
    void chkSchool_Click();
    void cmdDistribute_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    /// The light cyan of the per-capita frames and their labels.
    void colourFrames(const QColor &colour);

private:
    struct BodyControls
    {
        CheckBox *chk;
        Frame *fra;
        TextBox *lastDate, *lastNumber;
    };
    const BodyControls &controls(data::TaxingBody body) const { return m_bodies[size_t(body)]; }
    void tickChanged(data::TaxingBody body);

    data::BillKind m_kind;
    std::array<BodyControls, 3> m_bodies;
    QList<Label *> m_labels;
    distribution::Setup m_setup;
};
