// The scan window as a table of codes and the windows it hands each code to, and the
// individual taxpayer queries: their period, bill-number padding and ends of the set.

#include "adjustform.h"
#include "frmREAdjustTaxBill.h"
#include "dates.h"
#include "demodb.h"
#include "dialogs.h"
#include "formcatalog.h"
#include "frmPCQueryIndividual.h"
#include "frmREQueryIndividual.h"
#include "frmREReceivePayment.h"
#include "frmScanData.h"
#include "individualquery.h"
#include "programtest.h"
#include "publicvariables.h"
#include "receivepaymentform.h"
#include "reprintreceiptform.h"
#include "startup.h"
#include "testdb.h"
#include "voidreceiptform.h"
#include "windowdriver.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

using data::BillKind;

namespace {

// The literal is decoded as UTF-8, so text written in this source file compares equal to what the
// windows show and what the database returns as a QString.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// scan() sorts messages by this title. If the scan window's caption changed and this did not, its
// messages would be counted as those of the driven window.
const char *const ScanTitle = "Scan Data";

// Each test runs against a freshly made database, with windows opening in a document area that the
// fixture owns. The tests share three kinds of state through it: the loaded forms, the queue of
// dialog answers, and the program's idea of today. A test that loops over kinds or rows has to
// unload its forms itself between turns, since TearDown runs once per test.
struct LookupTest : test::ProgramTest
{
    test::TestDatabase t;
    QMdiArea area; // the main window's document area, where the windows open

    void SetUp() override
    {
        ProgramTest::SetUp();
        area.show();
        QApplication::setActiveWindow(&area);
        // The form class keeps this pointer beyond the call, and area is a member of the fixture,
        // so TearDown sets it back to null before the fixture is destroyed.
        Form::setDocumentArea(&area);
        installProgramServices(QString());
        // The rows are written before openProgram runs, so the program starts on a filled database
        // and the district it picks up already has its dates.
        data::makeDemoDatabase(t.connection(), data::DemoOptions{40, 20, 7});
        openProgram(t);
        // This comes last because dates() queries MainConnection for CurrentDistrict. The last day
        // of discount still counts as discount, so a test that sets no date of its own searches in
        // period "D".
        core::setToday(dates(BillKind::RealEstate).first);
    }
    void TearDown() override
    {
        for (Form *f : Form::loadedForms())
            f->Unload();
        // No event loop is running in a test, so widgets handed to deleteLater would stay alive.
        // Sending the deferred deletes by hand destroys them here, while the document area and the
        // database still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramTest::TearDown();
        Form::setDocumentArea(nullptr);
    }

    /// The district's last day of discount and last day of face for a kind.
    std::pair<QDate, QDate> dates(BillKind kind)
    {
        // The two kinds keep their dates in differently named columns of the same Millfile row, so
        // the kind chooses the statement and the rest is shared.
        const bool re = kind == BillKind::RealEstate;
        db::Recordset row = MainConnection.query(
            s(re ? "SELECT DiscDate, FaceDate2 FROM Millfile WHERE District = ? AND Ward = ? ORDER BY TaxYear"
                 : "SELECT PCDiscDate, PCFaceDate2 FROM Millfile WHERE District = ? AND Ward = ? ORDER BY TaxYear"),
            {CurrentDistrict.district, CurrentDistrict.ward});
        // The result is taken from the first row in tax-year order, without a check that there is
        // one. Tests that depend on the dates assert that they are valid first.
        return {row.field(0).toDate(), row.field(1).toDate()};
    }

    // Both values are kept just as the table stores them. A bill number can carry leading blanks
    // ("12" is stored as "    12"), so it can be compared directly with what a window shows but
    // differs from what a person would type.
    struct Bill
    {
        QString billNo, control;
    };
    /// Unpaid, unadjusted bills with no address change and a first amount, in bill order.
    QList<Bill> plainBills(BillKind kind)
    {
        // The table and column names differ by kind and cannot be bound as parameters, so they are
        // put into the text with arg().
        const data::KindInfo &k = data::info(kind);
        db::Recordset rs = MainConnection.query(
            QStringLiteral("SELECT BillNo, Control FROM %1 WHERE CPayFlag = ' ' AND TPayFlag = ' ' AND SPayFlag = ' ' "
                           "AND AdjFlag = ' ' AND CAddrFlag = ' ' AND %2 > 0 ORDER BY BillNo")
                .arg(k.master, k.levyLines.first().face));
        // The query runs anew at each call. A bill that a test has flagged as paid or adjusted
        // drops out, so a later plainBills(kind).first() gives the next bill and not the same one
        // again.
        QList<Bill> out;
        for (; !rs.eof(); rs.moveNext())
            out.append({rs.field(0).toString(), rs.field(1).toString()});
        return out;
    }

    /// A bill's barcode as the scanner types it: kind, year, district, control number.
    static QString billCode(const char *kind, const Bill &b, const char *year = "22")
    {
        // With a six-character control number the code is twelve characters long: two for the
        // kind, two for the year, two for the district and six for the control. Tests pass another
        // year, such as "21", to get a bill of a different tax year.
        return s(kind) + s(year) + s("01") + b.control;
    }

    /// Takes a payment of the whole amount due through the payment window: the receipt number.
    QString pay(BillKind kind, const QString &billNo)
    {
        windows::showBill(windows::BillWindow::Payment, kind, billNo);
        auto &f = static_cast<ReceivePaymentForm &>(*Form::loadedForm(formName("ReceivePayment", kind)));
        f.txtPayor->setText(s("o"));
        // setText does not move the focus, so the handler that would run on leaving the box is
        // called by hand, here and for the next two boxes.
        f.txtPayor_LostFocus();
        f.txtChecknum->setText(s("1234"));
        f.txtChecknum_LostFocus();
        // Paying exactly the window's own total makes this a payment in full, whatever the period
        // and the amounts of the bill are.
        f.txtAmount->setText(f.txtTotal->Text());
        f.txtAmount_LostFocus();
        f.chkPrintReceipt->setValue(0);
        // The answers have to be queued before Accept is pressed, because the boxes come up while
        // the press is being handled: first a question answered Yes, then a message answered OK.
        dialogs.answer(mb::Yes).answer(mb::OK);
        f.cmdAccept->pressFromKeyboard();
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The highest number is the receipt just written as long as new numbers sort after those
        // already in the table.
        return MainConnection.scalar(QStringLiteral("SELECT MAX(Recnum) FROM %1").arg(data::info(kind).receipt))
            .toString();
    }

