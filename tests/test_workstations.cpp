// Two workstations on one database file: the program's connection (MainConnection,
// through the windows) and another one (the test database's own connection, or one
// in a thread of its own for a long write).

#include "addresschange.h"
#include "currentbill.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmPCReceivePayment.h"
#include "frmREAddressChange.h"
#include "frmREReceivePayment.h"
#include "frmRERefund.h"
#include "frmREVoidReceipt.h"
#include "mortgageupdate.h"
#include "programtest.h"
#include "publicvariables.h"
#include "receivepayment.h"
#include "refunds.h"
#include "schoolmillage.h"
#include "testdb.h"
#include "townshipmillage.h"
#include "voids.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <odbcinst.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using data::BillKind;
using namespace std::chrono_literals;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

const QDate Today(2022, 4, 15);
const QString Blank6 = s("      ");
const QString PaidInFull =
    s("This Account has already been paid in full. You cannot receive a payment on this account.");

/// What a long write elsewhere locks: on SQLite any write locks the whole file; a server
/// locks rows, and these are the rows the writes of these tests lock first (the counters,
/// the receipts, the millage rows).
void lockWhatEveryWriteTakesFirst(db::Connection &c)
{
    c.execute(s("UPDATE tbl_County SET County = County"));
    if (!test::serverEngine())
        return;
    for (const char *sql : {"UPDATE ZRReceiptNum SET ReceiptNum = ReceiptNum",
                            "UPDATE PCReceiptNum SET ReceiptNum = ReceiptNum", "UPDATE ZRReceipt SET VDate = VDate",
                            "UPDATE PCReceipt SET VDate = VDate", "UPDATE Millfile SET TaxYear = TaxYear",
                            "UPDATE tbl_Twpboro SET District = District"})
        c.execute(s(sql));
}

/// Another workstation's long write, a distribution run say: on a connection of its own
/// in a thread of its own it begins a transaction, writes, and holds its locks until
/// released or until `hold` has passed; then it commits.
class LongWrite
{
public:
    LongWrite(const QString &connectionString, std::chrono::milliseconds hold,
              std::function<void(db::Connection &)> write = lockWhatEveryWriteTakesFirst)
    {
        m_thread = std::thread([this, connectionString, hold, write] {
            try {
                db::Connection c;
                c.open(connectionString);
                c.begin();
                write(c);
                signal([this] { m_holding = true; });
                std::unique_lock lock(m_mutex);
                m_changed.wait_for(lock, hold, [this] { return m_released; });
                lock.unlock();
                c.commit();
            } catch (const std::exception &e) {
                signal([this, what = std::string(e.what())] { m_error = what; });
            }
            signal([this] { m_done = true; });
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_holding || m_done; });
    }
    ~LongWrite() { finish(); }

