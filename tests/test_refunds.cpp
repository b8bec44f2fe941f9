// The refund windows and their rules.

#include "changenotice.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmPCRefund.h"
#include "frmRERefund.h"
#include "programtest.h"
#include "publicvariables.h"
#include "refunds.h"
#include "testdb.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

using core::Money;
using payments::RefundRefusal;

// The bill that nearly every test starts from: $25.00 to refund on receipt 202212140007. Expected
// texts, row values and remainders such as $15.00 and $5.00 all derive from these fields, so
// changing one here means changing the expectations that quote it. A test that needs another value
// copies the struct and alters its copy.
payments::RefundHandOver handOver()
{
    payments::RefundHandOver h;
    h.control = s("000101");
    h.map = s("12-345-678");
    // The leading blanks are part of the bill number. They bring it to six characters, and the
    // tests expect them unchanged both in the window's box and in the stored row.
    h.billNo = s("   101");
    // An empty adjustment number is the edge case here: the window shows it as "0" and the row
    // stores the number 0.
    h.adjNo = s("");
    h.payor = {s("O'BRIEN MORTGAGE"), s("1 BANK ST"), s("SUITE 2"), s("BRELTON"), s("PA"), s("17000"), s("1234")};
    // The second address line and the ZIP extension are empty where the payor has values, so
    // showing the owner's address must also clear what the payor left in those boxes.
    h.owner = {s("JOHN Q OWNER"), s("5 FARM RD"), s(""), s("MEROVIN"), s("PA"), s("17001"), s("")};
    h.receiptNumber = s("202212140007");
    h.amount = Money::fromDollars(25);
    return h;
}

// Gives each window test its own small database, a fixed date and helpers to open a window, apply
// a payee and read back the stored rows. Answers to message boxes are queued before the action
// that raises them.
struct RefundTest : test::ProgramTest
{
    // Optional, so that the database is created by emplace in SetUp, after the base class has been
    // set up, and not when the fixture is constructed.
    std::optional<test::TestDatabase> t;

    // The order counts: the base setup runs first, then the database is made and filled, and
    // openProgram comes last so that the windows find the seeded rows. Today is fixed at
    // 12/14/2022 because the tests compare the stored RDate with that day.
    void SetUp() override
    {
        ProgramTest::SetUp();
        t.emplace();
        t->seedMinimal();
        // Inserted out of alphabetical order on purpose of the check on the state list, which
        // expects NJ, OH, PA. A list in insertion order would read PA, NJ, OH and fail.
        for (const char *st : {"PA", "NJ", "OH"})
            t->insert(s("tbl_States"), {{"State", s(st)}});
        openProgram(*t);
        core::setToday(QDate(2022, 12, 14));
    }

    /// Opens the window as the receive-payment window does; steps drive it.
    template <class F>
    void open(const std::function<void(F &)> &steps, const payments::RefundHandOver &bill = handOver())
    {
        // The driver has to be in place before ShowRefund is called, since it receives the window
        // that call opens. The cast below is unchecked, so F must be the class of the window
        // really shown.
        dialogs.drive([&](Form &f) {
            EXPECT_TRUE(f.isTopLevelForm());
            EXPECT_EQ(f.windowModality(), Qt::ApplicationModal);
            steps(static_cast<F &>(f));
        });
        F::ShowRefund(bill);
        // By the time ShowRefund returns the window must be gone. The steps therefore have to end
        // it, either by refunding the full amount, which closes it, or by close or Unload with the
        // answers queued.
        EXPECT_FALSE(isLoaded<F>());
    }
    // Types one payee's refund and clicks Apply. Without a name the name box keeps its content:
    // the payor's at first, but empty after a successful partial refund, so a later payee needs a
    // name or the owner's button. The click may raise a message, so its answer must be queued
    // before this call.
    static void payee(RefundForm &w, const char *amount, const char *reason, const char *name = nullptr)
    {
        w.txtRefund->setText(s(amount));
        w.txtDesc1->setText(s(reason));
        if (name)
            w.txtName->setText(s(name));
        w.cmdApplyRefund_Click();
    }
    // Sorts by receipt and then by payee number, so a split refund comes back in the order it was
    // applied. The table name is pasted into the SQL text, and the table must have both RecNum and
    // RecNumID.
    db::Recordset rows(const char *table)
    {
        return MainConnection.query(QStringLiteral("SELECT * FROM %1 ORDER BY RecNum, RecNumID").arg(s(table)));
    }
    long long count(const char *table)
    {
        return MainConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(s(table))).toInt();
    }
};