    static const char *formName(const char *window, BillKind kind)
    {
        // The returned pointer refers to this one shared buffer and holds until the next call,
        // which overwrites it. Pass the result straight on, as the callers here do, and do not
        // keep two results at once.
        static QByteArray name;
        name = QByteArray(kind == BillKind::RealEstate ? "frmRE" : "frmPC") + window;
        return name.constData();
    }

    /// What one opening of the scan window did.
    struct ScanRun
    {
        QStringList scanBoxes;   ///< the scan window's own messages
        QStringList targetBoxes; ///< every other message, the driven window's
        // True when the window was still loaded after the test had worked it. The tests expect
        // this when a scan was refused or ignored, and false when a bill or receipt was handed on.
        bool stayedOpen = false;
        // Filled in while the window is still loaded, otherwise left empty. Read it together with
        // stayedOpen, since an empty text alone does not tell a cleared box from a closed window.
        QString boxAfter;
    };
    /// Opens the scan window as "*" or F12 does, and works it with act.
    ScanRun scan(const std::function<void(frmScanData &)> &act)
    {
        ScanRun run;
        // The list of shown dialogs goes on growing through a test. Remembering its length here
        // keeps messages from earlier steps out of this run.
        const qsizetype before = dialogs.shown().size();
        // The driver is registered before the window is opened, because the window is worked from
        // inside windows::open, and run is complete when that call returns.
        dialogs.drive([&](Form &f) {
            auto &w = static_cast<frmScanData &>(f);
            act(w);
            // A scan that succeeds unloads the window during act, so the state is taken before the
            // box is read.
            run.stayedOpen = w.isLoaded();
            if (run.stayedOpen)
                run.boxAfter = w.txtScanData->Text();
        });
        // The window is opened for real estate in all cases, and per-capita codes are scanned
        // through it as well: the first two characters of the code decide which kind of window is
        // driven.
        EXPECT_TRUE(windows::open(windows::ToolWindow::Scan, BillKind::RealEstate));
        for (qsizetype i = before; i < dialogs.shown().size(); ++i)
            (dialogs.shown()[i].title == QLatin1StringView(ScanTitle) ? run.scanBoxes : run.targetBoxes)
                << dialogs.shown()[i].text;
        return run;
    }
    /// The box given the text, then processed by a key or by Accept.
    static std::function<void(frmScanData &)> entered(const QString &text, bool byKey,
                                                      OptionButton *frmScanData::*option)
    {
        // Everything is captured by value, because the returned function runs later, inside
        // scan(), when the parameters of this call are gone.
        return [=](frmScanData &w) {
            (w.*option)->setValue(true);
            // Setting the text does not process it. That takes a further key, here Return, or a
            // press of Accept, and the two differ for codes of the wrong length.
            w.txtScanData->setText(text);
            if (byKey)
                QTest::keyClick(w.txtScanData, Qt::Key_Return);
            else
                w.cmdAccept_Click();
        };
    }

    /// The bill a payment window of the kind shows, or empty text.
    static QString paymentBill(BillKind kind)
    {
        // A window that is not loaded gives a null pointer, which the cast leaves null, so the
        // result is empty. It is also empty when the window is open without a bill, which lets one
        // comparison cover both ways of driving nothing.
        auto *f = static_cast<ReceivePaymentForm *>(Form::loadedForm(formName("ReceivePayment", kind)));
        return f && f->billShown() ? f->txtBillNo->Text() : QString();
    }
};

} // namespace

// --- The scan as a table of codes ---------------------------------------------------------

