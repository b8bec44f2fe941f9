/*
 * Builds the window, checks the typed dates and numbers, and runs the ticked bodies one after
 * another through distribution::runBody. The boxes themselves carry the data: the check writes its
 * texts back into them and the run reads them again from there. Bodies are run in the order of
 * distribution::Bodies, and a body that fails stops those after it, while the ones already made
 * stand. stopped() then reports what stands and reads the last distributions again.
 */
#include "distributeform.h"

#include "builder.h"
#include "dates.h"
#include "dberror.h"
#include "dialogs.h"
#include "formcolours.h"
#include "frmMessage.h"
#include "publicvariables.h"

#include <optional>

using data::TaxingBody;

namespace {

const QString Title = QStringLiteral("Distribute Receipts");
const QString WaitText = QStringLiteral("   ***  Distributing Receipts  ***   ***  Please Wait  ***");

/// "County distribution 02".
QString numbered(TaxingBody body, int number)
{
    return QStringLiteral("%1 distribution %2").arg(distribution::bodyName(body)).arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

DistributeReceiptsForm::DistributeReceiptsForm(data::BillKind kind) : DistributionBodiesForm(kind, Title)
{
    // One row per body, in the order of m_bodies. The tops are 1440 apart and a frame is 1335
    // high, which leaves 105 between two frames; a change to the height needs new tops.
    const struct
    {
        const char *chk, *fra, *date, *number, *lastDate, *lastNumber;
        const char16_t *chkCaption, *fraCaption;
        double top;
    } layout[] = {
        {"chkCounty", "fraCounty", "txtCDisbDate", "txtCDisbNum", "txtCPrevDisbDate", "txtCPrevDisbNum",
         u"Distribute  County", u"County Distribution", 120},
        {"chkTwp", "fraTwp", "txtTDisbDate", "txtTDisbNum", "txtTPrevDisbDate", "txtTPrevDisbNum",
         u"Distribute  Township", u"Twp/Boro/City Distribution", 1560},
        {"chkSchool", "fraSchool", "txtSDisbDate", "txtSDisbNum", "txtSPrevDisbDate", "txtSPrevDisbNum",
         u"Distribute  School", u"School Distribution", 3000},
    };
    for (size_t i = 0; i < 3; ++i) {
        const auto &l = layout[i];
        BodyControls &b = m_bodies[i];
        b.chk = make<CheckBox>(this, l.chk).caption(l.chkCaption).at(240, l.top + 120, 1095, 375);
        // Only the frame's caption is bold.
        b.fra = make<Frame>(this, l.fra).caption(l.fraCaption).bold().at(1560, l.top, 4335, 1335);
        m_labels << make<Label>(b.fra, nullptr).caption(u"Distribute To:").right().at(480, 360, 975, 255);
        b.date = make<TextBox>(b.fra, l.date).maxLength(10).at(1560, 360, 975, 285);
        m_labels << make<Label>(b.fra, nullptr).caption(u"Dist. #:").right().at(2880, 360, 615, 255);
        b.number = make<TextBox>(b.fra, l.number).maxLength(2).at(3600, 360, 375, 285);
        m_labels << make<Label>(b.fra, nullptr).caption(u"Last Distribution:").right().at(240, 840, 1215, 255);
        b.lastDate = make<TextBox>(b.fra, l.lastDate).maxLength(10).disabled().at(1560, 840, 975, 285);
        m_labels << make<Label>(b.fra, nullptr).caption(u"Dist. #:").right().at(2880, 840, 615, 255);
        b.lastNumber = make<TextBox>(b.fra, l.lastNumber).maxLength(2).disabled().at(3600, 840, 375, 285);
    }
    // Must follow the loop: it copies the pointers that the loop has just stored, and would copy
    // nulls before it.
    nameBodies();
    txtCDisbDate = m_bodies[0].date;
    txtCDisbNum = m_bodies[0].number;
    txtTDisbDate = m_bodies[1].date;
    txtTDisbNum = m_bodies[1].number;
    txtSDisbDate = m_bodies[2].date;
    txtSDisbNum = m_bodies[2].number;

    cmdDistribute = make<CommandButton>(this, "cmdDistribute").caption(u"&Distribute").at(1680, 4440, 1140, 390);
    cmdCancel = make<CommandButton>(this, "cmdCancel").caption(u"&Cancel").at(3360, 4440, 1140, 390);
    setDefaultButton(cmdDistribute);
    setCancelButton(cmdCancel);

    lblRecnum = make<Label>(this, "lblRecnum").caption(u"Receipt #:").right().at(1800, 5040, 855, 255);
    m_labels << lblRecnum;
    txtRecnum = make<TextBox>(this, "txtRecnum").maxLength(12).disabled().at(2760, 5040, 1335, 285);
    txtVoid = make<TextBox>(this, "txtVoid").maxLength(1).disabled().bold().at(4200, 5040, 255, 285);

    // One handler per date box, so that a full date can move the focus to the number box of the
    // same body.
    txtCDisbDate->Change = [this] { txtCDisbDate_Change(); };
    txtTDisbDate->Change = [this] { txtTDisbDate_Change(); };
    txtSDisbDate->Change = [this] { txtSDisbDate_Change(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    cmdDistribute->Click = [this] { cmdDistribute_Click(); };
}

// The ticks are painted here because paintFrames covers just the frames and the labels listed in
// m_labels.
void DistributeReceiptsForm::colourAll(const QColor &colour)
{
    windows::paintBack(this, colour);
    for (const BodyControls &b : m_bodies)
        windows::paintBack(b.chk, colour);
    paintFrames(colour);
}

void DistributeReceiptsForm::Form_Load()
{
    setHeight(6015);
    setWidth(6225);
    centreOnBackground();

    loadSetup();
    showLastDistributions();
    // Setting a date box's text can reach dateChanged, where a ten-character date would pull the
    // focus to each number box in turn. The flag holds that back while today's date is filled in.
    m_noAutoTab = true;
    for (TaxingBody body : distribution::Bodies)
        controls(body).date->setText(core::shortDate(core::today()));
    m_noAutoTab = false;
}

// A body without an earlier distribution gets empty last boxes, and a last number 7 shows as "07".
// The number box is overwritten with the proposal as well, so anything typed there is lost: read
// it before calling this.
void DistributeReceiptsForm::showLastDistributions()
{
    for (TaxingBody body : distribution::Bodies) {
        const BodyControls &b = controls(body);
        const auto last = distribution::lastDistribution(MainConnection, m_kind, body);
        b.lastDate->setText(last ? core::shortDate(last->date) : QString());
        b.lastNumber->setText(last ? QStringLiteral("%1").arg(last->number, 2, 10, QLatin1Char('0')) : QString());
        b.number->setText(distribution::proposedNumber(last));
    }
}

void DistributeReceiptsForm::dateChanged(TaxingBody body)
{
    const BodyControls &b = controls(body);
    // Ten characters fill the box: 01/02/2030 moves on to the number, while 1/2/2030 has eight and
    // leaves the focus where it is.
    if (!m_noAutoTab && b.date->Text().size() == 10)
        b.number->setFocus();
}

void DistributeReceiptsForm::txtCDisbDate_Change()
{
    dateChanged(TaxingBody::County);
}
void DistributeReceiptsForm::txtTDisbDate_Change()
{
    dateChanged(TaxingBody::Municipality);
}
void DistributeReceiptsForm::txtSDisbDate_Change()
{
    dateChanged(TaxingBody::School);
}

void DistributeReceiptsForm::cmdCancel_Click()
{
    // Stops a late change of a date box from moving the focus while the window closes.
    m_noAutoTab = true;
    Unload();
}

void DistributeReceiptsForm::showProgress(const QString &recnum, bool isVoid)
{
    txtRecnum->setText(recnum);
    if (isVoid)
        txtVoid->setText(QStringLiteral("V"));
    // repaint() draws at once, where update() would wait for the event loop, which does not turn
    // while the run holds this thread.
    txtRecnum->repaint();
}

// Works in two passes. Every ticked body is checked before the first one runs, so a wrong number
// for the school is found while the county is still undistributed.
void DistributeReceiptsForm::cmdDistribute_Click()
{
    for (TaxingBody body : distribution::Bodies) {
        const BodyControls &b = controls(body);
        if (b.chk->Value() != 1)
            continue;
        const distribution::BodyCheck check =
            distribution::checkBody(body, {b.date->Text(), b.number->Text(), b.lastDate->Text(), b.lastNumber->Text()});
        // Written back before the result is tested, so that the user sees the text the check
        // worked on and the second pass reads the same text from the boxes.
        b.date->setText(check.date);
        b.number->setText(check.number);
        if (!check.ok()) {
            MsgBox(check.message, mb::OKOnly | mb::Exclamation, check.title);
            (check.focus == distribution::BodyCheck::Focus::Date ? b.date : b.number)->setFocus();
            return;
        }
    }

    QList<std::pair<TaxingBody, int>> made; // the bodies whose distributions stand
    for (TaxingBody body : distribution::Bodies) {
        const BodyControls &b = controls(body);
        if (b.chk->Value() != 1)
            continue;
        const QString dateText = b.date->Text();
        distribution::RunRequest request;
        request.kind = m_kind;
        request.body = body;
        // A text that cannot be parsed becomes a null QDate here, not an error.
        request.date = core::parseDate(dateText).value_or(QDate());
        request.number = b.number->Text().trimmed().toInt();
        // The check above took the last number's box as a number or as empty.
        request.shownLast = b.lastNumber->Text().trimmed().toInt();
        // The run writes a table's rows in one statement, so the receipt box moves only
        // per table: the wait box shows that the run goes on.
        std::optional<WaitBox> wait(std::in_place, WaitText);
        // The hooks hold references to this pass's locals (wait, recovered, dateText), so they
        // must not be called once the pass has ended.
        distribution::RunHooks hooks;
        hooks.distributeEmpty = [&] {
            // The wait box closes before the question is asked and comes back only on a yes. This
            // is why it sits in an optional: it can be destroyed and built again within one run.
            wait.reset();
            const bool yes = distributeEmpty(body, dateText);
            if (yes)
                wait.emplace(WaitText);
            return yes;
        };
        hooks.progress = [this](const QString &recnum, bool isVoid) { showProgress(recnum, isVoid); };
        QList<distribution::Recovered> recovered;
        // Recoveries are collected during the run and told after it, when the wait box is gone.
        // They are told even if the run itself then failed.
        hooks.recovered = [&](const distribution::Recovered &r) { recovered << r; };
        std::optional<distribution::RunResult> ran;
        // Both handlers leave ran empty, and that is what marks the failure below; failure merely
        // holds the words for it.
        QString failure;
        try {
            ran = distribution::runBody(MainConnection, m_setup, request, hooks);
        } catch (const db::DbError &e) {
            failure = errorMessage(e, Failed::Write); // the run's transaction has rolled back
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        // Does nothing if the box is already closed, as it is after a no to the question about an
        // empty body.
        wait.reset();
        txtRecnum->repaint();
        for (const distribution::Recovered &r : recovered)
            MsgBox(distribution::recoveredMessage(r), r.error.isEmpty() ? mb::Information : mb::Critical, Title);
        if (!ran) {
            stopped(made, body, numbered(body, request.number) + QStringLiteral(" has not been made:\n") + failure,
                    mb::Critical);
            return;
        }
        const distribution::RunResult &result = *ran;
        // Tested before the other results, because here it cannot be said whether the distribution
        // stands. The body is therefore not added to made.
        if (result.outcomeUnknown) {
            // The bodies after it wait until it is known.
            stopped(made, body, distribution::unknownOutcomeMessage(body, request.number), mb::Critical);
            return;
        }
        // The last argument tells stopped() that the refusal already mentions the numbers shown,
        // so its own sentence about them is left out.
        if (!result.refusal.isEmpty()) {
            // Nothing of this body was written; the bodies after it wait.
            stopped(made, body, result.refusal, mb::Exclamation, true);
            return;
        }
        // A failed file stops everything only if the body was not distributed. If it was, the user
        // is told, the body still joins made below and the next body runs.
        if (result.file && !result.file->ok()) {
            const QString told = distribution::fileFailureMessage(body, request.number, result);
            if (!result.distributed) {
                // Nothing of this body was written; the bodies after it wait.
                stopped(made, body, told, mb::Critical);
                return;
            }
            MsgBox(told, mb::OKOnly | mb::Critical, Title);
        }
        if (result.distributed)
            made.append({body, request.number});
    }
    MsgBox(QStringLiteral("Distibution Complete."), mb::OKOnly, Title);
    Unload();
}

// The message goes in run order. With County 02 made, the township failing and the school ticked,
// it says that County stands, then why the township stopped, then that School did not run.
void DistributeReceiptsForm::stopped(const QList<std::pair<TaxingBody, int>> &made, TaxingBody failed,
                                     const QString &why, int style, bool whyTellsShown)
{
    QStringList parts;
    for (const auto &[body, n] : made)
        parts << numbered(body, n) + QStringLiteral(" has been made and recorded.");
    parts << why;
    // The numbers are read from the boxes here, before showLastDistributions replaces them with
    // new proposals. The comparison body > failed relies on the enum's order being the order of
    // the run.
    for (TaxingBody body : distribution::Bodies) {
        const BodyControls &b = controls(body);
        if (body > failed && b.chk->Value() == 1)
            parts << numbered(body, b.number->Text().trimmed().toInt()) + QStringLiteral(" did not run.");
    }
    // The window shows what stands, so that the next Distribute starts from there.
    bool shown = false;
    // The failure being reported may be the database's, so this read can throw too. Catching it
    // keeps the message with the reason from being lost.
    try {
        showLastDistributions();
        shown = true;
        if (!whyTellsShown)
            parts << QStringLiteral("The window now shows the last distributions as they stand.");
    } catch (const std::exception &) {
        parts << QStringLiteral("The last distributions could not be read again, so this window closes: open it "
                                "again once the database can be reached.");
    }
    // Shown before the window closes, so the user has read the outcome by the time Unload runs.
    MsgBox(parts.join(QStringLiteral("\n\n")), mb::OKOnly | style, Title);
    if (!shown)
        Unload();
}
