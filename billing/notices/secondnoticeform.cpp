/*
 * Builds the second-notice window for either bill kind, checks what was typed and starts the print
 * run from the OK button. The constructor places the controls, and Form_Load fills in the defaults
 * once a day's date is known. cmdOK_Click then carries the flow: typed text goes through
 * checkInput, the accepted values go into m_state and a RunOptions, and runSecondNotices works on
 * both until it returns an outcome. While it runs, it reports back through callbacks that paint
 * the progress row. The outcome decides whether the window stays open, is emptied for the next run
 * or is unloaded.
 */
#include "secondnoticeform.h"

#include "builder.h"
#include "dates.h"
#include "dialogs.h"
#include "formcolours.h"
#include "noticerun.h"
#include "printers.h"
#include "publicvariables.h"
#include "reportform.h"
#include "selectprinter.h"

#include <QElapsedTimer>

using data::BillKind;
using notices::InputCheck;
using notices::RunOutcome;

namespace {

/// How often the progress row is painted while a run goes on, in milliseconds.
constexpr int ProgressPaintInterval = 100;

} // namespace

// Labels are found by type at any depth below the form, while check boxes and option buttons have
// to be passed in captions. Only labels that exist at the time of the call are found, so call it
// after the window is built.
void paintPerCapitaBack(Form *form, const QList<QWidget *> &captions)
{
    QList<QWidget *> painted{form};
    painted << captions;
    for (Label *l : form->findChildren<Label *>())
        painted << l;
    for (QWidget *w : painted)
        windows::paintBack(w, windows::PerCapitaBack);
}

SecondNoticeForm::SecondNoticeForm(BillKind kind) : m_kind(kind)
{
    const bool re = kind == BillKind::RealEstate;
    // The kind is fixed for the life of the window. It picks the layout here and travels to the
    // run inside m_state.
    m_state.kind = kind;
    // Below the mailer box the per-capita window has no penalty boxes: 1200 twips higher.
    const double up = re ? 0 : 1200;
    // The label ends 60 twips before its box, with its text against that edge. For the year, 2520
    // - 60 - 1680 gives a width of 780.
    const auto caption = [this](const char *name, const char16_t *text, double left, double top, double boxLeft) {
        return make<Label>(this, name).caption(text).right().at(left, top, boxLeft - 60 - left, 285).get();
    };
    lblYear = caption("lblYear", u"Tax Year:", 1680, 240, 2520);
    txtYear = make<TextBox>(this, "txtYear").maxLength(4).at(2520, 240, 735, 285);
    lblSBillNo = caption("lblSBillNo", u"Start Bill #:", 1320, 720, 2520);
    txtSBillNo = make<TextBox>(this, "txtSBillNo").maxLength(6).tip(u"Enter Bill #").at(2520, 720, 975, 285);
    lblNumberOfMailers = caption("lblNumberOfMailers", u"# Of Mailers:", 1440, 1080, 2520);
    txtNumberOfMailers = make<TextBox>(this, "txtNumberOfMailers").at(2520, 1080, 975, 285);
    chkPrintAddr = make<CheckBox>(this, "chkPrintAddr")
                       .caption(u"Print Mailing Address On A Separate Page")
                       .at(720, 1440, 3495, 375);
    // These four are made together or not at all. On the per-capita window the pointers stay null,
    // and cmdOK_Click relies on that.
    if (re) {
        chkNoCtyPen =
            make<CheckBox>(this, "chkNoCtyPen").caption(u"Do Not Print County Penalty").at(1320, 1920, 2655, 255);
        chkNoTwpPen =
            make<CheckBox>(this, "chkNoTwpPen").caption(u"Do Not Print Municipal Penalty").at(1320, 2160, 2535, 255);
        chkNoSchPen =
            make<CheckBox>(this, "chkNoSchPen").caption(u"Do Not Print School Penalty").at(1320, 2400, 2655, 255);
        // Wider than designed: its caption needs 2775 twips in the forms' face.
        chkNoInstPen =
            make<CheckBox>(this, "chkNoInstPen").caption(u"Do Not Print Installment Penalty").at(1560, 2640, 2775, 255);
    }
    // Everything from here down subtracts up. The frame stands at 3120 for real estate and at 1920
    // for per capita, just under the mailer box, which ends at 1815.
    fraBilling = make<Frame>(this, "fraBilling").caption(u"Billing Time Frame").at(1440, 3120 - up, 2055, 1335);
    optBillEarly = make<OptionButton>(fraBilling, "optBillEarly").caption(u"Early Billing").at(120, 360, 1815, 255);
    optBillLate = make<OptionButton>(fraBilling, "optBillLate").caption(u"Late Billing").at(120, 600, 1815, 255);
    optBillBoth =
        make<OptionButton>(fraBilling, "optBillBoth").caption(u"Early and Late Billing").at(120, 960, 1815, 255);
    const double marginLeft = re ? 1560 : 1440;
    lblLeftMargin = caption("lblLeftMargin", u"Left Margin:", marginLeft, 4560 - up, 2520);
    txtLeftMargin = make<TextBox>(this, "txtLeftMargin").at(2520, 4560 - up, 735, 285);
    lblTopMargin = caption("lblTopMargin", u"Top Margin:", marginLeft, 4920 - up, 2520);
    txtTopMargin = make<TextBox>(this, "txtTopMargin").at(2520, 4920 - up, 735, 285);
    cmdOK = make<CommandButton>(this, "cmdOK").caption(u"OK").at(1080, 5400 - up, 1140, 390);
    cmdCancel = make<CommandButton>(this, "cmdCancel").caption(u"Cancel").at(2520, 5400 - up, 1140, 390);

    // The progress row is built hidden and disabled: cmdOK_Click shows it once the input is
    // accepted, and only showProgress writes values into it.
    const double progress = 6120 - up;
    lblControl = make<Label>(this, "lblControl").caption(u"Control #:").right().hidden().at(1080, progress, 780, 285);
    txtDistrict = make<TextBox>(this, "txtDistrict")
                      .maxLength(2)
                      .bold()
                      .disabled()
                      .hidden()
                      .tip(u"Enter District")
                      .at(1920, progress, 375, 285);
    lblControlDash1 =
        make<Label>(this, "lblControlDash1").caption(u"-").align(Qt::AlignCenter).hidden().at(2295, progress, 105, 285);
    txtWard = make<TextBox>(this, "txtWard")
                  .maxLength(1)
                  .bold()
                  .disabled()
                  .hidden()
                  .tip(u"Enter Ward")
                  .at(2400, progress, 255, 285);
    lblControlDash2 =
        make<Label>(this, "lblControlDash2").caption(u"-").align(Qt::AlignCenter).hidden().at(2655, progress, 105, 285);
    txtControl = make<TextBox>(this, "txtControl")
                     .maxLength(6)
                     .bold()
                     .disabled()
                     .hidden()
                     .tip(u"Enter Control #")
                     .at(2760, progress, 975, 285);
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().hidden().at(360, progress + 360, 555, 285);
    txtName = make<TextBox>(this, "txtName")
                  .maxLength(30)
                  .bold()
                  .disabled()
                  .hidden()
                  .tip(u"Enter Name")
                  .at(960, progress + 360, 3255, 285);

    optBillEarly->setChecked(true);
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    optBillEarly->Click = [this] { optBillEarly->setChecked(true); };
    optBillLate->Click = [this] { optBillLate->setChecked(true); };
    optBillBoth->Click = [this] { optBillBoth->setChecked(true); };

    // This has to follow the last make call, because labels created later would keep the default
    // background.
    if (!re)
        paintPerCapitaBack(this, {chkPrintAddr, optBillEarly, optBillLate, optBillBoth});
}