// --- rules ---------------------------------------------------------------------------

TEST(RefundRules, ChecksInTheirOrder)
{
    // Several inputs below break two rules at once, and the refusal that comes back shows which
    // rule is tested first.
    const Money left = Money::fromDollars(25);
    EXPECT_EQ(payments::checkRefund(s("abc"), left, s("x")).refusal, RefundRefusal::InvalidAmount);
    EXPECT_EQ(payments::checkRefund(s(""), left, s("x")).refusal, RefundRefusal::InvalidAmount);
    // A third decimal makes the amount invalid; it is not rounded to $1.23.
    EXPECT_EQ(payments::checkRefund(s("1.234"), left, s("x")).refusal, RefundRefusal::InvalidAmount);
    // One cent over the $25.00 left and no reason either: the amount is refused first. The next
    // line does the same for zero, so a missing reason is reported after the faults in the amount.
    EXPECT_EQ(payments::checkRefund(s("25.01"), left, s("")).refusal, RefundRefusal::BeyondAmountLeft);
    EXPECT_EQ(payments::checkRefund(s("0"), left, s("")).refusal, RefundRefusal::NotPositive);
    EXPECT_EQ(payments::checkRefund(s("-5"), left, s("x")).refusal, RefundRefusal::NotPositive);
    // Exactly the amount left is allowed, so this gets as far as the reason, where blanks alone
    // count as none.
    EXPECT_EQ(payments::checkRefund(s("25"), left, s("   ")).refusal, RefundRefusal::NoReason);
    // Beyond what the printed pages hold, whatever is left.
    EXPECT_EQ(payments::checkRefund(s("1,000,000,000"), Money::fromDollars(2000000000), s("x")).refusal,
              RefundRefusal::TooLarge);
    // One cent below the refused 1,000,000,000.00. With two billion left in both cases, the limit
    // on the amount itself is what separates them.
    EXPECT_EQ(payments::checkRefund(s("999,999,999.99"), Money::fromDollars(2000000000), s("x")).refusal,
              RefundRefusal::None);
    // A dollar sign is accepted, and so are thousands separators: "$1,015.50" further down gives
    // 101550 cents.
    const payments::RefundCheck ok = payments::checkRefund(s("$25.00"), left, s("OVERPAID"));
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.amount, left);
    EXPECT_EQ(payments::checkRefund(s("$1,015.50"), Money::fromDollars(2000), s("x")).amount, Money::fromCents(101550));

    // Message and title follow from the refusal alone, so setting that field by hand is enough to
    // read them.
    payments::RefundCheck c;
    c.refusal = RefundRefusal::BeyondAmountLeft;
    EXPECT_EQ(c.message(), s("Refund Amount Cannot Be Greater Than Amount Left To Refund"));
    EXPECT_EQ(c.title(), s("Enter Refund Amount"));
    c.refusal = RefundRefusal::NoReason;
    EXPECT_EQ(c.message(), s("Reason for refund must be specified"));
    EXPECT_EQ(c.title(), s("Enter Reason For Refund"));
}

