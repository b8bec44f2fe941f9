#pragma once

// The Distribute Receipts window both twins share: controls, checks and the run of
// each ticked body. The real-estate and per-capita forms differ only in their kind,
// their colours and what happens when a body has nothing to distribute.

#include "bodiesform.h"

class DistributeReceiptsForm : public DistributionBodiesForm
{
    Q_OBJECT
public:
    explicit DistributeReceiptsForm(data::BillKind kind);

    TextBox *txtCDisbDate, *txtCDisbNum;
    TextBox *txtTDisbDate, *txtTDisbNum;
    TextBox *txtSDisbDate, *txtSDisbNum;
    Label *lblRecnum;
    TextBox *txtRecnum, *txtVoid;

public slots:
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
    void dateChanged(data::TaxingBody body);
    void showProgress(const QString &recnum, bool isVoid);
    /// Each body's last distribution as it stands, and the next number.
    void showLastDistributions();
    /// A body's run stopped the distribution (why: the words for that body): says which
    /// bodies' distributions stand (made), why this one does not and which ticked bodies
    /// after it did not run, and shows the last distributions as they stand (the window
    /// closes when they cannot be read). whyTellsShown: why already says the window shows them.
    void stopped(const QList<std::pair<data::TaxingBody, int>> &made, data::TaxingBody failed, const QString &why,
                 int style, bool whyTellsShown = false);

    bool m_noAutoTab = false; ///< the date boxes do not move the focus while set
};
