/*
 * Builds the transfer window and carries a press of its button through to the mail or the desktop
 * copy. Form_Load must run before the button is used, as it loads the setup that names the files.
 * The click gathers the boxes, has them checked, writes the checked texts back and passes the
 * files to mail() or copy(). A failure leaves the window open for another try, while success
 * closes it. m_mailing links mail() with Form_Unload: while it is set, the window refuses to
 * close.
 */
#include "transferform.h"

#include "builder.h"
#include "dialogs.h"
#include "formcolours.h"
#include "frmMessage.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "settings.h"

#include <QPointer>

#include <algorithm>

using data::TaxingBody;

TransferDistributionForm::TransferDistributionForm(data::BillKind kind, Target target) : m_kind(kind), m_target(target)
{
    const bool mailing = target == Target::Mail;
    setCaption(mailing ? QStringLiteral("Transfer Distribution File - EMail")
                       : QStringLiteral("Transfer Distribution File - Desktop"));

    // The rows must stay in the order of TaxingBody, because controls() uses the body's value as
    // the index into m_bodies. The frames are 1095 high and start 1320 apart, which leaves a gap
    // of 225 between them.
    const struct
    {
        const char *fra, *chk, *lbl, *number;
        const char16_t *fraCaption, *chkCaption;
        double top;
    } layout[] = {
        {"fraCounty", "chkCounty", "lblCDisbNum", "txtCDisbNum", u"County Distribution",
         u"Transfer County Distribution", 240},
        {"fraTwp", "chkTownship", "lblTDisbNum", "txtTDisbNum", u"Township Distribution",
         u"Transfer Township Distribution", 1560},
        {"fraSchool", "chkSchool", "lblSDisbNum", "txtSDisbNum", u"School Distribution",
         u"Transfer School Distribution", 2880},
    };
    for (size_t i = 0; i < 3; ++i) {
        const auto &l = layout[i];
        BodyControls &b = m_bodies[i];
        // Only the frame's caption is bold.
        b.fra = make<Frame>(this, l.fra).caption(l.fraCaption).bold().at(960, l.top, 2775, 1095);
        // The tick box, label and number box have the frame as parent, so their positions count
        // from the frame and are the same for all three bodies.
        b.chk = make<CheckBox>(b.fra, l.chk).caption(l.chkCaption).at(120, 360, 2535, 255);
        b.lbl = make<Label>(b.fra, l.lbl).caption(u"Distribution #:").right().at(480, 720, 1095, 255);
        // Two characters are enough for the "00" form that loading and checking put into the box.
        b.number = make<TextBox>(b.fra, l.number).maxLength(2).at(1680, 720, 375, 285);
        if (mailing)
            b.number->setToolTip(QStringLiteral("Enter District"));
    }
    // The named members point to the same controls as m_bodies; they are a second way to reach
    // them, not copies.
    fraCounty = m_bodies[0].fra;
    fraTwp = m_bodies[1].fra;
    fraSchool = m_bodies[2].fra;
    chkCounty = m_bodies[0].chk;
    chkTownship = m_bodies[1].chk;
    chkSchool = m_bodies[2].chk;
    lblCDisbNum = m_bodies[0].lbl;
    lblTDisbNum = m_bodies[1].lbl;
    lblSDisbNum = m_bodies[2].lbl;
    txtCDisbNum = m_bodies[0].number;
    txtTDisbNum = m_bodies[1].number;
    txtSDisbNum = m_bodies[2].number;

    cmdTransfer = mailing
                      ? make<CommandButton>(this, "cmdTransfer").caption(u"&Email File").at(1800, 4320, 1140, 390)
                      : make<CommandButton>(this, "cmdTransfer").caption(u"&Copy To Desktop").at(1560, 4320, 1500, 390);
    setDefaultButton(cmdTransfer);
    cmdTransfer->Click = [this] { cmdTransfer_Click(); };

    // The form, frames, tick boxes and labels are repainted; the number boxes and the button keep
    // their colours.
    if (kind == data::BillKind::PerCapita) {
        windows::paintBack({this}, windows::PerCapitaBack);
        for (const BodyControls &b : m_bodies)
            windows::paintBack({b.fra, b.chk, b.lbl}, windows::PerCapitaBack);
    }
}

