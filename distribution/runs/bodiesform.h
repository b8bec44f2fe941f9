#pragma once

// What the Distribute Receipts and Reverse Distribution windows share: a tick and a
// frame per taxing body with the body's last distribution, only the bodies the
// district's set-up offers, each tick enabling its frame, and the two buttons.

#include "billkind.h"
#include "controls.h"
#include "form.h"
#include "runs.h"

#include <array>

class DistributionBodiesForm : public Form
{
    Q_OBJECT
public:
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

protected:
    /// title: the window's caption and the title of the set-up's message.
    DistributionBodiesForm(data::BillKind kind, const QString &title);

    struct BodyControls
    {
        CheckBox *chk = nullptr;
        Frame *fra = nullptr;
        TextBox *date = nullptr, *number = nullptr; ///< the distribute window's alone
        TextBox *lastDate = nullptr, *lastNumber = nullptr;
    };
    const BodyControls &controls(data::TaxingBody body) const { return m_bodies[size_t(body)]; }
    /// Once the window built m_bodies: the bodies' controls by their names, and the ticks
    /// connected to their handlers.
    void nameBodies();
    /// Reads the district's set-up of the kind, shows what it misses, and shows and enables
    /// only the bodies it offers.
    void loadSetup();
    /// Paints the frames and the labels in m_labels.
    void paintFrames(const QColor &colour);

    data::BillKind m_kind;
    std::array<BodyControls, 3> m_bodies;
    QList<Label *> m_labels;
    distribution::Setup m_setup;

private:
    void tickChanged(data::TaxingBody body);

    QString m_title;
};