// Builds rows directly, without a window or a database, to pin which columns each kind of bill
// writes and how values are converted.
TEST(RefundRules, RowOfAPayee)
{
    // Each address part has a different value, so that two swapped fields could be told apart in a
    // row.
    const payments::RefundPayee p{
        {s("A"), s("B"), s("C"), s("D"), s("PA"), s("12345"), s("6789")}, s("WHY"), Money::fromCents(1050)};
    const db::Row re = payments::refundRow(data::BillKind::RealEstate, handOver(), s("202212140007"), 2, p, s("2022"),
                                           QDate(2022, 12, 14));
    // List equality takes order into account, so a column that is moved fails here just as a
    // missing one does.
    EXPECT_EQ(re.columns, (QStringList{s("Control"), s("BillNo"), s("AdjNo"), s("RecNum"), s("RecNumID"), s("Map"),
                                       s("Name"), s("Addr1"), s("Addr2"), s("City"), s("State"), s("ZipCode"),
                                       s("ZipCode2"), s("Desc1"), s("Refund"), s("DisbNum"), s("RDate")}));
    EXPECT_EQ(re.get(u"AdjNo").toInt(), 0);
    // The year passed in, "2022", followed by "00". The payee number, 2 here, does not enter into
    // it: both rows of a split refund carry the same DisbNum.
    EXPECT_EQ(re.get(u"DisbNum").toString(), s("202200"));
    // RDate has to be held as a date value, not as text that looks like one.
    EXPECT_EQ(re.get(u"RDate").kind(), db::Value::Kind::Date);
    const db::Row pc = payments::refundRow(data::BillKind::PerCapita, handOver(), s("202212140007"), 1, p, s("2022"),
                                           QDate(2022, 12, 14));
    // The hand-over still carries a map number, but the per-capita row leaves the column out
    // altogether instead of writing it empty.
    EXPECT_FALSE(pc.columns.contains(s("Map")));
}

// --- the real-estate window -------------------------------------------------------------