void TransferDistributionForm::Form_Load()
{
    setWidth(4800);
    setHeight(5385);
    centreOnBackground();

    // A setup with something missing does not stop the window from opening. Its message is shown
    // at the click, once a body is ticked.
    m_setup = distribution::loadSetup(CurrentDistrict, m_kind);
    for (TaxingBody body : distribution::Bodies) {
        // The number of each body is filled in, but the ticks are cleared, so nothing is sent
        // until the user picks a body.
        controls(body).number->setText(transfer::loadedNumber(MainConnection, m_kind, body));
        controls(body).chk->setValue(0);
    }
}

void TransferDistributionForm::Form_Unload(bool &cancel)
{
    // mail() is still on the stack while this flag is set, and the waiting call uses the flag,
    // which is a member of this form.
    cancel = m_mailing;
}

void TransferDistributionForm::cmdTransfer_Click()
{
    transfer::Boxes boxes;
    for (TaxingBody body : distribution::Bodies)
        boxes[size_t(body)] = {controls(body).chk->Value() == 1, controls(body).number->Text()};
    // With nothing ticked the setup does not matter: the checks pass with no files, and mail() or
    // copy() closes the window without a message.
    const bool anyTicked = std::any_of(boxes.begin(), boxes.end(), [](const transfer::BodyBox &b) { return b.ticked; });
    if (anyTicked && !m_setup.missing.isEmpty()) {
        MsgBox(m_setup.missing, mb::OKOnly | mb::Critical,
               m_target == Target::Mail ? transfer::mailTitle() : transfer::desktopTitle());
        return;
    }

    const transfer::TransferCheck check = transfer::checkTransfer(m_kind, m_setup, boxes);
    // Done before the result is looked at, so a refusal shows its emptied box and a success shows
    // the numbers as "00".
    for (TaxingBody body : distribution::Bodies)
        controls(body).number->setText(check.boxes[size_t(body)]);
    if (!check.ok()) {
        MsgBox(check.message, mb::OKOnly | mb::Exclamation, check.title);
        // The focus is set in every refused result, so it can be dereferenced here. It moves after
        // the message box has been closed.
        controls(*check.focus).number->setFocus();
        return;
    }
    if (m_target == Target::Mail)
        mail(check.files);
    else
        copy(check.files);
}

void TransferDistributionForm::mail(const QList<transfer::BodyFile> &files)
{
    if (files.isEmpty()) {
        Unload();
        return;
    }
    // The exchange with the server runs away from the windows, which it would freeze
    // for as long as the server takes; it works on copies of what it needs.
    const data::BillKind kind = m_kind;
    const distribution::Setup setup = m_setup;
    const QString mailbox = core::settings::value(core::settings::DistributionMailbox);
    // The work fills this through a reference, so runWaitingFor must not return before the work
    // has ended; the outcome is read straight after it.
    transfer::MailOutcome out;
    // Becomes null if the form is destroyed during the wait or while a message box is open. The
    // code after the wait therefore uses the local kind instead of the member and tests this
    // pointer before closing the window.
    const QPointer<TransferDistributionForm> self(this);
    runWaitingFor(this, m_mailing, transfer::mailingWaitText(),
                  [&] { out = transfer::mailFiles(kind, files, setup, mailbox); });

    if (!out.ok()) {
        MsgBox(transfer::mailFailureMessage(kind, files, out),
               out.mailboxMissing ? mb::OKOnly | mb::Critical : int(mb::OKOnly), transfer::mailTitle());
        return;
    }
    for (const transfer::BodyFile &f : files)
        MsgBox(transfer::mailedMessage(kind, f), mb::OKOnly, transfer::mailTitle());
    if (self)
        self->Unload();
}

void TransferDistributionForm::copy(const QList<transfer::BodyFile> &files)
{
    // Unlike the mailing, the copy runs on the window's own thread, so it needs neither the
    // waiting flag nor a guard pointer.
    const transfer::CopyOutcome out = transfer::copyToDesktop(files, DesktopPath());
    if (!out.ok()) {
        MsgBox(transfer::copyErrorMessage(out.error), mb::OKOnly, transfer::desktopTitle());
        return;
    }
    for (const transfer::BodyFile &f : files)
        MsgBox(transfer::copiedMessage(m_kind, f), mb::OKOnly, transfer::desktopTitle());
    Unload();
}
