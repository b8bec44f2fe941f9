// Every window of the program, loaded offscreen as the collector opens it, empty and
// with a bill or receipt shown: each caption and box text shows whole at its designed
// size, and each control lies inside its window.

#include "callercommentsform.h"
#include "controls.h"
#include "dates.h"
#include "demodb.h"
#include "dialogs.h"
#include "form.h"
#include "formcatalog.h"
#include "frmMessage.h"
#include "frmParvolen.h"
#include "frmAct169Report.h"
#include "distributionreportform.h"
#include "frmPrintPreview.h"
#include "frmImportComments.h"
#include "publicvariables.h"
#include "startup.h"
#include "printhooks.h"
#include "printjobs.h"
#include "printqueues.h"
#include "printers.h"
#include "receivepaymentform.h"
#include "frmPCAdjustTaxBill.h"
#include "frmPCReceivePayment.h"
#include "frmREAdjustTaxBill.h"
#include "frmRECertification.h"
#include "frmRECertificationCompany.h"
#include "frmREReceivePayment.h"
#include "frmPCPrintTaxBills.h"
#include "frmPCDistributeRefunds.h"
#include "frmREDistributeRefunds.h"
#include "distributerefundsform.h"
#include "frmREPrintTaxBills.h"
#include "frmPCRefund.h"
#include "frmRERefund.h"
#include "frmPCReprintReceipt.h"
#include "frmREReprintReceipt.h"
#include "frmPrintPreview.h"
#include "receiptreportform.h"
#include "frmPCPrintReceiptReport.h"
#include "frmREPrintReceiptReport.h"
#include "refundform.h"
#include "reprintreceiptform.h"
#include "voidreceiptform.h"
#include "programtest.h"
#include "session.h"
#include "testdb.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

/// One caption or box text that does not show whole, or a control outside its window.
struct Fault
{
    QString window, state, control, text, what;
};

/// The text a control shows with its mnemonic marks taken out ("&&" shows one "&").
QString shownText(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        out += caption.at(i);
    }
    return out;
}

/// The rectangle a label draws its text in (QLabel's own rule: margin, then the indent
/// a framed label keeps from its frame).
QRect labelTextRect(const QLabel *l)
{
    QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0)
        indent = l->fontMetrics().horizontalAdvance(u'x') / 2 - l->margin();
    if (indent > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + indent);
        if (a & Qt::AlignRight)
            r.setRight(r.right() - indent);
        if (a & Qt::AlignTop)
            r.setTop(r.top() + indent);
        if (a & Qt::AlignBottom)
            r.setBottom(r.bottom() - indent);
    }
    return r;
}

QRect buttonContents(const QAbstractButton *b, QStyle::SubElement element)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (auto *p = qobject_cast<const QPushButton *>(b)) {
        if (p->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        if (p->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->isFlat())
            opt.features |= QStyleOptionButton::Flat;
    }
    return b->style()->subElementRect(element, &opt, b);
}

QRect lineEditText(const QLineEdit *t)
{
    QStyleOptionFrame opt;
    opt.initFrom(t);
    opt.lineWidth = t->hasFrame() ? t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, t) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (t->isReadOnly())
        opt.state |= QStyle::State_ReadOnly;
    opt.features = QStyleOptionFrame::None;
    QRect r = t->style()->subElementRect(QStyle::SE_LineEditContents, &opt, t);
    r = r.marginsRemoved(t->textMargins());
    // QLineEdit keeps two pixels left and right of its text and one above and below.
    return r.adjusted(2, 1, -2, -1);
}

/// What a control needs for its text against what it has; empty when it fits.
struct Need
{
    bool checked = false;
    QString text;
    QSize need, have;
    bool fits() const { return need.width() <= have.width() && need.height() <= have.height(); }
};

Need needOf(QWidget *w)
{
    Need n;
    const QFontMetrics fm = w->fontMetrics();
    const auto measure = [&](const QString &text, const QRect &room, int flags) {
        n.checked = true;
        n.text = text;
        n.have = room.size();
        const QRect bound = fm.boundingRect(QRect(0, 0, std::max(1, room.width()), 10000), flags, text);
        n.need = QSize(bound.width(), text.isEmpty() ? 0 : bound.height());
    };
    if (qobject_cast<Image *>(w))
        return n;
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return n;
        const int flags =
            l->alignment() | (l->wordWrap() ? Qt::TextWordWrap : 0) | (l->buddy() ? Qt::TextShowMnemonic : 0);
        measure(l->text(), labelTextRect(l), flags);
        return n;
    }
    if (auto *c = qobject_cast<QCheckBox *>(w)) {
        // The form layer's check boxes wrap a long caption as the original's did.
        const int wrap = qobject_cast<CheckBox *>(w) ? int(Qt::TextWordWrap) : 0;
        measure(c->text(), buttonContents(c, QStyle::SE_CheckBoxContents),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | wrap);
        return n;
    }
    if (auto *r = qobject_cast<QRadioButton *>(w)) {
        const int wrap = qobject_cast<OptionButton *>(w) ? int(Qt::TextWordWrap) : 0;
        measure(r->text(), buttonContents(r, QStyle::SE_RadioButtonContents),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | wrap);
        return n;
    }
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        // The form layer's buttons wrap a caption too wide for one line.
        const int wrap = qobject_cast<CommandButton *>(w) ? int(Qt::TextWordWrap) : 0;
        measure(b->text(), buttonContents(b, QStyle::SE_PushButtonContents),
                Qt::AlignCenter | Qt::TextShowMnemonic | wrap);
        return n;
    }
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        if (g->title().isEmpty())
            return n;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        // The caption starts where the style puts it and must end inside the frame.
        measure(g->title(), QRect(label.left(), label.top(), g->width() - label.left(), label.height()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic);
        return n;
    }
    if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable()) {
        // A list's text stands in the field left of its arrow, as a box's does.
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = false;
        opt.currentText = c->currentText();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        measure(c->currentText(), field, Qt::AlignLeft | Qt::AlignVCenter);
        if (c->currentText().isEmpty())
            n.need = QSize(0, fm.height());
        return n;
    }
    if (auto *t = qobject_cast<QLineEdit *>(w)) {
        const QString text = t->echoMode() == QLineEdit::Normal ? t->text() : QString();
        measure(text, lineEditText(t), Qt::AlignLeft | Qt::AlignVCenter);
        if (text.isEmpty()) // an empty box still shows a whole line of its font
            n.need = QSize(0, fm.height());
        return n;
    }
    return n;
}

QString describe(const QSize &need, const QSize &have)
{
    return QStringLiteral("needs %1x%2 px, has %3x%4")
        .arg(need.width())
        .arg(need.height())
        .arg(have.width())
        .arg(have.height());
}

struct Count
{
    int captions = 0;
    QList<Fault> faults;
};