TEST_F(LookupTest, ScanCodesAreProcessedRefusedOrIgnoredAsTheirKindAndLengthSay)
{
    const QList<Bill> re = plainBills(BillKind::RealEstate), pc = plainBills(BillKind::PerCapita);
    ASSERT_GE(re.size(), 2);
    ASSERT_GE(pc.size(), 1);
    // The cases below count on codes of exactly twelve characters; another control length would
    // turn the "thirteen" rows into something else.
    ASSERT_EQ(re[0].control.size(), 6);
    const QString code = billCode("20", re[0]);

    // Typed sends the characters one by one and then a Return. The others place the whole text at
    // once and differ in what sets off the processing: the Accept button, a Return or a Backspace.
    enum How { Typed, Accept, SetThenKey, SetThenBackspace };
    struct Case
    {
        const char *name;
        QString text;
        How how;
        // Used for the question about the tax year alone. The remaining boxes are answered OK
        // without an entry here.
        QList<int> answers;
        QStringList scanBoxes;
        // Which kind's payment window is looked at after the scan. Rows that drive nothing name
        // real estate, as their codes are built on that kind or on none.
        BillKind kind;
        QString drivenBill; ///< the bill the payment window shows; empty: nothing driven
    };
    const QString invalid = s("Invalid Scan - Please Retry");
    const QString question = s("This tax bill is from a previous tax year. Do you want to continue using the "
                               "current year's taxes for this control number?");
    // Kinds 20 and 30 lead to real estate, 21 and 31 to per capita. Trailing blanks do not count
    // towards the length: the code plus two blanks is fourteen characters and still finds its
    // bill. The leading-blank row is thirteen characters like the one ending in X, but expects
    // silence where that one expects the refusal.
    const QList<Case> cases{
        {"twelveTypedThenNextKey", code, Typed, {}, {}, BillKind::RealEstate, re[0].billNo},
        {"twelveByAccept", code, Accept, {}, {}, BillKind::RealEstate, re[0].billNo},
        {"lateKind30", billCode("30", re[1]), Accept, {}, {}, BillKind::RealEstate, re[1].billNo},
        {"perCapita21", billCode("21", pc[0]), SetThenKey, {}, {}, BillKind::PerCapita, pc[0].billNo},
        // Backspace processes the whole code before it deletes anything.
        {"perCapita31Backspace", billCode("31", pc[0]), SetThenBackspace, {}, {}, BillKind::PerCapita, pc[0].billNo},
        {"trailingBlanks", code + s("  "), SetThenKey, {}, {}, BillKind::RealEstate, re[0].billNo},
        // Thirteen characters: no key takes them, Accept refuses them.
        {"thirteenByKey", code + s("X"), SetThenKey, {}, {}, BillKind::RealEstate, {}},
        {"thirteenByAccept", code + s("X"), Accept, {}, {invalid}, BillKind::RealEstate, {}},
        {"oneCharacter", s("2"), Accept, {}, {invalid}, BillKind::RealEstate, {}},
        {"kind99", s("9922") + s("01") + re[0].control, Accept, {}, {}, BillKind::RealEstate, {}},
        // A leading blank moves every position: the kind is no kind.
        {"leadingBlank", s(" ") + code, Accept, {}, {}, BillKind::RealEstate, {}},
        {"leadingBlankByKey", s(" ") + code, SetThenKey, {}, {}, BillKind::RealEstate, {}},
        {"unknownControl", s("202201ZZZZZZ"), Accept, {}, {s("Bill Number Not On File")}, BillKind::RealEstate, {}},
        {"otherYearYes",
         billCode("20", re[0], "21"),
         Accept,
         {mb::Yes},
         {question},
         BillKind::RealEstate,
         re[0].billNo},
        {"otherYearNo",
         billCode("20", re[0], "23"),
         Accept,
         {mb::No},
         {question, s("Tax bill processing ABORTED!")},
         BillKind::RealEstate,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The question takes the row's answer, every other box its OK.
        qsizetype nextAnswer = 0;
        // Answers are queued in the order the boxes are expected. For "otherYearNo" that is No for
        // the question and then OK for the abort message.
        for (const QString &box : c.scanBoxes)
            dialogs.answer(box == question ? c.answers.value(nextAnswer++) : int(mb::OK));
        const ScanRun run = scan([&](frmScanData &w) {
            w.optPayment->setValue(true);
            if (c.how == Typed) {
                QTest::keyClicks(w.txtScanData, c.text);
                // All twelve characters are in the box and nothing has happened yet; the code is
                // processed by the key that follows. An ASSERT inside a lambda leaves just the
                // lambda, so the checks after scan() still run.
                ASSERT_TRUE(w.isLoaded()) << "processed before its last character";
                QTest::keyClick(w.txtScanData, Qt::Key_Return);
            } else {
                w.txtScanData->setText(c.text);
                if (c.how == Accept)
                    w.cmdAccept_Click();
                else
                    QTest::keyClick(w.txtScanData, c.how == SetThenKey ? Qt::Key_Return : Qt::Key_Backspace);
            }
        });
        EXPECT_EQ(run.scanBoxes, c.scanBoxes);
        EXPECT_TRUE(run.targetBoxes.isEmpty()) << run.targetBoxes.join(u'\n').toStdString();
        EXPECT_EQ(paymentBill(c.kind), c.drivenBill);
        // The scan window closes exactly when a bill was handed on, so the expected bill also
        // settles whether the window stays.
        EXPECT_EQ(run.stayedOpen, c.drivenBill.isEmpty());
        // A refusal empties the box; a code that is no code stays as it was.
        if (run.stayedOpen) {
            // For example, "otherYearNo" shows boxes and ends with an empty box, while "kind99"
            // shows none and keeps its text for the user to correct.
            EXPECT_EQ(run.boxAfter, c.scanBoxes.isEmpty() ? c.text : QString());
        }
        // Without this the next row would find the payment window of this one, and a row that
        // should drive nothing would read the old bill.
        for (Form *f : Form::loadedForms())
            f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The star is the key that opens the scan from other windows, so inside the scan box it is
// swallowed and does not become part of a code.
TEST_F(LookupTest, AStarInTheScanBoxNeverStaysAndAFailedScanKeepsTheKeyThatEndedIt)
{
    dialogs.answer(mb::OK);
    const ScanRun run = scan([](frmScanData &w) {
        QTest::keyClick(w.txtScanData, '*');
        EXPECT_EQ(w.txtScanData->Text(), QString());
        w.txtScanData->setText(s("202201ZZZZZZ"));
        // The letter is the key that sets off the processing of the twelve characters. The lookup
        // fails and empties the box, and then the letter is entered, so the box ends as "Q" and
        // not as the old code with a letter added.
        QTest::keyClick(w.txtScanData, 'Q');
        EXPECT_EQ(w.txtScanData->Text(), s("Q"));
    });
    EXPECT_EQ(run.scanBoxes, QStringList{s("Bill Number Not On File")});
}

TEST_F(LookupTest, VoidOrReprintWithABillThatHasNoReceiptsDrivesNothing)
{
    const Bill b = plainBills(BillKind::RealEstate).first();
    // Both options have to turn a bill into a receipt before they can open their window. The bill
    // is unpaid and has none, so the scan stops in its own window with the box emptied, ready for
    // another code.
    for (OptionButton *frmScanData::*option : {&frmScanData::optVoidReceipt, &frmScanData::optReprintReceipt}) {
        dialogs.answer(mb::OK);
        const ScanRun run = scan(entered(billCode("20", b), false, option));
        EXPECT_EQ(run.scanBoxes, QStringList{s("There Are No Receipts For This Bill Number")});
        EXPECT_TRUE(run.stayedOpen);
        EXPECT_EQ(run.boxAfter, QString());
        EXPECT_EQ(Form::loadedForm("frmREVoidReceipt"), nullptr);
        EXPECT_EQ(Form::loadedForm("frmREReprintReceipt"), nullptr);
    }
}

TEST_F(LookupTest, AReceiptCodeWithReceivePaymentDrivesTheBillOfTheReceiptsControlNumber)
{
    const QList<Bill> bills = plainBills(BillKind::RealEstate);
    // The receipt row names another bill number: the master row of its control number counts.
    t.insert(s("ZRReceipt"), {{"Recnum", s("202204200001")},
                              {"BillNo", bills[1].billNo},
                              {"Control", bills[0].control},
                              {"RDate", QDate(2022, 4, 20)}});
    // A receipt code is the kind 40 followed by the twelve-character receipt number, fourteen in
    // all. The inserted row joins the number of one bill with the control of another, so the bill
    // shown tells which of the two fields was followed.
    const ScanRun run = scan(entered(s("40202204200001"), true, &frmScanData::optPayment));
    EXPECT_TRUE(run.scanBoxes.isEmpty());
    EXPECT_EQ(paymentBill(BillKind::RealEstate), bills[0].billNo);

    // A receipt number with no row is reported with the same message as an unknown bill. The
    // payment window from the first scan is still open, so this part looks at the message alone.
    dialogs.answer(mb::OK);
    const ScanRun missing = scan(entered(s("40202204209999"), false, &frmScanData::optPayment));
    EXPECT_EQ(missing.scanBoxes, QStringList{s("Bill Number Not On File")});
}

TEST_F(LookupTest, AStarInAnEntryWindowsEmptyKeyBoxOpensTheScanWithItsActionAndIsDiscarded)
{
    // One row per entry window: the box that takes the star and the scan option expected to be
    // selected. The adjustment windows start with a list of actions, so there the star goes to the
    // combo box.
    const struct
    {
        const char *form, *box;
        OptionButton *frmScanData::*preselected;
    } rows[] = {
        {"frmREReceivePayment", "txtBillNo", &frmScanData::optPayment},
        {"frmPCReceivePayment", "txtBillNo", &frmScanData::optPayment},
        {"frmREAdjustTaxBill", "cboAction", &frmScanData::optAdjust},
        {"frmPCAdjustTaxBill", "cboAction", &frmScanData::optAdjust},
        {"frmREAddressChange", "txtBillNo", &frmScanData::optAddress},
        {"frmPCAddressChange", "txtBillNo", &frmScanData::optAddress},
        {"frmREVoidReceipt", "txtRecnum", &frmScanData::optVoidReceipt},
        {"frmPCVoidReceipt", "txtRecnum", &frmScanData::optVoidReceipt},
        {"frmREReprintReceipt", "txtRecnum", &frmScanData::optReprintReceipt},
        {"frmPCReprintReceipt", "txtRecnum", &frmScanData::optReprintReceipt},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.form);
        // The window is built from its name through the catalog, which lets one loop cover ten
        // classes. A null result would mean that the name is not registered.
        const auto *opener = formcatalog::find(QString::fromLatin1(r.form));
        ASSERT_NE(opener, nullptr);
        Form &f = (*opener)();
        f.Show();
        auto *box = f.findChild<QWidget *>(QString::fromLatin1(r.box));
        ASSERT_NE(box, nullptr);
        bool opened = false, preselected = false;
        // The driver just records what it finds and enters no code, so nothing is handed back to
        // the window under test.
        dialogs.drive([&](Form &scanForm) {
            opened = true;
            preselected = (static_cast<frmScanData &>(scanForm).*r.preselected)->Value();
        });
        QTest::keyClick(box, '*');
        EXPECT_TRUE(opened);
        EXPECT_TRUE(preselected);
        // The cast gives null for the combo box of the adjustment windows, which skips the check
        // there. For the text boxes it shows that the star did not stay behind as the first
        // character of a number.
        if (auto *text = qobject_cast<TextBox *>(box)) {
            EXPECT_EQ(text->Text(), QString());
        }
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// --- What the driven windows show: one lookup each, ending ready ----------------------

TEST_F(LookupTest, EachDrivenWindowLooksTheScannedBillUpOnce)
{
    // A bill paid in full: the payment and adjustment windows each refuse it with their
    // own message, which a second lookup would repeat.
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        const Bill b = plainBills(kind).first();
        // The bill is flagged directly in the table, so it counts as paid in full without a
        // receipt and without the payment window having been used.
        MainConnection.execute(QStringLiteral("UPDATE %1 SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' "
                                              "WHERE BillNo = ?")
                                   .arg(data::info(kind).master),
                               {b.billNo});
        const char *code = kind == BillKind::RealEstate ? "20" : "21";
        // One lookup: the payment window refuses the bill; the adjustment window shows its
        // payments, then refuses it.
        const struct
        {
            OptionButton *frmScanData::*option;
            const char *name;
            qsizetype boxes;
        } targets[] = {{&frmScanData::optPayment, "payment", 1}, {&frmScanData::optAdjust, "adjust", 2}};
        for (const auto &target : targets) {
            SCOPED_TRACE(testing::Message() << (kind == BillKind::RealEstate ? "RE " : "PC ") << target.name);
            // More answers are queued than boxes are expected. A second lookup would then show its
            // boxes normally and fail the count below, and what is left over is cleared before the
            // next target.
            dialogs.answer(mb::OK).answer(mb::OK).answer(mb::OK).answer(mb::OK);
            const ScanRun run = scan(entered(billCode(code, b), false, target.option));
            EXPECT_TRUE(run.scanBoxes.isEmpty());
            ASSERT_EQ(run.targetBoxes.size(), target.boxes) << run.targetBoxes.join(u'\n').toStdString();
            // Checking the last box fits both targets: it is the sole box of the payment window
            // and the second of the adjustment window, after the one with the payments.
            EXPECT_TRUE(run.targetBoxes.last().contains(u"already been paid in full"));
            dialogs.clear();
            for (Form *f : Form::loadedForms())
                f->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        // An unpaid bill to the address-change window: shown, with nothing to say.
        const Bill unpaid = plainBills(kind).first();
        // This is a different bill from the one above, which stopped being plain when its flags
        // were set.
        const ScanRun moved = scan(entered(billCode(code, unpaid), false, &frmScanData::optAddress));
        EXPECT_TRUE(moved.scanBoxes.isEmpty() && moved.targetBoxes.isEmpty());
        Form *address = Form::loadedForm(formName("AddressChange", kind));
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->findChild<TextBox *>(s("txtBillNo"))->Text(), unpaid.billNo);
        // The number alone could have been copied from the scan; a filled name shows that the
        // master row was really read.
        EXPECT_FALSE(address->findChild<TextBox *>(s("txtName"))->Text().isEmpty());
        address->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Paid to the county only: the adjustment window shows the payments once and opens the bill.
        const Bill partly = plainBills(kind).first();
        MainConnection.execute(
            QStringLiteral("UPDATE %1 SET CPayFlag = 'F' WHERE BillNo = ?").arg(data::info(kind).master),
            {partly.billNo});
        dialogs.answer(mb::OK).answer(mb::OK);
        const ScanRun run = scan(entered(billCode(code, partly), false, &frmScanData::optAdjust));
        // Two answers were queued and one box is expected, so a repeated lookup would show up as a
        // second copy of the payments.
        EXPECT_EQ(run.targetBoxes.size(), 1) << run.targetBoxes.join(u'\n').toStdString();
        auto *adjust = static_cast<AdjustForm *>(Form::loadedForm(formName("AdjustTaxBill", kind)));
        ASSERT_NE(adjust, nullptr);
        EXPECT_EQ(adjust->txtBillNo->Text(), partly.billNo);
        dialogs.clear();
        for (Form *f : Form::loadedForms())
            f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LookupTest, TheAdjustmentWindowLooksUpOnlyTheScannedBillNotTheOneLeftInItsBox)
{
    const QList<Bill> bills = plainBills(BillKind::RealEstate);
    // A number typed into the adjustment window's box and not yet looked up, of a bill
    // whose lookup would refuse it.
    MainConnection.execute(s("UPDATE ZRMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' WHERE BillNo = ?"),
                           {bills[0].billNo});
    auto &adjust = instance<frmREAdjustTaxBill>();
    adjust.Show();
    adjust.cboAction->setListIndex(0);
    // The number goes in without its padding, as a person would type it, and without a lost focus,
    // so no lookup has run. The check that no dialog was shown confirms this before the scan
    // starts.
    adjust.txtBillNo->setText(bills[0].billNo.trimmed());
    ASSERT_TRUE(dialogs.shown().isEmpty());

    // No answers are queued for this scan. Looking up the number left in the box would bring the
    // refusal of a paid bill, which the check on targetBoxes would catch.
    const ScanRun run = scan([&](frmScanData &w) {
        EXPECT_TRUE(w.optAdjust->Value()) << "the action of the window that was active";
        w.txtScanData->setText(billCode("20", bills[1]));
        w.cmdAccept_Click();
    });
    EXPECT_TRUE(run.scanBoxes.isEmpty());
    EXPECT_TRUE(run.targetBoxes.isEmpty()) << run.targetBoxes.join(u'\n').toStdString();
    EXPECT_EQ(adjust.txtBillNo->Text(), bills[1].billNo);
    // An enabled Accept shows that the window ended on the scanned bill ready to be adjusted, and
    // not just with its number in the box.
    EXPECT_TRUE(adjust.cmdAccept->isEnabled());
}

TEST_F(LookupTest, ReceiptsAreHandedToTheVoidAndReprintWindowsReadyAndLookedUpOnce)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kind == BillKind::RealEstate ? "RE" : "PC");
        const bool re = kind == BillKind::RealEstate;
        const Bill b = plainBills(kind).first();
        const QString recnum = pay(kind, b.billNo);
        ASSERT_EQ(recnum.size(), 12);
        // The receipt number has twelve characters, checked above, so the code has fourteen. 40
        // stands before real-estate receipts and 41 before per-capita ones.
        const QString code = s(re ? "40" : "41") + recnum;
        const auto unloadAll = [] {
            for (Form *f : Form::loadedForms())
                f->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        // By the receipt's code: the void window shows it, ready to void, and warns of
        // its refund once.
        t.insert(data::info(kind).refund, {{"RecNum", recnum}, {"RecNumID", 1}, {"DisbNum", s("202200")}});
        // One warning is expected and two answers are ready, so a second lookup would appear as a
        // second warning in the comparison below.
        dialogs.answer(mb::OK).answer(mb::OK);
        ScanRun run = scan(entered(code, true, &frmScanData::optVoidReceipt));
        EXPECT_TRUE(run.scanBoxes.isEmpty());
        EXPECT_EQ(run.targetBoxes, QStringList{s("There are refunds with this receipt. Refunds will be removed.")});
        dialogs.clear();
        auto *v = static_cast<VoidReceiptForm *>(Form::loadedForm(formName("VoidReceipt", kind)));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->txtRecnum->Text(), recnum);
        EXPECT_FALSE(v->txtName->Text().isEmpty());
        EXPECT_TRUE(v->cmdAccept->isEnabled());
        unloadAll();

        // By the bill's code: the reprint window shows the bill's last receipt.
        run = scan(entered(billCode(re ? "20" : "21", b), false, &frmScanData::optReprintReceipt));
        // The scan gave a bill and the window has to end on a receipt. The expected number is the
        // one pay() returned, found here from the bill without any message.
        EXPECT_TRUE(run.scanBoxes.isEmpty() && run.targetBoxes.isEmpty()) << run.targetBoxes.join(u'\n').toStdString();
        auto *r = static_cast<ReprintReceiptForm *>(Form::loadedForm(formName("ReprintReceipt", kind)));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->txtRecnum->Text(), recnum);
        EXPECT_FALSE(r->txtName->Text().isEmpty());
        EXPECT_TRUE(r->cmdPrint->isEnabled());
        unloadAll();

        // A receipt already voided: the void window says so once.
        t.insert(data::info(kind).voidReceipt, {{"Recnum", recnum}, {"VDate", QDate(2022, 4, 21)}});
        // The void row was inserted straight into the table; the void window above was unloaded
        // without pressing Accept, so the receipt had not been voided until then.
        dialogs.answer(mb::OK).answer(mb::OK);
        run = scan(entered(code, false, &frmScanData::optVoidReceipt));
        ASSERT_EQ(run.targetBoxes.size(), 1) << run.targetBoxes.join(u'\n').toStdString();
        // The message goes on with the date, and the comparison stops before it so that the test
        // does not depend on the date's format.
        EXPECT_TRUE(run.targetBoxes[0].startsWith(u"Receipt Has Already Been Voided on "));
        dialogs.clear();
        unloadAll();
    }
}

