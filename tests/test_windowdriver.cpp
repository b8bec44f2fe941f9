/*
 * Hands bills and receipts from one window to another through the window driver and checks the
 * change notices that payments, adjustments and voids send. The fixture opens the program on a
 * demo database with a document area for the windows and collects each notice heard. Bills are
 * picked by query, so the tests do not depend on a fixed number. The last test needs no window: it
 * drives nested transactions directly to pin down when a notice goes out.
 */
#include "changenotice.h"
#include "dates.h"
#include "demodb.h"
#include "dialogs.h"
#include "frmPCReceivePayment.h"
#include "frmREAdjustTaxBill.h"
#include "frmREReceivePayment.h"
#include "frmREReprintReceipt.h"
#include "frmREVoidReceipt.h"
#include "publicvariables.h"
#include "session.h"
#include "startup.h"
#include "programtest.h"
#include "testdb.h"
#include "transaction.h"
#include "windowdriver.h"

#include <QApplication>
#include <QMdiArea>

#include <gtest/gtest.h>

using data::BillKind;

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

struct DriverTest : test::ProgramTest
{
    test::TestDatabase t;
    QObject listener;
    QList<data::Change> notices;
    QMdiArea area; // the main window's document area, where the windows open

    void SetUp() override
    {
        ProgramTest::SetUp();
        area.show();
        QApplication::setActiveWindow(&area);
        // The forms keep a pointer to this member, so TearDown takes it back before the fixture is
        // destroyed.
        Form::setDocumentArea(&area);
        installProgramServices(QString());
        data::makeDemoDatabase(t.connection(), data::DemoOptions{40, 20, 7});
        openProgram(t);
        // The date is read from the demo data, so the data has to be made before this line.
        core::setToday(MainConnection.scalar(s("SELECT DiscDate FROM Millfile WHERE District = '00'")).toDate());
        data::onChange(&listener, [this](const data::Change &c) { notices << c; });
    }
    void TearDown() override
    {
        // The query button test registers a callback that refers to one of its local variables.
        // Emptying the entry here keeps that callback from being called once the variable is gone.
        windows::setToolWindow(windows::ToolWindow::TaxpayerQuery, BillKind::RealEstate, {});
        ProgramTest::TearDown();
        // Cleared after the base class has finished its own teardown, and before area is destroyed
        // with the fixture.
        Form::setDocumentArea(nullptr);
    }

    /// An unpaid real-estate bill with a county tax and no history, as stored.
    static QString plainBill()
    {
        // The ordering makes the choice repeatable. If no bill fits, the result is empty, which is
        // why callers assert on it before going on.
        return MainConnection
            .scalar(s("SELECT BillNo FROM ZRMaster WHERE AdjFlag = ' ' AND CAddrFlag = ' ' AND CPayFlag = ' ' "
                      "AND TPayFlag = ' ' AND SPayFlag = ' ' AND County > 0 ORDER BY BillNo"))
            .toString();
    }
};

} // namespace

TEST_F(DriverTest, AHandedOverBillIsPaidAndItsReceiptHandedOnAfterTheCommit)
{
    const QString billNo = plainBill();
    ASSERT_FALSE(billNo.isEmpty());
    ASSERT_TRUE(windows::showBill(windows::BillWindow::Payment, BillKind::RealEstate, billNo));
    auto &pay = instance<frmREReceivePayment>();
    ASSERT_TRUE(pay.billShown());
    EXPECT_EQ(pay.txtBillNo->Text(), billNo);

    pay.chkPrintReceipt->setValue(0);
    // The amount the window proposes is saved and entered again below, so the payment is exactly
    // what is due.
    const QString due = pay.txtAmount->Text();
    pay.txtPayor->setText(s("o"));
    // Setting text does not move the focus, so each box's leave handler is called by hand, in the
    // order a collector would fill the boxes.
    pay.txtPayor_LostFocus();
    pay.txtChecknum->setText(s("c"));
    pay.txtChecknum_LostFocus();
    pay.txtAmount->setText(due);
    pay.txtAmount_LostFocus();
    dialogs.answer(mb::Yes).answer(mb::OK);
    pay.cmdAccept_Click();

    // Accept must have sent exactly one notice; the rest of the test takes the receipt number from
    // it.
    ASSERT_EQ(notices.size(), 1);
    const data::Change paid = notices.first();
    EXPECT_EQ(paid.what, data::Change::What::Payment);
    EXPECT_EQ(paid.kind, BillKind::RealEstate);
    EXPECT_EQ(paid.billNo, billNo);
    EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM ZRReceipt WHERE Recnum = ?"), {paid.recnum}).toInt(), 1);

    // The receipt, handed to the reprint and the void window by its number.
    ASSERT_TRUE(windows::showReceipt(windows::ReceiptWindow::Reprint, BillKind::RealEstate, paid.recnum));
    auto &reprint = instance<frmREReprintReceipt>();
    // The payment window still holds the bill's row after Accept, so its Control can be compared
    // with what the reprint window looked up.
    EXPECT_EQ(reprint.txtControl->Text(), pay.masterRow().field(u"Control").toString());
    EXPECT_TRUE(reprint.cmdPrint->isEnabled());

    ASSERT_TRUE(windows::showReceipt(windows::ReceiptWindow::Void, BillKind::RealEstate, paid.recnum));
    auto &voidForm = instance<frmREVoidReceipt>();
    EXPECT_EQ(voidForm.txtBillNo->Text(), billNo);
    EXPECT_TRUE(voidForm.cmdAccept->isEnabled());
}

