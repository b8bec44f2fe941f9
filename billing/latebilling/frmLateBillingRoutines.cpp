#include "frmLateBillingRoutines.h"

#include "builder.h"
#include "dates.h"
#include "dialogs.h"
#include "painter_surface.h"
#include "publicvariables.h"
#include "session.h"
#include "windowdriver.h"

#include <QStringList>

#include <functional>

using data::BillKind;
using latebilling::Step;

namespace {

/// How often a writing step repaints its count, in milliseconds: the count follows
/// every bill, but a paint per bill would cost more than the bill's statements.
constexpr qint64 RepaintMilliseconds = 50;

const QString RunTitle = QStringLiteral("Exonerate Late Bills");

QString warningText()
{
    return QStringLiteral(
        "WARNING!  The automated batch process you are initiating may cause some parcels/accounts to overwrite "
        "(Assessed Values or Tax Bill values) in your database that you did not intend to change.  \u201CWE "
        "RECOMMEND THAT YOU BACKUP YOUR DATABASE IMMEDIATELY PRIOR TO RUNNING THIS PROCESS!\u201D  Then verify the "
        "output (bills, lists etc..) and verify that they are correct.  If they are incorrect, use the utilities "
        "menu and restore your backup and perform this process manually!  This process is provided as an optional "
        "choice to automate your work.  If you choose to run this process neither the County nor KDV is responsible "
        "for any errors that occur as a result of running it!");
}

/// Sets the window's running mark for a run and puts it back however it ends, an
/// error included.
class RunMarks
{
public:
    explicit RunMarks(bool &running) : m_running(running) { m_running = true; }
    ~RunMarks() { m_running = false; }
    RunMarks(const RunMarks &) = delete;
    RunMarks &operator=(const RunMarks &) = delete;

private:
    bool &m_running;
};

/// Whether a driven window did its step's work: printed to its end, or had nothing to
/// print as it opened. A refusal, a missing printer or an integrity stop did not.
bool didItsWork(windows::DrivenReport result)
{
    return result == windows::DrivenReport::Ran || result == windows::DrivenReport::ClosedAtOpening;
}

} // namespace

frmLateBillingRoutines::frmLateBillingRoutines()
{
    setCaption(QStringLiteral("Update Late Billing Exonerations"));
    const auto check = [this](const char *name, Step step, double left, double top, double width, double height) {
        return make<CheckBox>(this, name).caption(latebilling::stepCaption(step)).at(left, top, width, height).get();
    };
    chkREPrintExonerations = check("chkREPrintExonerations", Step::REPrintYear, 360, 120, 3855, 255);
    chkPCPrintExonerations = check("chkPCPrintExonerations", Step::PCPrintYear, 360, 480, 3855, 255);
    Line1 = make<Line>(this, "Line1");
    Line1->setPoints(360, 840, 4200, 840);
    chkREUpdateAdds = check("chkREUpdateAdds", Step::REUpdateAdds, 360, 960, 3855, 255);
    chkPCUpdateAdds = check("chkPCUpdateAdds", Step::PCUpdateAdds, 360, 1320, 3855, 255);
    Line3 = make<Line>(this, "Line3");
    Line3->setPoints(360, 1680, 4200, 1680);
    chkREExonerations = check("chkREExonerations", Step::REExonerations, 360, 1800, 3855, 375);
    chkREPrintExonerations2 = check("chkREPrintExonerations2", Step::REPrintToday, 600, 2280, 3615, 255);
    chkPCExonerations = check("chkPCExonerations", Step::PCExonerations, 360, 2640, 3855, 375);
    chkPCPrintExonerations2 = check("chkPCPrintExonerations2", Step::PCPrintToday, 600, 3120, 3615, 255);
    Line2 = make<Line>(this, "Line2");
    Line2->setPoints(360, 3480, 4200, 3480);
    // The tax-bill boxes reach further right than their design's 3855 twips, so that
    // the longer caption shows on one line in the forms' face.
    chkREPrintTaxBills = check("chkREPrintTaxBills", Step::RETaxBills, 360, 3600, 4215, 255);
    chkPCPrintTaxBills = check("chkPCPrintTaxBills", Step::PCTaxBills, 360, 3960, 4215, 255);
    cmdRunRoutines = make<CommandButton>(this, "cmdRunRoutines").caption(u"&Run Routines").at(1560, 4560, 1455, 375);
    // The status boxes: only the run writes into them.
    txtFileName = make<TextBox>(this, "txtFileName")
                      .bold()
                      .disabled()
                      .align(Qt::AlignHCenter | Qt::AlignVCenter)
                      .at(480, 5040, 3735, 285);
    txtCount = make<TextBox>(this, "txtCount")
                   .bold()
                   .disabled()
                   .align(Qt::AlignRight | Qt::AlignVCenter)
                   .at(1680, 5400, 1215, 285);

    cmdRunRoutines->Click = [this] { cmdRunRoutines_Click(); };
}

