/*
 * Builds one window for both bill kinds and walks the user through the pending refunds, stamping
 * the accepted ones with a single distribution number. Form_Load works out that number into m_run
 * and previews the first pending refund; nothing is written at that stage. The distribute button
 * reads the pending list afresh, shows each refund through showRefund, asks about it and hands a
 * Yes to transfer::stampRefund. The number in m_run is not worked out again while the window is
 * open, so the stamp has to detect that another workstation has used it meanwhile.
 */
#include "distributerefundsform.h"

#include "builder.h"
#include "dialogs.h"
#include "formcolours.h"
#include "publicvariables.h"

using data::BillKind;

DistributeRefundsForm::DistributeRefundsForm(BillKind kind) : m_kind(kind)
{
    // Real estate has an extra map box in the top row, so the bill and adjustment boxes sit at
    // different places for the two kinds. For per capita lblMap and txtMap stay null.
    const bool re = kind == BillKind::RealEstate;
    setCaption(QStringLiteral("Distribute Refunds"));

    // Every box only shows a refund and the run's number: the window takes no typing, and
    // its boxes read in the normal colour (disabled, they would read pale, as if empty).
    const auto label = [](QWidget *parent, const char *name, const char16_t *caption, double left, double top,
                          double width, double height = 255) {
        return make<Label>(parent, name).caption(caption).right().at(left, top, width, height).get();
    };
    const auto box = [](QWidget *parent, const char *name, double left, double top, double width, bool bold) {
        return make<TextBox>(parent, name).display().bold(bold).at(left, top, width, 285).get();
    };

    lblControl = label(this, "lblControl", u"Control #:", 480, 240, 735);
    txtControl = box(this, "txtControl", 1320, 240, 975, true);
    if (re) {
        lblMap = make<Label>(this, "lblMap").caption(u"Map #:").at(2520, 240, 615, 255);
        txtMap = box(this, "txtMap", 3120, 240, 2535, false);
    }
    lblBillNo = label(this, "lblBillNo", u"Bill #:", re ? 6000 : 6120, 240, 495);
    txtBillNo = box(this, "txtBillNo", re ? 6600 : 6720, 240, 975, true);
    lblAdjNo = label(this, "lblAdjNo", u"Adj #:", re ? 7680 : 7920, 240, 495);
    txtAdjNo = box(this, "txtAdjNo", re ? 8280 : 8520, 240, 375, true);
    // The receipt label and box are hidden, yet showRefund still fills the box. txtRecNumID beside
    // them stays visible.
    lblRecnum = label(this, "lblRecnum", u"Receipt #:", 360, 720, 855);
    lblRecnum->setVisible(false);
    txtRecnum = box(this, "txtRecnum", 1320, 720, 1695, true);
    txtRecnum->setVisible(false);
    txtRecNumID = box(this, "txtRecNumID", 3120, 720, 375, true);

    fraRefundInfo = make<Frame>(this, "fraRefundInfo").caption(u"&Refund Information").bold().at(120, 1440, 9375, 3855);
    QWidget *f = fraRefundInfo;
    lblRefund = label(f, "lblRefund", u"Refund Amount:", 360, 480, 1320, 195);
    txtRefund = box(f, "txtRefund", 1800, 480, 1215, true);
    lblDisbNum =
        make<Label>(f, "lblDisbNum").caption(u"REFUND DISTRIBUTION #:").font(9.75, true).at(3960, 480, 2895, 255);
    txtDisbNum = make<TextBox>(f, "txtDisbNum").display().font(9.75, true).at(6960, 450, 495, 285);
    lblName = label(f, "lblName", u"Name:", 1680, 1200, 615);
    txtName = box(f, "txtName", 2400, 1200, 3255, false);
    lblAddr1 = label(f, "lblAddr1", u"Address 1:", 1440, 1560, 855);
    txtAddr1 = box(f, "txtAddr1", 2400, 1560, 3255, false);
    lblAddr2 = label(f, "lblAddr2", u"Address 2:", 1440, 1920, 855);
    txtAddr2 = box(f, "txtAddr2", 2400, 1920, 3255, false);
    lblCity = label(f, "lblCity", u"City:", 1920, 2280, 375);
    txtCity = box(f, "txtCity", 2400, 2280, 2535, false);
    lblState = label(f, "lblState", u"State:", 1800, 2640, 495);
    cboState = make<ComboBox>(f, "cboState").display().at(2400, 2640, 615, 315);
    lblZipCode = label(f, "lblZipCode", u"Zipcode:", 3000, 2640, 735);
    txtZipCode = box(f, "txtZipCode", 3840, 2640, 735, false);
    lblZipDash = make<Label>(f, "lblZipDash").caption(u"-").align(Qt::AlignCenter).at(4560, 2640, 135, 255);
    txtZipCode2 = box(f, "txtZipCode2", 4680, 2640, 615, false);
    lblDesc1 = label(f, "lblDesc1", u"Reason for Refund:", 840, 3360, 1455);
    txtDesc1 = box(f, "txtDesc1", 2400, 3360, 3255, true);
    cmDistributeRefunds =
        make<CommandButton>(f, "cmDistributeRefunds").caption(u"DISTRIBUTE REFUNDS").at(6600, 1920, 2055, 735);
    cmdCancel = make<CommandButton>(f, "cmdCancel").caption(u"&Cancel").at(7080, 2880, 1140, 390);
    setCancelButton(cmdCancel);

    cmDistributeRefunds->Click = [this] { cmDistributeRefunds_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };

    // Real estate keeps the default colours. lblMap is missing from the list because it is not
    // created for per capita.
    if (!re)
        windows::paintBack({this, fraRefundInfo, lblControl, lblBillNo, lblAdjNo, lblRecnum, lblRefund, lblDisbNum,
                            lblName, lblAddr1, lblAddr2, lblCity, lblState, lblZipCode, lblZipDash, lblDesc1},
                           windows::PerCapitaBack);
}