// --- The individual taxpayer queries ------------------------------------------------------

TEST_F(LookupTest, TheFirstSearchTakesThePeriodFromTheDistrictsDates)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        const auto [disc, face] = dates(kind);
        ASSERT_TRUE(disc.isValid() && face.isValid());
        // Both limits belong to the period they close: the discount date itself is still "D", the
        // face date still "F", and the day after it is the first of "P".
        const struct
        {
            QDate today;
            const char *period;
        } rows[] = {{disc, "D"}, {face, "F"}, {face.addDays(1), "P"}};
        for (const auto &r : rows) {
            SCOPED_TRACE(testing::Message() << int(kind) << " " << r.period);
            // The date is set before the window exists, because the first search is what turns it
            // into a period.
            core::setToday(r.today);
            // The cast gives both branches of the conditional the common base type, so the rest of
            // the test is written once for both windows.
            IndividualQueryForm &f = kind == BillKind::RealEstate
                                         ? static_cast<IndividualQueryForm &>(instance<frmREQueryIndividual>())
                                         : instance<frmPCQueryIndividual>();
            f.Show();
            f.cmdSearch_Click();
            EXPECT_EQ(f.displayPeriod(), s(r.period));
            OptionButton *expected = s(r.period) == u"D"   ? f.optDiscount
                                     : s(r.period) == u"F" ? f.optFace
                                                           : f.optPenalty;
            EXPECT_TRUE(expected->Value());
            // A later search on another day keeps the period chosen.
            core::setToday(face.addDays(30));
            f.cmdClearScreen_Click();
            f.cmdSearch_Click();
            EXPECT_EQ(f.displayPeriod(), s(r.period));
            // Unloading makes the next row's search a first search again. A window kept open would
            // hold on to this row's period.
            f.Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(LookupTest, TheBillNumberIsPaddedAndTheEndsOfTheSetAreSaid)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kind == BillKind::RealEstate ? "RE" : "PC");
        IndividualQueryForm &f = kind == BillKind::RealEstate
                                     ? static_cast<IndividualQueryForm &>(instance<frmREQueryIndividual>())
                                     : instance<frmPCQueryIndividual>();
        f.Show();
        f.optBill->setValue(true);
        // Bill numbers are six characters wide, filled with blanks on the left: "12" becomes four
        // blanks and "12". Without the padding it would not sort among the stored numbers in the
        // right place.
        f.txtBillNo->setText(s("12"));
        f.txtBillNo_LostFocus();
        EXPECT_EQ(f.txtBillNo->Text(), s("    12"));

        db::Recordset last =
            MainConnection.query(QStringLiteral("SELECT BillNo FROM %1 ORDER BY BillNo").arg(data::info(kind).master));
        last.moveLast();
        const QString lastBill = last.field(0).toString();
        // Starting from the last bill but one gives a set of exactly two rows, so one step forward
        // reaches the end and the next one has to report it.
        last.movePrevious();
        const QString before = last.field(0).toString();
        // The set runs from the typed number to the end of the table.
        f.txtBillNo->setText(before);
        f.cmdSearch_Click();
        EXPECT_EQ(f.txtPBillNo->Text(), before);
        // Search is off while a bill is displayed. Clearing the screen is what makes a new search
        // possible, which is why the later part begins with it.
        EXPECT_FALSE(f.cmdSearch->isEnabled());
        f.cmdForward_Click();
        EXPECT_EQ(f.txtPBillNo->Text(), lastBill);

        const qsizetype shown = dialogs.shown().size();
        dialogs.answer(mb::OK);
        // The step past the end shows the message and leaves the last bill on display. The step
        // back then lands on the bill before it, so the position did not slip beyond the set.
        f.cmdForward_Click();
        ASSERT_EQ(dialogs.shown().size(), shown + 1);
        EXPECT_EQ(dialogs.shown().last().text, s("You have reached the end of the file"));
        EXPECT_EQ(dialogs.shown().last().title, s("Query Taxpayers"));
        EXPECT_EQ(f.txtPBillNo->Text(), lastBill);
        f.cmdBackward_Click();
        EXPECT_EQ(f.txtPBillNo->Text(), before);

        // A name beyond every row: nothing found, the beginning message at each press.
        f.cmdClearScreen_Click();
        f.optName->setValue(true);
        f.txtName->setText(s("zzzzzzzz"));
        // One answer is for the search that finds nothing and one for the press of Forward on the
        // empty set.
        dialogs.answer(mb::OK).answer(mb::OK);
        f.cmdSearch_Click();
        f.cmdForward_Click();
        EXPECT_EQ(dialogs.shown().last().text, s("You have reached the beginning of the file"));
        // Three since the count was taken: one end-of-file message and two about the beginning.
        EXPECT_EQ(dialogs.shown().size(), shown + 3);
        EXPECT_TRUE(f.cmdSearch->isEnabled());
        EXPECT_TRUE(f.cmdForward->isEnabled());
        EXPECT_EQ(f.txtPBillNo->Text(), QString());
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The bill shown closes the criteria that held the focus; when the main window is
// active again the focus is still in the query window.
TEST_F(LookupTest, TheIndividualQueryKeepsTheFocusWhenItsCriteriaClose)
{
    // A second window in the document area gives the focus somewhere wrong to go. With the query
    // window alone the test could not tell a kept focus from one that had no choice.
    instance<frmREReceivePayment>().Show();
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kind == BillKind::RealEstate ? "RE" : "PC");
        IndividualQueryForm &f = kind == BillKind::RealEstate
                                     ? static_cast<IndividualQueryForm &>(instance<frmREQueryIndividual>())
                                     : instance<frmPCQueryIndividual>();
        f.Show();
        // Showing and activating take effect through events, so they are processed before the
        // option is clicked and the focus is checked.
        QApplication::processEvents();
        f.optName->click();
        ASSERT_EQ(QApplication::focusWidget(), f.txtName);
        f.cmdSearch_Click();
        ASSERT_FALSE(f.txtPBillNo->Text().isEmpty());
        // Deactivating and reactivating the main window makes the document area restore its active
        // window and focus. The criteria box that held the focus is closed by then, so the focus
        // is expected on the Clear Screen button of the same window.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&area);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.cmdClearScreen);
        EXPECT_EQ(static_cast<QWidget *>(area.activeSubWindow()), f.frameWidget());
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A search that finds nothing replaces the bill shown: another period then draws
// nothing, where it read past the end of the empty set.
TEST_F(LookupTest, APeriodChosenAfterASearchThatFoundNothingDrawsNothing)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kind == BillKind::RealEstate ? "RE" : "PC");
        IndividualQueryForm &f = kind == BillKind::RealEstate
                                     ? static_cast<IndividualQueryForm &>(instance<frmREQueryIndividual>())
                                     : instance<frmPCQueryIndividual>();
        // The total is a member of each concrete window and not of their common base, so it is
        // fetched through the real type.
        TextBox *total = kind == BillKind::RealEstate ? static_cast<frmREQueryIndividual &>(f).txtTotal
                                                      : static_cast<frmPCQueryIndividual &>(f).txtTotal;
        f.Show();
        f.cmdSearch_Click();
        ASSERT_FALSE(f.txtPBillNo->Text().isEmpty());
        ASSERT_FALSE(total->Text().isEmpty());

        f.cmdClearScreen_Click();
        f.txtName->setText(s("zzzzzzzz"));
        dialogs.answer(mb::OK);
        f.cmdSearch_Click();
        const qsizetype shown = dialogs.shown().size();
        // Clicking the option already selected would change nothing, so the test takes the other
        // one. Today is the last day of discount, so that is normally the face period.
        OptionButton *other = f.optDiscount->Value() ? f.optFace : f.optDiscount;
        other->click(); // as the collector clicks it
        // The count was taken after the search had shown its own message, so any box here would
        // come from the change of period.
        EXPECT_EQ(dialogs.shown().size(), shown) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(f.displayPeriod(), other == f.optFace ? s("F") : s("D"));
        // The period itself does change, as checked above. The amounts and the bill number stay
        // empty because there is no row to draw them from.
        EXPECT_EQ(total->Text(), QString());
        EXPECT_EQ(f.txtPBillNo->Text(), QString());
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LookupTest, AnAdjustedBillShowsItsLatestSnapshotAndTheMastersFlags)
{
    // Takes an adjusted bill that really has snapshots, as the flag alone would lead into the
    // integrity message tested further down.
    const QString billNo = MainConnection
                               .scalar(s("SELECT BillNo FROM ZRMaster WHERE AdjFlag = 'A' AND "
                                         "(SELECT COUNT(*) FROM ZRAdjust a WHERE a.BillNo = ZRMaster.BillNo) "
                                         "> 0 ORDER BY BillNo"))
                               .toString();
    ASSERT_FALSE(billNo.isEmpty());
    // Sorted by adjustment number downwards, so the first row is the latest snapshot. The window
    // is expected to take the name and the amounts from it, and the flag from the master row.
    db::Recordset snap = MainConnection.query(
        s("SELECT Name, DCounty, DSchool FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo DESC"), {billNo});
    auto &f = instance<frmREQueryIndividual>();
    f.Show();
    f.optBill->setValue(true);
    f.txtBillNo->setText(billNo);
    f.cmdSearch_Click();
    EXPECT_EQ(f.txtPBillNo->Text(), billNo);
    EXPECT_EQ(f.txtPName->Text(), snap.field(0).toString());
    EXPECT_EQ(f.txtAdjFlag->Text(), s("A"));
    EXPECT_EQ(f.txtCounty->Text(), lookup::shownAmount(snap.field(1).toMoney()));
    EXPECT_EQ(f.txtSchool->Text(), lookup::shownAmount(snap.field(2).toMoney()));

    // Handed to the payment window under the query flag.
    f.cmdPayment_Click();
    EXPECT_EQ(paymentBill(BillKind::RealEstate), billNo);
    instance<frmREQueryIndividual>().Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Adjusted without snapshots: the integrity message, and the window closes.
    const Bill plain = plainBills(BillKind::RealEstate).first();
    // Setting the flag by hand on an unadjusted bill creates the contradiction: the master says
    // adjusted and there is no snapshot to show.
    MainConnection.execute(s("UPDATE ZRMaster SET AdjFlag = 'A' WHERE BillNo = ?"), {plain.billNo});
    auto &g = instance<frmREQueryIndividual>();
    g.Show();
    g.optBill->setValue(true);
    g.txtBillNo->setText(plain.billNo);
    dialogs.answer(mb::OK);
    g.cmdSearch_Click();
    EXPECT_EQ(dialogs.shown().last().title, s("Database Integrity Error"));
    // The search unloads the window it was called on, so g is not used after that call and the
    // check goes by type.
    EXPECT_FALSE(::isLoaded<frmREQueryIndividual>());
}