/// Checks every control of a shown window.
void checkWindow(Form &f, const QString &name, const QString &state, Count &count)
{
    const QRect inside = f.rect();
    for (QWidget *w : f.findChildren<QWidget *>()) {
        if (w->inherits("QComboBoxPrivateContainer") || w->window() != f.window())
            continue;
        // A combo box's text part is its editor, measured under the box's name.
        auto *combo = qobject_cast<QComboBox *>(w->parentWidget());
        if (combo && combo->lineEdit() != w)
            continue;
        QWidget *named = combo ? combo : w;
        const QString control =
            named->objectName().isEmpty() ? QString::fromLatin1(named->metaObject()->className()) : named->objectName();
        const Need n = needOf(w);
        if (n.checked) {
            ++count.captions;
            if (!n.fits())
                count.faults.append({name, state, control, shownText(n.text), describe(n.need, n.have)});
        }
        // Every control of the form layer lies inside its window and inside its container.
        const bool formControl = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                                 qobject_cast<QGroupBox *>(w) || qobject_cast<QLineEdit *>(w) ||
                                 qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w);
        if (!formControl || combo)
            continue;
        const QRect inForm(w->mapTo(&f, QPoint(0, 0)), w->size());
        const QString caption = shownText(n.text);
        if (!inside.contains(inForm))
            count.faults.append({name, state, control, caption,
                                 QStringLiteral("lies at %1,%2 %3x%4 px, outside the window's %5x%6")
                                     .arg(inForm.x())
                                     .arg(inForm.y())
                                     .arg(inForm.width())
                                     .arg(inForm.height())
                                     .arg(inside.width())
                                     .arg(inside.height())});
        else if (w->parentWidget() != &f && !w->parentWidget()->rect().contains(w->geometry()))
            count.faults.append({name, state, control, caption,
                                 QStringLiteral("sticks out of %1").arg(w->parentWidget()->objectName())});
    }
}

/// The colour most pixels of a region of a picture show.
QRgb commonColour(const QImage &image, const QRegion &region)
{
    QHash<QRgb, int> count;
    for (const QRect &r : region)
        for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
                ++count[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    return best;
}

using Opener = std::function<Form &(const formcatalog::Entry &)>;

/// Opens a window as the menu does; one whose work starts when it is activated (the
/// mortgage update runs at once) is looked at loaded and laid out, before it shows.
Form &openWindow(const formcatalog::Entry &e)
{
    Form &f = e.open();
    if (e.formName == QLatin1String("frmREMortgageCompanies")) {
        if (QLayout *l = f.frameWidget()->layout())
            l->activate();
        return f;
    }
    f.Show();
    return f;
}

struct WindowsTest : test::ProgramTest
{
    test::TestDatabase t;

    void SetUp() override
    {
        ProgramTest::SetUp();
        core::setToday(QDate(2022, 4, 20));
        data::makeDemoDatabase(t.connection(), {data::MinDemoParcels, data::MinDemoPerCapita, 7});
    }
    void TearDown() override
    {
        // The windows say what they say as they open; this test reads only their faces.
        dialogs.clear();
        ProgramTest::TearDown();
    }

    static void flush()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Bills the payment window takes without a question: every body unpaid and due,
    /// not adjusted.
    QStringList plainBills(data::BillKind kind)
    {
        QStringList out;
        const data::KindInfo &k = data::info(kind);
        db::Recordset rs = t.connection().query(
            QStringLiteral("SELECT BillNo FROM %1 WHERE CPayFlag = ' ' AND TPayFlag = ' ' AND SPayFlag = ' ' "
                           "AND AdjFlag = ' ' AND %2 > 0 ORDER BY BillNo")
                .arg(k.master, k.levyLines.first().face));
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toString().trimmed();
        return out;
    }

    static void showBill(ReceivePaymentForm &f, const QString &bill)
    {
        f.txtBillNo->setText(bill);
        f.txtBillNo_LostFocus();
    }

    /// Takes a payment of the whole amount due on a bill by check 1234, typed as the
    /// collector types it: the receipt number.
    QString pay(ReceivePaymentForm &f, data::BillKind kind, const QString &bill)
    {
        showBill(f, bill);
        f.txtPayor->setText(s("o"));
        f.txtPayor_LostFocus();
        f.txtChecknum->setText(s("ch"));
        f.txtChecknum_LostFocus();
        f.txtChecknum->setText(f.txtChecknum->Text() + s("1234"));
        f.txtChecknum_LostFocus();
        f.txtAmount->setText(f.txtTotal->Text());
        f.txtAmount_LostFocus();
        f.chkPrintReceipt->setValue(0);
        dialogs.answer(mb::Yes).answer(mb::OK);
        f.cmdAccept->pressFromKeyboard();
        return t.connection()
            .scalar(QStringLiteral("SELECT MAX(Recnum) FROM %1").arg(data::info(kind).receipt))
            .toString();
    }

    /// The refund hand-over of the bill a payment window shows.
    static payments::RefundHandOver handOverOf(const ReceivePaymentForm &f)
    {
        const receipts::ReceiptBoxes boxes = f.receiptBoxes();
        return {f.txtControl->Text(),
                boxes.map,
                f.txtBillNo->Text(),
                f.txtAdjNo->Text(),
                {f.txtPayor->Text(), f.txtPAddr1->Text(), f.txtPAddr2->Text(), f.txtPCity->Text(), f.cboPState->Text(),
                 f.txtPZipCode->Text(), f.txtPZipCode2->Text()},
                {f.txtName->Text(), f.txtAddr1->Text(), f.txtAddr2->Text(), f.txtCity->Text(), f.cboState->Text(),
                 f.txtZipCode->Text(), f.txtZipCode2->Text()},
                QString(), // the receipt and the amount: the caller's
                core::Money()};
    }
};

} // namespace