// The year and the time frame are taken from one reading of the date, so they cannot disagree
// around midnight.
void SecondNoticeForm::Form_Load()
{
    setCaption(QStringLiteral("Print Second Notices"));
    setWidth(4800);
    setHeight(m_kind == BillKind::RealEstate ? 7350 : 6210);
    centreOnBackground();
    const QDate today = core::today();
    txtYear->setText(today.toString(QStringLiteral("yyyy")));
    txtLeftMargin->setText(QStringLiteral("0"));
    txtTopMargin->setText(QStringLiteral("0"));
    // The window opens on Late from 1 August on; on 31 July it still opens on the Early choice
    // made in the constructor.
    if (today.month() >= 8)
        optBillLate->setValue(true);
}

QList<QWidget *> SecondNoticeForm::progressRow() const
{
    return {lblControl, txtDistrict, lblControlDash1, txtWard, lblControlDash2, txtControl, lblName, txtName};
}

// The run holds the thread that would normally paint, so repaint draws each box at once instead of
// waiting for the event loop.
void SecondNoticeForm::showProgress(const QString &district, const QString &ward, const QString &control,
                                    const QString &name)
{
    const std::pair<TextBox *, QString> boxes[] = {
        {txtDistrict, district}, {txtWard, ward}, {txtControl, control}, {txtName, name}};
    for (const auto &[box, value] : boxes) {
        box->setText(value);
        box->repaint();
    }
}

void SecondNoticeForm::cmdCancel_Click()
{
    Unload();
}