void DistributeRefundsForm::Form_Load()
{
    setWidth(9720);
    setHeight(5970);
    centreOnBackground();
    setTop(Top() - 390);

    // The number is fixed here for the life of the window. A refused run leaves the number box
    // blank but is not reported until the distribute button is clicked.
    m_run = transfer::nextRefundDistribution(MainConnection, m_kind, CurrentTaxYear.text());
    txtDisbNum->setText(m_run.ok() ? m_run.numberText() : QString());
    // The first refund waiting for a distribution shows as the window opens.
    const QList<transfer::PendingRefund> pending =
        transfer::pendingRefunds(MainConnection, m_kind, CurrentTaxYear.text());
    // With nothing pending the boxes stay blank, and the button then goes straight to its closing
    // message.
    if (!pending.isEmpty())
        showRefund(pending.first());
}

// Copies one refund into the boxes without touching the database. Both Form_Load and the
// distribute loop use it, so a new column needs adding here once. txtMap must be tested because
// per capita has none.
void DistributeRefundsForm::showRefund(const transfer::PendingRefund &r)
{
    txtRecnum->setText(r.recnum);
    txtRecNumID->setText(r.recnumIdText);
    txtControl->setText(r.control);
    if (txtMap)
        txtMap->setText(r.map);
    txtBillNo->setText(r.billNo);
    txtAdjNo->setText(r.adjNo);
    txtRefund->setText(r.refund);
    txtName->setText(r.name);
    txtAddr1->setText(r.addr1);
    txtAddr2->setText(r.addr2);
    txtCity->setText(r.city);
    cboState->setText(r.state);
    txtZipCode->setText(r.zipCode);
    txtZipCode2->setText(r.zipCode2);
    txtDesc1->setText(r.reason);
    // Paints at once instead of waiting for the event loop, so the boxes match the refund that the
    // next question asks about.
    repaint();
}

// Runs the whole distribution in one click and closes the window on each way out: a refused run, a
// number taken elsewhere, a cancel, or the end of the list. The refusal must be tested first,
// since a refused run has an empty key that stampRefund could not use.
void DistributeRefundsForm::cmDistributeRefunds_Click()
{
    const QString title = transfer::distributeRefundsTitle();
    if (!m_run.ok()) {
        MsgBox(m_run.refusal, mb::OKOnly | mb::Exclamation, title);
        Unload();
        return;
    }
    // Counts the refunds this click has stamped under the number. stampRefund compares it with the
    // rows that hold the key, so it must grow on Stamped and on no other result.
    int stamped = 0;
    // The list is read once, before the first question. A refund that becomes pending during the
    // loop is not offered, and one that changes meanwhile is caught by the stamp.
    for (const transfer::PendingRefund &r : transfer::pendingRefunds(MainConnection, m_kind, CurrentTaxYear.text())) {
        showRefund(r);
        const int answer = MsgBox(QStringLiteral("Do you want to distribute this refund?"), mb::YesNoCancel, title);
        if (answer == mb::Yes) {
            switch (transfer::stampRefund(MainConnection, m_kind, r, m_run, stamped)) {
            case transfer::StampResult::Stamped:
                ++stamped;
                MsgBox(QStringLiteral("Refund Distributed in Refund Distribution # ") + m_run.numberText() + u'.',
                       mb::OKOnly, title);
                break;
            // One changed refund does not spoil the run: the loop goes on to the next one with the
            // same number and count.
            case transfer::StampResult::Changed:
                MsgBox(transfer::refundChangedMessage(), mb::OKOnly | mb::Exclamation, title);
                break;
            case transfer::StampResult::NumberTaken:
                MsgBox(transfer::numberTakenMessage(m_run), mb::OKOnly | mb::Exclamation, title);
                Unload();
                return;
            }
        } else if (answer == mb::No) {
            // A No writes nothing, so the refund keeps its pending key and is offered again the
            // next time.
            MsgBox(QStringLiteral("Refund NOT Distributed!"), mb::OKOnly | mb::Exclamation, title);
        } else {
            // Cancelling stops the loop but undoes nothing. Each accepted refund was committed on
            // its own, so those already stamped stay distributed.
            MsgBox(QStringLiteral("Refund Distribution CANCELLED!"), mb::OKOnly | mb::Exclamation, title);
            Unload();
            return;
        }
    }
    MsgBox(QStringLiteral("There are no more refunds to distribute."), mb::OKOnly, title);
    Unload();
}

void DistributeRefundsForm::cmdCancel_Click()
{
    Unload();
}
