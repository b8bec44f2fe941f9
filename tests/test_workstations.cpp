// Two workstations on one database file: the program's connection (MainConnection,
// through the windows) and another one (the test database's own connection, or one
// in a thread of its own for a long write).

#include "addresschange.h"
#include "adjustsave.h"
#include "callercomments.h"
#include "certification.h"
#include "collection.h"
#include "conventions.h"
#include "countymillage.h"
#include "currentbill.h"
#include "databasefile.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmPCReceivePayment.h"
#include "frmREAddressChange.h"
#include "frmREReceivePayment.h"
#include "frmRERefund.h"
#include "frmREVoidReceipt.h"
#include "gatheredrows.h"
#include "latebilling.h"
#include "mortgageupdate.h"
#include "programtest.h"
#include "publicvariables.h"
#include "qttexts.h"
#include "receivepayment.h"
#include "refunddistribution.h"
#include "readtransaction.h"
#include "refunds.h"
#include "returnsfile.h"
#include "runs.h"
#include "schoolmillage.h"
#include "selectprinter.h"
#include "testdb.h"
#include "townshipmillage.h"
#include "voids.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <odbcinst.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

using data::BillKind;
using data::TaxingBody;
using namespace std::chrono_literals;

namespace {

// Turns a UTF-8 literal into a QString. Almost every SQL text, column name and padded bill number
// below passes through it, so blanks inside a literal count: "     1" and "1" are different bill
// numbers to the database, and only the windows are given the short form.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// The fixed day of these tests, set as the program's date in SetUp and passed to the write
// functions. Receipt numbers begin with it: the first receipt written on this day is 202204150001.
// Tests that move core::today() still pass this constant to the writes as their date.
const QDate Today(2022, 4, 15);
// Six blanks, the value insertReceipt gives the three distribution-number columns of a receipt
// that no distribution has stamped. A stamped value has the same width, 202201 for example.
const QString Blank6 = s("      ");
const QString PaidInFull =
    s("This Account has already been paid in full. You cannot receive a payment on this account.");

/// What a long write elsewhere locks: on SQLite any write locks the whole file; a server
/// locks rows, and these are the rows the writes of these tests lock first (the counters,
/// the receipts, the millage rows).
void lockWhatEveryWriteTakesFirst(db::Connection &c)
{
    // Setting a column to itself takes the lock without altering a value, so the checks made after
    // a long write still find the figures the test put there. On SQLite this one statement already
    // holds the whole file, which is why the function can return right after it.
    c.execute(s("UPDATE tbl_County SET County = County"));
    if (!test::serverEngine())
        return;
    // On a server each UPDATE without a WHERE locks the rows its table has at that moment. A table
    // left out of this list would let a write that begins there run ahead without waiting, and the
    // elapsed-time checks would fail.
    for (const char *sql :
         {"UPDATE ZRReceiptNum SET ReceiptNum = ReceiptNum", "UPDATE PCReceiptNum SET ReceiptNum = ReceiptNum",
          "UPDATE ZRReceipt SET VDate = VDate", "UPDATE PCReceipt SET VDate = VDate",
          "UPDATE Millfile SET TaxYear = TaxYear", "UPDATE tbl_Twpboro SET District = District"})
        c.execute(s(sql));
}

/// Another workstation's long write, a distribution run say: on a connection of its own
/// in a thread of its own it begins a transaction, writes, and holds its locks until
/// released or until `hold` has passed; then it commits.
class LongWrite
{
public:
    // Returns only once the other transaction has made its writes and holds its locks, or has
    // failed. A test can therefore start its timer and its own write on the next line. The default
    // `write` only takes locks; tests that need a real change elsewhere pass their own function.
    LongWrite(const QString &connectionString, std::chrono::milliseconds hold,
              std::function<void(db::Connection &)> write = lockWhatEveryWriteTakesFirst)
    {
        // The arguments are captured by value because the thread may still be running after the
        // constructor's parameters are gone. `this` is captured too, so the object must outlive
        // the thread; the destructor sees to that by joining.
        m_thread = std::thread([this, connectionString, hold, write] {
            try {
                db::Connection c;
                c.open(connectionString);
                c.begin();
                write(c);
                // Signalled after write() has returned and before the commit: from here the locks
                // are held, and whatever `write` filled in or read through references is finished
                // with, so the constructor may let the test go on.
                signal([this] { m_holding = true; });
                std::unique_lock lock(m_mutex);
                // Ends early when finish() sets m_released, otherwise after `hold`. The predicate
                // guards against spurious wake-ups and against a release signalled before this
                // wait begins. The mutex is let go before the commit, so a caller of finish() is
                // not kept from signalling while the commit runs.
                m_changed.wait_for(lock, hold, [this] { return m_released; });
                lock.unlock();
                c.commit();
            } catch (const std::exception &e) {
                // An exception must not leave the thread function, since that would end the whole
                // test program. Its text is kept and handed over by finish(), where the tests
                // compare it with an empty string.
                signal([this, what = std::string(e.what())] { m_error = what; });
            }
            // Set after success and failure alike. Without it a write that failed before m_holding
            // was set would leave the constructor waiting for good.
            signal([this] { m_done = true; });
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_holding || m_done; });
    }
    // Releases and joins even when a failed ASSERT leaves the test early; destroying a joinable
    // std::thread would call std::terminate. After an explicit finish() this second call finds
    // nothing to join.
    ~LongWrite() { finish(); }

    /// Ends the write (it commits) and gives what went wrong there, if anything.
    std::string finish()
    {
        signal([this] { m_released = true; });
        if (m_thread.joinable())
            m_thread.join();
        // Read without the mutex, which is sound here because the join above has ended the only
        // thread that writes it.
        return m_error;
    }

private:
    // Makes the change under the mutex and notifies after letting it go, so that a waiter cannot
    // miss a change between testing its predicate and going to sleep. The flags and the error text
    // are altered only through here.
    void signal(const std::function<void()> &change)
    {
        {
            std::lock_guard lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }

    // m_mutex guards the three flags and m_error; m_changed serves both directions, telling the
    // constructor that the locks are held or the thread is done, and telling the thread that it is
    // released.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false, m_released = false, m_done = false;
    std::string m_error;
    std::thread m_thread;
};

// The fixture for two workstations. The windows and most writes under test go through the global
// MainConnection, while setup, changes "elsewhere" and the checks go through `t`. CurrentDistrict
// is shared by both, so a payment built for the other desk uses the same millage settings as the
// program.
struct Workstations : test::ProgramTest
{
    test::TestDatabase t; ///< t.connection() is the other workstation

    void SetUp() override
    {
        ProgramTest::SetUp();
        core::setToday(Today);
        t.seedMinimal();
        // Changed before openProgram, like the seeding, so that the program starts on these
        // settings; a later change to the district row needs reloadDistrict, as in
        // seedInstalmentBill. April 15, the tests' day, lies before both the discount date of
        // April 30 and the penalty date of July 1.
        t.connection().execute(
            s("UPDATE Millfile SET TPC = 10, TMO = 5, SPC = 10, SMO = 5, PCDiscDate = ?, PCPenDate = ?, "
              "BillTwpPC = 'E', BillSchoolPC = 'E' WHERE District = '01'"),
            {QDate(2022, 4, 30), QDate(2022, 7, 1)});
        // The data source gives up on a lock within 200 ms: the program's own wait has to
        // carry it.
        SQLWritePrivateProfileString(t.dsn().toUtf8().constData(), "Timeout", "200", "odbc.ini");
        // Comes last: the data source's timeout and the seeded rows have to be in place before the
        // program opens its connection.
        openProgram(t);
    }
    void TearDown() override
    {
        // MainConnection is global and outlives the test, so a shortened wait would carry over
        // into the next one. It is put back here rather than in the test that shortens it, which
        // also covers a test that stops at a failed ASSERT.
        MainConnection.setBusyWait(db::Connection::DefaultBusyWait);
        ProgramTest::TearDown();
    }