void SecondNoticeForm::cmdOK_Click()
{
    notices::NoticeInput in;
    in.startBill = txtSBillNo->Text();
    if (optBillEarly->Value())
        in.frame = notices::TimeFrame::Early;
    else if (optBillLate->Value())
        in.frame = notices::TimeFrame::Late;
    else if (optBillBoth->Value())
        in.frame = notices::TimeFrame::EarlyAndLate;
    in.leftMargin = txtLeftMargin->Text();
    in.topMargin = txtTopMargin->Text();
    in.mailers = txtNumberOfMailers->Text();
    // The check can return corrected text for the start bill and the number of mailers. Both are
    // written back before the refusal test, so the user sees them even when another field is
    // refused.
    const InputCheck check = notices::checkInput(in);
    if (check.startBill)
        txtSBillNo->setText(*check.startBill);
    if (check.mailersText)
        txtNumberOfMailers->setText(*check.mailersText);
    if (check.refused()) {
        MsgBox(check.message, mb::Exclamation, check.title);
        // The cursor goes to the box that caused the refusal; None leaves the focus where it is.
        // The typed values stay, and nothing has been shown or printed yet.
        switch (check.focus) {
        case InputCheck::Field::StartBill:
            txtSBillNo->setFocus(Qt::OtherFocusReason);
            break;
        case InputCheck::Field::LeftMargin:
            txtLeftMargin->setFocus(Qt::OtherFocusReason);
            break;
        case InputCheck::Field::TopMargin:
            txtTopMargin->setFocus(Qt::OtherFocusReason);
            break;
        case InputCheck::Field::Mailers:
            txtNumberOfMailers->setFocus(Qt::OtherFocusReason);
            break;
        case InputCheck::Field::None:
            break;
        }
        return;
    }
    Refresh();
    for (QWidget *w : progressRow())
        w->show();
    // Without a printer the window is unloaded before m_state is touched.
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               QStringLiteral("There is currently no letter size printer assigned."))) {
        Unload();
        return;
    }
    Refresh();

    notices::RunOptions options;
    // takeInput fills the state and the options from the checked values. The year, the penalty
    // boxes and the mailer page are not part of the check and are added by hand below.
    notices::takeInput(check, m_state, options);
    m_state.taxYear = txtYear->Text();
    // One null test stands for all four boxes, since the constructor makes them together. The
    // values are positional and must keep the order of PenaltyBoxes: county, municipal, school,
    // instalment.
    if (chkNoCtyPen)
        m_state.noPenalty = {chkNoCtyPen->Value() == 1, chkNoTwpPen->Value() == 1, chkNoSchPen->Value() == 1,
                             chkNoInstPen->Value() == 1};
    options.printAddr = chkPrintAddr->Value() == 1;
    // The boxes show the bill the run has come to each time they are painted.
    QElapsedTimer sincePaint;
    notices::Progress last;
    bool unpainted = false;
    // The first report paints at once because the timer is not yet valid. After that, reports at
    // 40, 90 and 130 ms paint only at 130. The lambda captures locals by reference, so options
    // must not outlive this handler.
    options.progress = [&](const notices::Progress &at) {
        last = at;
        unpainted = true;
        if (!sincePaint.isValid() || sincePaint.elapsed() >= ProgressPaintInterval) {
            showProgress(at.district, at.ward, at.control, at.name);
            unpainted = false;
            sincePaint.start();
        }
    };
    options.notify = [](const QString &text, const QString &title) { MsgBox(text, mb::Exclamation, title); };
    // A job the queue is still printing says it once it has printed.
    options.finishing = [] { ::print::setPrintedNotice(QStringLiteral("Printing Complete.")); };
    ::print::setDocumentName(kindDocumentName(m_kind, Caption()));
    const RunOutcome out = notices::runSecondNotices(MainConnection, ::print::currentPrinter(), m_state, options);
    // Paints the last report if it fell inside the interval; otherwise the row would stop at an
    // earlier bill than the run did.
    if (unpainted)
        showProgress(last.district, last.ward, last.control, last.name);

    // Refused and Stopped leave the window open with its input, so the user can correct it and
    // press OK again. IntegrityStop unloads it. Only Finished goes on to the closing message and
    // the clearing below.
    switch (out.end) {
    case RunOutcome::End::Refused:
    case RunOutcome::End::Stopped:
        MsgBox(out.message, mb::Exclamation, out.title);
        return;
    case RunOutcome::End::IntegrityStop:
        MsgBox(out.message, mb::Critical, out.title);
        Unload();
        return;
    case RunOutcome::End::Finished:
        break;
    }
    // When the last job is followed, the notice set through options.finishing speaks for it, and
    // this message is left out.
    if (!::print::lastJobFollowed())
        MsgBox(out.message, mb::OKOnly, out.title);
    // The year, time frame, margins and check boxes keep their values for the next run; only what
    // belongs to the finished run is emptied.
    for (TextBox *box : {txtSBillNo, txtNumberOfMailers, txtDistrict, txtWard, txtControl, txtName})
        box->setText(QString());
    txtSBillNo->setFocus(Qt::OtherFocusReason);
}