CheckBox *frmLateBillingRoutines::box(Step step) const
{
    switch (step) {
    case Step::REPrintYear:
        return chkREPrintExonerations;
    case Step::PCPrintYear:
        return chkPCPrintExonerations;
    case Step::REUpdateAdds:
        return chkREUpdateAdds;
    case Step::PCUpdateAdds:
        return chkPCUpdateAdds;
    case Step::REExonerations:
        return chkREExonerations;
    case Step::PCExonerations:
        return chkPCExonerations;
    case Step::REPrintToday:
        return chkREPrintExonerations2;
    case Step::PCPrintToday:
        return chkPCPrintExonerations2;
    case Step::RETaxBills:
        return chkREPrintTaxBills;
    case Step::PCTaxBills:
        return chkPCPrintTaxBills;
    }
    return nullptr;
}

void frmLateBillingRoutines::Form_Load()
{
    setWidth(4800);
    setHeight(6285);
    centreOnBackground();
    // The district's rows as they are now, not as the program found them at start-up:
    // another workstation may have saved a millage since. The run reads them again.
    m_district = runDistrict();
    // Without a special tax of the municipality no per-capita step can run.
    if (!latebilling::perCapitaStepsEnabled(m_district))
        for (int n = 1; n <= latebilling::StepCount; ++n)
            if (latebilling::isPerCapitaStep(Step(n)))
                box(Step(n))->setEnabled(false);
}

void frmLateBillingRoutines::Form_Activate()
{
    // The windows the run drives hand the activation back as they close.
    if (m_running)
        return;
    if (!latebilling::lateBodies(m_district).any()) {
        MsgBox(latebilling::noLateBillingMessage(), mb::Exclamation, latebilling::noLateBillingTitle());
        Unload();
        return;
    }
    MsgBox(warningText(), mb::Critical, QStringLiteral("WARNING!!!"));
}

void frmLateBillingRoutines::showStatus(Step step, long long count)
{
    if (count == 0) {
        txtFileName->setText(latebilling::stepStatus(step));
        txtCount->setText(QStringLiteral("0"));
        Refresh();
        m_sinceRepaint.start();
        return;
    }
    txtCount->setText(QString::number(count));
    if (m_sinceRepaint.elapsed() >= RepaintMilliseconds) {
        txtCount->repaint();
        m_sinceRepaint.start();
    }
}