    /// A bill with a face per levy line (D 2% less, P 10% more) and blank flags.
    void insertBill(BillKind kind, const char *billNo,
                    std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        const data::KindInfo &k = data::info(kind);
        // One face per levy line, in the order of KindInfo::levyLines. The lists must be at least
        // as long as that list, because the loop below indexes them unchecked: a levy line added
        // to a kind needs a figure here. The zeros are levies the bill does not carry.
        const std::vector<double> faces = kind == BillKind::RealEstate
                                              ? std::vector<double>{100, 10, 5, 50, 0, 0, 0, 200, 0}
                                              : std::vector<double>{10, 5, 10, 5, 10, 5};
        db::Row r;
        r.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("TaxYear"), s("2022"));
        // Bill numbers are passed padded with blanks to six characters, while Control is the same
        // number filled with zeros: "     5" gets control 000005. Tests that build a refund or a
        // mortgage record by hand rely on this pairing.
        r.set(s("BillNo"), s(billNo)).set(s("Control"), s(billNo).trimmed().rightJustified(6, u'0'));
        r.set(s("Name"), s("SMITH JOHN")).set(s("Addr1"), s("1 MAIN ST")).set(s("City"), s("TOWN"));
        r.set(s("State"), s("PA")).set(s("ZipCode"), s("15000"));
        // The flags are set to a blank rather than left out, because flags() joins them in SQL,
        // where a single NULL would make the whole result NULL.
        for (const char *f : {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag"})
            r.set(s(f), s(" "));
        if (kind == BillKind::RealEstate)
            for (const char *f : {"Pay1Flag", "Pay2Flag", "Pay3Flag"})
                r.set(s(f), s(" "));
        for (qsizetype i = 0; i < k.levyLines.size(); ++i) {
            // A face of 100 gives 98.00 in the discount column and 110.00 in the penalty column; a
            // face of 10 gives 9.80 and 11.00. A zero face gives zero in all three.
            const core::Money face = core::Money::fromDouble(faces[size_t(i)]);
            r.set(k.levyLines[i].face, face);
            r.set(k.levyLines[i].discount, face.times(0.98));
            r.set(k.levyLines[i].penalty, face.times(1.10));
        }
        // Applied after the defaults, so a test can override a flag or an amount, such as CPayFlag
        // "D" for a county already paid, or add columns the defaults do not set.
        for (const auto &[c, v] : extra)
            r.set(s(c), v);
        t.connection().insert(k.master, r);
    }
    /// A real-estate receipt of the bill, with the flags it paid.
    void insertReceipt(const char *recnum, const char *billNo,
                       std::initializer_list<std::pair<const char *, db::Value>> values)
    {
        // Inserts straight into the table, past the program's own payment code: neither the bill's
        // flags nor the receipt counter move. A test that wants the bill to look paid sets the
        // master's flags itself, and counter() still gives 1 afterwards.
        db::Row r;
        r.set(s("Recnum"), s(recnum))
            .set(s("BillNo"), s(billNo))
            .set(s("Control"), s(billNo).trimmed().rightJustified(6, u'0'));
        r.set(s("RDate"), QDate(2022, 4, 1)).set(s("Overage"), 0.0).set(s("Refund"), 0.0);
        for (const char *f : {"CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag"})
            r.set(s(f), s(" "));
        // Blank distribution numbers mark the receipt as not yet distributed. Tests that need a
        // stamped receipt update these columns later or let a distribution do it.
        for (const char *k : {"CDisbNum", "TDisbNum", "SDisbNum"})
            r.set(s(k), Blank6);
        // Put in last, so that amounts, flags and distribution numbers given by the test replace
        // the blanks above.
        for (const auto &[c, v] : values)
            r.set(s(c), v);
        t.connection().insert(s("ZRReceipt"), r);
    }
    /// Bill 5 pays its school by instalments: instalment 1 is paid, by receipt R1.
    static constexpr const char *R1 = "202204010001";
    void seedInstalmentBill()
    {
        // The three instalments add up to the school face: 70 + 70 + 60 = 200. The later two carry
        // the usual 10% when late, 77 and 66. The master says "I" for the school and "F" for
        // instalment 1, matching the receipt inserted next, so a void of that receipt has flags to
        // take back.
        insertBill(BillKind::RealEstate, "     5",
                   {{"Payment1", 70.0},
                    {"Payment2", 70.0},
                    {"Payment3", 60.0},
                    {"PenPayment1", 0.0},
                    {"PenPayment2", 77.0},
                    {"PenPayment3", 66.0},
                    {"SPayFlag", s("I")},
                    {"Pay1Flag", s("F")}});
        insertReceipt(R1, "     5", {{"School", 70.0}, {"Payment1", 70.0}, {"SPayFlag", s("I")}, {"Pay1Flag", s("F")}});
        t.connection().execute(s("UPDATE Millfile SET LatePayment1Date = ?, LatePayment2Date = ?, "
                                 "LatePayment3Date = ? WHERE District = '01'"),
                               {QDate(2022, 3, 31), QDate(2022, 6, 30), QDate(2022, 9, 30)});
        // The program keeps the district's millage row in memory as CurrentDistrict; without the
        // reload, periods would be worked out from the instalment dates read when the program
        // opened.
        reloadDistrict();
        // June 15 lies after the first late date, March 31, and before the second, June 30, so
        // instalment 2 is due at 70 and not at 77. This moves core::today() for the rest of the
        // test, including later cases of a test that loops.
        core::setToday(QDate(2022, 6, 15)); // instalment 2 at its face
    }

    /// A payment the other workstation builds from the bill as it reads it now, ticks as given.
    payments::Payment otherDesksPayment(BillKind kind, const char *billNo, payments::Ticks ticks)
    {
        // Reads the bill through the other connection at this moment. The payment keeps the flags
        // and amounts seen here, and writePayment later compares them with the bill on file; so
        // when this is called decides whether the payment will be stale.
        const data::CurrentBillLookup found = data::loadCurrentBill(t.connection(), kind, s(billNo));
        // EXPECT, since ASSERT can be used only in functions returning void. The bill has to exist
        // when this is called.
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
        p.due =
            payments::amountsDue(kind, CurrentDistrict, found.bill->master, found.bill->master, p.periods, p.received);
        // What this desk "showed". A payment, void or adjustment committed after this point makes
        // these differ from the file, and the write is then refused instead of being made at old
        // amounts.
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
        // Setting the text from code moves no focus, so the handler that looks the bill up is
        // called by hand. The window takes the unpadded number a collector would type: "1" finds
        // the bill stored as "     1".
        f.txtBillNo->setText(s(bill));
        f.txtBillNo_LostFocus();
    }
    /// Payor, check and the amount proposed, as the collector fills them.
    static void fill(ReceivePaymentForm &f)
    {
        // The proposed amount is read before the payor and check boxes are left and put back
        // afterwards, so that the payment is for exactly what the lookup proposed. The payor "o"
        // is a short form that the window replaces with the bill's name; the first test finds
        // SMITH JOHN on the receipt.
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
    // Accept asks its question and shows its result within this call, so the answers must be
    // queued with dialogs.answer() beforehand.
    static void accept(ReceivePaymentForm &f) { f.cmdAccept->pressFromKeyboard(); }

    /// The other workstation's adjustment: snapshot adjNo of the bill's master amounts
    /// times factor, and the master flagged adjusted.
    void adjustElsewhere(BillKind kind, const char *billNo, int adjNo, double factor)
    {
        adjustOn(t.connection(), kind, billNo, adjNo, factor);
    }
    static void adjustOn(db::Connection &c, BillKind kind, const char *billNo, int adjNo, double factor)
    {
        const data::KindInfo &k = data::info(kind);
        // The snapshot is taken from the master as this connection sees it. With factor 0.5 a
        // county of 100 becomes 50 in the snapshot, while the master keeps its 100 and changes
        // only its AdjFlag. No transaction is begun here: within a LongWrite both statements
        // belong to the one held open there.
        const db::Recordset master = c.query(s("SELECT * FROM %1 WHERE BillNo = ?").arg(k.master), {s(billNo)});
        db::Row r;
        r.set(s("BillNo"), s(billNo)).set(s("AdjNo"), adjNo);
        for (const char *col : {"Control", "Name", "Addr1", "City", "State", "ZipCode"})
            r.set(s(col), master.field(s(col)));
        for (const QString &col : k.amountColumns + k.instalmentColumns)
            r.set(col, master.field(col).toMoney().times(factor));
        c.execute(s("UPDATE %1 SET AdjFlag = 'A' WHERE BillNo = ?").arg(k.master), {s(billNo)});
        c.insert(k.adjust, r);
    }
    /// The other workstation changes the amounts of the bill's snapshot adjNo in place.
    void rescaleSnapshotElsewhere(BillKind kind, const char *billNo, int adjNo, double factor)
    {
        rescaleSnapshotOn(t.connection(), kind, billNo, adjNo, factor);
    }
    static void rescaleSnapshotOn(db::Connection &c, BillKind kind, const char *billNo, int adjNo, double factor)
    {
        // Changes the figures but neither AdjNo nor the master. A check that compared only the
        // snapshot's number or the flags would notice nothing; the amounts themselves have to be
        // compared for this change to be seen.
        const data::KindInfo &k = data::info(kind);
        for (const QString &column : k.amountColumns + k.instalmentColumns)
            c.execute(s("UPDATE %1 SET %2 = %2 * ? WHERE BillNo = ? AND AdjNo = ?").arg(k.adjust, column),
                      {factor, s(billNo), adjNo});
    }

    // Reads through the other workstation's connection, so the checks see what MainConnection has
    // committed and not what it may still hold in an open transaction.
    db::Value scalar(const QString &sql, const db::Params &p = {}) { return t.connection().scalar(sql, p); }
    long long receiptCount(BillKind kind)
    {
        return scalar(s("SELECT COUNT(*) FROM %1").arg(data::info(kind).receipt)).toInt();
    }
    // The next number to be given, 1 after the seeding. A successful payment leaves it at 2; a
    // refused one must leave it at 1, because the step is part of the transaction that is rolled
    // back.
    long long counter(BillKind kind)
    {
        return scalar(s("SELECT ReceiptNum FROM %1").arg(data::info(kind).receiptNum)).toInt();
    }
    /// The master's pay flags run together, blanks as "_".
    QString flags(BillKind kind, const char *billNo)
    {
        // Real estate gives six characters, the three bodies and then the three instalments; per
        // capita gives three. "DDD___" is a bill whose bodies are all paid with no instalments,
        // and "__I_F_" one whose school is paid by instalments with only the second one paid.
        const char *cols = kind == BillKind::RealEstate
                               ? "CPayFlag || TPayFlag || SPayFlag || Pay1Flag || Pay2Flag || Pay3Flag"
                               : "CPayFlag || TPayFlag || SPayFlag";
        return scalar(s("SELECT %1 FROM %2 WHERE BillNo = ?").arg(s(cols), data::info(kind).master), {s(billNo)})
            .toString()
            .replace(u' ', u'_');
    }
};

// One parameter of TwoPayments. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores and must differ from the others.
struct PaymentOrder
{
    const char *name;
    BillKind kind;
    bool windowFirst;
};

struct TwoPayments : Workstations, ::testing::WithParamInterface<PaymentOrder>
{
};

// One parameter of PaymentAfterAdjustment. The two settings of adjustedBefore reach the refusal by
// different ways: a snapshot that was not there when the window looked, or the same snapshot with
// other amounts.
struct AdjustmentCase
{
    const char *name;
    BillKind kind;
    bool adjustedBefore; ///< the window shows snapshot 1, whose amounts then change in place
};

// Found by googletest through the argument's namespace, so that a failure prints the case's name
// instead of the bytes of the struct.
void PrintTo(const AdjustmentCase &c, std::ostream *os)
{
    *os << c.name;
}

struct PaymentAfterAdjustment : Workstations, ::testing::WithParamInterface<AdjustmentCase>
{
};

} // namespace

// Both workstations show the bill unpaid; whichever writes second is refused with the
// lookup's own words, and writes nothing (the counter's step is rolled back).
TEST_P(TwoPayments, OneReceiptAndOneRefusalWhicheverWritesFirst)
{
    const BillKind kind = GetParam().kind;
    insertBill(kind, "     1");
    ReceivePaymentForm &f = paymentWindow(kind);
    lookUpAndFill(f, "1");
    // Built before either desk writes and after the window's lookup, so both hold the bill as
    // unpaid and whichever comes second works from an outdated view.
    const payments::Payment other = otherDesksPayment(kind, "     1", everyBody());

    // Yes answers the question whether to receive the payment, OK closes the message that follows,
    // be it the confirmation or the refusal. Both orders of writing use up the same two answers.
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
    // The same end state is expected in both orders: one receipt numbered 202204150001, the
    // counter moved once from 1 to 2, and the three bodies paid. Only the payor tells which desk
    // got through.
    const db::Recordset r = t.connection().query(s("SELECT * FROM %1").arg(data::info(kind).receipt));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field(u"Recnum").toString(), s("202204150001"));
    EXPECT_EQ(r.field(u"Payor").toString(), GetParam().windowFirst ? s("SMITH JOHN") : s("OTHER DESK"));
    EXPECT_EQ(counter(kind), 2);
    EXPECT_EQ(flags(kind, "     1"), kind == BillKind::RealEstate ? s("DDD___") : s("DDD"));
}

INSTANTIATE_TEST_SUITE_P(Workstations, TwoPayments,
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
    // Factor 1.0 makes a snapshot with the master's own amounts. The window then shows snapshot 1,
    // and halving it in place leaves its number at 1, so the number gives no hint of the change.
    if (c.adjustedBefore)
        adjustElsewhere(c.kind, "     1", 1, 1.0);
    ReceivePaymentForm &f = paymentWindow(c.kind);
    lookUpAndFill(f, "1");
    if (c.adjustedBefore)
        rescaleSnapshotElsewhere(c.kind, "     1", 1, 0.5);
    else
        adjustElsewhere(c.kind, "     1", 1, 0.5);

    // The same two answers serve the refusal here and the confirmation further down;
    // dialogs.clear() between them drops the texts already recorded, so that last() speaks of the
    // second Accept.
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Are you sure you want to receive this payment?"), payments::billChangedMessage()}));
    EXPECT_FALSE(f.billShown());
    EXPECT_EQ(receiptCount(c.kind), 0);
    EXPECT_EQ(counter(c.kind), 1);
    EXPECT_EQ(flags(c.kind, "     1"), c.kind == BillKind::RealEstate ? s("______") : s("___"));

    // Looking the bill up again takes a fresh view of it, and the payment then goes through at the
    // halved figures: the first levy line is 50 instead of 100 on a real-estate bill, and 5
    // instead of 10 on a per-capita bill.
    dialogs.clear();
    lookUpAndFill(f, "1");
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts().last(), s("Payment Received"));
    const db::Recordset r = t.connection().query(s("SELECT AdjNo, %1 FROM %2").arg(k.levyLines[0].face, k.receipt));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field(u"AdjNo").toInt(), 1);
    EXPECT_EQ(r.field(k.levyLines[0].face).toMoney(),
              core::Money::fromDollars(c.kind == BillKind::RealEstate ? 50 : 5));
}