TEST_F(RefundTest, LoadShowsTheHandOver)
{
    open<frmRERefund>([&](frmRERefund &w) {
        EXPECT_EQ(w.Caption(), s("Apply Refunds"));
        EXPECT_EQ(w.txtControl->Text(), s("000101"));
        EXPECT_EQ(w.txtMap->Text(), s("12-345-678"));
        EXPECT_EQ(w.txtBillNo->Text(), s("   101"));
        EXPECT_EQ(w.txtAdjNo->Text(), s("0"));
        // The whole amount is proposed as the first refund, so the two boxes start out equal. The
        // proposed one can be edited, while the amount left is locked.
        EXPECT_EQ(w.txtRefund->Text(), s("$25.00"));
        EXPECT_EQ(w.txtRefundLeft->Text(), s("$25.00"));
        EXPECT_EQ(w.txtName->Text(), s("O'BRIEN MORTGAGE"));
        EXPECT_EQ(w.txtAddr2->Text(), s("SUITE 2"));
        EXPECT_EQ(w.cboState->Text(), s("PA"));
        EXPECT_EQ(w.txtZipCode2->Text(), s("1234"));
        // An assertion, because the next check reads entries 0 to 2. Inside the lambda a failed
        // ASSERT leaves just the lambda, not the test.
        ASSERT_EQ(w.cboState->ListCount(), 3);
        // By their code, as the payment window lists them.
        EXPECT_EQ(w.cboState->List(0) + w.cboState->List(1) + w.cboState->List(2), s("NJOHPA"));
        EXPECT_TRUE(w.txtControl->Locked() && w.txtMap->Locked() && w.txtBillNo->Locked() && w.txtAdjNo->Locked());
        EXPECT_TRUE(w.txtRefundLeft->Locked());
        EXPECT_FALSE(w.txtRefund->Locked());
        EXPECT_EQ(w.txtControl->MaxLength(), 6);
        EXPECT_EQ(w.txtBillNo->MaxLength(), 6);
        EXPECT_EQ(w.txtAdjNo->MaxLength(), 2);
        for (TextBox *b : {w.txtName, w.txtAddr1, w.txtAddr2, w.txtDesc1})
            EXPECT_EQ(b->MaxLength(), 50);
        EXPECT_EQ(w.txtCity->MaxLength(), 25);
        EXPECT_EQ(w.txtZipCode->MaxLength(), 5);
        EXPECT_EQ(w.txtZipCode2->MaxLength(), 4);
        EXPECT_EQ(w.fraRefundInfo->Caption(), s("&Refund Information"));
        EXPECT_EQ(w.lblRefundLeft->Caption(), s("Refund Amount Left To Be Distributed:"));
        EXPECT_EQ(w.lblDesc1->Caption(), s("Reason for Refund:"));
        EXPECT_EQ(w.cmdApplyRefund->Caption(), s("APPLY REFUND"));
        EXPECT_EQ(w.cmdDisplayOwnersAddress->Caption(), s("Display Owner's Address"));

        // The handler takes the key by reference and replaces it, so a lower-case letter reaches
        // the state box as a capital.
        int key = 'p';
        w.cboState_KeyPress(key);
        EXPECT_EQ(key, int('P'));

        // Amount and reason are typed before the owner's button is clicked, to show that it
        // replaces the name and address and leaves these two alone.
        w.txtRefund->setText(s("5"));
        w.txtDesc1->setText(s("KEEP"));
        w.cmdDisplayOwnersAddress_Click();
        EXPECT_EQ(w.txtName->Text(), s("JOHN Q OWNER"));
        // The payor's "SUITE 2" must be cleared; leaving it would mix two addresses.
        EXPECT_EQ(w.txtAddr2->Text(), s(""));
        EXPECT_EQ(w.txtZipCode->Text(), s("17001"));
        EXPECT_EQ(w.txtRefund->Text(), s("5"));
        EXPECT_EQ(w.txtDesc1->Text(), s("KEEP"));
        // Closing with the whole refund left asks first; Yes closes and tells.
        dialogs.answer(mb::Yes).answer(mb::OK);
        w.close();
    });
    EXPECT_EQ(count("ZRRefund"), 0);
}