    /// Ends the write (it commits) and gives what went wrong there, if anything.
    std::string finish()
    {
        signal([this] { m_released = true; });
        if (m_thread.joinable())
            m_thread.join();
        return m_error;
    }

private:
    void signal(const std::function<void()> &change)
    {
        {
            std::lock_guard lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false, m_released = false, m_done = false;
    std::string m_error;
    std::thread m_thread;
};

struct Workstations : test::ProgramTest
{
    test::TestDatabase t; ///< t.connection() is the other workstation

    void SetUp() override
    {
        ProgramTest::SetUp();
        core::setToday(Today);
        t.seedMinimal();
        t.connection().execute(
            s("UPDATE Millfile SET TPC = 10, TMO = 5, SPC = 10, SMO = 5, PCDiscDate = ?, PCPenDate = ?, "
              "BillTwpPC = 'E', BillSchoolPC = 'E' WHERE District = '01'"),
            {QDate(2022, 4, 30), QDate(2022, 7, 1)});
        // The data source gives up on a lock within 200 ms: the program's own wait has to
        // carry it.
        SQLWritePrivateProfileString(t.dsn().toUtf8().constData(), "Timeout", "200", "odbc.ini");
        openProgram(t);
    }
    void TearDown() override
    {
        MainConnection.setBusyWait(db::Connection::DefaultBusyWait);
        ProgramTest::TearDown();
    }

    /// A bill with a face per levy line (D 2% less, P 10% more) and blank flags.
    void insertBill(BillKind kind, const char *billNo,
                    std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        const data::KindInfo &k = data::info(kind);
        const std::vector<double> faces = kind == BillKind::RealEstate ? std::vector<double>{100, 10, 5, 50, 0, 0, 0, 200, 0}
                                                                        : std::vector<double>{10, 5, 10, 5, 10, 5};
        db::Row r;
        r.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("TaxYear"), s("2022"));
        r.set(s("BillNo"), s(billNo)).set(s("Control"), s(billNo).trimmed().rightJustified(6, u'0'));
        r.set(s("Name"), s("SMITH JOHN")).set(s("Addr1"), s("1 MAIN ST")).set(s("City"), s("TOWN"));
        r.set(s("State"), s("PA")).set(s("ZipCode"), s("15000"));
        for (const char *f : {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag"})
            r.set(s(f), s(" "));
        if (kind == BillKind::RealEstate)
            for (const char *f : {"Pay1Flag", "Pay2Flag", "Pay3Flag"})
                r.set(s(f), s(" "));
        for (qsizetype i = 0; i < k.levyLines.size(); ++i) {
            const core::Money face = core::Money::fromDouble(faces[size_t(i)]);
            r.set(k.levyLines[i].face, face);
            r.set(k.levyLines[i].discount, face.times(0.98));
            r.set(k.levyLines[i].penalty, face.times(1.10));
        }
        for (const auto &[c, v] : extra)
            r.set(s(c), v);
        t.connection().insert(k.master, r);
    }
    /// A real-estate receipt of the bill, with the flags it paid.
    void insertReceipt(const char *recnum, const char *billNo,
                       std::initializer_list<std::pair<const char *, db::Value>> values)
    {
        db::Row r;
        r.set(s("Recnum"), s(recnum)).set(s("BillNo"), s(billNo)).set(s("Control"), s(billNo).trimmed().rightJustified(6, u'0'));
        r.set(s("RDate"), QDate(2022, 4, 1)).set(s("Overage"), 0.0).set(s("Refund"), 0.0);
        for (const char *f : {"CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag"})
            r.set(s(f), s(" "));
        for (const char *k : {"CDisbNum", "TDisbNum", "SDisbNum"})
            r.set(s(k), Blank6);
        for (const auto &[c, v] : values)
            r.set(s(c), v);
        t.connection().insert(s("ZRReceipt"), r);
    }
    /// Bill 5 pays its school by instalments: instalment 1 is paid, by receipt R1.
    static constexpr const char *R1 = "202204010001";
    void seedInstalmentBill()
    {
        insertBill(BillKind::RealEstate, "     5",
                   {{"Payment1", 70.0}, {"Payment2", 70.0}, {"Payment3", 60.0}, {"PenPayment1", 0.0},
                    {"PenPayment2", 77.0}, {"PenPayment3", 66.0}, {"SPayFlag", s("I")}, {"Pay1Flag", s("F")}});
        insertReceipt(R1, "     5", {{"School", 70.0}, {"Payment1", 70.0}, {"SPayFlag", s("I")}, {"Pay1Flag", s("F")}});
        t.connection().execute(s("UPDATE Millfile SET LatePayment1Date = ?, LatePayment2Date = ?, "
                                 "LatePayment3Date = ? WHERE District = '01'"),
                               {QDate(2022, 3, 31), QDate(2022, 6, 30), QDate(2022, 9, 30)});
        reloadDistrict();
        core::setToday(QDate(2022, 6, 15)); // instalment 2 at its face
    }

    /// A payment the other workstation builds from the bill as it reads it now, ticks as given.
    payments::Payment otherDesksPayment(BillKind kind, const char *billNo, payments::Ticks ticks)
    {
        const data::CurrentBillLookup found = data::loadCurrentBill(t.connection(), kind, s(billNo));
        EXPECT_TRUE(found.bill.has_value());
        payments::Payment p;
        p.kind = kind;
        p.billNo = s(billNo);
        p.control = found.bill->text(u"Control");
        p.name = found.bill->text(u"Name");
        p.received = core::today();
        p.payor[0] = s("OTHER DESK");
        p.checknum = s("CASH");
        p.ticks = ticks;
        p.periods = payments::periodsFor(kind, CurrentDistrict, p.received);
        p.due = payments::amountsDue(kind, CurrentDistrict, found.bill->master, found.bill->master, p.periods,
                                     p.received);
        p.shownFlags = data::PayFlags::of(found.bill->master);
        p.shownAmounts = payments::shownAmounts(*found.bill);
        p.totals = payments::showTotals(kind, p.shownFlags, p.due, ticks);
        return p;
    }
    static payments::Ticks everyBody()
    {
        payments::Ticks all;
        all.body = {true, true, true};
        return all;
    }

    static ReceivePaymentForm &paymentWindow(BillKind kind)
    {
        if (kind == BillKind::RealEstate)
            return instance<frmREReceivePayment>();
        return instance<frmPCReceivePayment>();
    }
    static void lookUp(ReceivePaymentForm &f, const char *bill)
    {
        f.txtBillNo->setText(s(bill));
        f.txtBillNo_LostFocus();
    }
    /// Payor, check and the amount proposed, as the collector fills them.
    static void fill(ReceivePaymentForm &f)
    {
        const QString amount = f.txtAmount->Text();
        f.txtPayor->setText(s("o"));
        f.txtPayor_LostFocus();
        f.txtChecknum->setText(s("c"));
        f.txtChecknum_LostFocus();
        f.txtAmount->setText(amount);
        f.txtAmount_LostFocus();
    }
    static void lookUpAndFill(ReceivePaymentForm &f, const char *bill)
    {
        lookUp(f, bill);
        fill(f);
    }
    static void accept(ReceivePaymentForm &f) { f.cmdAccept->pressFromKeyboard(); }

    /// The other workstation's adjustment: snapshot adjNo of the bill's master amounts
    /// times factor, and the master flagged adjusted.
    void adjustElsewhere(BillKind kind, const char *billNo, int adjNo, double factor)
    {
        const data::KindInfo &k = data::info(kind);
        const db::Recordset master = t.connection().query(s("SELECT * FROM %1 WHERE BillNo = ?").arg(k.master), {s(billNo)});
        db::Row r;
        r.set(s("BillNo"), s(billNo)).set(s("AdjNo"), adjNo);
        for (const char *c : {"Control", "Name", "Addr1", "City", "State", "ZipCode"})
            r.set(s(c), master.field(s(c)));
        for (const QString &c : k.amountColumns + k.instalmentColumns)
            r.set(c, master.field(c).toMoney().times(factor));
        t.connection().insert(k.adjust, r);
        t.connection().execute(s("UPDATE %1 SET AdjFlag = 'A' WHERE BillNo = ?").arg(k.master), {s(billNo)});
    }
    /// The other workstation changes the amounts of the bill's snapshot adjNo in place.
    void rescaleSnapshotElsewhere(BillKind kind, const char *billNo, int adjNo, double factor)
    {
        const data::KindInfo &k = data::info(kind);
        for (const QString &c : k.amountColumns + k.instalmentColumns)
            t.connection().execute(s("UPDATE %1 SET %2 = %2 * ? WHERE BillNo = ? AND AdjNo = ?").arg(k.adjust, c),
                                   {factor, s(billNo), adjNo});
    }

    db::Value scalar(const QString &sql, const db::Params &p = {}) { return t.connection().scalar(sql, p); }
    long long receiptCount(BillKind kind)
    {
        return scalar(s("SELECT COUNT(*) FROM %1").arg(data::info(kind).receipt)).toInt();
    }
    long long counter(BillKind kind)
    {
        return scalar(s("SELECT ReceiptNum FROM %1").arg(data::info(kind).receiptNum)).toInt();
    }
    /// The master's pay flags run together, blanks as "_".
    QString flags(BillKind kind, const char *billNo)
    {
        const char *cols = kind == BillKind::RealEstate ? "CPayFlag || TPayFlag || SPayFlag || Pay1Flag || Pay2Flag || Pay3Flag"
                                                        : "CPayFlag || TPayFlag || SPayFlag";
        return scalar(s("SELECT %1 FROM %2 WHERE BillNo = ?").arg(s(cols), data::info(kind).master), {s(billNo)})
            .toString()
            .replace(u' ', u'_');
    }
};

struct PaymentOrder
{
    const char *name;
    BillKind kind;
    bool windowFirst;
};

struct TwoPayments : Workstations, ::testing::WithParamInterface<PaymentOrder> {};

struct AdjustmentCase
{
    const char *name;
    BillKind kind;
    bool adjustedBefore; ///< the window shows snapshot 1, whose amounts then change in place
};

void PrintTo(const AdjustmentCase &c, std::ostream *os) { *os << c.name; }

struct PaymentAfterAdjustment : Workstations, ::testing::WithParamInterface<AdjustmentCase> {};

} // namespace

// Both workstations show the bill unpaid; whichever writes second is refused with the
// lookup's own words, and writes nothing (the counter's step is rolled back).
TEST_P(TwoPayments, OneReceiptAndOneRefusalWhicheverWritesFirst)
{
    const BillKind kind = GetParam().kind;
    insertBill(kind, "     1");
    ReceivePaymentForm &f = paymentWindow(kind);
    lookUpAndFill(f, "1");
    const payments::Payment other = otherDesksPayment(kind, "     1", everyBody());

    dialogs.answer(mb::Yes).answer(mb::OK);
    if (GetParam().windowFirst) {
        accept(f);
        EXPECT_EQ(dialogs.texts().last(), s("Payment Received"));
        const payments::PaymentWrite second = payments::writePayment(t.connection(), other, Today);
        EXPECT_EQ(second.status, payments::PaymentWrite::Status::BillChanged);
        EXPECT_EQ(second.refusal, PaidInFull);
    } else {
        ASSERT_TRUE(payments::writePayment(t.connection(), other, Today).written());
        accept(f);
        ASSERT_EQ(dialogs.texts(), (QStringList{s("Are you sure you want to receive this payment?"), PaidInFull}));
        EXPECT_EQ(dialogs.shown()[1].title, s("Receive A Payment"));
        EXPECT_EQ(mb::iconOf(dialogs.shown()[1].style), mb::Exclamation);
        EXPECT_FALSE(f.billShown()); // cleared: the bill is looked up again
    }
    const db::Recordset r = t.connection().query(s("SELECT * FROM %1").arg(data::info(kind).receipt));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field(u"Recnum").toString(), s("202204150001"));
    EXPECT_EQ(r.field(u"Payor").toString(), GetParam().windowFirst ? s("SMITH JOHN") : s("OTHER DESK"));
    EXPECT_EQ(counter(kind), 2);
    EXPECT_EQ(flags(kind, "     1"), kind == BillKind::RealEstate ? s("DDD___") : s("DDD"));
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, TwoPayments,
    ::testing::Values(PaymentOrder{"RealEstateWindowFirst", BillKind::RealEstate, true},
                      PaymentOrder{"RealEstateOtherFirst", BillKind::RealEstate, false},
                      PaymentOrder{"PerCapitaWindowFirst", BillKind::PerCapita, true},
                      PaymentOrder{"PerCapitaOtherFirst", BillKind::PerCapita, false}),
    [](const ::testing::TestParamInfo<PaymentOrder> &i) { return std::string(i.param.name); });

// The window shows the bill; the other workstation then halves every levy line (a new
// snapshot, or the amounts of the one shown changed in place). Accept is refused and
// writes nothing; looked up again, the bill is paid at its new amounts.
TEST_P(PaymentAfterAdjustment, IsRefusedUntilTheBillIsLookedUpAgain)
{
    const AdjustmentCase &c = GetParam();
    const data::KindInfo &k = data::info(c.kind);
    insertBill(c.kind, "     1");
    if (c.adjustedBefore)
        adjustElsewhere(c.kind, "     1", 1, 1.0);
    ReceivePaymentForm &f = paymentWindow(c.kind);
    lookUpAndFill(f, "1");
    if (c.adjustedBefore)
        rescaleSnapshotElsewhere(c.kind, "     1", 1, 0.5);
    else
        adjustElsewhere(c.kind, "     1", 1, 0.5);

    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Are you sure you want to receive this payment?"), payments::billChangedMessage()}));
    EXPECT_FALSE(f.billShown());
    EXPECT_EQ(receiptCount(c.kind), 0);
    EXPECT_EQ(counter(c.kind), 1);
    EXPECT_EQ(flags(c.kind, "     1"), c.kind == BillKind::RealEstate ? s("______") : s("___"));

    dialogs.clear();
    lookUpAndFill(f, "1");
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts().last(), s("Payment Received"));
    const db::Recordset r =
        t.connection().query(s("SELECT AdjNo, %1 FROM %2").arg(k.levyLines[0].face, k.receipt));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field(u"AdjNo").toInt(), 1);
    EXPECT_EQ(r.field(k.levyLines[0].face).toMoney(), core::Money::fromDollars(c.kind == BillKind::RealEstate ? 50 : 5));
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, PaymentAfterAdjustment,
    ::testing::Values(AdjustmentCase{"RealEstateNewSnapshot", BillKind::RealEstate, false},
                      AdjustmentCase{"PerCapitaNewSnapshot", BillKind::PerCapita, false},
                      AdjustmentCase{"RealEstateSnapshotChanged", BillKind::RealEstate, true},
                      AdjustmentCase{"PerCapitaSnapshotChanged", BillKind::PerCapita, true}),
    [](const ::testing::TestParamInfo<AdjustmentCase> &i) { return std::string(i.param.name); });