TEST_F(DriverTest, AHandedOverBillIsAdjustedAndTheNoticeFollowsTheCommit)
{
    const QString billNo = plainBill();
    ASSERT_FALSE(billNo.isEmpty());
    ASSERT_TRUE(windows::showBill(windows::BillWindow::Adjustment, BillKind::RealEstate, billNo));
    auto &adjust = instance<frmREAdjustTaxBill>();
    EXPECT_EQ(adjust.txtBillNo->Text(), billNo);
    ASSERT_TRUE(adjust.cmdAccept->isEnabled());
    adjust.txtReason->setText(s("REVIEW"));
    dialogs.answer(mb::OK);
    adjust.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Adjustment Recorded"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].what, data::Change::What::Adjustment);
    EXPECT_EQ(notices[0].billNo, billNo);
    // The bill was chosen with a blank AdjFlag, so this adjustment is expected to be number 1.
    EXPECT_EQ(MainConnection.scalar(s("SELECT MAX(AdjNo) FROM ZRAdjust WHERE BillNo = ?"), {billNo}).toInt(), 1);
}

TEST_F(DriverTest, QueryButtonsOpenOnlyWindowsTheProgramHas)
{
    // Without the query windows registered, their buttons stay off.
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
        for (windows::ToolWindow w : {windows::ToolWindow::TaxpayerQuery, windows::ToolWindow::ReceiptQuery})
            windows::setToolWindow(w, kind, {});
    auto &pay = instance<frmPCReceivePayment>();
    auto &reprint = instance<frmREReprintReceipt>();
    auto &voidForm = instance<frmREVoidReceipt>();
    EXPECT_FALSE(pay.cmdQuery->isEnabled());
    EXPECT_FALSE(reprint.cmdQuery->isEnabled());
    EXPECT_FALSE(voidForm.cmdQuery->isEnabled());
    // With an empty callback registered, opening reports false instead of failing, and so does
    // showBill below.
    EXPECT_FALSE(windows::open(windows::ToolWindow::TaxpayerQuery, BillKind::RealEstate));
    windows::setBillWindow(windows::BillWindow::Certification, BillKind::RealEstate, {});
    EXPECT_FALSE(windows::showBill(windows::BillWindow::Certification, BillKind::RealEstate, s("     1")));

    int opened = 0;
    // Registered for real estate only, so the per-capita button must stay off even after its
    // window is cleared.
    windows::setToolWindow(windows::ToolWindow::TaxpayerQuery, BillKind::RealEstate, [&] { ++opened; });
    auto &rePay = instance<frmREReceivePayment>();
    rePay.cmdClearScreen_Click();
    ASSERT_TRUE(rePay.cmdQuery->isEnabled());
    rePay.cmdQuery_Click();
    EXPECT_EQ(opened, 1);
    // The click must leave the flag lowered again.
    EXPECT_FALSE(rePay.ButtonPressed);
    // The per-capita window's query is another window.
    pay.cmdClearScreen_Click();
    EXPECT_FALSE(pay.cmdQuery->isEnabled());
}

TEST(ChangeNotices, WaitForTheOutermostCommitAndNeverFollowARollback)
{
    test::TestDatabase t;
    t.seedMinimal();
    db::Connection &c = t.connection();
    QObject listener;
    QList<data::Change> heard;
    QList<bool> inTransaction;
    // Records whether a transaction is still open at the moment of delivery, which the count of
    // notices alone would not show.
    data::onChange(&listener, [&](const data::Change &ch) {
        heard << ch;
        inTransaction << c.inTransaction();
    });
    const data::Change change{data::Change::What::Void, BillKind::PerCapita, s("     7"), s("202204150001")};

    {
        db::Transaction outer(c);
        {
            db::Transaction inner(c);
            data::notifyChange(c, change);
            // The inner commit ends only the nested level; the notice stays pending with the outer
            // transaction.
            inner.commit();
        }
        EXPECT_TRUE(heard.isEmpty()); // the outer transaction can still roll it back
        outer.commit();
    }
    ASSERT_EQ(heard.size(), 1);
    EXPECT_FALSE(inTransaction.first());
    EXPECT_EQ(heard.first().recnum, change.recnum);
    EXPECT_EQ(heard.first().kind, BillKind::PerCapita);

    {
        // Leaving the block without a commit rolls back, and the pending notice must go with it.
        db::Transaction tx(c);
        data::notifyChange(c, change);
    } // rolled back
    {
        // If the dropped notice were still queued, this commit would deliver it and the count
        // would be 2 instead of 1.
        db::Transaction tx(c);
        tx.commit(); // a later commit does not send what a rollback dropped
    }
    EXPECT_EQ(heard.size(), 1);

    data::notifyChange(c, change); // no transaction: at once
    EXPECT_EQ(heard.size(), 2);
}