// Splits $25.00 into 10.00 and 15.00. The first part leaves the window open with its boxes
// emptied; the second brings the amount left to zero, which raises the closing message and ends
// the window without a call to close.
TEST_F(RefundTest, RefundSplitBetweenTwoPayees)
{
    open<frmRERefund>([&](frmRERefund &w) {
        payee(w, "10.00", "OVERPAYMENT");
        EXPECT_TRUE(w.isLoaded());
        EXPECT_EQ(w.payeeCount(), 1);
        EXPECT_EQ(w.txtRefundLeft->Text(), s("$15.00"));
        // The boxes are emptied for the next payee.
        EXPECT_EQ(w.txtRefund->Text(), QString());
        EXPECT_EQ(w.txtName->Text(), QString());
        EXPECT_EQ(w.cboState->Text(), QString());
        EXPECT_EQ(w.txtDesc1->Text(), QString());
        EXPECT_TRUE(dialogs.shown().isEmpty()); // real estate: no "There is still" message
        // The boxes are empty after the first payee, so this button supplies the second one's name
        // and address.
        w.cmdDisplayOwnersAddress_Click();
        dialogs.answer(mb::OK);
        payee(w, "$15.00", "DUPLICATE PAYMENT");
    });
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("The total amount of the refund has been applied."));
    EXPECT_EQ(dialogs.shown()[0].title, s("Apply Refund"));
    EXPECT_EQ(dialogs.shown()[0].style, int(mb::OKOnly));
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();

    db::Recordset r = rows("ZRRefund");
    ASSERT_EQ(r.recordCount(), 2);
    EXPECT_EQ(r[u"RecNum"].toString(), s("202212140007"));
    // Payees are numbered from 1 within their receipt, and the second row below has 2. RecNum is
    // the same in both, so the pair tells the rows apart.
    EXPECT_EQ(r[u"RecNumID"].toInt(), 1);
    EXPECT_EQ(r[u"DisbNum"].toString(), s("202200"));
    EXPECT_EQ(r[u"Refund"].toMoney(), Money::fromDollars(10));
    EXPECT_EQ(r[u"Name"].toString(), s("O'BRIEN MORTGAGE"));
    EXPECT_EQ(r[u"Addr1"].toString(), s("1 BANK ST"));
    EXPECT_EQ(r[u"State"].toString(), s("PA"));
    EXPECT_EQ(r[u"Desc1"].toString(), s("OVERPAYMENT"));
    EXPECT_EQ(r[u"Control"].toString(), s("000101"));
    EXPECT_EQ(r[u"BillNo"].toString(), s("   101"));
    EXPECT_EQ(r[u"Map"].toString(), s("12-345-678"));
    EXPECT_EQ(r[u"AdjNo"].toInt(), 0);
    EXPECT_EQ(r[u"RDate"].toDate(), QDate(2022, 12, 14));
    r.moveNext();
    EXPECT_EQ(r[u"RecNum"].toString(), s("202212140007"));
    EXPECT_EQ(r[u"RecNumID"].toInt(), 2);
    EXPECT_EQ(r[u"DisbNum"].toString(), s("202200"));
    EXPECT_EQ(r[u"Refund"].toMoney(), Money::fromDollars(15));
    EXPECT_EQ(r[u"Name"].toString(), s("JOHN Q OWNER"));
    EXPECT_EQ(r[u"Desc1"].toString(), s("DUPLICATE PAYMENT"));
    // Adds up the receipt's stored rows: 10.00 + 15.00 gives the full hand-over amount.
    EXPECT_EQ(payments::appliedRefund(MainConnection, data::BillKind::RealEstate, s("202212140007")),
              Money::fromDollars(25));
}

TEST_F(RefundTest, WholeAmountAtOnceWritesOneRow)
{
    QObject listener;
    QList<data::Change> notices;
    // Registered before the window opens, so that the notice sent when the refund is applied is
    // caught. One payee is expected to give exactly one notice.
    data::onChange(&listener, [&](const data::Change &c) { notices << c; });
    open<frmRERefund>([&](frmRERefund &w) {
        dialogs.answer(mb::OK);
        w.txtDesc1->setText(s("OVERPAID"));
        w.cmdApplyRefund_Click(); // the proposed amount, $25.00
    });
    EXPECT_EQ(count("ZRRefund"), 1);
    EXPECT_EQ(dialogs.texts(), QStringList{s("The total amount of the refund has been applied.")});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].what, data::Change::What::Refund);
    EXPECT_EQ(notices[0].kind, data::BillKind::RealEstate);
}

TEST_F(RefundTest, ClosingEarlyAsksAndReportsWhatWasNotApplied)
{
    open<frmRERefund>([&](frmRERefund &w) {
        payee(w, "10", "OVERPAYMENT");
        // No: the window stays, ready for the next payee.
        dialogs.answer(mb::No);
        // Answering No cancels the close, so one box is shown and no report follows it.
        w.close();
        EXPECT_TRUE(w.isLoaded());
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(dialogs.shown().size(), 1);
        // The question quotes what is left, $25.00 less the $10.00 already applied, and not the
        // original amount.
        EXPECT_EQ(dialogs.shown()[0].text,
                  s("There is still $15.00 of the refund on receipt 202212140007 that has not been applied to a "
                    "payee. If you close this window, no refund will be recorded for it. Do you want to close "
                    "the window anyway?"));
        EXPECT_EQ(dialogs.shown()[0].title, s("Apply Refund"));
        EXPECT_EQ(dialogs.shown()[0].style, int(mb::YesNo + mb::Question));
        // Yes: it closes and says what was not applied.
        dialogs.answer(mb::Yes).answer(mb::OK);
        w.close();
        EXPECT_FALSE(w.isLoaded());
    });
    // Three boxes over two attempts: the question answered No, the question answered Yes, then the
    // report of what was not applied.
    ASSERT_EQ(dialogs.shown().size(), 3);
    EXPECT_EQ(dialogs.shown()[2].text, s("$15.00 of the refund on receipt 202212140007 was NOT applied."));
    EXPECT_EQ(dialogs.shown()[2].style, int(mb::Exclamation));
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
    // The $10.00 row was written when its payee was applied, and closing early does not take it
    // back.
    EXPECT_EQ(count("ZRRefund"), 1);
}