// The address window shows the bill; then the other workstation writes. Accept checks
// what the window showed: the name and address, the address flag and the address rows.
TEST_F(Workstations, AnAddressChangeIsRefusedOnlyWhenWhatItShowedChangedElsewhere)
{
    t.insert(s("tbl_States"), {{"State", s("PA")}});
    struct Case
    {
        const char *name;
        std::function<void()> elsewhere;
        bool refused;
    };
    const Case cases[] = {
        {"a payment",
         [&] {
             ASSERT_TRUE(payments::writePayment(t.connection(), otherDesksPayment(BillKind::RealEstate, "     1",
                                                                                 everyBody()),
                                                Today)
                             .written());
         },
         false},
        {"an adjustment", [&] { adjustElsewhere(BillKind::RealEstate, "     1", 1, 0.5); }, false},
        {"the name", [&] { t.connection().execute(s("UPDATE ZRMaster SET Name = 'JONES MARY'")); }, true},
        {"the address", [&] { t.connection().execute(s("UPDATE ZRMaster SET Addr1 = '9 ELM ST'")); }, true},
        {"the address flag", [&] { t.connection().execute(s("UPDATE ZRMaster SET CAddrFlag = 'A'")); }, true},
        {"an address row",
         [&] { t.insert(s("ZRAddress"), {{"BillNo", s("     1")}, {"AddrID", 1}, {"Name", s("ELSEWHERE")}}); },
         true},
    };
    auto &w = instance<frmREAddressChange>();
    w.Show();
    for (const Case &c : cases) {
        t.connection().execute(s("DELETE FROM ZRMaster"));
        t.connection().execute(s("DELETE FROM ZRAdjust"));
        t.connection().execute(s("DELETE FROM ZRAddress"));
        insertBill(BillKind::RealEstate, "     1");
        dialogs.clear();
        w.txtBillNo->setText(s("1"));
        w.txtBillNo_LostFocus();
        ASSERT_TRUE(dialogs.texts().isEmpty()) << c.name;
        c.elsewhere();
        const long long rowsBefore = scalar(s("SELECT COUNT(*) FROM ZRAddress")).toInt();
        w.txtReason->setText(s("MOVED"));
        dialogs.answer(mb::OK);
        w.cmdAccept->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts(), QStringList{c.refused ? addresschange::billChangedMessage() : s("Address Changed.")})
            << c.name;
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRAddress")).toInt(), rowsBefore + (c.refused ? 0 : 1)) << c.name;
        if (c.refused)
            w.cmdClearScreen_Click();
    }
}