// These rules need neither a database nor a window, so the test runs without the fixture. With
// limits of 30 April and 30 June, 1 May and 30 June both give "F" and 1 July gives "P".
TEST(LookupRules, PeriodsAndShownAmounts)
{
    const QDate disc(2022, 4, 30), face(2022, 6, 30);
    EXPECT_EQ(lookup::displayPeriod(disc, disc, face), s("D"));
    EXPECT_EQ(lookup::displayPeriod(disc.addDays(1), disc, face), s("F"));
    EXPECT_EQ(lookup::displayPeriod(face, disc, face), s("F"));
    EXPECT_EQ(lookup::displayPeriod(face.addDays(1), disc, face), s("P"));
    // Zero is shown without a digit before the point. shownValue has to read back both this form
    // and the one with a thousands comma, since amounts are taken from the text on display.
    EXPECT_EQ(lookup::shownAmount(core::Money()), s("$.00"));
    EXPECT_EQ(lookup::shownAmount(core::Money::fromCents(123450)), s("$1,234.50"));
    EXPECT_EQ(lookup::shownValue(s("$1,234.50")), core::Money::fromCents(123450));
    EXPECT_EQ(lookup::shownValue(s("$.00")), core::Money());
}

TEST_F(LookupTest, ASearchStandsOnTheFirstBillAtOrAfterTheTypedValueInItsOrder)
{
    // Every master row, in each search's order, to find the expected first bill apart
    // from the statement.
    struct Row
    {
        QString billNo, name, control, map;
    };
    QList<Row> rows;
    for (db::Recordset rs = MainConnection.query(s("SELECT BillNo, Name, Control, Map FROM ZRMaster ORDER BY BillNo"));
         !rs.eof(); rs.moveNext())
        rows.append({rs.field(0).toString(), rs.field(1).toString(), rs.field(2).toString(), rs.field(3).toString()});
    // Works out the expected bill without SQL: sort by the key, then take the first row not below
    // the value. The sort is stable and the rows arrive in bill order, so among equal keys the
    // lowest bill number wins.
    const auto firstBy = [&](auto key, const QString &value) {
        QList<Row> sorted = rows;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const Row &a, const Row &b) { return key(a) < key(b); });
        for (const Row &r : sorted)
            if (key(r) >= value)
                return r.billNo;
        // Empty when every key is below the value. The loop asserts against this, so a case cannot
        // pass by comparing nothing with nothing.
        return QString();
    };
    // Names are compared in upper case on both sides, so a name typed in lower case has to find
    // the same bill.
    const auto byName = [](const Row &r) { return r.name.toUpper(); };
    const auto byMap = [](const Row &r) { return r.map; };
    // A row from the middle of the table makes the test fail for a search that just stops at the
    // first or the last bill.
    const Row &middle = rows[rows.size() / 2];

    auto &f = instance<frmREQueryIndividual>();
    f.Show();
    // The apostrophe in "o'b" would end a quoted string if the typed text were pasted into the
    // statement. The control case expects the middle row itself, which relies on a control number
    // belonging to one bill.
    const struct
    {
        const char *name;
        OptionButton *frmREQueryIndividual::*option;
        TextBox *frmREQueryIndividual::*box;
        QString typed, expected;
    } cases[] = {
        {"nameInLowerCase", &frmREQueryIndividual::optName, &frmREQueryIndividual::txtName,
         middle.name.left(3).toLower(), firstBy(byName, middle.name.left(3).toUpper())},
        {"nameWithApostrophe", &frmREQueryIndividual::optName, &frmREQueryIndividual::txtName, s("o'b"),
         firstBy(byName, s("O'B"))},
        {"map", &frmREQueryIndividual::optMap, &frmREQueryIndividual::txtMap, middle.map, firstBy(byMap, middle.map)},
        {"control", &frmREQueryIndividual::optControl, &frmREQueryIndividual::txtControl, middle.control,
         middle.billNo},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.expected.isEmpty());
        // The previous case left a bill on display with Search switched off, so the screen is
        // cleared before the next criterion is set.
        f.cmdClearScreen_Click();
        (f.*c.option)->setValue(true);
        (f.*c.box)->setText(c.typed);
        f.cmdSearch_Click();
        EXPECT_EQ(f.txtPBillNo->Text(), c.expected);
    }
}