// Unload skips the question, so a single answer is queued, for the report. With $20.00 applied,
// that report names the remaining $5.00.
TEST_F(RefundTest, ClosedByCodeStillReports)
{
    open<frmRERefund>([&](frmRERefund &w) {
        payee(w, "20", "OVERPAYMENT");
        dialogs.answer(mb::OK);
        w.Unload(); // code does not take no for an answer, but the collector is told
    });
    EXPECT_EQ(dialogs.texts(), QStringList{s("$5.00 of the refund on receipt 202212140007 was NOT applied.")});
    EXPECT_TRUE(dialogs.unexpected().isEmpty());
}

TEST_F(RefundTest, AmountBeyondTheRemainingRefundRefused)
{
    open<frmRERefund>([&](frmRERefund &w) {
        dialogs.answer(mb::OK);
        payee(w, "25.01", "OVERPAYMENT");
        EXPECT_EQ(count("ZRRefund"), 0);
        EXPECT_EQ(w.txtRefund->Text(), s("25.01")); // everything typed stays
        EXPECT_EQ(w.txtName->Text(), s("O'BRIEN MORTGAGE"));
        // A refused amount changes neither the remainder nor the table, and the user can correct
        // the text that was typed.
        EXPECT_EQ(w.amountLeft(), Money::fromDollars(25));

        payee(w, "10", "OVERPAYMENT");
        dialogs.answer(mb::OK);
        // Less than the original $25.00 but one cent more than the $15.00 now left, which proves
        // that the limit shrinks with each payee applied.
        payee(w, "15.01", "REST", "SECOND");
        EXPECT_EQ(count("ZRRefund"), 1);
        EXPECT_EQ(w.amountLeft(), Money::fromDollars(15));
        EXPECT_EQ(w.payeeCount(), 1);

        // The other refusals, in their order.
        dialogs.answer(mb::OK).answer(mb::OK).answer(mb::OK).answer(mb::OK);
        // Each of these four calls uses up one of the answers queued above and must leave the
        // single stored row as it is.
        payee(w, "ten", "REST");
        payee(w, "0", "REST");
        payee(w, "-1", "REST");
        payee(w, "5", "   ");
        EXPECT_EQ(count("ZRRefund"), 1);

        dialogs.answer(mb::Yes).answer(mb::OK);
        w.close();
    });
    const QList<ShownBox> &b = dialogs.shown();
    // Two boxes for amounts beyond the remainder, four for the other refusals, then the closing
    // question at index 6 and the report at index 7.
    ASSERT_EQ(b.size(), 8);
    EXPECT_EQ(b[0].text, s("Refund Amount Cannot Be Greater Than Amount Left To Refund"));
    EXPECT_EQ(b[0].title, s("Enter Refund Amount"));
    EXPECT_EQ(b[0].style, int(mb::Exclamation));
    EXPECT_EQ(b[1].text, s("Refund Amount Cannot Be Greater Than Amount Left To Refund"));
    EXPECT_EQ(b[2].text, s("Invalid Refund Amount"));
    EXPECT_EQ(b[2].title, s("Enter Refund Amount"));
    EXPECT_EQ(b[3].text, s("Refund Amount Must Be Greater Than Zero"));
    EXPECT_EQ(b[4].text, s("Refund Amount Must Be Greater Than Zero"));
    EXPECT_EQ(b[5].text, s("Reason for refund must be specified"));
    EXPECT_EQ(b[5].title, s("Enter Reason For Refund"));
    EXPECT_EQ(b[7].text, s("$15.00 of the refund on receipt 202212140007 was NOT applied."));
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(count("ZRRefund"), 1);
}