INSTANTIATE_TEST_SUITE_P(Workstations, PaymentAfterAdjustment,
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
    // The payment and the adjustment change flags, amounts or snapshots that the address window
    // does not depend on, and must not get in its way. The other four touch something it showed or
    // the address rows it numbers its own row after.
    const Case cases[] = {
        {"a payment",
         [&] {
             ASSERT_TRUE(payments::writePayment(t.connection(),
                                                otherDesksPayment(BillKind::RealEstate, "     1", everyBody()), Today)
                             .written());
         },
         false},
        {"an adjustment", [&] { adjustElsewhere(BillKind::RealEstate, "     1", 1, 0.5); }, false},
        {"the name", [&] { t.connection().execute(s("UPDATE ZRMaster SET Name = 'JONES MARY'")); }, true},
        {"the address", [&] { t.connection().execute(s("UPDATE ZRMaster SET Addr1 = '9 ELM ST'")); }, true},
        {"the address flag", [&] { t.connection().execute(s("UPDATE ZRMaster SET CAddrFlag = 'A'")); }, true},
        {"an address row",
         [&] {
             t.insert(s("ZRAddress"), {{"BillNo", s("     1")}, {"AddrID", 1}, {"Name", s("ELSEWHERE")}});
         },
         true},
    };
    auto &w = instance<frmREAddressChange>();
    w.Show();
    for (const Case &c : cases) {
        // The bill is built anew for each case, so that a flag, name or address row left by the
        // case before cannot cause the refusal or hide it. The window itself is kept, as it would
        // be at a desk.
        t.connection().execute(s("DELETE FROM ZRMaster"));
        t.connection().execute(s("DELETE FROM ZRAdjust"));
        t.connection().execute(s("DELETE FROM ZRAddress"));
        insertBill(BillKind::RealEstate, "     1");
        dialogs.clear();
        w.txtBillNo->setText(s("1"));
        w.txtBillNo_LostFocus();
        ASSERT_TRUE(dialogs.texts().isEmpty()) << c.name;
        c.elsewhere();
        // Counted after the other desk's change, because that change may itself add an address
        // row. The window's own row is then the only difference: plus one when accepted, none when
        // refused.
        const long long rowsBefore = scalar(s("SELECT COUNT(*) FROM ZRAddress")).toInt();
        w.txtReason->setText(s("MOVED"));
        dialogs.answer(mb::OK);
        w.cmdAccept->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts(), QStringList{c.refused ? addresschange::billChangedMessage() : s("Address Changed.")})
            << c.name;
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRAddress")).toInt(), rowsBefore + (c.refused ? 0 : 1)) << c.name;
        // After a refusal the window is cleared explicitly, so that the next case starts from an
        // empty screen with its own lookup.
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
    // The address window takes its view of the bill here, before the payment. The payment changes
    // the pay flags only; the name, address, address flag and address rows stay as shown, so the
    // later Accept finds what it looked at.
    w.txtBillNo->setText(s("1"));
    w.txtBillNo_LostFocus();
    w.txtNewAddr1->setText(s("9 ELM ST"));
    w.txtReason->setText(s("MOVED"));

    ReceivePaymentForm &f = paymentWindow(BillKind::RealEstate);
    lookUpAndFill(f, "1");
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    ASSERT_EQ(dialogs.texts().last(), s("Payment Received"));

    // The address window has not been looked up again: its typed address and reason must have
    // survived the payment made in the other window. Its Accept must also leave the three paid
    // flags alone, which the last check confirms.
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
    // The district whose row is added: the township window saves only a district it found.
    t.insert(s("tbl_Twpboro"), {{"District", s("02")}, {"Ward", s("1")}, {"SchoolName", s("Other School District")}});

    // The school's stamp is read before the loop and must still hold when its turn comes. The
    // township case before it adds a row for district 02, which tbl_Twpboro assigns to another
    // school, so the stamp stays valid and exactly one row, that of district 01, is updated.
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
    // Each entry performs one kind of write in full and tells whether it succeeded. The void and
    // the refund use different receipts of bill 2, so that neither stands in the other's way. An
    // empty string from writeRefund means it was written.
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
             // An empty Recordset says that the window found no row for this district and year, so
             // this write adds one instead of updating.
             return millage::writeTownship(MainConnection, {s("02"), s("1"), s("2022")}, db::Recordset(),
                                           db::Row().set(s("TMR"), 1.5), {})
                 .ok();
         }},
        {"school millage",
         [&] { return millage::writeSchool(MainConnection, schoolName, school, schoolRead).updated == 1; }},
    };
    for (const Write &w : writes) {
        // A fresh lock for each write, released on its own after 800 ms. The hold begins before
        // the timer starts, so the bound is 500 ms rather than 800; it is still well above the
        // data source's 200 ms, which shows that the program's own wait did the work.
        LongWrite other(t.connectionString(), 800ms);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(w.run()) << w.name;
        EXPECT_GE(timer.elapsed(), 500) << w.name << ": it did not wait for the other workstation";
        EXPECT_EQ(other.finish(), std::string()) << w.name;
    }
    // Two receipts were inserted by hand and the payment added the third. The void added a row to
    // ZRVoidReceipt and left its receipt in place, so it does not lower this count.
    EXPECT_EQ(receiptCount(re), 3);
    EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRVoidReceipt")).toInt(), 1);
    EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRRefund")).toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar(s("SELECT TMR FROM Millfile WHERE District = '02'")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(scalar(s("SELECT SMR FROM Millfile WHERE District = '01'")).toDouble(), 21.0);
}

