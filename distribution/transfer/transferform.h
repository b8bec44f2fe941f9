#pragma once

// The window all four transfer windows share: a frame per taxing body with its tick
// box and number box, and the one button that checks the boxes and sends the files.
// The twins differ in their kind and colours; the mail and desktop windows in what
// the button does with the files.

#include "billkind.h"
#include "controls.h"
#include "form.h"
#include "runs.h"
#include "transfer.h"

class TransferDistributionForm : public Form
{
    Q_OBJECT
public:
    enum class Target { Mail, Desktop };
    TransferDistributionForm(data::BillKind kind, Target target);

    Frame *fraCounty, *fraTwp, *fraSchool;
    CheckBox *chkCounty, *chkTownship, *chkSchool;
    Label *lblCDisbNum, *lblTDisbNum, *lblSDisbNum;
    TextBox *txtCDisbNum, *txtTDisbNum, *txtSDisbNum;
    CommandButton *cmdTransfer;

public slots:
    void cmdTransfer_Click();

protected:
    void Form_Load() override;
    /// The close box waits while the files go.
    void Form_Unload(bool &cancel) override;

private:
    struct BodyControls
    {
        Frame *fra;
        CheckBox *chk;
        Label *lbl;
        TextBox *number;
    };
    const BodyControls &controls(data::TaxingBody body) const { return m_bodies[size_t(body)]; }
    void mail(const QList<transfer::BodyFile> &files);
    void copy(const QList<transfer::BodyFile> &files);

    const data::BillKind m_kind;
    const Target m_target;
    std::array<BodyControls, 3> m_bodies;
    distribution::Setup m_setup;
    bool m_mailing = false;
};
