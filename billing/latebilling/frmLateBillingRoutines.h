#pragma once

#include "controls.h"
#include "districtcontext.h"
#include "form.h"
#include "latebilling.h"

#include <QElapsedTimer>

#include <array>

/// The late billing routine: ten optional steps run in one fixed order by "&Run
/// Routines". The adjustment reports and the tax bills print through the window driver
/// in the late billing batch; the four writing steps run in one transaction.
class frmLateBillingRoutines : public Form
{
    Q_OBJECT
public:
    frmLateBillingRoutines();

    CheckBox *chkREPrintExonerations, *chkPCPrintExonerations, *chkREUpdateAdds, *chkPCUpdateAdds, *chkREExonerations,
        *chkREPrintExonerations2, *chkPCExonerations, *chkPCPrintExonerations2, *chkREPrintTaxBills,
        *chkPCPrintTaxBills;
    Line *Line1, *Line2, *Line3;
    CommandButton *cmdRunRoutines;
    TextBox *txtFileName, *txtCount;

    /// The run: the ticked steps in their order, the end message, the window closed.
    void cmdRunRoutines_Click();

    /// The check box of a step.
    CheckBox *box(latebilling::Step step) const;

protected:
    void Form_Load() override;
    /// The refusal of a district that bills nothing late (the window closes), else the
    /// warning; each time the window becomes active, except during its own run.
    void Form_Activate() override;

private:
    void showStatus(latebilling::Step step, long long count);

    /// The district's rows as the window loaded them.
    data::DistrictContext m_district;
    bool m_running = false;
    QElapsedTimer m_sinceRepaint;
};
