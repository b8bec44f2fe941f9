#pragma once

// The Distribute Receipts window both twins share: controls, checks and the run of
// each ticked body. The real-estate and per-capita forms differ only in their kind,
// their colours and what happens when a body has nothing to distribute.

#include "billkind.h"
#include "controls.h"
#include "form.h"
#include "runs.h"

class DistributeReceiptsForm : public Form
{
    Q_OBJECT
public:
    explicit DistributeReceiptsForm(data::BillKind kind);

    CheckBox *chkCounty, *chkTwp, *chkSchool;
    Frame *fraCounty, *fraTwp, *fraSchool;
    TextBox *txtCDisbDate, *txtCDisbNum, *txtCPrevDisbDate, *txtCPrevDisbNum;
    TextBox *txtTDisbDate, *txtTDisbNum, *txtTPrevDisbDate, *txtTPrevDisbNum;
    TextBox *txtSDisbDate, *txtSDisbNum, *txtSPrevDisbDate, *txtSPrevDisbNum;
    CommandButton *cmdDistribute, *cmdCancel;
    Label *lblRecnum;
    TextBox *txtRecnum, *txtVoid;

public slots:
    void chkCounty_Click();
    void chkTwp_Click();
    void chkSchool_Click();
    void txtCDisbDate_Change();
    void txtTDisbDate_Change();
    void txtSDisbDate_Change();
    void cmdCancel_Click();
    void cmdDistribute_Click();

protected:
    void Form_Load() override;
    /// A ticked body has no receipt and no void to distribute: true to distribute it anyway.
    virtual bool distributeEmpty(data::TaxingBody body, const QString &dateText) = 0;
    void colourAll(const QColor &colour);

private:
    struct BodyControls
    {
        CheckBox *chk;
        Frame *fra;
        TextBox *date, *number, *lastDate, *lastNumber;
    };
    const BodyControls &controls(data::TaxingBody body) const { return m_bodies[size_t(body)]; }
    void tickChanged(data::TaxingBody body);
    void dateChanged(data::TaxingBody body);
    void showProgress(const QString &recnum, bool isVoid);
    /// Each body's last distribution as it stands, and the next number.
    void showLastDistributions();

    data::BillKind m_kind;
    std::array<BodyControls, 3> m_bodies;
    QList<Label *> m_labels;
    distribution::Setup m_setup;
    bool m_noAutoTab = false; ///< the date boxes do not move the focus while set
};