// One desk: the address window shows the bill, the payment window takes a payment on
// it, and the address change still goes through.
TEST_F(Workstations, APaymentThenAnAddressChangeOnOneDeskBothGoThrough)
{
    t.insert(s("tbl_States"), {{"State", s("PA")}});
    insertBill(BillKind::RealEstate, "     1");
    auto &w = instance<frmREAddressChange>();
    w.Show();
    w.txtBillNo->setText(s("1"));
    w.txtBillNo_LostFocus();
    w.txtNewAddr1->setText(s("9 ELM ST"));
    w.txtReason->setText(s("MOVED"));

    ReceivePaymentForm &f = paymentWindow(BillKind::RealEstate);
    lookUpAndFill(f, "1");
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    ASSERT_EQ(dialogs.texts().last(), s("Payment Received"));

    dialogs.clear();
    dialogs.answer(mb::OK);
    w.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Address Changed.")});
    EXPECT_EQ(scalar(s("SELECT Addr1 FROM ZRAddress WHERE BillNo = '     1'")).toString(), s("9 ELM ST"));
    EXPECT_EQ(scalar(s("SELECT CAddrFlag FROM ZRMaster")).toString(), s("A"));
    EXPECT_EQ(flags(BillKind::RealEstate, "     1"), s("DDD___"));
}