TEST_F(LookupTest, TheBillOnDisplayIsHandedToTheAdjustmentAndAddressWindowsUnderTheQueryFlag)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kind == BillKind::RealEstate ? "RE" : "PC");
        const Bill b = plainBills(kind).first();
        IndividualQueryForm &f = kind == BillKind::RealEstate
                                     ? static_cast<IndividualQueryForm &>(instance<frmREQueryIndividual>())
                                     : instance<frmPCQueryIndividual>();
        f.Show();
        f.optBill->setValue(true);
        f.txtBillNo->setText(b.billNo);
        f.cmdSearch_Click();
        ASSERT_EQ(f.txtPBillNo->Text(), b.billNo);
        EXPECT_TRUE(f.cmdPrintTaxBill->isEnabled()); // the tax-bill window is registered

        f.cmdAdjust_Click();
        auto *adjust = static_cast<AdjustForm *>(Form::loadedForm(formName("AdjustTaxBill", kind)));
        ASSERT_NE(adjust, nullptr);
        EXPECT_EQ(adjust->txtBillNo->Text(), b.billNo);
        // The window has to arrive ready for work: an enabled Accept means that the bill was
        // looked up and accepted, not just that its number was filled in.
        EXPECT_TRUE(adjust->findChild<CommandButton *>(s("cmdAccept"))->isEnabled());
        // The query window hands over the same bill a second time while the adjustment window is
        // still open.
        f.cmdAddress_Click();
        Form *address = Form::loadedForm(formName("AddressChange", kind));
        ASSERT_NE(address, nullptr);
        EXPECT_FALSE(address->findChild<TextBox *>(s("txtName"))->Text().isEmpty());
        // No answers were queued and nothing was cleared, so this covers every dialog since the
        // test began, including those of the first kind when the second is checked.
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        for (Form *w : Form::loadedForms())
            w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