TEST_F(RefundTest, AnAmountThePagesCannotPrintIsRefused)
{
    payments::RefundHandOver large = handOver();
    large.amount = Money::fromDollars(2000000000);
    open<frmRERefund>(
        [&](frmRERefund &w) {
            dialogs.answer(mb::OK);
            // This exceeds both the two billion left and the printable maximum. The message
            // expected below is the one for the maximum, so that limit is tested before the amount
            // left.
            payee(w, "850000000000000", "OVERPAYMENT");
            EXPECT_EQ(count("ZRRefund"), 0);
            EXPECT_EQ(w.amountLeft(), Money::fromDollars(2000000000));
            dialogs.answer(mb::Yes).answer(mb::OK);
            w.close();
        },
        large);
    const QList<ShownBox> &b = dialogs.shown();
    ASSERT_GE(b.size(), 1);
    EXPECT_EQ(b[0].text, s("Refund Amount Must Not Be More Than $999,999,999.99"));
    EXPECT_EQ(b[0].title, s("Enter Refund Amount"));
    EXPECT_EQ(b[0].style, int(mb::Exclamation));
    EXPECT_EQ(count("ZRRefund"), 0);
}

// Apostrophes in the payor's name and in the typed reason must arrive in the table unchanged,
// neither breaking the insert nor being doubled. The adjustment number "2" is shown as given and
// stored as a number.
TEST_F(RefundTest, AdjustedBillAndApostrophes)
{
    dialogs.drive([&](Form &f) {
        auto &w = static_cast<frmRERefund &>(f);
        EXPECT_EQ(w.txtAdjNo->Text(), s("2"));
        dialogs.answer(mb::OK);
        payee(w, "25", "PAID TWICE, O'BRIEN'S CHECK");
    });
    payments::RefundHandOver h = handOver();
    h.adjNo = s("2");
    frmRERefund::ShowRefund(h);
    db::Recordset r = rows("ZRRefund");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r[u"AdjNo"].toInt(), 2);
    EXPECT_EQ(r[u"Name"].toString(), s("O'BRIEN MORTGAGE"));
    EXPECT_EQ(r[u"Desc1"].toString(), s("PAID TWICE, O'BRIEN'S CHECK"));
}

// --- the per-capita window ---------------------------------------------------------------

TEST_F(RefundTest, PerCapitaWindow)
{
    open<frmPCRefund>([&](frmPCRefund &w) {
        EXPECT_EQ(w.Caption(), s("Apply Per Capita Refunds"));
        // The per-capita window has no map box and the pointer is null, so code that serves both
        // windows must check it before use.
        EXPECT_EQ(w.txtMap, nullptr);
        EXPECT_EQ(w.cmdDisplayOwnersAddress->Caption(), s("Display Account Address"));
        // These boxes take 30 characters where the real-estate window takes 50, so a text that
        // fits there may be too long here.
        for (TextBox *b : {w.txtName, w.txtAddr1, w.txtAddr2, w.txtDesc1})
            EXPECT_EQ(b->MaxLength(), 30);
        EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xFF));

        // Unlike the real-estate window, this one also shows a message after a partial refund, so
        // the first payee already needs an answer queued.
        dialogs.answer(mb::OK);
        payee(w, "10", "OVERPAYMENT");
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, s("There is still $15.00 left to refund. Please continue."));
        EXPECT_EQ(dialogs.shown()[0].title, s("Apply Refund"));
        EXPECT_EQ(dialogs.shown()[0].style, int(mb::OKOnly));
        EXPECT_EQ(w.txtRefund->Text(), QString());

        dialogs.answer(mb::OK);
        payee(w, "15", "OVERPAYMENT", "SECOND PAYEE");
    });
    EXPECT_EQ(dialogs.shown().last().text, s("The total amount of the refund has been applied."));
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
    db::Recordset r = rows("PCRefund");
    ASSERT_EQ(r.recordCount(), 2);
    EXPECT_EQ(r[u"RecNumID"].toInt(), 1);
    EXPECT_EQ(r[u"DisbNum"].toString(), s("202200"));
    EXPECT_EQ(r[u"Refund"].toMoney(), Money::fromDollars(10));
    r.moveNext();
    EXPECT_EQ(r[u"RecNumID"].toInt(), 2);
    EXPECT_EQ(r[u"Name"].toString(), s("SECOND PAYEE"));
    EXPECT_EQ(r[u"Refund"].toMoney(), Money::fromDollars(15));
    // Per-capita refunds go to their own table, and the real-estate one must stay empty.
    EXPECT_EQ(count("ZRRefund"), 0);
}