// The other workstation changes, inside a transaction it holds open, just what a write
// here checks. The write waits for it and then refuses (or, for a void, resets the flags
// as they then stand); nothing is half-written.
TEST_F(Workstations, EachWriteWaitsForAChangeElsewhereToWhatItChecksAndThenRefuses)
{
    const BillKind re = BillKind::RealEstate;
    const QString schoolName = s("Test Area School District");
    t.insert(s("tbl_Twpboro"), {{"District", s("02")}, {"Ward", s("1")}, {"SchoolName", s("Other School District")}});
    // The refusal for a row that was absent when the window looked and is on file when it writes.
    // The township, school and new-year county cases all expect these words.
    const millage::Refusal added = millage::staleRow(true);

    // What the window here had read, declared outside the cases because setUp fills it in, while
    // `elsewhere` and `write` use it later. The lambdas capture by reference and so see the values
    // of the moment they run.
    payments::Payment payment;
    adjustment::BillStamp billStamp;
    addresschange::AddressStamp addressStamp;
    millage::SchoolStamp schoolStamp;
    voids::Lookup voidLookup;
    transfer::RefundRun refundRun;
    QList<transfer::PendingRefund> pendingRefunds;
    millage::CountyValues county;
    county.taxYear = s("2023");
    county.reLetter = county.pcLetter = s("E");
    // A payment that went through gives "written" instead of its empty refusal, so an unwanted
    // success shows up in the comparison as a readable word.
    const auto notWritten = [](const payments::PaymentWrite &w) { return w.written() ? s("written") : w.refusal; };
    const auto adjustmentRow = [](const char *billNo) {
        db::Row r;
        r.set(s("BillNo"), s(billNo)).set(s("AdjNo"), 1).set(s("Reason"), s("HERE"));
        return r;
    };
    // The company dialog's boxes at each desk, the row its window showed.
    const auto company = [](const char *addr1) {
        return certification::Company{s("ACME TITLE"), s(addr1),  QString(), s("YORK"), s("PA"),
                                      s("17401"),      QString(), QString(), QString()};
    };
    std::optional<certification::Company> shownCompany;
    const millage::MillKey district01{s("01"), s("1"), s("2022")};
    db::Recordset shownRow;
    millage::CountyValues countyEdit;
    countyEdit.taxYear = s("2022");
    countyEdit.reLetter = countyEdit.pcLetter = s("E");
    data::DistrictContext lateShown;
    latebilling::WritingSteps lateAdds;
    lateAdds.reAdds = true;
    // Refusal and error are joined, so an empty result means that neither occurred.
    const auto lateRun = [&] {
        const latebilling::WritingOutcome out =
            latebilling::runWritingSteps(MainConnection, lateShown, lateAdds, Today);
        return out.refusal + out.error;
    };
    distribution::Setup runSetup;
    // The statements of another desk's distribution run, held open there.
    const auto runElsewhere = [&](db::Connection &c, TaxingBody body, const QDate &date, int number) {
        // The statements come from the program's own runStatements and are executed in the order
        // given: the lock first, then copying and stamping table by table, and the record of the
        // new distribution last. The desk here meets the very locks and rows a real run would
        // leave. runSetup is read when this runs, so a case's setUp must have loaded it.
        const distribution::RunStatements st =
            distribution::runStatements(runSetup, {BillKind::RealEstate, body, date, number});
        c.execute(st.lock.sql, st.lock.params);
        for (const distribution::RunStatements::Table &table : st.tables) {
            c.execute(table.insert.sql, table.insert.params);
            c.execute(table.stamp.sql, table.stamp.params);
        }
        c.execute(st.recordNew.sql, st.recordNew.params);
    };
    // In the data folder the case sets.
    const auto schoolFile = [] {
        return distribution::filePath(BillKind::RealEstate, s("01"), TaxingBody::School,
                                      data::DistributionKey(s("2022"), 1));
    };
    // The control serves as the name too, so the row left on file tells which desk added it:
    // 900001 elsewhere, 900002 here.
    const auto addedMaster = [](const char *control) {
        db::Row r;
        r.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("TaxYear"), s("2022"));
        r.set(s("BillNo"), data::AddedBill(1)).set(s("Control"), s(control)).set(s("Name"), s(control));
        return r;
    };

    // One conflict in four steps: setUp reads what the window here would have shown, `elsewhere`
    // changes it in an open transaction, `write` is tried here meanwhile, and `check` looks at the
    // file after both are done. Whatever `write` throws counts as its refusal.
    struct Case
    {
        const char *name;
        std::function<void()> setUp;                     ///< and what the window here read
        std::function<void(db::Connection &)> elsewhere; ///< held open
        std::function<QString()> write;                  ///< its refusal
        QString refusal;
        std::function<void()> check; ///< what is on file afterwards
    };
    // The cases run in this order on one database and build on each other. The edited company is
    // the one added just before it, late billing uses the bill added further up, and the reversal
    // needs distribution 01 from the case before it. Moving or removing one can break those that
    // follow.
    const Case cases[] = {
        {"a payment; the bill adjusted elsewhere",
         [&] {
             // Despite its name the helper builds the payment for the desk here: it is made from
             // the bill as read now and written through MainConnection after the other desk has
             // adjusted the bill.
             insertBill(re, "     1");
             payment = otherDesksPayment(re, "     1", everyBody());
         },
         [&](db::Connection &c) { adjustOn(c, re, "     1", 1, 0.5); },
         [&] { return notWritten(payments::writePayment(MainConnection, payment, Today)); },
         payments::billChangedMessage(),
         [&] {
             EXPECT_EQ(receiptCount(re), 0);
             EXPECT_EQ(counter(re), 1);
             EXPECT_EQ(flags(re, "     1"), s("______"));
         }},
        {"a payment; the snapshot shown changed elsewhere",
         [&] {
             // The snapshot exists before the payment is built, so the bill already counts as
             // adjusted on both sides. Only its halved amounts can give the change away.
             insertBill(re, "     2");
             adjustElsewhere(re, "     2", 1, 1.0);
             payment = otherDesksPayment(re, "     2", everyBody());
         },
         [&](db::Connection &c) { rescaleSnapshotOn(c, re, "     2", 1, 0.5); },
         [&] { return notWritten(payments::writePayment(MainConnection, payment, Today)); },
         payments::billChangedMessage(),
         [&] {
             EXPECT_EQ(receiptCount(re), 0);
             EXPECT_EQ(flags(re, "     2"), s("______"));
         }},
        {"an adjustment; the bill paid elsewhere",
         [&] {
             insertBill(re, "     3");
             // Both views are taken before the other transaction starts: the stamp for the
             // adjustment here, and the payment that the other thread only has to write.
             billStamp = adjustment::currentStamp(MainConnection, re, s("     3"));
             payment = otherDesksPayment(re, "     3", everyBody());
         },
         [&](db::Connection &c) { ASSERT_TRUE(payments::writePayment(c, payment, Today).written()); },
         [&] { return adjustment::writeAdjustment(MainConnection, re, adjustmentRow("     3"), billStamp).message; },
         adjustment::billChangedMessage(),
         [&] { EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRAdjust WHERE BillNo = '     3'")).toInt(), 0); }},
        {"an address change; the address changed elsewhere",
         [&] {
             insertBill(re, "     4");
             addressStamp = addresschange::currentStamp(MainConnection, re, s("     4"));
         },
         [&](db::Connection &c) { c.execute(s("UPDATE ZRMaster SET Addr1 = '9 ELM ST' WHERE BillNo = '     4'")); },
         [&] {
             db::Row r;
             r.set(s("BillNo"), s("     4")).set(s("AddrID"), 1).set(s("Name"), s("HERE"));
             return addresschange::writeAddressChange(MainConnection, re, r, addressStamp).message;
         },
         addresschange::billChangedMessage(),
         [&] {
             // Neither half of the address change may remain: no row in ZRAddress, and the
             // master's flag still blank.
             EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRAddress")).toInt(), 0);
             EXPECT_EQ(scalar(s("SELECT CAddrFlag FROM ZRMaster WHERE BillNo = '     4'")).toString(), s(" "));
         }},
        {"an added bill; its number taken elsewhere", [] {},
         [&](db::Connection &c) {
             // Both desks were given added-bill number 1. The one elsewhere gets it, and after the
             // wait the number is found to be in use. The stored counter ends at 2, moved once and
             // not twice.
             ASSERT_FALSE(adjustment::writeAddedBill(c, re, 1, addedMaster("900001"), s("NEW"), Today).refused());
         },
         [&] {
             return adjustment::writeAddedBill(MainConnection, re, 1, addedMaster("900002"), s("NEW"), Today).message;
         },
         adjustment::addedNumberTakenMessage(data::AddedBill(1)),
         [&] {
             EXPECT_EQ(scalar(s("SELECT Control FROM ZRMaster WHERE BillNo = ?"), {data::AddedBill(1)}).toString(),
                       s("900001"));
             EXPECT_EQ(scalar(s("SELECT BillNum FROM ZRBillNum")).toInt(), 2);
         }},
        {"a void; the bill paid elsewhere",
         [&] {
             // Receipt R1 paid instalment 1, and the other desk now pays instalment 2, giving
             // "__IFF_". The void is not refused, because it takes back only what R1 paid on the
             // flags as they stand after the wait: instalment 1 goes, the school's "I" and
             // instalment 2 stay.
             seedInstalmentBill();
             voidLookup = voids::lookupReceipt(MainConnection, CurrentDistrict, re, s(R1));
             payments::Ticks second;
             second.body = {false, false, true};
             second.pay = {false, true, false};
             payment = otherDesksPayment(re, "     5", second);
         },
         [&](db::Connection &c) { ASSERT_TRUE(payments::writePayment(c, payment, Today).written()); },
         [&] {
             const voids::Outcome o = voids::voidReceipt(MainConnection, re, voidLookup, s("BOUNCED"), Today, Today);
             return o.voided ? QString() : s("not voided");
         },
         QString(), [&] { EXPECT_EQ(flags(re, "     5"), s("__I_F_")); }},
        {"a refund distribution's stamp; another stamp under its number elsewhere",
         [&] {
             // Two refunds still waiting for a distribution, marked 202200: the year followed by
             // 00. Both desks work out the same next number, and the other one stamps the first
             // refund with it. Stamping the second here would mix two runs under one number, so it
             // is turned down and keeps 202200.
             for (const char *recnum : {"202204010011", "202204010012"})
                 t.insert(s("ZRRefund"), {{"RecNum", s(recnum)},
                                          {"RecNumID", 1},
                                          {"BillNo", s("     9")},
                                          {"Refund", 5.0},
                                          {"DisbNum", s("202200")}});
             refundRun = transfer::nextRefundDistribution(MainConnection, re, s("2022"));
             pendingRefunds = transfer::pendingRefunds(MainConnection, re, s("2022"));
             ASSERT_EQ(pendingRefunds.size(), 2);
         },
         [&](db::Connection &c) {
             ASSERT_EQ(transfer::stampRefund(c, re, pendingRefunds[0], refundRun, 0), transfer::StampResult::Stamped);
         },
         [&] {
             return transfer::stampRefund(MainConnection, re, pendingRefunds[1], refundRun, 0) ==
                            transfer::StampResult::NumberTaken
                        ? s("number taken")
                        : s("stamped");
         },
         s("number taken"),
         [&] {
             EXPECT_EQ(scalar(s("SELECT DisbNum FROM ZRRefund WHERE RecNum = '202204010012'")).toString(), s("202200"));
         }},
        {"township millage added at both desks", [] {},
         [&](db::Connection &c) {
             // Both desks found no row for district 02 and pass an empty Recordset. The second
             // must not add a duplicate or overwrite the first, so 1.5 stands and 2.5 is dropped.
             ASSERT_TRUE(millage::writeTownship(c, {s("02"), s("1"), s("2022")}, db::Recordset(),
                                                db::Row().set(s("TMR"), 1.5), {})
                             .ok());
         },
         [] {
             return millage::writeTownship(MainConnection, {s("02"), s("1"), s("2022")}, db::Recordset(),
                                           db::Row().set(s("TMR"), 2.5), {})
                 .refusal.message;
         },
         added.message,
         [&] {
             EXPECT_DOUBLE_EQ(
                 scalar(s("SELECT TMR FROM Millfile WHERE District = '02' AND TaxYear = '2022'")).toDouble(), 1.5);
         }},
        {"school millage; a district's row added elsewhere",
         [&] {
             // District 03 belongs to the school but has no millage row when the stamp is taken.
             // The other desk adds that row, so the set of rows the school's rates would go to is
             // no longer the one that was shown; the write is refused and district 01 keeps its
             // 20.
             t.insert(s("tbl_Twpboro"), {{"District", s("03")}, {"Ward", s("1")}, {"SchoolName", schoolName}});
             schoolStamp = millage::lookUpSchool(MainConnection, schoolName, s("2022")).stamp;
         },
         [&](db::Connection &c) {
             ASSERT_TRUE(millage::writeTownship(c, {s("03"), s("1"), s("2022")}, db::Recordset(),
                                                db::Row().set(s("TMR"), 1.0), {})
                             .ok());
         },
         [&] {
             millage::SchoolValues school;
             school.taxYear = s("2022");
             school.common.set(s("SMR"), 21.0);
             return millage::writeSchool(MainConnection, schoolName, school, schoolStamp).refusal.message;
         },
         added.message,
         [&] {
             EXPECT_DOUBLE_EQ(
                 scalar(s("SELECT SMR FROM Millfile WHERE District = '01' AND TaxYear = '2022'")).toDouble(), 20.0);
         }},
        {"county millage of a new year added at both desks", [] {},
         [&](db::Connection &c) { ASSERT_TRUE(millage::writeCounty(c, county, db::Recordset()).ok()); },
         [&] { return millage::writeCounty(MainConnection, county, db::Recordset()).refusal.message; }, added.message,
         [&] { EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM Millfile WHERE TaxYear = '2023'")).toInt(), 1); }},
        {"a certification company added at both desks", [] {},
         [&](db::Connection &c) {
             // No shown company, std::nullopt, means the dialog is adding one. Once the wait is
             // over the name is on file, so the save is refused and the other desk's address is
             // kept.
             ASSERT_EQ(certification::saveCompany(c, company("1 ELSEWHERE ST"), std::nullopt), QString());
         },
         [&] { return certification::saveCompany(MainConnection, company("1 HERE ST"), std::nullopt); },
         certification::companyAddedElsewhereMessage(),
         [&] {
             EXPECT_EQ(scalar(s("SELECT Addr1 FROM ZRCompany WHERE Name = 'ACME TITLE'")).toString(),
                       s("1 ELSEWHERE ST"));
         }},
        {"a certification company edited at both desks",
         [&] {
             // Reads the company the case before left on file. Both desks then pass this same row
             // as what they had shown; the first save makes it outdated for the second.
             shownCompany = certification::findCompany(MainConnection, s("ACME TITLE"));
             ASSERT_TRUE(shownCompany);
         },
         [&](db::Connection &c) {
             ASSERT_EQ(certification::saveCompany(c, company("2 ELSEWHERE ST"), shownCompany), QString());
         },
         [&] { return certification::saveCompany(MainConnection, company("2 HERE ST"), shownCompany); },
         certification::companyChangedElsewhereMessage(),
         [&] {
             EXPECT_EQ(scalar(s("SELECT Addr1 FROM ZRCompany WHERE Name = 'ACME TITLE'")).toString(),
                       s("2 ELSEWHERE ST"));
         }},
        {"township millage edited at both desks",
         [&] { shownRow = millage::readMillfileRow(MainConnection, district01); },
         [&](db::Connection &c) {
             ASSERT_TRUE(millage::writeTownship(c, district01, shownRow, db::Row().set(s("TMR"), 7.0), {}).ok());
         },
         [&] {
             return millage::writeTownship(MainConnection, district01, shownRow, db::Row().set(s("TMR"), 2.0), {})
                 .refusal.message;
         },
         millage::changedRow().message,
         [&] {
             EXPECT_DOUBLE_EQ(
                 scalar(s("SELECT TMR FROM Millfile WHERE District = '01' AND TaxYear = '2022'")).toDouble(), 7.0);
         }},
        {"county millage edited at both desks", [&] { shownRow = millage::readCountyRow(MainConnection, s("2022")); },
         [&](db::Connection &c) {
             // The rates are set on a copy, so each desk starts from the same county values and
             // differs only in SMR. The county's own row is stored under district 00, which is
             // where the check looks for the 5.0 that came first.
             millage::CountyValues v = countyEdit;
             v.rates.set(s("SMR"), 5.0);
             ASSERT_TRUE(millage::writeCounty(c, v, shownRow).ok());
         },
         [&] {
             millage::CountyValues v = countyEdit;
             v.rates.set(s("SMR"), 6.0);
             return millage::writeCounty(MainConnection, v, shownRow).refusal.message;
         },
         millage::changedRow().message,
         [&] {
             EXPECT_DOUBLE_EQ(
                 scalar(s("SELECT SMR FROM Millfile WHERE District = '00' AND TaxYear = '2022'")).toDouble(), 5.0);
         }},
        {"a caller comment saved at both desks", [] {},
         [&](db::Connection &c) {
             // Comments do not replace each other, so neither desk is refused. What has to hold is
             // the sequence number: the second desk must take its number after the wait, or both
             // comments would get the same one.
             comments::saveComment(
                 c, re,
                 {s("     1"), s("000001"), s("BANK"), s("ELSEWHERE"), s("2022"), QDateTime(Today, QTime(9, 0))});
         },
         [&] {
             comments::saveComment(
                 MainConnection, re,
                 {s("     1"), s("000001"), s("OWNER"), s("HERE"), s("2022"), QDateTime(Today, QTime(9, 1))});
             return QString();
         },
         QString(),
         [&] {
             EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRComments")).toInt(), 2);
             EXPECT_EQ(scalar(s("SELECT COUNT(DISTINCT SeqNo) FROM ZRComments")).toInt(), 2);
         }},
        {"late billing; the township millage saved elsewhere since the window loaded",
         [&] {
             t.connection().execute(
                 s("UPDATE Millfile SET BillTwp = 'L', TMR = 1.5, TD = 0, TP = 0 WHERE District = '01'"));
             // The bill added above.
             t.connection().execute(s("UPDATE ZRMaster SET AssLand = 2000, AssImpr = 1000, Exempt = ' ' "
                                      "WHERE BillNo = 'A00001'"));
             // The window holds a rate of 1.5 while the other desk saves 3.0. The run is expected
             // to use what is on file after the wait: land 2000 plus improvements 1000 is 3000,
             // times 3.0 mills is 9.00, the 900 cents checked below. The outdated rate would have
             // given 4.50.
             lateShown = data::loadDistrictContext(MainConnection, s("2022"));
             shownRow = millage::readMillfileRow(MainConnection, district01);
         },
         [&](db::Connection &c) {
             ASSERT_TRUE(millage::writeTownship(c, district01, shownRow, db::Row().set(s("TMR"), 3.0), {}).ok());
         },
         lateRun, QString(),
         [&] {
             EXPECT_EQ(scalar(s("SELECT Twp FROM ZRMaster WHERE BillNo = 'A00001'")).toMoney(),
                       core::Money::fromCents(900));
         }},
        {"late billing; both bodies billed early since the window loaded",
         [&] { lateShown = data::loadDistrictContext(MainConnection, s("2022")); },
         [&](db::Connection &c) {
             // With both bodies changed to early billing nothing is left for a late run. Had it
             // still billed at the new rate of 4, the bill would show 12.00; the 9.00 from the
             // case before proves that it was not touched.
             c.execute(s("UPDATE Millfile SET BillTwp = 'E', BillSchool = 'E', TMR = 4 WHERE District = '01'"));
         },
         lateRun, latebilling::noLateBillingMessage(),
         [&] {
             EXPECT_EQ(scalar(s("SELECT Twp FROM ZRMaster WHERE BillNo = 'A00001'")).toMoney(),
                       core::Money::fromCents(900));
         }},
        {"late billing per capita; the special tax removed since the window loaded",
         [&] {
             t.connection().execute(s("UPDATE Millfile SET BillTwp = 'L', TPC = 10 WHERE District = '01'"));
             t.insert(s("Spectax"), {{"District", s("01")},
                                     {"Ward", s("1")},
                                     {"TaxYear", s("2022")},
                                     {"Mill", 1.0},
                                     {"TaxKey", s("000001")},
                                     {"Desc1", s("FIRE")},
                                     {"SpecFlag", s(" ")}});
             // The window's context is loaded while the special tax row exists, and the ASSERT
             // makes sure that its per-capita steps were on offer. Otherwise the refusal would
             // prove nothing about the row being removed later.
             lateShown = data::loadDistrictContext(MainConnection, s("2022"));
             ASSERT_TRUE(latebilling::perCapitaStepsEnabled(lateShown));
         },
         [&](db::Connection &c) {
             c.execute(s("DELETE FROM Spectax"));
             // Changes no value. On a server, deleting from Spectax locks nothing in Millfile;
             // this statement holds the district's millage row as well, so that the run here has
             // something to wait for.
             c.execute(s("UPDATE Millfile SET TaxYear = TaxYear WHERE District = '01'"));
         },
         [&] {
             latebilling::WritingSteps pcSteps;
             pcSteps.pcAdds = pcSteps.pcExonerations = true;
             const latebilling::WritingOutcome out =
                 latebilling::runWritingSteps(MainConnection, lateShown, pcSteps, Today);
             return out.refusal + out.error;
         },
         latebilling::perCapitaStepsRefusedMessage(),
         [&] { EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM PCAdjust")).toInt(), 0); }},
        {"a distribution 01 at both desks",
         [&] {
             // Sends the distribution files to the test database's own folder. It is set before
             // loadSetup and before schoolFile() is first called, since the file's path depends on
             // it.
             setEnv("TAXCOLLECTOR_DATAFOLDER", t.folder().toUtf8());
             insertReceipt("202204010031", "     9", {{"School", 70.0}, {"SPayFlag", s("D")}});
             runSetup = distribution::loadSetup(CurrentDistrict, BillKind::RealEstate);
             // What the other desk's run wrote before it commits.
             ASSERT_TRUE(QDir().mkpath(distribution::folder()));
             // The file is closed, and so flushed to disk, when this function returns, before the
             // other desk's transaction starts. Its text differs from anything a run would write,
             // so the check can tell whether the refused run here replaced it.
             QFile f(schoolFile());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("ELSEWHERE\r\n");
         },
         [&](db::Connection &c) { runElsewhere(c, TaxingBody::School, QDate(2022, 4, 14), 1); },
         [&] {
             // The window showed no school distribution and proposed 01; the collector
             // would answer "distribute anyway" to an empty one.
             distribution::RunHooks hooks;
             hooks.distributeEmpty = [] { return true; };
             return distribution::runBody(MainConnection, runSetup,
                                          {BillKind::RealEstate, TaxingBody::School, Today, 1, 0}, hooks)
                 .refusal;
         },
         distribution::changedElsewhereMessage(TaxingBody::School, 1, 0, 1),
         [&] {
             // One distribution on record, the receipt stamped 202201, and as many rows in
             // ZRDistribution as there are stamped receipts: the refused run copied nothing a
             // second time.
             EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM tbl_DisbDates WHERE CTS = 'S'")).toInt(), 1);
             EXPECT_EQ(scalar(s("SELECT SDisbNum FROM ZRReceipt WHERE Recnum = '202204010031'")).toString(),
                       s("202201"));
             EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRDistribution WHERE SDisbNum = '202201'")).toInt(),
                       scalar(s("SELECT COUNT(*) FROM ZRReceipt WHERE SDisbNum = '202201'")).toInt());
             QFile f(schoolFile());
             EXPECT_TRUE(f.open(QIODevice::ReadOnly));
             EXPECT_EQ(f.readAll(), QByteArray("ELSEWHERE\r\n"));
         }},
        {"a reversal of distribution 01; distribution 02 made elsewhere",
         [&] {
             // A further school receipt that distribution 01 did not include, so that the other
             // desk's distribution 02 has something to stamp.
             insertReceipt("202204140032", "     9", {{"School", 20.0}, {"SPayFlag", s("D")}});
         },
         [&](db::Connection &c) { runElsewhere(c, TaxingBody::School, Today, 2); },
         [&] {
             // Here the refusal arrives as an exception, and the loop below takes its text. The
             // empty string is returned only if the reversal went through, and the comparison then
             // fails.
             distribution::reverse(MainConnection, runSetup, BillKind::RealEstate, {{TaxingBody::School, 1}});
             return QString();
         },
         s("School distribution 01 is not the last School distribution."),
         [&] {
             EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM tbl_DisbDates WHERE CTS = 'S'")).toInt(), 2);
             EXPECT_EQ(scalar(s("SELECT SDisbNum FROM ZRReceipt WHERE Recnum = '202204010031'")).toString(),
                       s("202201"));
         }},
        {"the printer choice at both desks", [] {},
         [&](db::Connection &c) { saveAssignedPrinters(c, s("OTHER LETTER"), s("OTHER RECEIPT")); },
         [] {
             saveAssignedPrinters(MainConnection, s("PDF File"), s("PDF File"));
             return QString();
         },
         QString(),
         [&] {
             EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM tbl_Printers")).toInt(), 2);
             EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM tbl_Printers WHERE DeviceName = 'PDF File'")).toInt(), 2);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // The constructor returns after `elsewhere` has run in the other thread and before it has
        // committed. The variables shared by the lambdas are therefore not used by two threads at
        // once, and the write below starts while the change is still uncommitted.
        LongWrite other(t.connectionString(), 800ms, c.elsewhere);
        QElapsedTimer timer;
        timer.start();
        QString refusal;
        try {
            refusal = c.write();
        } catch (const std::exception &e) {
            // Some writes report a refusal as a value and others by throwing; both end up in the
            // same string. A database error would land here as well and show itself as a text that
            // differs from the expected one.
            refusal = s(e.what());
        }
        EXPECT_GE(timer.elapsed(), 500) << "it did not wait for the other workstation";
        EXPECT_EQ(other.finish(), std::string());
        EXPECT_EQ(refusal, c.refusal);
        // A refused write has to end its transaction. One left open would keep its locks and spoil
        // the cases that follow, as well as the check right below.
        EXPECT_FALSE(MainConnection.inTransaction());
        c.check();
    }
}

// A wait that runs out (the program's own wait, shortened here and kept on reconnect)
// is reported as another workstation being busy, and nothing is written.
TEST_F(Workstations, AWaitThatRunsOutSaysAnotherWorkstationIsBusyAndWritesNothing)
{
    const BillKind re = BillKind::RealEstate;
    insertBill(re, "     1");
    MainConnection.setBusyWait(300ms);
    // The reopened connection must still use the 300 ms set above. The bill is looked up after
    // this, so that the window's view comes from the new connection.
    MainConnection.reopen();
    ReceivePaymentForm &f = paymentWindow(re);
    lookUpAndFill(f, "1");
    {
        // Held far longer than the wait under test, so Accept can return only by giving up.
        // finish() releases it at once, and the 60 seconds are never waited out when the test runs
        // as it should.
        LongWrite other(t.connectionString(), 60s); // until released
        dialogs.answer(mb::Yes).answer(mb::OK);
        QElapsedTimer timer;
        timer.start();
        accept(f);
        // A generous bound: it separates a wait of about 300 ms from one that lasts as long as the
        // other desk's lock, without failing on a slow machine.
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
    // Unlike a refusal for a changed bill, a busy message leaves the bill on the screen. Nothing
    // the window showed has become wrong, so the same entries can be accepted again without a new
    // lookup.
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
    // Setting the number is enough to run this window's lookup; no LostFocus is called. The
    // enabled Accept shows that the receipt was found.
    v.txtRecnum->setText(s(R1));
    ASSERT_TRUE(v.cmdAccept->isEnabled());

    payments::Ticks second;
    // The school body together with its second instalment: body is in the order county, township,
    // school, and pay is in the order of the instalments.
    second.body = {false, false, true};
    second.pay = {false, true, false};
    ASSERT_TRUE(payments::writePayment(t.connection(), otherDesksPayment(BillKind::RealEstate, "     5", second), Today)
                    .written());
    // Makes sure that the payment elsewhere has changed the flags since the void window read them.
    // Writing back flags worked out from the window's own copy would lose instalment 2.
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
        {"202204010007",
         "UPDATE ZRReceipt SET CDisbNum = '202201' WHERE Recnum = ?",
         {removed},
         {removed},
         "202201",
         0},
        {"202204010008", "UPDATE ZRRefund SET DisbNum = '202201' WHERE RecNum = ?", {removed}, {kept}, "      ", 1},
    };
    insertBill(BillKind::RealEstate, "     2", {{"CPayFlag", s("D")}});
    auto &v = instance<frmREVoidReceipt>();
    for (const Case &c : cases) {
        const QString recnum = s(c.recnum);
        insertReceipt(c.recnum, "     2", {{"County", 100.0}, {"Refund", 25.0}, {"CPayFlag", s("D")}});
        t.insert(s("ZRRefund"), {{"RecNum", recnum}, {"RecNumID", 1}, {"Refund", 25.0}, {"DisbNum", s("202200")}});
        dialogs.clear();
        // More answers than the three messages expected, so that an extra message shows up as a
        // difference in the list of texts and not as a missing answer. What is left over is
        // dropped by the clear() before the second Accept.
        for (int i = 0; i < 5; ++i)
            dialogs.answer(mb::OK);
        v.txtRecnum->setText(recnum);
        t.connection().execute(s(c.stamp), {recnum});
        v.txtReason->setText(s("WRONG BILL"));
        v.cmdAccept->pressFromKeyboard();
        // The order tells the story: the message of the first lookup, the refusal, then the
        // message of the lookup the window makes by itself. The second one must describe the
        // receipt or refund as stamped in the meantime.
        EXPECT_EQ(dialogs.texts(), QStringList(c.firstLookup) << voids::receiptChangedMessage() << c.secondLookup)
            << c.recnum;
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRVoidReceipt WHERE Recnum = ?"), {recnum}).toInt(), 0) << c.recnum;
        EXPECT_TRUE(scalar(s("SELECT VDate FROM ZRReceipt WHERE Recnum = ?"), {recnum}).isNull()) << c.recnum;
        EXPECT_EQ(flags(BillKind::RealEstate, "     2"), s("D_____")) << c.recnum;
        EXPECT_EQ(v.txtCDisbnum->Text(), s(c.rcDisbNum).leftJustified(6)) << c.recnum;

        // The window now shows the receipt as stamped and still has the reason typed before, so
        // Accept alone completes the void.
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
    // The bodies are unticked so that only the school's instalment is paid; the ASSERT confirms
    // that the window proposed the second one, as the first is already paid.
    f.chkCounty->setValue(0);
    f.chkTwp->setValue(0);
    ASSERT_EQ(f.chkPay2->Value(), 1);
    fill(f);

    // The void takes back R1's flags, and with them the school's "I". A payment of instalment 2
    // written now would sit on a bill whose first instalment is open again, which the window never
    // showed.
    const voids::Lookup l = voids::lookupReceipt(t.connection(), CurrentDistrict, BillKind::RealEstate, s(R1));
    ASSERT_TRUE(voids::voidReceipt(t.connection(), BillKind::RealEstate, l, s("BOUNCED"), Today, Today).voided);

    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Are you sure you want to receive this payment?"), payments::billChangedMessage()}));
    // The one receipt is R1, which a void marks but does not delete. The counter is still 1
    // because R1 was inserted by hand and the refused payment took no number.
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
    const auto apply = [](RefundForm &w, const char *amount) {
        w.txtRefund->setText(s(amount));
        w.txtDesc1->setText(s("OVERPAID"));
        w.cmdApplyRefund_Click();
    };
    dialogs.answer(mb::OK).answer(mb::OK);
    // ShowRefund runs its window until it is closed, so the steps are handed over beforehand and
    // carried out once the window is up. The cast holds because the only window opened in this
    // test is the refund window.
    dialogs.drive([&](Form &form) {
        auto &w = static_cast<RefundForm &>(form);
        apply(w, "10");
        // Looked up after the first payee was applied, so the void knows of the $10 refund and
        // removes it. A lookup from before would be outdated, and the void would be refused as
        // changed.
        const voids::Lookup l = voids::lookupReceipt(t.connection(), CurrentDistrict, BillKind::RealEstate, s(recnum));
        ASSERT_TRUE(voids::voidReceipt(t.connection(), BillKind::RealEstate, l, s("WRONG BILL"), Today, Today).voided);
        apply(w, "15");
    });
    payments::RefundHandOver bill;
    bill.control = s("000007");
    bill.billNo = s("     7");
    bill.payor.name = s("SMITH JOHN");
    bill.receiptNumber = s(recnum);
    bill.amount = core::Money::fromDollars(25);
    frmRERefund::ShowRefund(bill);
    // Of the $25 handed over, $10 was applied before the void, so closing reports the other $15 as
    // not applied. The table ends empty, since the void took the first refund away and the second
    // was never written.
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
    // The refund row and the void's lookup are built once, while the receipt is neither voided nor
    // refunded, and are used in both rounds. Each round therefore puts the file back to that state
    // first.
    const db::Row refund = payments::refundRow(re, bill, recnum, 1, payee, s("2022"), Today);
    const voids::Lookup lookup = voids::lookupReceipt(MainConnection, CurrentDistrict, re, recnum);
    ASSERT_FALSE(lookup.receipt.eof());

    for (const bool voidFirst : {true, false}) {
        t.connection().execute(s("DELETE FROM ZRVoidReceipt"));
        t.connection().execute(s("DELETE FROM ZRRefund"));
        t.connection().execute(s("UPDATE ZRReceipt SET VDate = NULL"));
        t.connection().execute(s("UPDATE ZRMaster SET TPayFlag = 'D'"));
        LongWrite other(t.connectionString(), 800ms, [&](db::Connection &c) {
            // The other desk performs whichever write comes first in this round, with the same
            // data the desk here would use. An ASSERT that fails in here leaves only this
            // function; the checks after the loop's writes still run.
            if (voidFirst) {
                ASSERT_TRUE(voids::voidReceipt(c, re, lookup, s("WRONG BILL"), Today, Today).voided);
            } else {
                ASSERT_EQ(payments::writeRefund(c, re, refund), QString());
            }
        });
        QElapsedTimer timer;
        timer.start();
        if (voidFirst) {
            EXPECT_EQ(payments::writeRefund(MainConnection, re, refund),
                      s("Receipt Has Already Been Voided on 04/15/2022"));
        } else {
            // The lookup saw no refund, and one is on file after the wait. The void is not made,
            // and `changed` tells the caller to look the receipt up again instead of removing a
            // refund that was never shown.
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

// The mortgage update read the bill unpaid; since then another workstation's run
// credited it, a payment at a desk paid it, or an adjustment changed it. This run does
// not credit it, and the counter is left as it was.
TEST_F(Workstations, AMortgageCreditForABillChangedElsewhereSinceItWasReadIsNotWritten)
{
    // Each change alters something different, PayFlag, the three body flags or a face amount, so
    // each one alone must be enough to stop the credit.
    const struct
    {
        const char *name;
        const char *change;
    } cases[] = {
        {"credited_by_another_run", "UPDATE ZRMaster SET PayFlag = 'F' WHERE BillNo = ?"},
        {"paid_at_a_desk", "UPDATE ZRMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' WHERE BillNo = ?"},
        {"face_adjusted", "UPDATE ZRMaster SET County = County + 10 WHERE BillNo = ?"},
    };
    // Without a county debt line, which a credit does not pay: it pays the county whole.
    const auto insertCreditable = [&] {
        insertBill(BillKind::RealEstate, "     1", {{"C2Face", 0.0}, {"DC2Face", 0.0}, {"PC2Face", 0.0}});
    };
    for (const auto &k : cases) {
        MainConnection.execute(s("DELETE FROM ZRMaster"));
        insertCreditable();
        const data::CurrentBillLookup found = data::loadCurrentBill(MainConnection, BillKind::RealEstate, s("     1"));
        ASSERT_TRUE(found.bill.has_value());
        // Committed before the credit is tried, so no lock is involved here: the refusal has to
        // come from comparing the bill as read with the bill on file.
        t.connection().execute(QString::fromUtf8(k.change), {s("     1")});
        mortgage::Record record;
        record.billNo = s("     1");
        record.control = s("000001");
        record.payor = s("FIRST BANK");
        record.checknum = s("1001");
        const mortgage::MortgageWrite w =
            mortgage::writeMortgagePayment(MainConnection, *found.bill, record, s("F"), Today, Today);
        EXPECT_EQ(w.status, mortgage::MortgageWrite::Status::BillChanged) << k.name;
        EXPECT_EQ(receiptCount(BillKind::RealEstate), 0) << k.name;
        EXPECT_EQ(counter(BillKind::RealEstate), 1) << k.name;
    }
    // Unchanged, the same credit is written.
    MainConnection.execute(s("DELETE FROM ZRMaster"));
    insertCreditable();
    const data::CurrentBillLookup found = data::loadCurrentBill(MainConnection, BillKind::RealEstate, s("     1"));
    ASSERT_TRUE(found.bill.has_value());
    mortgage::Record record;
    record.billNo = s("     1");
    record.control = s("000001");
    const mortgage::MortgageWrite w =
        mortgage::writeMortgagePayment(MainConnection, *found.bill, record, s("F"), Today, Today);
    EXPECT_EQ(w.status, mortgage::MortgageWrite::Status::Written);
    EXPECT_EQ(receiptCount(BillKind::RealEstate), 1);
}

// --- reads -------------------------------------------------------------------------

// A report's read transaction: every read inside it sees one moment, and another
// workstation's write goes through meanwhile without waiting for it.
TEST_F(Workstations, AReadTransactionSeesOneMomentAndHoldsNoWriteBack)
{
    const auto counties = [] { return MainConnection.scalar(s("SELECT COUNT(*) FROM tbl_County")).toInt(); };
    const long long before = counties();
    {
        const db::ReadTransaction moment(MainConnection);
        // The first read comes before the other desk's insert, so that the moment the transaction
        // sees is fixed by then, also on an engine that settles it only at the first read.
        EXPECT_EQ(counties(), before);
        QElapsedTimer timer;
        timer.start();
        t.connection().execute(s("INSERT INTO tbl_County (County) VALUES (?)"), {s("WRITTEN MEANWHILE")});
        EXPECT_LT(timer.elapsed(), 2000) << "the write waited for the read";
        // The insert has been committed by now, yet the count stays the same until the transaction
        // ends. After the block the new row is counted.
        EXPECT_EQ(counties(), before);
    }
    EXPECT_FALSE(MainConnection.inTransaction());
    EXPECT_EQ(counties(), before + 1);
    // Inside a write it joins the write, which stays open.
    MainConnection.begin();
    {
        const db::ReadTransaction joined(MainConnection);
    }
    // The joined read transaction must not commit or roll back the write around it when it goes
    // out of scope; that stays with whoever began it.
    EXPECT_TRUE(MainConnection.inTransaction());
    MainConnection.rollback();
}

// While the returns file and the left-for-collection rows are read, another workstation
// voids the receipt of a paid bill and takes a payment on an unpaid one. Each read finds
// both writes, the void alone, or neither; never the payment without the void (both
// bills missing).
TEST_F(Workstations, TheReturnsFileAndTheCollectionRowsReadBillsAsOfOneMoment)
{
    const BillKind re = BillKind::RealEstate;
    // The many unpaid bills make a read last long enough for the other desk's writes to fall
    // within it at different points.
    constexpr int Bills = 1200, Rounds = 6;
    // One transaction for the whole seeding, so that the engine does not commit each of the many
    // inserts separately.
    t.connection().begin();
    for (int i = 1; i <= Bills; ++i)
        insertBill(re, QString::number(i).rightJustified(6).toLatin1().constData());
    // Pair k: a paid bill whose receipt the other desk voids, an unpaid one it pays;
    // both after the others in bill order, so that their blocks are read last.
    const auto paid = [](int k) { return QStringLiteral("  98%1").arg(k, 2, 10, QLatin1Char('0')); };
    const auto unpaid = [](int k) { return QStringLiteral("  99%1").arg(k, 2, 10, QLatin1Char('0')); };
    const auto receipt = [](int k) { return QStringLiteral("2022040100%1").arg(k, 2, 10, QLatin1Char('0')); };
    // Two reports times six rounds need twelve pairs, because a pair is used up once its receipt
    // has been voided and its other bill paid. Pair 0 is bills "  9800" and "  9900" with receipt
    // 202204010000.
    for (int k = 0; k < 2 * Rounds; ++k) {
        const QByteArray p = paid(k).toLatin1(), u = unpaid(k).toLatin1(), r = receipt(k).toLatin1();
        insertBill(re, p.constData(), {{"CPayFlag", s("D")}, {"TPayFlag", s("D")}, {"SPayFlag", s("D")}});
        insertReceipt(r.constData(), p.constData(),
                      {{"County", 100.0},
                       {"Twp", 60.0},
                       {"School", 200.0},
                       {"CPayFlag", s("D")},
                       {"TPayFlag", s("D")},
                       {"SPayFlag", s("D")}});
        insertBill(re, u.constData());
    }
    t.connection().commit();

    const auto controlOf = [](const QString &billNo) { return billNo.trimmed().rightJustified(6, u'0'); };
    struct Listed
    {
        // Which bill of the pair the report lists as unpaid. Before the writes only `unpaid` is
        // set, after the void alone both are, and after both writes only `paid` is. Neither being
        // set would need the payment without the void, a state the file never had.
        bool paid = false, unpaid = false;
    };
    const auto returnsFile = [&](int k) {
        const QByteArray bytes = yearend::buildReturnsFile(MainConnection, CurrentDistrict).bytes;
        // The quotation marks are part of what is searched for, so that the six digits cannot
        // match inside a longer number.
        return Listed{bytes.contains('"' + controlOf(paid(k)).toLatin1() + '"'),
                      bytes.contains('"' + controlOf(unpaid(k)).toLatin1() + '"')};
    };
    const auto collectionRows = [&](int k) {
        Listed l;
        for (const collection::Section &section :
             collection::collectionRows(MainConnection, CurrentDistrict, re).sections)
            for (const collection::CollectionBill &b : section.bills) {
                // The rows come in sections and may include bills that are not listed, so a match
                // counts only with b.listed set; the results are gathered over all the sections.
                l.paid = l.paid || (b.listed && b.control == controlOf(paid(k)));
                l.unpaid = l.unpaid || (b.listed && b.control == controlOf(unpaid(k)));
            }
        return l;
    };
    const struct
    {
        const char *name;
        std::function<Listed(int)> read;
        int firstPair;
    } reports[] = {{"returns file", returnsFile, 0}, {"left for collection", collectionRows, Rounds}};
    for (const auto &report : reports) {
        QElapsedTimer timer;
        timer.start();
        // An undisturbed read, made to measure how long the report takes. It also confirms that
        // the paid bill is not listed as long as its receipt stands.
        ASSERT_FALSE(report.read(report.firstPair).paid);
        const std::chrono::microseconds length(timer.nsecsElapsed() / 1000);
        for (int round = 0; round < Rounds; ++round) {
            const int k = report.firstPair + round;
            // Built before the other thread starts, so that the thread spends its time only on the
            // two writes.
            const payments::Payment payment = otherDesksPayment(re, unpaid(k).toLatin1().constData(), everyBody());
            // The writes land at a point of the read's length spread over the rounds.
            const auto delay = length * (round + 1) / (Rounds + 1);
            // Lets the read start only when the other connection is open, since the time taken to
            // connect would otherwise shift the delay.
            std::promise<void> opened;
            std::string error;
            std::thread other([&] {
                bool told = false;
                try {
                    db::Connection c;
                    c.open(t.connectionString());
                    opened.set_value();
                    told = true;
                    std::this_thread::sleep_for(delay);
                    // The void is committed first and the payment after it, in two transactions.
                    // This order is what makes "payment without void" proof that a report mixed
                    // two moments.
                    const voids::Lookup l = voids::lookupReceipt(c, CurrentDistrict, re, receipt(k));
                    if (!voids::voidReceipt(c, re, l, s("BOUNCED"), Today, Today).voided)
                        error = "not voided";
                    else if (!payments::writePayment(c, payment, Today).written())
                        error = "not paid";
                } catch (const std::exception &e) {
                    error = e.what();
                    // Keeps the waiting test from hanging if the connection could not be opened.
                    // `told` prevents a second set_value, which would itself throw, and here
                    // outside the try block.
                    if (!told)
                        opened.set_value();
                }
            });
            opened.get_future().wait();
            const Listed l = report.read(k);
            other.join();
            ASSERT_EQ(error, std::string()) << report.name;
            // The error is checked first: if the void or the payment failed, the listing would say
            // nothing about the moment read.
            EXPECT_TRUE(l.paid || l.unpaid)
                << report.name << ", round " << round << ": the payment without the void before it";
        }
    }
}

// --- caller comments ----------------------------------------------------------------

// Two desks import the prior year's comments at once into an empty table: the second
// waits for the first and then finds every comment there; none is doubled.
TEST_F(Workstations, TwoImportsOfThePriorYearsCommentsAtOnceCopyEachCommentOnce)
{
    insertBill(BillKind::RealEstate, "     1");
    // By its definition: the prior year's data source file replaces this one's.
    const auto byDefinition = [](const test::TestDatabase &db) {
        // Joins the definition's lines with semicolons, giving a connection string that names the
        // database by its settings instead of by the data source's name.
        return db.definition().trimmed().replace(u'\n', u';');
    };
    const QString current = byDefinition(t);
    test::TestDatabase prior(s("BrelMerovin202021"));
    constexpr int Comments = 30;
    // Thirty comments a minute apart, from 10:00 to 10:29, each with a text of its own. They
    // belong to the prior year's bill 401, whose control 000001 is the one insertBill gives this
    // year's bill 1.
    for (int i = 0; i < Comments; ++i)
        prior.insert(s("ZRComments"),
                     {{"BillNo", s("   401")},
                      {"Control", s("000001")},
                      {"CDateTime", QStringLiteral("2021/05/01 10:%1:00").arg(i, 2, 10, QLatin1Char('0'))},
                      {"Name", s("BANK")},
                      {"Comments", QStringLiteral("escrow %1").arg(i)},
                      {"TaxYear", s("2021")},
                      {"TaxYearBillNo", s("   401")}});
    const QString priorDefinition = byDefinition(prior);
    // The other desk opens its own connection to the prior year inside its thread, because
    // prior.connection() is used by the import here at the same time.
    LongWrite other(current, 800ms, [&](db::Connection &c) {
        db::Connection p;
        p.open(priorDefinition);
        EXPECT_EQ(comments::importComments(c, p, BillKind::RealEstate, s("2021")).copied, Comments);
    });
    QElapsedTimer timer;
    timer.start();
    const comments::ImportCount here =
        comments::importComments(MainConnection, prior.connection(), BillKind::RealEstate, s("2021"));
    EXPECT_GE(timer.elapsed(), 500) << "it did not wait for the other workstation";
    EXPECT_EQ(other.finish(), std::string());
    // The import here reads this year's comments only after the wait, so it finds the other desk's
    // 30 and copies none. Had it looked before waiting, the table would have seemed empty and 60
    // comments would have been the result. The distinct sequence numbers show that none was given
    // twice.
    EXPECT_EQ(here.copied, 0);
    EXPECT_EQ(here.present, Comments);
    EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM ZRComments")).toInt(), Comments);
    EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(DISTINCT SeqNo) FROM ZRComments")).toInt(), Comments);
}

// --- a restore --------------------------------------------------------------------

// A restore while the other workstation takes payments, 20 times over: every payment it
// was told is saved is in the restored database (it waited for the restore and landed
// on it) or in the restore's safety copy (it came before); any other was refused in the
// program's words (busy, or the bill changed).
TEST_F(Workstations, ARestoreWhileAnotherDeskTakesPaymentsLosesNoPaymentToldSaved)
{
    TAX_SQLITE_ONLY("a restore writes a database file");
    constexpr int Rounds = 20, Bills = 1500;
    const auto billNo = [](int n) { return QString::number(n).rightJustified(6).toLatin1(); };
    t.connection().begin();
    for (int n = 1; n <= Bills; ++n)
        insertBill(BillKind::RealEstate, billNo(n).constData());
    t.connection().commit();
    const QString folder = QFileInfo(t.path()).absolutePath() + u'/';
    const QString backup = folder + s("unpaid.bkp");
    // Taken while none of the bills is paid. Every restore therefore brings back a database
    // without the payments of earlier rounds, and a payment found in it must have been written
    // after that restore.
    ASSERT_EQ(utilities::backupDatabase(MainConnection, backup), QString());
    const QString payor = data::payorColumns().at(0);
    // `schema` is empty for the restored database or "safety." for the attached copy. The mark is
    // stored as the payor and differs for every payment, so a count of exactly 1 means that this
    // payment is there, once.
    const auto holds = [&](const QString &schema, const QString &mark) {
        return MainConnection.scalar(s("SELECT COUNT(*) FROM %1ZRReceipt WHERE %2 = ?").arg(schema, payor), {mark})
                   .toInt() == 1;
    };

    using Clock = std::chrono::steady_clock;
    // Carried on across the rounds and not reset, although a restore makes earlier bills unpaid
    // again. The desk's thread moves it on, and the loop here reads it only when that thread has
    // been joined.
    int next = 1; // the next bill no round has paid: unpaid in the backup and now
    int rounds = 0, toldSaved = 0, inRestored = 0, inSafetyCopy = 0, refused = 0, duringRestore = 0;
    for (int round = 0; round < Rounds && next <= Bills; ++round, ++rounds) {
        struct Outcome
        {
            // One attempt of the desk: its mark, whether it was told saved, and when it began and
            // ended, which decides later whether it met the restore. The list is filled by the
            // desk's thread and read after the join.
            QString mark;
            bool saved = false;
            Clock::time_point began, ended;
        };
        std::vector<Outcome> outcomes;
        std::atomic<int> saved{0};
        std::atomic<bool> restored{false};
        std::string error;
        std::thread desk([&] {
            try {
                // Payments one after another, on until three more once the restore is over.
                for (int after = 0; after < 3 && next <= Bills; after += restored ? 1 : 0) {
                    payments::Payment p =
                        otherDesksPayment(BillKind::RealEstate, billNo(next++).constData(), everyBody());
                    Outcome o;
                    // The round and the already advanced bill number make the mark unique: the
                    // very first payment is "DESK 0-2".
                    o.mark = QStringLiteral("DESK %1-%2").arg(round).arg(next);
                    p.payor[0] = o.mark;
                    o.began = Clock::now();
                    try {
                        o.saved = payments::writePayment(t.connection(), p, Today).written();
                    } catch (const db::DbError &e) {
                        // Busy is a permitted refusal and leaves `saved` false, as does a bill
                        // that changed. Any other database error goes on to the outer handler and
                        // fails the round.
                        if (!e.isBusy())
                            throw;
                    }
                    o.ended = Clock::now();
                    outcomes.push_back(o);
                    saved += o.saved ? 1 : 0;
                    // A desk's next payment comes a moment later: back to back, the restore
                    // would never meet the lock free.
                    std::this_thread::sleep_for(3ms);
                }
            } catch (const std::exception &e) {
                error = e.what();
            }
        });
        // Holds the restore back until two payments have been saved, so that it starts in the
        // middle of a desk's work; the ten seconds keep a round from waiting for good.
        QElapsedTimer waited;
        waited.start();
        while (saved < 2 && waited.elapsed() < 10000 && error.empty())
            std::this_thread::sleep_for(1ms);
        // A name of its own for each round, so that the copy looked into below is the one this
        // restore made.
        const QString safetyCopy = folder + QStringLiteral("safety %1.tmp").arg(round);
        const Clock::time_point began = Clock::now();
        const utilities::Restored r = utilities::restoreDatabase(MainConnection, backup, safetyCopy);
        const Clock::time_point ended = Clock::now();
        // Has to come before the join: it is what lets the desk's loop count towards its end.
        // Without it the desk would go on until the bills ran out.
        restored = true;
        desk.join();
        ASSERT_EQ(error, std::string()) << "round " << round;
        ASSERT_TRUE(r.ok()) << r.failure.toStdString();

        // Attached to the restored database so that one connection can search both. It is detached
        // at the end of the round, because the next copy is attached under the same name.
        MainConnection.execute(s("ATTACH DATABASE ? AS safety"), {safetyCopy});
        for (const Outcome &o : outcomes) {
            if (!o.saved) {
                ++refused;
                continue;
            }
            ++toldSaved;
            // Two spans overlap when each begins before the other ends. With a restore from 100 to
            // 160 ms, a payment from 90 to 165 counts, and one from 20 to 40 does not.
            duringRestore += o.began < ended && o.ended > began ? 1 : 0;
            const bool after = holds(QString(), o.mark), before = holds(s("safety."), o.mark);
            inRestored += after ? 1 : 0;
            inSafetyCopy += before ? 1 : 0;
            // The promise under test: a payment reported as saved was committed either before the
            // restore replaced the database, and is in the safety copy, or after it, and is in the
            // restored one.
            EXPECT_TRUE(after || before) << "round " << round << ": " << o.mark.toStdString()
                                         << " was told saved and is in neither";
        }
        MainConnection.execute(s("DETACH DATABASE safety"));
    }
    // The loop also stops when no unpaid bill is left. Fewer rounds than planned would be a weaker
    // test, so that counts as a failure.
    EXPECT_EQ(rounds, Rounds) << "the bills ran out";
    // If no payment had overlapped a restore, the checks above would have passed without the
    // situation ever arising.
    EXPECT_GT(duringRestore, 0) << "no payment met a restore";
    std::printf("%d restores: %d payments told saved, %d after the restore, %d in the safety copy, %d met a "
                "restore; %d refused\n",
                rounds, toldSaved, inRestored, inSafetyCopy, duringRestore, refused);
}