// Every write takes the write lock with its first statement and waits its own time: a
// long write elsewhere holding the lock well past the data source's 200 ms delays it,
// and then it goes through.
TEST_F(Workstations, EachWriteWaitsForALongWriteElsewhereAndThenSucceeds)
{
    const BillKind re = BillKind::RealEstate;
    insertBill(re, "     1");
    insertBill(re, "     2", {{"CPayFlag", s("D")}});
    insertReceipt("202204010007", "     2", {{"County", 100.0}, {"CPayFlag", s("D")}});
    insertReceipt("202204010008", "     2", {{"Twp", 50.0}, {"Refund", 25.0}, {"TPayFlag", s("D")}});

    millage::SchoolValues school;
    school.taxYear = s("2022");
    school.common.set(s("SMR"), 21.0);
    const QString schoolName = s("Test Area School District");
    const millage::SchoolStamp schoolRead = millage::lookUpSchool(MainConnection, schoolName, s("2022")).stamp;

    struct Write
    {
        const char *name;
        std::function<bool()> run;
    };
    const Write writes[] = {
        {"payment",
         [&] {
             ReceivePaymentForm &f = paymentWindow(re);
             lookUpAndFill(f, "1");
             dialogs.answer(mb::Yes).answer(mb::OK);
             accept(f);
             return dialogs.texts().last() == s("Payment Received");
         }},
        {"void",
         [&] {
             const voids::Lookup l = voids::lookupReceipt(MainConnection, CurrentDistrict, re, s("202204010007"));
             return voids::voidReceipt(MainConnection, re, l, s("WRONG BILL"), Today, Today).voided;
         }},
        {"refund",
         [&] {
             payments::RefundHandOver bill;
             bill.control = s("000002");
             bill.billNo = s("     2");
             payments::RefundPayee payee;
             payee.address.name = s("SMITH JOHN");
             payee.reason = s("OVERPAID");
             payee.amount = core::Money::fromDollars(25);
             return payments::writeRefund(MainConnection, re,
                                          payments::refundRow(re, bill, s("202204010008"), 1, payee, s("2022"), Today))
                 .isEmpty();
         }},
        {"township millage added",
         [&] {
             return millage::writeTownship(MainConnection, {s("02"), s("1"), s("2022")}, true,
                                           db::Row().set(s("TMR"), 1.5), {})
                 .ok();
         }},
        {"school millage",
         [&] { return millage::writeSchool(MainConnection, schoolName, school, schoolRead).updated == 1; }},
    };
    for (const Write &w : writes) {
        LongWrite other(t.connectionString(), 800ms);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(w.run()) << w.name;
        EXPECT_GE(timer.elapsed(), 500) << w.name << ": it did not wait for the other workstation";
        EXPECT_EQ(other.finish(), std::string()) << w.name;
    }
    EXPECT_EQ(receiptCount(re), 3);
    EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRVoidReceipt")).toInt(), 1);
    EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRRefund")).toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar(s("SELECT TMR FROM Millfile WHERE District = '02'")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(scalar(s("SELECT SMR FROM Millfile WHERE District = '01'")).toDouble(), 21.0);
}