TEST_F(WindowsTest, EveryCaptionShowsWholeAndEveryControlLiesInsideItsWindow)
{
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    flush();

    // A receipt of each kind for the void and reprint windows; another bill of each
    // kind for the payment and refund windows.
    struct Shown
    {
        QString bill, receipt;
        payments::RefundHandOver handOver;
    } re, pc;
    const auto prepare = [&](data::BillKind kind, ReceivePaymentForm &f, Shown &out) {
        const QStringList bills = plainBills(kind);
        ASSERT_GE(bills.size(), 2);
        f.Show();
        out.receipt = pay(f, kind, bills[0]);
        ASSERT_FALSE(out.receipt.isEmpty());
        out.bill = bills[1];
        showBill(f, out.bill);
        out.handOver = handOverOf(f);
        f.Unload();
        flush();
    };
    prepare(data::BillKind::RealEstate, instance<frmREReceivePayment>(), re);
    prepare(data::BillKind::PerCapita, instance<frmPCReceivePayment>(), pc);
    // Each kind's receipt as distribution 1 of every body, for the report windows.
    for (const char *cts : {"C", "T", "S"}) {
        const QString key = QStringLiteral("202201");
        const QString blank = QStringLiteral("      ");
        MainConnection.execute(
            QStringLiteral("INSERT INTO ZRDistribution (CTS, Control, BillNo, AdjNo, Recnum, Name, Map, CDisbNum, "
                           "TDisbNum, SDisbNum) SELECT ?, Control, BillNo, AdjNo, Recnum, Name, Map, ?, ?, ? "
                           "FROM ZRReceipt WHERE Recnum = ?"),
            {s(cts), s(cts) == u"C" ? key : blank, s(cts) == u"T" ? key : blank, s(cts) == u"S" ? key : blank,
             re.receipt});
        MainConnection.execute(
            QStringLiteral("INSERT INTO PCDistribution (CTS, Control, BillNo, AdjNo, Recnum, Name, CDisbNum, "
                           "TDisbNum, SDisbNum) SELECT ?, Control, BillNo, AdjNo, Recnum, Name, ?, ?, ? "
                           "FROM PCReceipt WHERE Recnum = ?"),
            {s(cts), s(cts) == u"C" ? key : blank, s(cts) == u"T" ? key : blank, s(cts) == u"S" ? key : blank,
             pc.receipt});
        for (const char *kind : {"RE", "PC"})
            MainConnection.execute(
                QStringLiteral("INSERT INTO tbl_DisbDates (Disbnum, DisbDate, CTS, DisbType) VALUES (1, ?, ?, ?)"),
                {QDate(2022, 4, 20), s(cts), s(kind)});
    }
    ASSERT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();

    const auto refund = [](data::BillKind kind, const Shown &shown) -> Opener {
        return [kind, shown](const formcatalog::Entry &e) -> Form & {
            payments::RefundHandOver handOver = shown.handOver;
            handOver.receiptNumber = shown.receipt;
            handOver.amount = core::Money::fromCents(1234);
            RefundForm::setHandOver(kind, handOver);
            Form &f = openWindow(e);
            EXPECT_EQ(static_cast<RefundForm &>(f).txtBillNo->Text(), shown.handOver.billNo);
            return f;
        };
    };
    const auto bill = [](const QString &billNo) -> Opener {
        return [billNo](const formcatalog::Entry &e) -> Form & {
            auto &f = static_cast<ReceivePaymentForm &>(openWindow(e));
            showBill(f, billNo);
            EXPECT_TRUE(f.billShown()) << e.formName.toStdString();
            return f;
        };
    };
    const auto receipt = [](const QString &recnum) -> Opener {
        return [recnum](const formcatalog::Entry &e) -> Form & {
            Form &f = openWindow(e);
            if (auto *v = qobject_cast<VoidReceiptForm *>(&f)) {
                v->txtRecnum->setText(recnum);
                v->txtRecnum_LostFocus();
                EXPECT_FALSE(v->txtName->Text().isEmpty()) << e.formName.toStdString();
            } else {
                auto &r = static_cast<ReprintReceiptForm &>(f);
                r.txtRecnum->setText(recnum);
                r.txtRecnum_LostFocus();
                EXPECT_FALSE(r.txtName->Text().isEmpty()) << e.formName.toStdString();
            }
            return f;
        };
    };
    // A distribution report after a preview: its progress boxes show the last row.
    const Opener previewed = [](const formcatalog::Entry &e) -> Form & {
        auto &f = static_cast<DistributionReportForm &>(openWindow(e));
        f.cmdPrintPreview_Click();
        EXPECT_FALSE(f.txtRecnum->Text().isEmpty()) << e.formName.toStdString();
        instance<frmPrintPreview>().Unload();
        return f;
    };
    // A receipts report previewed over today's receipts: its progress display shows.
    const auto report = [](const formcatalog::Entry &e) -> Form & {
        auto &f = static_cast<ReceiptReportForm &>(openWindow(e));
        f.txtStartDateEntered->setText(core::shortDate(core::today()));
        f.txtEndDateEntered->setText(core::shortDate(core::today()));
        f.cmdPrintPreview_Click();
        instance<frmPrintPreview>().Unload();
        EXPECT_FALSE(f.txtName->Text().isEmpty()) << e.formName.toStdString();
        return f;
    };
    // The Act 169 report with a month and a body chosen, after a preview.
    const Opener act169 = [](const formcatalog::Entry &e) -> Form & {
        auto &f = static_cast<frmAct169Report &>(openWindow(e));
        f.cboMonth->setText(s("September"));
        f.cboReportType->setListIndex(1);
        f.cmdPrintPreview_Click();
        instance<frmPrintPreview>().Unload();
        EXPECT_EQ(f.cboReportType->Text(), s("Township"));
        return f;
    };
    // An adjust window handed a bill, as the query and scan windows hand one over.
    const auto adjust = [](data::BillKind kind, const QString &billNo) -> Opener {
        return [kind, billNo](const formcatalog::Entry &e) -> Form & {
            Form &f = openWindow(e);
            if (kind == data::BillKind::RealEstate) {
                auto &window = static_cast<frmREAdjustTaxBill &>(f);
                window.showBill(billNo);
                EXPECT_TRUE(window.cmdAccept->isEnabled()) << e.formName.toStdString();
            } else {
                auto &window = static_cast<frmPCAdjustTaxBill &>(f);
                window.showBill(billNo);
                EXPECT_TRUE(window.cmdAccept->isEnabled()) << e.formName.toStdString();
            }
            return f;
        };
    };
    // A comments window with a bill looked up: its boxes filled, the comment box open.
    const auto comments = [](const QString &billNo) -> Opener {
        return [billNo](const formcatalog::Entry &e) -> Form & {
            auto &f = static_cast<CallerCommentsForm &>(openWindow(e));
            f.txtBillNo->setText(billNo);
            f.txtBillNo_LostFocus();
            EXPECT_TRUE(f.cmdSave->isEnabled()) << e.formName.toStdString();
            return f;
        };
    };
    // The certification window with a bill's property description in its bold boxes.
    const Opener certification = [&re](const formcatalog::Entry &e) -> Form & {
        auto &f = static_cast<frmRECertification &>(openWindow(e));
        f.txtBillNo->setText(re.bill);
        f.txtBillNo_LostFocus();
        EXPECT_TRUE(f.hasBill());
        return f;
    };
    // A refund waiting for a distribution of each kind: the refund windows show it as they open.
    const auto pendingRefund = [](data::BillKind kind) -> Opener {
        return [kind](const formcatalog::Entry &e) -> Form & {
            const QString table = kind == data::BillKind::RealEstate ? s("ZRRefund") : s("PCRefund");
            MainConnection.execute(
                QStringLiteral("INSERT INTO %1 (Control, BillNo, AdjNo, RecNum, RecNumID, Name, Addr1, Addr2, City, "
                               "State, ZipCode, ZipCode2, Desc1, Refund, DisbNum) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(table),
                {s("000123"), s("   123"), 0, s("202204200001"), 1, s("JOHN Q TAXPAYER"), s("1234 MAIN ROAD"),
                 s("PO BOX 99"), s("BALTIMORE"), s("MD"), s("21201"), s("0001"), s("OVERPAID"), 12.5, s("202200")});
            auto &f = openWindow(e);
            EXPECT_EQ(f.findChild<TextBox *>(s("txtName"))->Text(), s("JOHN Q TAXPAYER"));
            EXPECT_EQ(f.findChild<ComboBox *>(s("cboState"))->currentText(), s("MD"));
            EXPECT_EQ(f.findChild<TextBox *>(s("txtRefund"))->Text(), s("12.5"));
            MainConnection.execute(QStringLiteral("DELETE FROM %1").arg(table));
            return f;
        };
    };
    // The windows that show a bill or a receipt, and how; every other shows none.
    const QHash<QString, Opener> shows{
        {s("frmREReceivePayment"), bill(re.bill)},
        {s("frmPCReceivePayment"), bill(pc.bill)},
        {s("frmRECallerComments"), comments(re.bill)},
        {s("frmPCCallerComments"), comments(pc.bill)},
        {s("frmRECertification"), certification},
        {s("frmREAdjustTaxBill"), adjust(data::BillKind::RealEstate, re.bill)},
        {s("frmPCAdjustTaxBill"), adjust(data::BillKind::PerCapita, pc.bill)},
        {s("frmRERefund"), refund(data::BillKind::RealEstate, re)},
        {s("frmPCRefund"), refund(data::BillKind::PerCapita, pc)},
        {s("frmREVoidReceipt"), receipt(re.receipt)},
        {s("frmPCVoidReceipt"), receipt(pc.receipt)},
        {s("frmREReprintReceipt"), receipt(re.receipt)},
        {s("frmPCReprintReceipt"), receipt(pc.receipt)},
        {s("frmREPrintDistributionCounty"), previewed},
        {s("frmREPrintDistributionTwp"), previewed},
        {s("frmREPrintDistributionSchool"), previewed},
        {s("frmPCPrintDistributionCounty"), previewed},
        {s("frmPCPrintDistributionTwp"), previewed},
        {s("frmPCPrintDistributionSchool"), previewed},
        {s("frmREPrintReceiptReport"), report},
        {s("frmPCPrintReceiptReport"), report},
        {s("frmAct169Report"), act169},
        {s("frmREDistributeRefunds"), pendingRefund(data::BillKind::RealEstate)},
        {s("frmPCDistributeRefunds"), pendingRefund(data::BillKind::PerCapita)},
    };

    // The late billing window stays open only for a district that bills late.
    const Opener lateBilling = [](const formcatalog::Entry &e) -> Form & {
        const auto schoolBills = [](const char *frame) {
            MainConnection.execute(s("UPDATE Millfile SET BillSchool = ? WHERE District = ? AND Ward = ?"),
                                   {s(frame), CurrentDistrict.district, CurrentDistrict.ward});
            LoadDistrictContext();
        };
        schoolBills("L");
        Form &f = openWindow(e);
        schoolBills("E");
        return f;
    };

    Count count;
    QStringList windows;
    for (const formcatalog::Entry &e : formcatalog::all()) {
        windows << e.formName;
        QList<std::pair<QString, Opener>> states{
            {s("empty"), e.formName == QLatin1String("frmLateBillingRoutines") ? lateBilling : openWindow}};
        if (shows.contains(e.formName))
            states.append({s("shown"), shows.value(e.formName)});
        for (const auto &[state, open] : states) {
            Form &f = open(e);
            flush();
            ASSERT_TRUE(f.isLoaded()) << e.formName.toStdString() << " " << state.toStdString();
            checkWindow(f, e.formName, state, count);
            if (e.formName != QLatin1String("frmKDV")) // every other window centres on it
                f.Unload();
            flush();
        }
    }

    EXPECT_EQ(windows.size(), formcatalog::all().size());
    EXPECT_GT(count.captions, 1000) << "the windows hold far more texts than were measured";

    QStringList lines;
    QSet<QString> cutWindows;
    for (const Fault &x : count.faults) {
        lines << QStringLiteral("%1 (%2): %3 \"%4\" %5").arg(x.window, x.state, x.control, x.text, x.what);
        cutWindows.insert(x.window);
    }
    EXPECT_TRUE(count.faults.isEmpty()) << count.faults.size() << " faults in " << count.captions << " texts, in "
                                        << cutWindows.size() << " of " << windows.size() << " windows:\n"
                                        << lines.join(u'\n').toStdString();
}

// The owner's and the property's boxes on the payment and reprint windows read in the
// normal text colour, and still take no typing and no focus: Tab and a click pass them by.
TEST_F(WindowsTest, OwnerAndPropertyBoxesAreLockedAndReadInTheNormalColour)
{
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    flush();
    // Boxes that were disabled still take no focus; the refund window's were locked.
    const auto check = [](QWidget *frame, bool tabStops = false) {
        int boxes = 0;
        for (QWidget *w : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            auto *combo = qobject_cast<ComboBox *>(w);
            auto *box = qobject_cast<TextBox *>(w);
            const QString text = combo ? combo->Text() : box ? box->Text() : QString();
            if (!w->isVisible() || text.trimmed().isEmpty())
                continue;
            ++boxes;
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_TRUE(w->isEnabled());
            EXPECT_TRUE(combo ? combo->Locked() : box->Locked());
            if (!tabStops) {
                EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
            }
            // The darkest ink inside the box's border: its text.
            const QImage image = (combo ? combo->lineEdit() : w)->grab().toImage();
            int darkest = 255;
            for (int y = 3; y < image.height() - 3; ++y)
                for (int x = 3; x < image.width() - 3; ++x)
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
            EXPECT_LT(darkest, 80) << "pale text";
            QWidget *before = QApplication::focusWidget();
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 4, w->height() / 2));
            if (!tabStops) {
                EXPECT_EQ(QApplication::focusWidget(), before);
            }
            if (combo) {
                EXPECT_FALSE(combo->view()->isVisible());
            }
            QTest::keyClicks(w, QStringLiteral("X"));
            EXPECT_EQ(combo ? combo->Text() : box->Text(), text);
        }
        return boxes;
    };

    for (data::BillKind kind : {data::BillKind::RealEstate, data::BillKind::PerCapita}) {
        SCOPED_TRACE(kind == data::BillKind::RealEstate ? "RE" : "PC");
        const bool re = kind == data::BillKind::RealEstate;
        const QStringList bills = plainBills(kind);
        ASSERT_GE(bills.size(), 2);
        ReceivePaymentForm &f =
            re ? static_cast<ReceivePaymentForm &>(instance<frmREReceivePayment>()) : instance<frmPCReceivePayment>();
        f.Show();
        const QString receipt = pay(f, kind, bills[0]);
        showBill(f, bills[1]);
        flush();
        EXPECT_GE(check(f.fraAddress), re ? 10 : 6);
        payments::RefundHandOver handOver = handOverOf(f);
        handOver.receiptNumber = receipt;
        handOver.amount = core::Money::fromCents(1234);
        RefundForm::setHandOver(kind, handOver);
        f.Unload();
        flush();

        RefundForm &refund = re ? static_cast<RefundForm &>(instance<frmRERefund>()) : instance<frmPCRefund>();
        refund.Show();
        flush();
        EXPECT_GE(check(&refund, true), re ? 4 : 3);
        dialogs.answer(mb::OK); // the refund left unapplied
        refund.Unload();
        flush();

        ReprintReceiptForm &r =
            re ? static_cast<ReprintReceiptForm &>(instance<frmREReprintReceipt>()) : instance<frmPCReprintReceipt>();
        r.Show();
        r.txtRecnum->setText(receipt);
        r.txtRecnum_LostFocus();
        flush();
        EXPECT_GE(check(r.fraAccountInfo) + check(r.fraAddress), re ? 8 : 5);
        r.Unload();
        flush();

        // The refund distribution shows its number as it opens, and each refund as the
        // run comes to it, in boxes of the same kind.
        DistributeRefundsForm &d = re ? static_cast<DistributeRefundsForm &>(instance<frmREDistributeRefunds>())
                                      : instance<frmPCDistributeRefunds>();
        d.Show();
        flush();
        EXPECT_EQ(d.txtDisbNum->Text(), s("01"));
        EXPECT_EQ(check(d.fraRefundInfo), 1);
        for (TextBox *b : d.findChildren<TextBox *>()) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_TRUE(b->isEnabled() && b->Locked());
            EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        }
        d.Unload();
        flush();
    }
    ASSERT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
}

