/*
 * Builds the reversal window and runs it from load to close. Loading fills each body's last date
 * and number from the database and disables the check box of a body that has none. The Reverse
 * button gathers the ticked bodies with the numbers shown, asks about each one, and hands the
 * whole list to distribution::reverse in a single call. The window closes after a completed
 * reversal or on Cancel.
 */
#include "reversalform.h"

#include "builder.h"
#include "dates.h"
#include "dialogs.h"
#include "formcolours.h"
#include "publicvariables.h"

using data::TaxingBody;

namespace {

const QString Title = QStringLiteral("Reverse Distribution");

QString question(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County:
        return QStringLiteral("Are you sure that you want to REVERSE the last County Distribution?");
    case TaxingBody::Municipality:
        return QStringLiteral("Are you sure that you want to REVERSE the last Twp/Borough/City Distribution?");
    case TaxingBody::School:
        return QStringLiteral("Are you sure that you want to REVERSE the last School Distribution?");
    }
    // Reached only by a value outside the three bodies, since every case returns.
    return {};
}

} // namespace

DistributeReversalForm::DistributeReversalForm(data::BillKind kind) : DistributionBodiesForm(kind, Title)
{
    const QColor lightRed(255, 128, 128);
    windows::paintBack(this, lightRed);

    // One row per body, 1440 units apart. Each check box sits 240 below the top of its frame, as
    // 480 against 240 and 1920 against 1680, so a row that moves needs both tops changed.
    const struct
    {
        const char *chk, *fra, *lastDate, *lastNumber;
        const char16_t *chkCaption, *fraCaption;
        double chkTop, chkWidth, fraTop;
    } layout[] = {
        {"chkCounty", "fraCounty", "txtCPrevDisbDate", "txtCPrevDisbNum", u"Reverse County Distribution",
         u"County Distribution", 480, 1455, 240},
        {"chkTwp", "fraTwp", "txtTPrevDisbDate", "txtTPrevDisbNum", u"Reverse Twp/Boro/City Distribution",
         u"Twp/Boro/City Distribution", 1920, 1695, 1680},
        {"chkSchool", "fraSchool", "txtSPrevDisbDate", "txtSPrevDisbNum", u"Reverse School Distribution",
         u"School Distribution", 3360, 1335, 3120},
    };
    // The row index is also the index into m_bodies, so the rows must keep the order County, Twp,
    // School.
    for (size_t i = 0; i < 3; ++i) {
        const auto &l = layout[i];
        BodyControls &b = m_bodies[i];
        b.chk = make<CheckBox>(this, l.chk).caption(l.chkCaption).bold().at(360, l.chkTop, l.chkWidth, 615);
        windows::paintBack(b.chk, lightRed);
        // Only the frame's caption is bold.
        b.fra = make<Frame>(this, l.fra).caption(l.fraCaption).bold().at(2160, l.fraTop, 4335, 1335);
        m_labels << make<Label>(b.fra, nullptr).caption(u"Last Distribution:").right().at(240, 600, 1215, 255);
        b.lastDate = make<TextBox>(b.fra, l.lastDate).maxLength(10).disabled().at(1560, 600, 975, 285);
        m_labels << make<Label>(b.fra, nullptr).caption(u"Dist. #:").right().at(2880, 600, 615, 255);
        b.lastNumber = make<TextBox>(b.fra, l.lastNumber).maxLength(2).disabled().at(3600, 600, 375, 285);
    }
    nameBodies();

    cmdDistribute = make<CommandButton>(this, "cmdDistribute").caption(u"&Reverse").at(2760, 4560, 1140, 390);
    cmdCancel = make<CommandButton>(this, "cmdCancel").caption(u"&Cancel").at(4440, 4560, 1140, 390);
    setDefaultButton(cmdDistribute);
    setCancelButton(cmdCancel);

    cmdDistribute->Click = [this] { cmdDistribute_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void DistributeReversalForm::Form_Load()
{
    setHeight(6180);
    setWidth(7000);
    centreOnBackground();
    MsgBox(QStringLiteral("Make sure you have a good backup of your data before reversing any distributions!"),
           mb::OKOnly | mb::Exclamation, Title);

    loadSetup();
    for (TaxingBody body : distribution::Bodies) {
        const BodyControls &b = controls(body);
        const auto last = distribution::lastDistribution(MainConnection, m_kind, body);
        if (!last) {
            b.lastDate->setText(QString());
            b.lastNumber->setText(QString());
            // Without a last distribution the number box is empty and would be read as 0, so the
            // body cannot be ticked.
            b.chk->setEnabled(false);
        } else {
            b.lastDate->setText(core::shortDate(last->date));
            // Padded to two digits: distribution 7 shows as 07, which toInt reads back as 7 when
            // the reversal is gathered.
            b.lastNumber->setText(QStringLiteral("%1").arg(last->number, 2, 10, QLatin1Char('0')));
        }
    }
}

void DistributeReversalForm::cmdDistribute_Click()
{
    QList<distribution::Reversal> reversals;
    for (TaxingBody body : distribution::Bodies)
        if (controls(body).chk->Value() == 1)
            reversals.push_back({body, int(controls(body).lastNumber->Text().trimmed().toInt())});
    if (reversals.isEmpty()) {
        MsgBox(QStringLiteral("There are no Distrtibutions selected."), mb::OKOnly | mb::Exclamation,
               QStringLiteral("Reverse Distibution"));
        return;
    }
    // Every question comes before any write, so a single refusal cancels the whole selection,
    // bodies already confirmed included.
    for (const distribution::Reversal &r : reversals) {
        if (MsgBox(question(r.body), mb::YesNo | mb::Question, Title) != mb::Yes) {
            MsgBox(QStringLiteral("Reverse Distribution has ben canceled!"), mb::OKOnly | mb::Exclamation, Title);
            return;
        }
    }
    // All the bodies share one transaction. If a number is no longer the last one, reverse()
    // throws, none of them is reversed, and the completion message and the closing below are
    // skipped.
    distribution::reverse(MainConnection, m_setup, m_kind, reversals);
    MsgBox(QStringLiteral("Distibution Reversal Complete."), mb::OKOnly, Title);
    Unload();
}

void DistributeReversalForm::cmdCancel_Click()
{
    Unload();
}