// A wait that runs out (the program's own wait, shortened here and kept on reconnect)
// is reported as another workstation being busy, and nothing is written.
TEST_F(Workstations, AWaitThatRunsOutSaysAnotherWorkstationIsBusyAndWritesNothing)
{
    const BillKind re = BillKind::RealEstate;
    insertBill(re, "     1");
    MainConnection.setBusyWait(300ms);
    MainConnection.reopen();
    ReceivePaymentForm &f = paymentWindow(re);
    lookUpAndFill(f, "1");
    {
        LongWrite other(t.connectionString(), 60s); // until released
        dialogs.answer(mb::Yes).answer(mb::OK);
        QElapsedTimer timer;
        timer.start();
        accept(f);
        EXPECT_LT(timer.elapsed(), 10000) << "the wait was not the program's";
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown()[1].text, Form::busyMessage());
        EXPECT_EQ(dialogs.shown()[1].title, s("Receive Payment"));
        EXPECT_EQ(mb::iconOf(dialogs.shown()[1].style), mb::Critical);
        EXPECT_FALSE(MainConnection.inTransaction());
        EXPECT_EQ(other.finish(), std::string());
    }
    EXPECT_EQ(receiptCount(re), 0);
    EXPECT_EQ(counter(re), 1);
    EXPECT_EQ(flags(re, "     1"), s("______"));
    EXPECT_TRUE(f.billShown());

    // The other workstation done, the same Accept goes through.
    dialogs.clear();
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts().last(), s("Payment Received"));
    EXPECT_EQ(receiptCount(re), 1);
}

// The void window shows R1 (instalment 1); meanwhile the other workstation takes
// instalment 2. The void resets what R1 paid on the master as it now stands: the school
// stays "I" for instalment 2.
TEST_F(Workstations, AVoidKeepsTheInstalmentPaidElsewhereSinceItsLookup)
{
    seedInstalmentBill();
    auto &v = instance<frmREVoidReceipt>();
    v.txtRecnum->setText(s(R1));
    ASSERT_TRUE(v.cmdAccept->isEnabled());

    payments::Ticks second;
    second.body = {false, false, true};
    second.pay = {false, true, false};
    ASSERT_TRUE(payments::writePayment(t.connection(), otherDesksPayment(BillKind::RealEstate, "     5", second), Today)
                    .written());
    ASSERT_EQ(flags(BillKind::RealEstate, "     5"), s("__IFF_"));

    dialogs.answer(mb::OK);
    v.txtReason->setText(s("BOUNCED"));
    v.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Receipt Voided")});
    EXPECT_EQ(flags(BillKind::RealEstate, "     5"), s("__I_F_"));
}