void frmLateBillingRoutines::cmdRunRoutines_Click()
{
    const RunMarks marks(m_running);
    std::array<bool, latebilling::StepCount + 1> ticked{};
    for (int n = 1; n <= latebilling::StepCount; ++n)
        ticked[size_t(n)] = box(Step(n))->isEnabled() && box(Step(n))->Value() == 1;
    const auto runs = [&](Step step) { return ticked[size_t(step)]; };

    QStringList undone;
    // A print that fails is a step that did not print, with its reason; the steps
    // after it still run and what the run wrote stands.
    const auto driven = [&](Step step, const std::function<windows::DrivenReport()> &print) {
        try {
            if (!didItsWork(print()))
                undone << latebilling::stepCaption(step);
        } catch (const ::print::PrintError &e) {
            undone << latebilling::stepCaption(step) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    };
    const auto printExonerations = [&](Step step, BillKind kind, bool wholeYear) {
        if (!runs(step))
            return;
        driven(step, [&] {
            // The clock is read as the step fills the report's dates.
            const QDate today = core::today();
            return windows::printAdjustmentReport(kind, wholeYear ? QDate(today.year(), 1, 1) : today, today,
                                                  windows::Batch::LateBilling);
        });
    };

    printExonerations(Step::REPrintYear, BillKind::RealEstate, true);
    printExonerations(Step::PCPrintYear, BillKind::PerCapita, true);

    latebilling::WritingSteps writing;
    writing.reAdds = runs(Step::REUpdateAdds);
    writing.pcAdds = runs(Step::PCUpdateAdds);
    writing.reExonerations = runs(Step::REExonerations);
    writing.pcExonerations = runs(Step::PCExonerations);
    if (writing.any()) {
        const latebilling::WritingOutcome out =
            latebilling::runWritingSteps(MainConnection, m_district, writing, core::today(),
                                         [this](Step step, long long count) { showStatus(step, count); });
        txtCount->repaint();
        if (!out.refusal.isEmpty()) {
            // Another workstation's change since the window opened: nothing written.
            MsgBox(out.refusal, mb::Exclamation,
                   out.refusal == latebilling::noLateBillingMessage() ? latebilling::noLateBillingTitle() : RunTitle);
            Unload();
            return;
        }
        if (!out.ok()) {
            // Nothing of the four steps stands: the run ends here, printing nothing more.
            if (out.integrity != data::Integrity::Ok)
                MsgBox(data::integrityMessage(out.integrity), mb::Critical,
                       QString::fromLatin1(data::IntegrityErrorTitle));
            else if (out.dbError && out.dbError->isCommitUnknown())
                // The commit's answer was lost: the steps may all stand.
                MsgBox(Form::errorMessage(*out.dbError), mb::Critical, RunTitle);
            else if (out.dbError)
                MsgBox(QStringLiteral("\"%1\" did not complete. Nothing the calculating and exonerating steps "
                                      "changed was saved, and the steps after it did not run.\n\n%2")
                           .arg(latebilling::stepCaption(*out.failed), Form::errorMessage(*out.dbError)),
                       mb::Critical, RunTitle);
            else
                MsgBox(QStringLiteral("\"%1\" did not complete. Nothing the calculating and exonerating steps "
                                      "changed was saved, and the steps after it did not run.\n\n%2")
                           .arg(latebilling::stepCaption(*out.failed), out.busy ? Form::busyMessage() : out.error),
                       mb::Critical, RunTitle);
            Unload();
            return;
        }
    }

    printExonerations(Step::REPrintToday, BillKind::RealEstate, false);
    printExonerations(Step::PCPrintToday, BillKind::PerCapita, false);
    if (runs(Step::RETaxBills))
        driven(Step::RETaxBills,
               [] { return windows::printLateBillingTaxBills(BillKind::RealEstate, windows::Batch::LateBilling); });
    if (runs(Step::PCTaxBills))
        driven(Step::PCTaxBills,
               [] { return windows::printLateBillingTaxBills(BillKind::PerCapita, windows::Batch::LateBilling); });

    txtFileName->setText(latebilling::completedStatus());
    Refresh();
    if (undone.isEmpty())
        MsgBox(QStringLiteral("Late Billing Routines have been completed SUCCESSFULLY!"), mb::Information, RunTitle);
    else
        MsgBox(QStringLiteral("Late Billing Routines have been completed, but these steps did not print:\n\n") +
                   undone.join(u'\n'),
               mb::Exclamation, RunTitle);
    Unload();
}