// The payee boxes are filled from the payor as the window opens and from the owner by
// its button; a text longer than its box takes (a 50-character payor in a 30-character
// per-capita box, a 100-character owner's name) is never cut without a word: the box is
// named, and the owner's button goes there.
TEST_F(RefundTest, APayorOrOwnerTooLongForItsBoxIsToldNotCut)
{
    payments::RefundHandOver bill = handOver();
    bill.payor.name = QString(45, u'P');
    // 40 + 1 + 29 = 70 characters, the count that the owner's message must quote.
    bill.owner.name = QString(40, u'O') + s(" ") + QString(29, u'W');
    bill.owner.city = QString(30, u'C'); // the refund's city box takes 25
    // Queued before the window is opened, because the message about the payor appears during
    // opening, before the steps run.
    dialogs.answer(mb::OK);
    open<frmPCRefund>(
        [&](frmPCRefund &w) {
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.shown()[0].text, s("Name: the payor's 45 characters are more than the box takes, so only "
                                                 "the first 30 were copied. Check the box before going on."));
            EXPECT_EQ(dialogs.shown()[0].title, s("Apply Refund"));
            EXPECT_EQ(w.txtName->Text(), bill.payor.name.left(30));
            EXPECT_EQ(w.txtAddr1->Text(), bill.payor.addr1); // what fits is copied whole

            // Forgets the payor's message, so that index 0 below is the owner's.
            dialogs.clear();
            dialogs.answer(mb::OK);
            w.Show();
            QApplication::setActiveWindow(&w);
            w.cmdDisplayOwnersAddress_Click();
            // Name and city are both too long, yet one box is shown. It starts with the name, and
            // the focus goes to that box as well.
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("Name: the owner's 70 characters")))
                << dialogs.shown()[0].text.toStdString();
            EXPECT_EQ(w.focusWidget(), w.txtName);
            // The city is cut to the 25 characters its box takes, as the name is to 30.
            EXPECT_EQ(w.txtCity->Text(), bill.owner.city.left(25));
            dialogs.clear();
            dialogs.answer(mb::Yes).answer(mb::OK);
            w.close();
        },
        bill);
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
}

TEST_F(RefundTest, PerCapitaClosingEarlyAsks)
{
    open<frmPCRefund>([&](frmPCRefund &w) {
        dialogs.answer(mb::No);
        w.close();
        EXPECT_TRUE(w.isLoaded());
        dialogs.answer(mb::Yes).answer(mb::OK);
        w.close();
    });
    // Nothing was applied, so the report names the full $25.00 and the table stays empty.
    EXPECT_EQ(dialogs.texts().last(), s("$25.00 of the refund on receipt 202212140007 was NOT applied."));
    EXPECT_EQ(count("PCRefund"), 0);
}

} // namespace