// A distribution elsewhere stamped the receipt, or its refund, after the void window
// showed it: refused, nothing written, and looked up again; the next Accept voids the
// receipt as it now is (a distributed refund stays).
TEST_F(Workstations, AVoidOfAReceiptDistributedElsewhereSinceItsLookupIsLookedUpAgain)
{
    const QString removed = s("There are refunds with this receipt. Refunds will be removed.");
    const QString kept = s("There are DISTRIBUTED REFUNDS with this receipt. Refunds will NOT be removed.");
    struct Case
    {
        const char *recnum, *stamp;
        QStringList firstLookup, secondLookup;
        const char *rcDisbNum;
        int refundsLeft;
    } cases[] = {
        {"202204010007", "UPDATE ZRReceipt SET CDisbNum = '202201' WHERE Recnum = ?", {removed}, {removed}, "202201", 0},
        {"202204010008", "UPDATE ZRRefund SET DisbNum = '202201' WHERE RecNum = ?", {removed}, {kept}, "      ", 1},
    };
    insertBill(BillKind::RealEstate, "     2", {{"CPayFlag", s("D")}});
    auto &v = instance<frmREVoidReceipt>();
    for (const Case &c : cases) {
        const QString recnum = s(c.recnum);
        insertReceipt(c.recnum, "     2", {{"County", 100.0}, {"Refund", 25.0}, {"CPayFlag", s("D")}});
        t.insert(s("ZRRefund"), {{"RecNum", recnum}, {"RecNumID", 1}, {"Refund", 25.0}, {"DisbNum", s("202200")}});
        dialogs.clear();
        for (int i = 0; i < 5; ++i)
            dialogs.answer(mb::OK);
        v.txtRecnum->setText(recnum);
        t.connection().execute(s(c.stamp), {recnum});
        v.txtReason->setText(s("WRONG BILL"));
        v.cmdAccept->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts(), QStringList(c.firstLookup) << voids::receiptChangedMessage() << c.secondLookup)
            << c.recnum;
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRVoidReceipt WHERE Recnum = ?"), {recnum}).toInt(), 0) << c.recnum;
        EXPECT_TRUE(scalar(s("SELECT VDate FROM ZRReceipt WHERE Recnum = ?"), {recnum}).isNull()) << c.recnum;
        EXPECT_EQ(flags(BillKind::RealEstate, "     2"), s("D_____")) << c.recnum;
        EXPECT_EQ(v.txtCDisbnum->Text(), s(c.rcDisbNum).leftJustified(6)) << c.recnum;

        dialogs.clear();
        dialogs.answer(mb::OK);
        v.cmdAccept->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts(), QStringList{s("Receipt Voided")}) << c.recnum;
        EXPECT_EQ(scalar(s("SELECT RCDisbNum FROM ZRVoidReceipt WHERE Recnum = ?"), {recnum}).toString(),
                  s(c.rcDisbNum).leftJustified(6))
            << c.recnum;
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRRefund WHERE RecNum = ?"), {recnum}).toInt(), c.refundsLeft)
            << c.recnum;
        // The next receipt of the bill pays the county again.
        t.connection().execute(s("UPDATE ZRMaster SET CPayFlag = 'D' WHERE BillNo = '     2'"));
    }
}

// The payment window shows bill 5 with instalment 1 paid and proposes instalment 2;
// meanwhile the other workstation voids R1. Accept is refused, nothing written.
TEST_F(Workstations, APaymentOnABillVoidedElsewhereSinceItsLookupIsRefused)
{
    seedInstalmentBill();
    auto &f = instance<frmREReceivePayment>();
    lookUp(f, "5");
    f.chkCounty->setValue(0);
    f.chkTwp->setValue(0);
    ASSERT_EQ(f.chkPay2->Value(), 1);
    fill(f);

    const voids::Lookup l = voids::lookupReceipt(t.connection(), CurrentDistrict, BillKind::RealEstate, s(R1));
    ASSERT_TRUE(voids::voidReceipt(t.connection(), BillKind::RealEstate, l, s("BOUNCED"), Today, Today).voided);

    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Are you sure you want to receive this payment?"), payments::billChangedMessage()}));
    EXPECT_EQ(receiptCount(BillKind::RealEstate), 1);
    EXPECT_EQ(counter(BillKind::RealEstate), 1);
    EXPECT_EQ(flags(BillKind::RealEstate, "     5"), s("______"));
}

// The refund window applies a first payee; the other workstation then voids the receipt
// (which removes that refund); the next payee is refused with the void's words.
TEST_F(Workstations, ARefundOnAReceiptVoidedElsewhereIsRefused)
{
    const char *recnum = "202204150007";
    insertBill(BillKind::RealEstate, "     7", {{"TPayFlag", s("D")}});
    insertReceipt(recnum, "     7", {{"Twp", 50.0}, {"Refund", 25.0}, {"TPayFlag", s("D")}});
    RefundReceiptNumber = s(recnum);
    RefundAmount = core::Money::fromDollars(25);
    const auto apply = [](RefundForm &w, const char *amount) {
        w.txtRefund->setText(s(amount));
        w.txtDesc1->setText(s("OVERPAID"));
        w.cmdApplyRefund_Click();
    };
    dialogs.answer(mb::OK).answer(mb::OK);
    dialogs.drive([&](Form &form) {
        auto &w = static_cast<RefundForm &>(form);
        apply(w, "10");
        const voids::Lookup l = voids::lookupReceipt(t.connection(), CurrentDistrict, BillKind::RealEstate, s(recnum));
        ASSERT_TRUE(voids::voidReceipt(t.connection(), BillKind::RealEstate, l, s("WRONG BILL"), Today, Today).voided);
        apply(w, "15");
    });
    payments::RefundHandOver bill;
    bill.control = s("000007");
    bill.billNo = s("     7");
    bill.payor.name = s("SMITH JOHN");
    frmRERefund::ShowRefund(bill);
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Receipt Has Already Been Voided on 04/15/2022"),
                                            s("$15.00 of the refund on receipt 202204150007 was NOT applied.")}));
    EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRRefund")).toInt(), 0);
}