// The certification window and its company dialog stand on the main window's centre,
// measured on its outer size (menu bar and frame included), 390 twips above it.
TEST_F(WindowsTest, TheCertificationWindowsCentreOnTheMainWindowsOuterSizeRaised)
{
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    flush();
    const QRect outer = main.frameGeometry();
    ASSERT_GT(outer.height(), main.area()->viewport()->height() + 10) << "the menu bar sets the two apart";
    const auto centred = [&](Form &f, bool topLevel, double above) {
        const double x0 = topLevel ? twips(outer.x()) : 0, y0 = topLevel ? twips(outer.y()) : 0;
        EXPECT_NEAR(f.Left(), x0 + (twips(outer.width()) - f.Width()) / 2, TwipsPerPixel) << f.Caption().toStdString();
        EXPECT_NEAR(f.Top(), y0 + (twips(outer.height()) - f.Height()) / 2 - above, TwipsPerPixel)
            << f.Caption().toStdString();
    };
    frmRECertification &f = instance<frmRECertification>();
    f.Show();
    flush();
    centred(f, false, 390);
    frmRECertificationCompany &company = instance<frmRECertificationCompany>();
    centred(company, true, 0); // loaded: on the centre
    bool driven = false;
    dialogs.drive([&](Form &d) {
        driven = true;
        centred(d, true, 390); // active: raised
    });
    company.ShowModal();
    EXPECT_TRUE(driven);
    f.Unload();
    flush();
}