// A void at one desk and a refund of the same receipt at another: whichever writes first,
// the other waits for it and then refuses; never both.
TEST_F(Workstations, AVoidAndARefundOfOneReceiptAtTwoDesksDoNotBothCommit)
{
    const BillKind re = BillKind::RealEstate;
    const QString recnum = s("202204150007");
    insertBill(re, "     7", {{"TPayFlag", s("D")}});
    insertReceipt("202204150007", "     7", {{"Twp", 50.0}, {"Refund", 25.0}, {"TPayFlag", s("D")}});
    payments::RefundHandOver bill;
    bill.control = s("000007");
    bill.billNo = s("     7");
    payments::RefundPayee payee;
    payee.address.name = s("SMITH JOHN");
    payee.reason = s("OVERPAID");
    payee.amount = core::Money::fromDollars(25);
    const db::Row refund = payments::refundRow(re, bill, recnum, 1, payee, s("2022"), Today);
    const voids::Lookup lookup = voids::lookupReceipt(MainConnection, CurrentDistrict, re, recnum);
    ASSERT_FALSE(lookup.receipt.eof());

    for (const bool voidFirst : {true, false}) {
        t.connection().execute(s("DELETE FROM ZRVoidReceipt"));
        t.connection().execute(s("DELETE FROM ZRRefund"));
        t.connection().execute(s("UPDATE ZRReceipt SET VDate = NULL"));
        t.connection().execute(s("UPDATE ZRMaster SET TPayFlag = 'D'"));
        LongWrite other(t.connectionString(), 800ms, [&](db::Connection &c) {
            if (voidFirst) {
                ASSERT_TRUE(voids::voidReceipt(c, re, lookup, s("WRONG BILL"), Today, Today).voided);
            } else {
                ASSERT_EQ(payments::writeRefund(c, re, refund), QString());
            }
        });
        QElapsedTimer timer;
        timer.start();
        if (voidFirst) {
            EXPECT_EQ(payments::writeRefund(MainConnection, re, refund), s("Receipt Has Already Been Voided on 04/15/2022"));
        } else {
            const voids::Outcome o = voids::voidReceipt(MainConnection, re, lookup, s("WRONG BILL"), Today, Today);
            EXPECT_FALSE(o.voided);
            EXPECT_TRUE(o.changed);
        }
        EXPECT_GE(timer.elapsed(), 500) << voidFirst << ": it did not wait for the other desk";
        EXPECT_EQ(other.finish(), std::string()) << voidFirst;
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRVoidReceipt")).toInt(), voidFirst ? 1 : 0) << voidFirst;
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRRefund")).toInt(), voidFirst ? 0 : 1) << voidFirst;
    }
}

// The mortgage update read the bill unpaid; another workstation's run credited it
// since. This run does not credit it again.
TEST_F(Workstations, AMortgageCreditForABillCreditedElsewhereSinceItWasReadIsNotWritten)
{
    insertBill(BillKind::RealEstate, "     1");
    const data::CurrentBillLookup found = data::loadCurrentBill(MainConnection, BillKind::RealEstate, s("     1"));
    ASSERT_TRUE(found.bill.has_value());
    t.connection().execute(s("UPDATE ZRMaster SET PayFlag = ? WHERE BillNo = ?"), {s("F"), s("     1")});
    mortgage::Record record;
    record.billNo = s("     1");
    record.control = s("000001");
    record.payor = s("FIRST BANK");
    record.checknum = s("1001");
    const mortgage::MortgageWrite w =
        mortgage::writeMortgagePayment(MainConnection, *found.bill, record, s("F"), Today, Today);
    EXPECT_EQ(w.status, mortgage::MortgageWrite::Status::BillChanged);
    EXPECT_EQ(receiptCount(BillKind::RealEstate), 0);
    EXPECT_EQ(counter(BillKind::RealEstate), 1);
}