// A per-capita window drawn in a colour of its own shows its labels, ticks, options and
// frames in that colour, on the picture as it is drawn.
TEST_F(WindowsTest, PerCapitaWindowsShowTheirCaptionsInTheFormsColour)
{
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    flush();
    const QRgb plain = QApplication::palette().color(QPalette::Window).rgb();
    // The reversal's frames are light cyan on its light red form.
    const QSet<QString> setApart{s("frmPCDistributeReceiptsReversal fraCounty"),
                                 s("frmPCDistributeReceiptsReversal fraTwp"),
                                 s("frmPCDistributeReceiptsReversal fraSchool")};
    QStringList faults, coloured;
    for (const formcatalog::Entry &e : formcatalog::all()) {
        if (!e.formName.startsWith(u"frmPC"))
            continue;
        const QPointer<Form> opened = &openWindow(e);
        flush();
        if (!opened || !opened->isLoaded())
            continue; // a window that closes itself when opened alone
        Form &f = *opened;
        const QImage picture = f.grab().toImage();
        const auto inForm = [&](const QWidget *w) { return QRect(w->mapTo(&f, QPoint(0, 0)), w->size()); };
        const auto uncovered = [&](const QWidget *w) {
            QRegion r(inForm(w));
            for (const QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (c->isVisibleTo(&f))
                    r -= inForm(c);
            return r;
        };
        const QRgb back = commonColour(picture, uncovered(&f));
        if (back != plain) {
            coloured << e.formName;
            // Each caption shows what it stands on: the form, or the frame it is in.
            for (QWidget *w : f.findChildren<QWidget *>()) {
                const bool caption = (qobject_cast<QLabel *>(w) && !qobject_cast<Image *>(w)) ||
                                     qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) ||
                                     qobject_cast<QGroupBox *>(w);
                if (!caption || !w->isVisibleTo(&f) || w->window() != f.window() ||
                    setApart.contains(e.formName + u' ' + w->objectName()))
                    continue;
                const QRgb shown = commonColour(picture, uncovered(w));
                const QWidget *stand = w->parentWidget();
                while (stand != &f && uncovered(stand).isEmpty()) // a holder the caption fills
                    stand = stand->parentWidget();
                const QRgb under = stand == &f ? back : commonColour(picture, uncovered(stand));
                // The style tints the inside of a frame a shade darker than what it stands on.
                const auto near = [](QRgb a, QRgb b) {
                    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
                           std::abs(qBlue(a) - qBlue(b)) <= 8;
                };
                if (!near(shown, under))
                    faults << QStringLiteral("%1 %2 shows %3 on %4")
                                  .arg(e.formName, w->objectName(), QColor(shown).name(), QColor(under).name());
            }
        }
        f.Unload();
        flush();
    }
    EXPECT_GE(coloured.size(), 10) << coloured.join(u' ').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// The real-estate reversal's form and check boxes are light red, its three frames and
// the labels inside them the standard colour, on the picture as it is drawn.
TEST_F(WindowsTest, RealEstateReversalShowsItsFramesInTheStandardColour)
{
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    flush();
    std::optional<formcatalog::Entry> e;
    for (const formcatalog::Entry &x : formcatalog::all())
        if (x.formName == u"frmREDistributeReceiptsReversal")
            e = x;
    ASSERT_TRUE(e);
    Form &f = openWindow(*e);
    flush();
    ASSERT_TRUE(f.isLoaded());
    const QImage picture = f.grab().toImage();
    const auto uncovered = [&](const QWidget *w) {
        QRegion r(QRect(w->mapTo(&f, QPoint(0, 0)), w->size()));
        for (const QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(&f))
                r -= QRect(c->mapTo(&f, QPoint(0, 0)), c->size());
        return r;
    };
    const QColor plain = QApplication::palette().color(QPalette::Window);
    const auto near = [](QColor a, QColor b) {
        // The style tints the inside of a frame a shade darker than what it stands on.
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
               std::abs(a.blue() - b.blue()) <= 8;
    };
    EXPECT_EQ(QColor(commonColour(picture, uncovered(&f))), QColor(255, 128, 128));
    for (const char *name : {"chkCounty", "chkTwp", "chkSchool"}) {
        const QWidget *w = f.findChild<QWidget *>(s(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(QColor(commonColour(picture, uncovered(w))), QColor(255, 128, 128)) << name;
    }
    for (const char *name : {"fraCounty", "fraTwp", "fraSchool"}) {
        const QWidget *frame = f.findChild<QWidget *>(s(name));
        ASSERT_NE(frame, nullptr) << name;
        const QColor inside(commonColour(picture, uncovered(frame)));
        EXPECT_TRUE(near(inside, plain)) << name << " " << inside.name().toStdString();
        for (const QLabel *l : frame->findChildren<QLabel *>()) {
            const QColor shown(commonColour(picture, uncovered(l)));
            EXPECT_TRUE(near(shown, plain))
                << name << " " << l->text().toStdString() << " " << shown.name().toStdString();
        }
    }
    f.Unload();
    flush();
}

// No window makes a locked box a tab stop: Tab passes every box the collector cannot type
// into, as it passes a disabled one.
TEST_F(WindowsTest, NoLockedBoxIsATabStop)
{
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    flush();
    QStringList faults;
    int locked = 0;
    for (const formcatalog::Entry &e : formcatalog::all()) {
        const QPointer<Form> opened = &openWindow(e);
        flush();
        if (!opened || !opened->isLoaded())
            continue; // a window that closes itself when opened alone
        Form &f = *opened;
        for (TextBox *b : f.findChildren<TextBox *>()) {
            if (!b->Locked())
                continue;
            ++locked;
            if (b->focusPolicy() & Qt::TabFocus)
                faults << e.formName + u' ' + b->objectName();
        }
        if (e.formName != QLatin1String("frmKDV"))
            f.Unload();
        flush();
    }
    EXPECT_GT(locked, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The tick boxes and options of the tax-bill windows each show their caption whole and
// apart from the one below it: "Print 2nd Notice Disregard If Paid" and "Print Mailing
// Address On A Separate Page" must not read as one caption.
TEST_F(WindowsTest, TheTaxBillWindowsCaptionsStandApart)
{
    openProgram(t, s("2022"));
    for (Form *f :
         {static_cast<Form *>(&instance<frmREPrintTaxBills>()), static_cast<Form *>(&instance<frmPCPrintTaxBills>())}) {
        SCOPED_TRACE(f->objectName().toStdString());
        f->Show();
        flush();
        struct Ink
        {
            QString name;
            QRect rect; ///< the caption's lines, in the window
        };
        QList<Ink> inks;
        int line = 0;
        for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
            const bool radio = qobject_cast<OptionButton *>(b) != nullptr;
            if ((!radio && !qobject_cast<CheckBox *>(b)) || !b->isVisible())
                continue;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect contents = b->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
            const QRect ink = b->fontMetrics().boundingRect(
                contents, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, b->text());
            EXPECT_TRUE(b->rect().contains(ink)) << b->objectName().toStdString() << " cut";
            inks.append({b->objectName(), QRect(b->mapTo(f, ink.topLeft()), ink.size())});
            line = std::max(line, b->fontMetrics().height());
        }
        ASSERT_GE(inks.size(), 5);
        for (qsizetype i = 0; i < inks.size(); ++i)
            for (qsizetype j = 0; j < inks.size(); ++j) {
                const QRect &a = inks[i].rect, &b = inks[j].rect;
                if (i == j || a.right() < b.left() || b.right() < a.left() || a.top() > b.top())
                    continue;
                EXPECT_GE(b.top() - a.bottom() - 1, line / 3)
                    << inks[i].name.toStdString() << " above " << inks[j].name.toStdString();
            }
        f->Unload();
        flush();
    }
}

// In the main window, as the collector meets them: Tab runs from a receipts report's
// start date to its end date, for both kinds.
TEST_F(WindowsTest, TabRunsFromTheStartDateToTheEndDate)
{
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    main.show();
    flush();
    for (ReceiptReportForm *f : {static_cast<ReceiptReportForm *>(&instance<frmREPrintReceiptReport>()),
                                 static_cast<ReceiptReportForm *>(&instance<frmPCPrintReceiptReport>())}) {
        SCOPED_TRACE(f->objectName().toStdString());
        f->Show();
        QApplication::setActiveWindow(&main);
        flush();
        ASSERT_EQ(QApplication::focusWidget(), f->txtStartDateEntered);
        QTest::keyClicks(QApplication::focusWidget(), s("4/20/2022"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        flush();
        EXPECT_EQ(QApplication::focusWidget(), f->txtEndDateEntered);
        f->Unload();
        flush();
    }
}

// The import button shows the caption as given, wrapped onto two whole lines of its font
// inside its 1455 x 495 twips, as the caption check measures it.
TEST_F(WindowsTest, TheImportButtonWrapsItsCaptionOntoTwoWholeLines)
{
    openProgram(t, s("2022"));
    frmImportComments &f = instance<frmImportComments>();
    f.Show();
    flush();
    CommandButton *b = f.cmdImportComments;
    EXPECT_EQ(b->Caption(), s("Import Comments from a Prior Year"));
    EXPECT_EQ(b->size(), QSize(px(1455), px(495)));
    const QRect room = buttonContents(b, QStyle::SE_PushButtonContents);
    const QFontMetrics fm = b->fontMetrics();
    EXPECT_GT(fm.horizontalAdvance(b->text()), room.width()) << "one line would not hold it";
    const QRect two = fm.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, b->text());
    EXPECT_GE(two.height(), 2 * fm.height());
    EXPECT_TRUE(room.contains(two)) << two.width() << "x" << two.height() << " in " << room.width() << "x"
                                    << room.height();
    // Drawn: ink on two bands of rows inside the button, none cut at its edges.
    const QImage picture = b->grab().toImage();
    const QRgb face = picture.pixel(room.left() + 1, room.top() + 1);
    QList<bool> inked;
    for (int y = room.top(); y <= room.bottom(); ++y) {
        bool ink = false;
        for (int x = room.left(); x <= room.right() && !ink; ++x)
            ink = qGray(picture.pixel(x, y)) < qGray(face) - 80;
        inked << ink;
    }
    int bands = 0;
    for (qsizetype i = 0; i < inked.size(); ++i)
        if (inked[i] && (i == 0 || !inked[i - 1]))
            ++bands;
    EXPECT_EQ(bands, 2);
    EXPECT_FALSE(inked.first() || inked.last()) << "a line touches the button's edge";
    f.Unload();
    flush();
}

/// A box a window writes to a text column, and the table it writes.
struct WrittenBox
{
    QString window, box, table, column;
};

/// Each window's boxes and the table they write: a box writes the column its name ends
/// with (txtNewCity, cboCity: City), or the one named after "=".
static std::vector<WrittenBox> writtenBoxes()
{
    std::vector<WrittenBox> boxes;
    const auto add = [&](const char *window, const char *table, const char *list) {
        for (const QString &item : QString::fromLatin1(list).split(u' ')) {
            QString box = item.section(u'=', 0, 0), column = item.section(u'=', 1);
            if (column.isEmpty())
                column = box.sliced(3).startsWith(u"New") ? box.sliced(6) : box.sliced(3);
            boxes.push_back({QLatin1String(window), box, QLatin1String(table), column});
        }
    };
    add("frmREAddressChange", "ZRAddress",
        "txtNewName txtNewCoOwner txtNewCareOf txtNewAddr1 txtNewAddr2 txtNewAddr3 txtNewCity cboNewState "
        "txtNewZipCode txtNewZipCode2 txtReason");
    add("frmPCAddressChange", "PCAddress",
        "txtNewPrefix txtNewFName txtNewMName txtNewLName txtNewSuffix txtNewRelationship txtNewName txtNewAddr1 "
        "txtNewStreetNumber txtNewStreetName txtNewAddr2 cboNewCity cboNewState txtNewZipCode txtNewZipCode2 "
        "txtReason");
    for (const char *table : {"ZRAdjust", "ZRMaster"})
        add("frmREAdjustTaxBill", table,
            "txtControl txtName txtCoOwner txtAddr1 txtAddr2 txtCity cboState txtZipCode txtZipCode2 txtMap "
            "txtDesc1 txtDesc2 txtDesc3 txtSitusDesc1 txtDeedRef cboLandUse txtAcreage");
    add("frmREAdjustTaxBill", "ZRAdjust", "txtReason");
    for (const char *table : {"PCAdjust", "PCMaster"})
        add("frmPCAdjustTaxBill", table,
            "txtControl txtPrefix txtFName txtMName txtLName txtSuffix txtRelationship txtName txtAddr1 txtAddr2 "
            "txtStreetNumber txtStreetName cboCity cboState txtZipCode txtZipCode2 cboOccuCode txtOccuDesc "
            "txtOccuValue");
    add("frmPCAdjustTaxBill", "PCAdjust", "txtReason");
    for (const auto &[window, table] :
         {std::pair{"frmREReceivePayment", "ZRReceipt"}, {"frmPCReceivePayment", "PCReceipt"}})
        add(window, table, "txtPayor txtPAddr1 txtPAddr2 txtPCity cboPState txtPZipCode txtPZipCode2 txtChecknum");
    for (const auto &[window, table] : {std::pair{"frmRERefund", "ZRRefund"}, {"frmPCRefund", "PCRefund"}})
        add(window, table, "txtName txtAddr1 txtAddr2 txtCity cboState txtZipCode txtZipCode2 txtDesc1");
    add("frmREVoidReceipt", "ZRVoidReceipt", "txtReason");
    add("frmPCVoidReceipt", "PCVoidReceipt", "txtReason");
    add("frmRECallerComments", "ZRComments", "txtContact=Name txtComment=Comments");
    add("frmPCCallerComments", "PCComments", "txtContact=Name txtComment=Comments");
    add("frmRECertificationCompany", "ZRCompany",
        "txtName txtAddr1 txtAddr2 txtCity cboState txtZipCode txtPhone txtFax txtEmail=EMail");
    add("frmMaintainMillagesCounty", "Millfile", "txtTaxYear txtC1TaxName=S1TaxName");
    add("frmMaintainMillagesSchool", "Millfile", "txtTaxYear txtS1TaxName");
    add("frmMaintainMillagesTownship", "Millfile",
        "txtDistrict txtWard txtTaxYear txtZRPhone txtLateZRPhone txtLine1 txtLine2 txtLine3 txtLine4 txtLine5 "
        "txtLine6 txtLine7 txtLateLine1 txtLateLine2 txtLateLine3 txtLateLine4 txtLateLine5 txtLateLine6 "
        "txtLateLine7");
    // The company named in the certification window is the one Add/Edit stores.
    add("frmRECertification", "ZRCompany", "cboCompany=Name");
    add("frmSelectPrinter", "tbl_Printers", "cboLetter=DeviceName cboReceipt=DeviceName");

    return boxes;
}

// Every box a window writes to a column takes at most the column's width, as the
// database declares it, and has a maximum: a text typed or set into it cannot reach
// the data layer longer than the column, also once the window's Clear Screen has run.
// Every box the collector can type into in a window that writes is either such a box or
// named as one that writes no text column, so a box left out fails as well.
TEST_F(WindowsTest, EveryBoxThatWritesAColumnTakesAtMostItsWidth)
{
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    flush();
    const std::vector<WrittenBox> boxes = writtenBoxes();
    // The boxes of those windows that write no text column: what the window looks up by,
    // and what it only shows. Number and money boxes write numbers, date boxes dates.
    std::map<QString, QSet<QString>> writesNone;
    const auto none = [&](const char *window, const char *list) {
        for (const QString &box : QString::fromLatin1(list).split(u' '))
            writesNone[QLatin1String(window)].insert(box);
    };
    none("frmREAddressChange", "txtBillNo txtControl txtMap txtName txtCoOwner txtCareOf txtAddr1 txtAddr2 txtAddr3 "
                               "txtCity cboState txtZipCode txtZipCode2 txtOldReason");
    none("frmPCAddressChange", "txtBillNo txtControl txtPrefix txtFName txtMName txtLName txtSuffix txtRelationship "
                               "txtName txtPrintName txtAddr1 txtStreetNumber txtStreetName txtAddr2 cboCity cboState "
                               "txtZipCode txtZipCode2 txtOldReason txtNewPrintName");
    none("frmREAdjustTaxBill", "txtBillNo txtAdjNo");
    none("frmPCAdjustTaxBill", "txtBillNo txtAdjNo txtPrintName");
    for (const char *window : {"frmRECallerComments", "frmPCCallerComments"})
        none(window, "txtBillNo");
    none("frmREReceivePayment", "txtBillNo txtAdjNo cboState cboLandUse txtExcFace txtPayment1 txtInstDFP1 "
                                "txtPayment1Pd txtPayment2 txtInstDFP2 txtPayment2Pd txtPayment3 txtInstDFP3 "
                                "txtPayment3Pd");
    none("frmPCReceivePayment", "txtBillNo txtAdjNo cboState");
    none("frmREVoidReceipt", "txtRecnum txtControl txtBillNo txtAdjNo txtName txtMap txtAmount txtPayor txtChecknum "
                             "txtCDisbnum txtTDisbnum txtSDisbnum txtCounty txtC1Face txtC2Face txtTwp txtSpecFace(1) "
                             "txtSpecFace(2) txtSpecFace(3) txtSchool txtSch1Face");
    none("frmPCVoidReceipt", "txtRecnum txtControl txtBillNo txtAdjNo txtName txtAmount txtPayor txtChecknum "
                             "txtCDisbnum txtTDisbnum txtSDisbnum txtCPerCapita txtCOccupation txtTPerCapita "
                             "txtTOccupation txtSPerCapita txtSOccupation");
    none("frmRECertification", "txtBillNo cboLandUse cboState");
    none("frmMaintainMillagesSchool", "cboSchoolDistrict");
    // The distribution runs write the stamps they make of the tax year and the number.
    for (const char *window : {"frmREDistributeReceipts", "frmPCDistributeReceipts"})
        none(window, "txtCDisbNum txtCPrevDisbNum txtTDisbNum txtTPrevDisbNum txtSDisbNum txtSPrevDisbNum txtRecnum "
                     "txtVoid");
    for (const char *window : {"frmREDistributeReceiptsReversal", "frmPCDistributeReceiptsReversal"})
        none(window, "txtCPrevDisbNum txtTPrevDisbNum txtSPrevDisbNum");
    for (const char *window : {"frmREDistributeRefunds", "frmPCDistributeRefunds"})
        none(window, "cboState");
    none("frmLateBillingRoutines", "txtFileName txtCount");

    QStringList windows;
    for (const WrittenBox &b : boxes)
        if (!windows.contains(b.window))
            windows << b.window;
    for (const auto &[window, list] : writesNone)
        if (!windows.contains(window))
            windows << window;

    QStringList faults;
    const auto maximum = [](QWidget *w) {
        if (auto *box = qobject_cast<TextBox *>(w))
            return box->MaxLength() < 32767 ? box->MaxLength() : 0;
        if (auto *combo = qobject_cast<ComboBox *>(w))
            return combo->MaxLength();
        if (auto *area = qobject_cast<TextArea *>(w))
            return area->MaxLength();
        return 0;
    };
    const auto typable = [](QWidget *w) {
        if (auto *box = qobject_cast<TextBox *>(w))
            return box->focusPolicy() != Qt::NoFocus && !box->isReadOnly();
        if (auto *combo = qobject_cast<ComboBox *>(w))
            return combo->isEditable();
        return qobject_cast<TextArea *>(w) != nullptr;
    };
    for (const QString &window : windows) {
        SCOPED_TRACE(window.toStdString());
        const FormOpener *open = formcatalog::find(window);
        ASSERT_NE(open, nullptr) << window.toStdString();
        QPointer<Form> opened = &(*open)();
        flush();
        ASSERT_TRUE(opened) << window.toStdString() << " closed as it opened";
        std::vector<const WrittenBox *> own;
        for (const WrittenBox &b : boxes)
            if (b.window == window)
                own.push_back(&b);
        // Every box the collector can type into is accounted for.
        for (QWidget *w : opened->findChildren<QWidget *>()) {
            if (!typable(w) || w->inherits("NumberBox") || w->inherits("MoneyBox") ||
                w->objectName().contains(u"date", Qt::CaseInsensitive))
                continue;
            const QString name = w->objectName();
            const bool writes =
                std::any_of(own.begin(), own.end(), [&](const WrittenBox *b) { return b->box == name; });
            if (!writes && !writesNone[window].contains(name))
                faults << QStringLiteral("%1 %2: a box the collector types into that the table does not name")
                              .arg(window, name);
        }
        CommandButton *clear = opened->findChild<CommandButton *>(QStringLiteral("cmdClearScreen"));
        for (const char *when : {"as it opens", "after Clear Screen"}) {
            if (QLatin1String(when) != QLatin1String("as it opens")) {
                if (!clear || !clear->isEnabled() || !opened)
                    break;
                clear->pressFromKeyboard();
                flush();
            }
            ASSERT_TRUE(opened) << window.toStdString() << " closed " << when;
            for (const WrittenBox *b : own) {
                const int width = t.connection().textWidth(b->table, b->column);
                ASSERT_GT(width, 0) << (b->table + u'.' + b->column).toStdString() << " declares no width";
                QWidget *w = opened->findChild<QWidget *>(b->box);
                ASSERT_NE(w, nullptr) << window.toStdString() << " has no " << b->box.toStdString();
                const int max = maximum(w);
                if (max <= 0 || max > width)
                    faults << QStringLiteral("%1 %2 %3: %4, %5.%6 holds %7")
                                  .arg(window, b->box, QLatin1String(when),
                                       max > 0 ? QString::number(max) : QStringLiteral("no maximum"), b->table,
                                       b->column)
                                  .arg(width);
            }
        }
        if (opened && opened->isLoaded())
            opened->Unload();
        flush();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " boxes:\n" << faults.join(u'\n').toStdString();
}

// Every box a window writes to a text column goes through the one check of what can be
// stored before the window writes: the boxes the window checks name each such box, and
// a control character, a lone half of a surrogate pair or a character the files' code
// page lacks in any one of them is refused naming that box by its label.
TEST_F(WindowsTest, EveryBoxThatWritesAColumnGoesThroughTheOneCheck)
{
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    flush();
    // Boxes that write a column through a rule of their own: a tax year, district or ward
    // of digits; a company name handed to Add/Edit Company, which checks it; a printer
    // picked from the installed ones.
    const QSet<QString> ownRule = {
        QStringLiteral("frmMaintainMillagesCounty txtTaxYear"),
        QStringLiteral("frmMaintainMillagesSchool txtTaxYear"),
        QStringLiteral("frmMaintainMillagesTownship txtTaxYear"),
        QStringLiteral("frmMaintainMillagesTownship txtDistrict"),
        QStringLiteral("frmMaintainMillagesTownship txtWard"),
        QStringLiteral("frmRECertification cboCompany"),
        QStringLiteral("frmSelectPrinter cboLetter"),
        QStringLiteral("frmSelectPrinter cboReceipt"),
    };
    const std::vector<WrittenBox> written = writtenBoxes();
    QStringList windows;
    for (const WrittenBox &b : written)
        if (!windows.contains(b.window) && !ownRule.contains(b.window + u' ' + b.box))
            windows << b.window;
    const struct
    {
        const char *name;
        QString text;
    } texts[] = {
        {"control", QString(QChar(1))},
        {"lone_surrogate", QString(QChar(0xD83D))},
        {"not_in_code_page", QStringLiteral("\u738B")},
    };
    const auto setText = [](QWidget *w, const QString &text) {
        if (auto *box = qobject_cast<TextBox *>(w))
            box->setText(text);
        else if (auto *combo = qobject_cast<ComboBox *>(w))
            combo->setText(text);
        else if (auto *area = qobject_cast<TextArea *>(w))
            area->setText(text);
    };
    QStringList faults;
    for (const QString &window : windows) {
        SCOPED_TRACE(window.toStdString());
        const FormOpener *open = formcatalog::find(window);
        ASSERT_NE(open, nullptr) << window.toStdString();
        QPointer<Form> opened = &(*open)();
        flush();
        ASSERT_TRUE(opened) << window.toStdString() << " closed as it opened";
        const std::vector<StoredBox> checked = opened->storedBoxes();
        QSet<QString> seen;
        for (const WrittenBox &b : written) {
            if (b.window != window || ownRule.contains(window + u' ' + b.box) || seen.contains(b.box))
                continue;
            seen.insert(b.box);
            QWidget *w = opened->findChild<QWidget *>(b.box);
            ASSERT_NE(w, nullptr) << window.toStdString() << " has no " << b.box.toStdString();
            const auto it =
                std::find_if(checked.begin(), checked.end(), [&](const StoredBox &c) { return c.box == w; });
            if (it == checked.end()) {
                faults << QStringLiteral("%1 %2: written to %3.%4 unchecked").arg(window, b.box, b.table, b.column);
                continue;
            }
            if (it->label.isEmpty())
                faults << QStringLiteral("%1 %2: checked without a label").arg(window, b.box);
            QString before;
            if (auto *box = qobject_cast<TextBox *>(w))
                before = box->Text();
            else if (auto *combo = qobject_cast<ComboBox *>(w))
                before = combo->Text();
            else if (auto *area = qobject_cast<TextArea *>(w))
                before = area->Text();
            for (const auto &k : texts) {
                setText(w, k.text);
                const UnstorableBox refused = unstorableBox(checked);
                if (refused.box != w || !refused.message.startsWith(it->label + u':'))
                    faults << QStringLiteral("%1 %2 %3: %4")
                                  .arg(window, b.box, QLatin1String(k.name),
                                       refused ? refused.message : QStringLiteral("stored"));
            }
            setText(w, before);
        }
        if (opened && opened->isLoaded())
            opened->Unload();
        flush();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " boxes:\n" << faults.join(u'\n').toStdString();
}

TEST_F(WindowsTest, APrintWaitsOnlyForTheQueueToTakeItsJobUnderABoxTitledPrinting)
{
    // The job is still printing after it is taken: the print returns at once, with no
    // word of it, and the job is followed afterwards.
    installProgramServices(QString());
    print::setInstalledPrintersForTesting(QStringList{QStringLiteral("Office")});
    bool boxShown = false;
    QString caption;
    int looks = 0;
    print::setQueueSystemForTesting(print::QueueSystem{{},
                                                       [&](const print::QueueJob &) {
                                                           boxShown = isLoaded<frmMessage>();
                                                           if (boxShown)
                                                               caption = instance<frmMessage>().Caption();
                                                           return 1;
                                                       },
                                                       {},
                                                       [&](const QString &, int) {
                                                           ++looks;
                                                           print::JobStatus status;
                                                           status.state = print::JobStatus::State::Processing;
                                                           return status;
                                                       }});
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("Office")));
    DrawingSurface &printer = print::currentPrinter();
    printer.PrintLine(QStringLiteral("Bill 1"));
    EXPECT_NO_THROW(printer.EndDoc());
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(caption, QStringLiteral("Printing"));
    EXPECT_FALSE(isLoaded<frmMessage>());
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(print::followedJobs(), 1);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    print::setQueueSystemForTesting(print::QueueSystem{});
    EXPECT_EQ(print::followedJobs(), 0);
}
