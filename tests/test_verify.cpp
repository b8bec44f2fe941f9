// Verify Data Integrity: the repairs and cross-references on small damaged fixtures,
// for both twins; the window's run with its log, its counters and its end; the table
// definitions and the compaction on SQLite.

#include "databasefile.h"
#include "dates.h"
#include "dberror.h"
#include "dialogs.h"
#include "filefault.h"
#include "form.h"
#include "frmVerifyData.h"
#include "golden.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "session.h"
#include "tabledefinitions.h"
#include "testdb.h"
#include "textdump.h"
#include "transaction.h"
#include "verify.h"
#include "verifytexts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <ostream>

using data::BillKind;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

/// A flag or face as a test gives it: nullptr is null.
db::Value v(const char *text)
{
    return text ? db::Value(s(text)) : db::Value();
}

QString kindName(BillKind kind)
{
    return kind == BillKind::RealEstate ? s("RealEstate") : s("PerCapita");
}

/// What a phase found, one line each: "finding: what | action" or "box: text" with
/// "(warning)" for the warning boxes.
QStringList described(const verify::Events &events)
{
    QStringList out;
    for (const verify::Event &e : events) {
        if (const auto *f = std::get_if<verify::Finding>(&e))
            out << s("finding: ") + f->what + s(" | ") + f->action + (f->repaired ? QString() : s(" (not repaired)"));
        else if (const auto *b = std::get_if<verify::Box>(&e))
            out << s("box: ") + b->text + (b->warning ? s(" (warning)") : QString());
    }
    return out;
}

/// Any other window of the program, which the run closes before it compacts.
class frmOtherWindow : public Form
{
    Q_OBJECT
public:
    std::function<void()> onUnload;

protected:
    void Form_Unload(bool &) override
    {
        if (onUnload)
            onUnload();
    }
};

const QString ReconnectedCaption = s("2022 Brelwick County Tax Collector     Version 22.0.1");
const QString StartCaption = s("2022 Brelwick County Tax Collector - Test Township     Version 22.0.1");

/// A seeded database behind the data source, opened as start-up opens it, the letter
/// printer drawing on a recording.
struct VerifyTest : test::ProgramTest
{
    QTemporaryDir home;
    std::optional<test::TestDatabase> t;
    RecordingSurface printer;

    void SetUp() override
    {
        ProgramTest::SetUp();
        setEnv("HOME", home.path().toUtf8());
        unsetEnv("XDG_CONFIG_HOME");
        setEnv("TAXCOLLECTOR_DATASOURCEPASSWORD", "test");
        core::setToday(QDate(2022, 12, 14));
        t.emplace(DataSourceName());
        t->seedMinimal();
        useLetterPrinter(*t, printer);
        OpenMainConnection();
        ReadCurrentTaxYear();
        LoadDistrictContext();
        SetMainWindowCaption(StartCaption);
    }

    const data::KindInfo &k(BillKind kind) const { return data::info(kind); }

    /// A master row with its five flags.
    void master(BillKind kind, const char *bill, const char *adj, const char *addr, const char *county,
                const char *municipality, const char *school)
    {
        t->insert(k(kind).master, {{"BillNo", s(bill)},
                                   {"Control", s("C") + s(bill).trimmed()},
                                   {"AdjFlag", v(adj)},
                                   {"CAddrFlag", v(addr)},
                                   {"CPayFlag", v(county)},
                                   {"TPayFlag", v(municipality)},
                                   {"SPayFlag", v(school)}});
    }
    /// A receipt with its pay flags and the faces given.
    void receipt(BillKind kind, const char *recnum, const char *bill, const char *county, const char *municipality,
                 const char *school, std::initializer_list<std::pair<const char *, db::Value>> more = {})
    {
        db::Row r;
        r.set(s("Recnum"), s(recnum)).set(s("BillNo"), s(bill)).set(s("CPayFlag"), v(county));
        r.set(s("TPayFlag"), v(municipality)).set(s("SPayFlag"), v(school));
        for (const auto &[column, value] : more)
            r.set(s(column), value);
        t->connection().insert(k(kind).receipt, r);
    }
    void voided(BillKind kind, const char *recnum, const char *bill)
    {
        t->insert(k(kind).voidReceipt, {{"Recnum", s(recnum)}, {"BillNo", s(bill)}});
    }
    void snapshot(BillKind kind, const char *bill, int adjNo,
                  std::initializer_list<std::pair<const char *, db::Value>> more = {})
    {
        db::Row r;
        r.set(s("BillNo"), s(bill)).set(s("AdjNo"), adjNo);
        for (const auto &[column, value] : more)
            r.set(s(column), value);
        t->connection().insert(k(kind).adjust, r);
    }
    void distribution(BillKind kind, const char *cts, const char *recnum,
                      std::initializer_list<std::pair<const char *, db::Value>> more = {})
    {
        db::Row r;
        r.set(s("CTS"), s(cts)).set(s("Recnum"), s(recnum));
        for (const auto &[column, value] : more)
            r.set(s(column), value);
        t->connection().insert(k(kind).distribution, r);
    }
    QString flagOf(BillKind kind, const char *bill, const char *column)
    {
        return t->connection()
            .scalar(s("SELECT %1 FROM %2 WHERE BillNo = ?").arg(s(column), k(kind).master), {s(bill)})
            .toString();
    }

    /// What the phase found, as it handed it on.
    verify::Events run(verify::Phase phase, BillKind kind, verify::Counts &counts, const QString &word = s("Township"))
    {
        verify::Events events;
        const verify::Run r{MainConnection, counts, word, {}, [&](const verify::Events &e) { events << e; }};
        phase(r, kind);
        return events;
    }

    /// Opens the window and presses its button, the answers to its boxes queued.
    void verifyFromTheWindow()
    {
        frmVerifyData &f = instance<frmVerifyData>();
        f.Show();
        f.cmdVerify_Click();
        EXPECT_FALSE(f.isLoaded());
    }
    /// The server's session of MainConnection (0 on a file engine).
    static long long serverSession()
    {
        return test::serverEngine() ? MainConnection.scalar(s("SELECT pg_backend_pid()")).toInt() : 0;
    }
    /// After a run: on a file reconnected, with the reconnected caption; on a server the
    /// connection that was open before (session), and the caption as it was.
    void expectReconnected(long long session = serverSession())
    {
        EXPECT_TRUE(MainConnection.isOpen());
        EXPECT_EQ(CurrentTaxYear.text(), s("2022"));
        EXPECT_TRUE(CurrentDistrict.hasDistrictRow());
        if (test::serverEngine()) {
            EXPECT_EQ(serverSession(), session);
            EXPECT_EQ(MainWindowCaption(), StartCaption);
        } else {
            EXPECT_EQ(MainWindowCaption(), ReconnectedCaption);
        }
    }
};

struct KindTest : VerifyTest, ::testing::WithParamInterface<BillKind>
{
    BillKind kind() const { return GetParam(); }
    bool re() const { return kind() == BillKind::RealEstate; }
    BillKind other() const { return re() ? BillKind::PerCapita : BillKind::RealEstate; }
    /// The county face the cross-references compare, and one they never do.
    const char *countyFace() const { return re() ? "County" : "CPerCapita"; }
    const char *schoolFace() const { return re() ? "School" : "SPerCapita"; }
    const char *uncompared() const { return re() ? "DCounty" : "COccupation"; }
};

const auto KindNames = [](const ::testing::TestParamInfo<BillKind> &info) {
    return kindName(info.param).toStdString();
};

// --- incomplete transactions ----------------------------------------------------

TEST_P(KindTest, RepairsEveryFlagWhoseRowsAreMissingAndNoOther)
{
    // A borough: its word in capitals on real estate, as settled on per capita.
    MainConnection.execute(s("UPDATE tbl_Twpboro SET BTFlag = ?"), {s("B")});
    reloadDistrict();
    const BillKind kd = kind();
    master(kd, "     1", "A", " ", " ", " ", " ");
    master(kd, "     2", "A", "A", "D", "F", "P");
    master(kd, "     3", " ", " ", "X", " ", " ");                 // exonerated: no receipt, and stays so
    master(kd, "     4", "a", nullptr, nullptr, nullptr, nullptr); // only a capital "A" starts a check
    master(kd, "     5", "A", "A", "D", "F", " ");
    snapshot(kd, "     5", 1);
    t->insert(k(kd).address, {{"BillNo", s("     5")}, {"AddrID", 1}});
    receipt(kd, "202204150001", "     5", " ", "F", " "); // carries the municipality's flag alone
    master(kd, "     6", " ", " ", "D", " ", " ");
    receipt(kd, "202204150002", "     6", "", " ", " "); // an empty flag paid nothing
    master(kd, "     7", " ", " ", " ", " ", "P");
    receipt(kd, "202204150003", "     7", " ", " ", "P"); // a voided receipt still counts
    voided(kd, "202204150003", "     7");
    // The other kind's bill of the same number keeps its flag.
    master(other(), "     2", " ", "A", " ", " ", " ");

    verify::Counts counts;
    const verify::Events events =
        run(verify::repairIncompleteTransactions, kd, counts, verify::municipalityWord(CurrentDistrict));

    const QString p = re() ? s("Real Estate Bill # ") : s("Per Capita Bill # ");
    const QString word = re() ? s("BOROUGH") : s("Borough");
    EXPECT_EQ(
        described(events),
        (QStringList{
            s("finding: Bill #      1 has an incomplete ADJUSTMENT. | Action required by user: Re-enter the "
              "adjustment."),
            s("finding: Bill #      2 has an incomplete ADJUSTMENT. | Action required by user: Re-enter the "
              "adjustment."),
            s("finding: ") + p +
                s("     2 has an incomplete ADDRESS CHANGE. | Action required by user: Re-enter the address change."),
            s("finding: ") + p +
                s("     2 has an incomplete COUNTY RECEIPT. | Action required by user: Re-enter the county receipt."),
            s("finding: ") + p + s("     2 has an incomplete ") + word +
                s(" RECEIPT. | Action required by user: Re-enter the borough receipt."),
            s("finding: ") + p +
                s("     2 has an incomplete SCHOOL RECEIPT. | Action required by user: Re-enter the school receipt."),
            s("finding: ") + p +
                s("     5 has an incomplete COUNTY RECEIPT. | Action required by user: Re-enter the county receipt."),
            s("finding: ") + p +
                s("     6 has an incomplete COUNTY RECEIPT. | Action required by user: Re-enter the county receipt."),
        }));
    const verify::KindCounts &n = counts.of(kd);
    EXPECT_EQ(n.bills, 7);
    EXPECT_EQ(n.adjustments, 3);
    EXPECT_EQ(n.adjCorrected, 2);
    EXPECT_EQ(n.addresses, 2);
    EXPECT_EQ(n.addrCorrected, 1);
    EXPECT_EQ(n.receipts, 5);
    EXPECT_EQ(n.recCorrected, 5);
    EXPECT_EQ(counts.of(other()).bills, 0);

    // The repairs are one blank each, and only where the finding says.
    struct Expected
    {
        const char *bill, *column, *flag;
    };
    for (const Expected &e :
         {Expected{"     1", "AdjFlag", " "}, Expected{"     2", "AdjFlag", " "}, Expected{"     2", "CAddrFlag", " "},
          Expected{"     2", "CPayFlag", " "}, Expected{"     2", "TPayFlag", " "}, Expected{"     2", "SPayFlag", " "},
          Expected{"     3", "CPayFlag", "X"}, Expected{"     4", "AdjFlag", "a"}, Expected{"     5", "AdjFlag", "A"},
          Expected{"     5", "CAddrFlag", "A"}, Expected{"     5", "CPayFlag", " "},
          Expected{"     5", "TPayFlag", "F"}, Expected{"     6", "CPayFlag", " "},
          Expected{"     7", "SPayFlag", "P"}})
        EXPECT_EQ(flagOf(kd, e.bill, e.column), s(e.flag)) << e.bill << " " << e.column;
    EXPECT_EQ(flagOf(other(), "     2", "CAddrFlag"), s("A"));
}

// --- receipt cross-reference ------------------------------------------------------

struct ReceiptCase
{
    const char *name;
    const char *masterFlag;
    std::vector<std::pair<const char *, bool>> receipts; ///< county flag, voided
    int boxes, walked;
};
void PrintTo(const ReceiptCase &c, std::ostream *os)
{
    *os << c.name;
}

struct ReceiptCrossReference : VerifyTest, ::testing::WithParamInterface<ReceiptCase>
{
};

TEST_P(ReceiptCrossReference, ShowsABoxForEachWalkRowOfABillThatDoesNotMatch)
{
    const ReceiptCase &c = GetParam();
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind).toStdString());
        master(kind, "   100", " ", " ", c.masterFlag, " ", " ");
        int n = 0;
        for (const auto &[flag, isVoided] : c.receipts) {
            const QByteArray recnum = QStringLiteral("20220415%1").arg(++n, 4, 10, QLatin1Char('0')).toLatin1();
            receipt(kind, recnum.constData(), "   100", flag, "F", "F");
            if (isVoided)
                voided(kind, recnum.constData(), "   100");
        }
        verify::Counts counts;
        const QStringList found = described(run(verify::crossReferenceReceipts, kind, counts));
        const QString box = (kind == BillKind::RealEstate ? s("box: Receipts for Bill #    100")
                                                          : s("box: PC Receipts for Bill #    100")) +
                            s(" do not match. Call Support.");
        EXPECT_EQ(found, QStringList(c.boxes, box));
        EXPECT_EQ(counts.of(kind).receipts2, c.walked);
        EXPECT_EQ(counts.of(kind).recCorrected2, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Verify, ReceiptCrossReference,
    ::testing::Values(ReceiptCase{"StandingUnpaidMaster", " ", {{"F", false}}, 1, 1},
                      ReceiptCase{"VoidedUnpaidMaster", " ", {{"F", true}}, 0, 1},
                      ReceiptCase{"VoidedPaidMaster", "F", {{"F", true}}, 0, 1},
                      ReceiptCase{"VoidedThenStanding", "F", {{"F", true}, {"D", false}}, 0, 2},
                      ReceiptCase{"TwoStanding", "F", {{"F", false}, {"D", false}}, 2, 2},
                      // The last county receipt voided on a paid master counts as a match.
                      ReceiptCase{"StandingThenVoidedPaid", "F", {{"F", false}, {"D", true}}, 0, 2},
                      ReceiptCase{"StandingThenVoidedUnpaid", " ", {{"F", false}, {"D", true}}, 2, 2},
                      ReceiptCase{"NoCountyPayment", " ", {{" ", false}}, 0, 0},
                      // The null clean-up's empty flag paid nothing: not in the walk.
                      ReceiptCase{"EmptyFlagIsNoCountyReceipt", " ", {{"", false}}, 0, 0}),
    [](const auto &row) { return std::string(row.param.name); });

// --- adjustment cross-reference ---------------------------------------------------

TEST_P(KindTest, RemovesTheSnapshotsOfABillWithoutAdjustmentAndComparesTheOthers)
{
    const BillKind kd = kind();
    const char *face = countyFace();
    // No adjustment on the master: its three snapshots go, each printed and counted.
    master(kd, "    10", " ", " ", "F", " ", " ");
    for (int n = 1; n <= 3; ++n)
        snapshot(kd, "    10", n, {{face, 1.0}});
    receipt(kd, "202204150101", "    10", "F", " ", " ", {{face, 50.0}});
    voided(kd, "202204150101", "    10");
    receipt(kd, "202204150102", "    10", "F", " ", " ", {{face, 50.0}});
    // Adjusted, never voided: not compared.
    master(kd, "    11", "A", " ", "F", " ", " ");
    snapshot(kd, "    11", 1, {{face, 100.0}});
    snapshot(kd, "    11", 2, {{face, 90.0}});
    receipt(kd, "202204150111", "    11", "F", " ", " ", {{face, 50.0}});
    // A voided receipt and a later one at another county face than the last snapshot's.
    master(kd, "    12", "A", " ", "F", " ", " ");
    snapshot(kd, "    12", 1, {{face, 100.0}});
    snapshot(kd, "    12", 2, {{face, 90.0}});
    receipt(kd, "202204150121", "    12", "F", " ", " ", {{face, 100.0}});
    voided(kd, "202204150121", "    12");
    receipt(kd, "202204150122", "    12", "F", " ", " ", {{face, 80.0}});
    // The later receipt paid the school alone, at the snapshot's school face.
    master(kd, "    13", "A", " ", " ", " ", "F");
    snapshot(kd, "    13", 1, {{face, 100.0}, {schoolFace(), 30.0}});
    snapshot(kd, "    13", 2, {{face, 90.0}, {schoolFace(), 30.0}});
    receipt(kd, "202204150131", "    13", " ", " ", "F", {{face, 1.0}, {schoolFace(), 30.0}});
    voided(kd, "202204150131", "    13");
    receipt(kd, "202204150132", "    13", " ", " ", "F", {{face, 1.0}, {schoolFace(), 30.0}});
    // A null face is no difference; nor is a column the comparison leaves out.
    master(kd, "    14", "A", " ", "F", " ", " ");
    snapshot(kd, "    14", 1, {{face, 90.0}, {uncompared(), 5.0}});
    receipt(kd, "202204150141", "    14", "F", " ", " ", {{face, 90.0}});
    voided(kd, "202204150141", "    14");
    receipt(kd, "202204150142", "    14", "F", " ", " ", {{uncompared(), 7.0}});

    verify::Counts counts;
    const verify::Events events = run(verify::crossReferenceAdjustments, kd, counts);
    const QString removed =
        s("finding: ") + (re() ? s("Real Estate Bill # ") : s("Per Capita Bill # ")) +
        s("    10 has an incomplete ADJUSTMENT. | Action required by user: Re-enter the adjustment.");
    const QString box = s("box: ") + (re() ? s("RE Receipts for Bill # ") : s("PC Receipts for Bill # ")) +
                        s("    12 do not match adjusted amounts. Call Support.");
    EXPECT_EQ(described(events), (QStringList{removed, removed, removed, box, box}));
    EXPECT_EQ(counts.of(kd).adjustments2, 10);
    EXPECT_EQ(counts.of(kd).adjCorrected2, 3);
    const auto snapshots = [&](const char *bill) {
        return t->connection()
            .scalar(s("SELECT COUNT(*) FROM %1 WHERE BillNo = ?").arg(k(kd).adjust), {s(bill)})
            .toInt();
    };
    EXPECT_EQ(snapshots("    10"), 0);
    EXPECT_EQ(snapshots("    12"), 2);
}

// --- distribution cross-reference -------------------------------------------------

TEST_P(KindTest, ComparesEachDistributedReceiptWithItsFirstRowOnly)
{
    const BillKind kd = kind();
    const char *face = countyFace();
    const QString key = s("202201"), blank = s("      ");
    const auto distributedTo = [&](const char *recnum, const char *bill, const char *cFlag, const char *tFlag,
                                   const char *sFlag, const QString &c, const QString &tw, const QString &sc,
                                   double amount, std::optional<double> uncomparedAmount = std::nullopt) {
        receipt(kd, recnum, bill, cFlag, tFlag, sFlag,
                {{"CDisbNum", c},
                 {"TDisbNum", tw},
                 {"SDisbNum", sc},
                 {face, amount},
                 {schoolFace(), 10.0},
                 {uncompared(), uncomparedAmount ? db::Value(*uncomparedAmount) : db::Value()}});
    };
    // Undistributed: counted, never looked up.
    distributedTo("202204150001", "    40", "F", " ", " ", blank, blank, blank, 10);
    receipt(kd, "202204150002", "    40", "F", " ", " ");
    // Distributed with no row at all.
    distributedTo("202204150003", "    40", "F", " ", " ", key, blank, blank, 10);
    // Its own body's face differs.
    distributedTo("202204150004", "    40", "F", " ", " ", key, blank, blank, 10);
    distribution(kd, "C", "202204150004", {{"CPayFlag", s("F")}, {face, 11.0}});
    // Equal amounts, a flag of another letter.
    distributedTo("202204150005", "    41", "D", " ", " ", key, blank, blank, 10);
    distribution(kd, "C", "202204150005", {{"CPayFlag", s("F")}, {face, 10.0}});
    // A row of a body the receipt did not pay.
    distributedTo("202204150006", "    41", " ", " ", " ", blank, key, blank, 10);
    distribution(kd, "T", "202204150006", {{"TPayFlag", s("F")}, {face, 99.0}});
    // Only a column the comparison leaves out differs.
    distributedTo("202204150007", "    41", "F", " ", " ", key, blank, blank, 10, 1.0);
    distribution(kd, "C", "202204150007", {{"CPayFlag", s("F")}, {face, 10.0}, {uncompared(), 2.0}});
    // A null on one side is no difference.
    receipt(kd, "202204150008", "    41", "F", " ", " ", {{"CDisbNum", key}, {face, 0.0}});
    distribution(kd, "C", "202204150008", {{"CPayFlag", s("F")}});
    // Distributed to the county and the school: only the county's row, the first, is compared.
    distributedTo("202204150009", "    41", "F", " ", "F", key, blank, key, 10);
    distribution(kd, "C", "202204150009", {{"CPayFlag", s("F")}, {face, 10.0}});
    distribution(kd, "S", "202204150009", {{"SPayFlag", s("F")}, {schoolFace(), 99.0}});

    verify::Counts counts;
    const QStringList found = described(run(verify::crossReferenceDistributions, kd, counts));
    if (re())
        EXPECT_EQ(found, (QStringList{s("box: Real Estate Distribution Record for Receipt # 202204150003 can not be "
                                        "found in the Distribution File. Call Support. (warning)"),
                                      s("box: RE Receipts for Bill #     40 do not match distribution amounts. Call "
                                        "Support. (warning)"),
                                      s("box: RE Receipts for Bill #     41 do not match distribution amounts. Call "
                                        "Support. (warning)")}));
    else // the per-capita mismatch box has neither icon nor title of its own
        EXPECT_EQ(found, (QStringList{s("box: Per Capita Distribution Record for Receipt # 202204150003 can not be "
                                        "found in the Distribution File. Call Support. (warning)"),
                                      s("box: PC Receipts for Bill #     40 do not match distribution amounts. Call "
                                        "Support."),
                                      s("box: PC Receipts for Bill #     41 do not match distribution amounts. Call "
                                        "Support.")}));
    EXPECT_EQ(counts.of(kd).distributions, 9);
    EXPECT_EQ(counts.of(kd).disbCorrected, 0);
}

// --- the window's run ---------------------------------------------------------------

// --- rows whose bill is not on file -------------------------------------------------

// A bill's master row gone: its receipts, snapshots and address rows are each listed,
// not repaired, and kept; so are a receipt without a bill number and rows of a bill
// the other kind has. A bill on file lists nothing.
TEST_P(KindTest, ListsEveryRowWhoseBillIsNotOnFileAndDeletesNothing)
{
    const BillKind kd = kind();
    master(kd, "     1", "A", "A", "F", " ", " ");
    receipt(kd, "202203100002", "     1", "F", " ", " ");
    snapshot(kd, "     1", 1);
    t->insert(k(kd).address, {{"BillNo", s("     1")}, {"AddrID", 1}});
    receipt(kd, "202203100001", "     2", "F", " ", " ");
    receipt(kd, "202203100003", "     2", "F", " ", " ");
    t->connection().execute(s("UPDATE %1 SET BillNo = NULL WHERE Recnum = ?").arg(k(kd).receipt), {s("202203100003")});
    snapshot(kd, "     2", 1);
    snapshot(kd, "     2", 2);
    t->insert(k(kd).address, {{"BillNo", s("     2")}, {"AddrID", 1}});
    master(other(), "     3", " ", " ", " ", " ", " ");
    snapshot(kd, "     3", 1);

    verify::Counts counts;
    const QString p = re() ? s("Real Estate ") : s("Per Capita ");
    const QString action = s(" | Action required by user: Call Support. Nothing was deleted. (not repaired)");
    EXPECT_EQ(described(run(verify::listRowsWithoutBill, kd, counts)),
              (QStringList{
                  s("finding: ") + p + s("Receipt # 202203100001 is for Bill #      2, which is not on file.") + action,
                  s("finding: ") + p + s("Receipt # 202203100003 has no bill number.") + action,
                  s("finding: ") + p + s("Adjustment # 1 is for Bill #      2, which is not on file.") + action,
                  s("finding: ") + p + s("Adjustment # 2 is for Bill #      2, which is not on file.") + action,
                  s("finding: ") + p + s("Adjustment # 1 is for Bill #      3, which is not on file.") + action,
                  s("finding: ") + p + s("Address Change # 1 is for Bill #      2, which is not on file.") + action,
              }));
    EXPECT_EQ(counts.of(kd).bills + counts.of(kd).receipts2 + counts.of(kd).adjustments2, 0);
    for (const QString &table : {k(kd).receipt, k(kd).adjust, k(kd).address})
        EXPECT_GT(MainConnection.scalar(s("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 1) << table.toStdString();

    // The cross-references pass such rows by: no box, no repair.
    EXPECT_EQ(described(run(verify::crossReferenceReceipts, kd, counts)), QStringList());
    EXPECT_EQ(counts.of(kd).receipts2, 3);
    EXPECT_EQ(described(run(verify::crossReferenceAdjustments, kd, counts)), QStringList());
    EXPECT_EQ(
        MainConnection.scalar(s("SELECT COUNT(*) FROM %1 WHERE BillNo = ?").arg(k(kd).adjust), {s("     2")}).toInt(),
        2);
}

// Walks longer than a block: a bill's rows never split between two blocks, and every row
// is walked once, whatever the block size.
TEST_P(KindTest, AWalkLongerThanABlockTakesEveryRowOnceAndABillsRowsTogether)
{
    const BillKind kd = kind();
    const int bills = verify::BlockRows + 7;
    db::Transaction tx(t->connection());
    for (int b = 1; b <= bills; ++b) {
        const QByteArray bill = QStringLiteral("%1").arg(b, 6).toLatin1();
        master(kd, bill.constData(), " ", " ", "F", " ", " ");
        // Two county receipts standing: a box for each walk row of every bill.
        for (int r = 0; r < 2; ++r) {
            const QByteArray recnum = QStringLiteral("2022%1%2").arg(b, 7, 10, QLatin1Char('0')).arg(r).toLatin1();
            receipt(kd, recnum.constData(), bill.constData(), "F", " ", " ");
        }
    }
    tx.commit();
    verify::Counts counts;
    const verify::Events boxes = run(verify::crossReferenceReceipts, kd, counts);
    EXPECT_EQ(boxes.size(), 2 * bills);
    EXPECT_EQ(counts.of(kd).receipts2, 2 * bills);
    EXPECT_EQ(described({boxes.back()}).value(0),
              (re() ? s("box: Receipts for Bill # ") : s("box: PC Receipts for Bill # ")) +
                  QStringLiteral("%1").arg(bills, 6) + s(" do not match. Call Support."));
    run(verify::repairIncompleteTransactions, kd, counts);
    EXPECT_EQ(counts.of(kd).bills, bills);
    run(verify::crossReferenceDistributions, kd, counts);
    EXPECT_EQ(counts.of(kd).distributions, 2 * bills);
}

/// Passes every box on to the scripted dialogs, and reads the verify window's counters
/// as each one shows (the window is gone once the run has ended).
class CountersAtEachBox : public DialogService
{
public:
    explicit CountersAtEachBox(ScriptedDialogs &to) : m_to(to) { m_previous = setDialogService(this); }
    ~CountersAtEachBox() override { setDialogService(m_previous); }

    QList<QStringList> counters;

    int message(const QString &text, int style, const QString &title) override
    {
        if (Form *f = Form::loadedForm("frmVerifyData")) {
            QStringList shown;
            for (const char *name :
                 {"txtREBills",         "txtREAdjustments",   "txtREAdjCorrected",  "txtREAddresses",
                  "txtREAddrCorrected", "txtREReceipts",      "txtRERecCorrected",  "txtREReceipts2",
                  "txtRERecCorrected2", "txtREAdjustments2",  "txtREAdjCorrected2", "txtREDistributions",
                  "txtREDisbCorrected", "txtPCBills",         "txtPCAdjustments",   "txtPCAdjCorrected",
                  "txtPCAddresses",     "txtPCAddrCorrected", "txtPCReceipts",      "txtPCRecCorrected",
                  "txtPCReceipts2",     "txtPCRecCorrected2", "txtPCAdjustments2",  "txtPCAdjCorrected2",
                  "txtPCDistributions", "txtPCDisbCorrected"})
                shown << f->findChild<TextBox *>(s(name))->Text();
            counters << shown;
        }
        return m_to.message(text, style, title);
    }
    QString input(const QString &p, const QString &t, const QString &d) override { return m_to.input(p, t, d); }
    void longText(const QString &text, const QString &caption) override { m_to.longText(text, caption); }
    void runModal(Form &form) override { m_to.runModal(form); }

private:
    ScriptedDialogs &m_to;
    DialogService *m_previous = nullptr;
};

const QString Completed = s("Data Integrity Check Completed Succesfully!");
const QString NotCompleted = s("Data Integrity Check DID NOT Complete Succesfully!");

// --- texts the files cannot carry -------------------------------------------------

// The stored texts a distribution file or the returns file could not carry as they
// stand are named, table, bill and column, in one warning box per kind, however many
// blocks the walk reads; a quote elsewhere, and a comment's line breaks, are not. The
// run shows the box among its others.
TEST_F(VerifyTest, TheTextsTheFilesCannotCarryAreNamedByTableBillAndColumn)
{
    const BillKind RE = BillKind::RealEstate, PC = BillKind::PerCapita;
    // Past the first block of the walk.
    MainConnection.execute(s("INSERT INTO ZRMaster (BillNo, Control, Name) WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                             "ALL SELECT i + 1 FROM n WHERE i < 2500) SELECT CAST(100000 + i AS VARCHAR(6)), "
                             "CAST(200000 + i AS VARCHAR(6)), 'OWNER \"A\"' FROM n"));
    MainConnection.execute(s("UPDATE ZRMaster SET Name = ? WHERE BillNo = '102345'"), {s("DOE\nJANE")});
    t->insert(k(RE).address, {{"BillNo", s("100007")}, {"AddrID", 2}, {"Addr1", s("PO BOX \"7\", ROUTE 1")}});
    snapshot(RE, "100008", 1, {{"Desc1", s("LOT 8\r")}});
    receipt(RE, "202204150001", "100009", " ", " ", " ", {{"Name", s("ROE\r\nRICH")}});
    receipt(RE, "202204150003", "100010", " ", " ", " ", {{"Name", s("ROE \U0001F600")}});
    voided(PC, "202204150002", "    12");
    MainConnection.execute(s("UPDATE PCVoidReceipt SET Name = ? WHERE Recnum = '202204150002'"), {s("PC\nNAME")});
    t->insert(s("ZRComments"), {{"BillNo", s("100001")}, {"Comments", s("CALLED\r\nTWICE")}});

    verify::Counts counts;
    EXPECT_EQ(described(run(verify::findUnwritableTexts, RE, counts)),
              QStringList{s("box: These stored texts hold a line break, a double quote followed by a comma, or a "
                            "character the files' code page does not have, which a distribution file or the returns "
                            "file cannot carry: the file that would carry one is not written until it is "
                            "corrected.\n\n"
                            "ZRReceipt, bill 100009: Name holds a line break\n"
                            "ZRReceipt, bill 100010: Name holds a character the files' code page does not have "
                            "(\"\U0001F600\", U+1F600)\n"
                            "ZRMaster, bill 102345: Name holds a line break\n"
                            "ZRAddress, bill 100007: Addr1 holds a double quote followed by a comma\n"
                            "ZRAdjust, bill 100008: Desc1 holds a line break (warning)")});
    const QStringList pc = described(run(verify::findUnwritableTexts, PC, counts));
    ASSERT_EQ(pc.size(), 1);
    EXPECT_TRUE(pc[0].endsWith(s("\n\nPCVoidReceipt, bill 12: Name holds a line break (warning)")));
    EXPECT_FALSE(MainConnection.inTransaction());

    dialogs.answer(mb::OK).answer(mb::OK).answer(mb::OK);
    verifyFromTheWindow();
    ASSERT_EQ(dialogs.shown().size(), 3) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.shown()[0].text.contains(s("ZRMaster, bill 102345: Name holds a line break")));
    EXPECT_EQ(dialogs.shown()[0].title, s("Verify Data"));
    EXPECT_TRUE(dialogs.shown()[1].text.contains(s("PCVoidReceipt, bill 12")));
    EXPECT_EQ(dialogs.shown()[2].text, Completed);
}

// The damaged database: each repair printed once its phase has committed, the boxes in
// walk order, the counters, then the other windows closed and the program reconnected.
TEST_F(VerifyTest, TheRunRepairsPrintsItsLogAndReconnects)
{
    const BillKind RE = BillKind::RealEstate, PC = BillKind::PerCapita;
    master(RE, "     1", "A", " ", " ", " ", " ");
    master(RE, "     2", "A", "A", "D", "F", "P");
    master(RE, "     3", " ", " ", "F", " ", " ");
    for (int n = 1; n <= 3; ++n)
        snapshot(RE, "     3", n);
    receipt(RE, "202204150001", "     3", "F", " ", " ");
    master(RE, "     5", " ", " ", " ", " ", " ");
    receipt(RE, "202204150002", "     5", "F", " ", " ");
    master(PC, "     9", " ", " ", "D", " ", " ");
    receipt(PC, "202204150001", "    77", " ", "F", " ", {{"TDisbNum", s("202201")}});
    instance<frmOtherWindow>().Show();

    CountersAtEachBox peek(dialogs);
    dialogs.answer(mb::OK).answer(mb::OK).answer(mb::OK);
    const long long session = serverSession();
    verifyFromTheWindow();

    ASSERT_EQ(dialogs.shown().size(), 3) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.shown()[0].text, s("Receipts for Bill #      5 do not match. Call Support."));
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
    EXPECT_EQ(dialogs.shown()[0].title, QString());
    EXPECT_EQ(dialogs.shown()[1].text, s("Per Capita Distribution Record for Receipt # 202204150001 can not be found "
                                         "in the Distribution File. Call Support."));
    EXPECT_EQ(dialogs.shown()[1].style, mb::Exclamation);
    EXPECT_EQ(dialogs.shown()[1].title, s("Verify Data"));
    // The per-capita receipt of bill 77, which has no master row, is listed and kept: the
    // run does not call itself successful.
    EXPECT_EQ(dialogs.shown()[2].text, frmVerifyData::unrepairedText(1));
    EXPECT_EQ(dialogs.shown()[2].style, mb::Exclamation);
    EXPECT_EQ(dialogs.shown()[2].title, s("Verify Data Integrity"));
    EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM PCReceipt WHERE BillNo = ?"), {s("    77")}).toInt(), 1);
    ASSERT_EQ(peek.counters.size(), 3);
    EXPECT_EQ(peek.counters[2].join(u' '), s("4 2 2 1 1 2 3 2 0 3 3 2 0 "
                                             "1 0 0 0 0 1 1 0 0 0 0 1 0"));

    // One document, ended before the tables are taken.
    EXPECT_EQ(printer.endDocCount(), 1);
    EXPECT_TRUE(test::matchesGolden(u"verify/log", print::textDump(printer.commands())));
    EXPECT_FALSE(isLoaded<frmOtherWindow>());
    expectReconnected(session);
    EXPECT_EQ(flagOf(RE, "     2", "TPayFlag"), s(" "));
    EXPECT_EQ(flagOf(PC, "     9", "CPayFlag"), s(" "));
}

TEST_F(VerifyTest, NoLetterPrinterEndsTheRunBeforeAnything)
{
    MainConnection.execute(s("DELETE FROM tbl_Printers"));
    master(BillKind::RealEstate, "     1", "A", " ", " ", " ", " ");
    CountersAtEachBox peek(dialogs);
    dialogs.answer(mb::OK);
    verifyFromTheWindow();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("There is currently no LETTER size printer assigned."));
    EXPECT_EQ(dialogs.shown()[0].title, s("Printer Error"));
    EXPECT_EQ(peek.counters.value(0), QStringList(26, s("0")));
    EXPECT_EQ(flagOf(BillKind::RealEstate, "     1", "AdjFlag"), s("A"));
    EXPECT_EQ(MainWindowCaption(), StartCaption);
}

TEST_F(VerifyTest, NothingToRepairPrintsNoPageAndEndsWithTheSuccessMessage)
{
    master(BillKind::RealEstate, "     1", "A", " ", "F", " ", " ");
    snapshot(BillKind::RealEstate, "     1", 1);
    receipt(BillKind::RealEstate, "202204150001", "     1", "F", " ", " ");
    dialogs.answer(mb::OK);
    const long long session = serverSession();
    verifyFromTheWindow();
    EXPECT_EQ(dialogs.texts(), QStringList{Completed});
    EXPECT_TRUE(printer.commands().isEmpty());
    EXPECT_EQ(printer.endDocCount(), 1);
    expectReconnected(session);
    if (test::serverEngine())
        return;
    // The run tightened the tables: a second takes none.
    EXPECT_EQ(MainConnection
                  .scalar(s("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ? AND \"notnull\" = 1"),
                          {s("ZRMaster"), s("Name")})
                  .toInt(),
              1);
    EXPECT_EQ(utilities::tightenTableDefinitions(MainConnection, {}).rebuilt, QStringList());
}

// Another workstation holds the lock past the wait: the phase rolls back, prints
// nothing, and the run ends with the failure message and its reason, leaving the
// connection, the windows and the caption as they were.
TEST_F(VerifyTest, ABusyDatabaseEndsTheRunWithItsReasonAndChangesNothing)
{
    master(BillKind::RealEstate, "     1", "A", " ", " ", " ", " ");
    instance<frmOtherWindow>().Show();
    db::Connection &other = t->connection();
    other.begin();
    other.execute(s("UPDATE ZRMaster SET AdjFlag = AdjFlag"));
    MainConnection.setBusyWait(std::chrono::milliseconds(200));

    dialogs.answer(mb::OK);
    verifyFromTheWindow();
    other.rollback();

    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, NotCompleted + s("\n\n") + Form::busyMessage());
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    EXPECT_EQ(dialogs.shown()[0].title, s("Verify Data Integrity"));
    EXPECT_TRUE(printer.texts().isEmpty());
    EXPECT_EQ(flagOf(BillKind::RealEstate, "     1", "AdjFlag"), s("A"));
    EXPECT_TRUE(isLoaded<frmOtherWindow>());
    EXPECT_TRUE(MainConnection.isOpen());
    EXPECT_EQ(MainWindowCaption(), StartCaption);
}

TEST_F(VerifyTest, OnAServerTheWindowSaysTheServerKeepsItsTablesAndFiles)
{
    frmVerifyData &f = instance<frmVerifyData>();
    f.Show();
    const bool server = test::serverEngine();
    bool shown = false;
    for (const Label *l : f.findChildren<Label *>())
        shown = shown || (l->Caption() == frmVerifyData::serverLine() && !l->isHidden());
    EXPECT_EQ(shown, server);
    // The backup advice names the server's own backup there.
    EXPECT_EQ(f.lblWarning->Caption().contains(s("BACKUP DATABASE")), !server);
    EXPECT_EQ(f.lblWarning->Caption() == frmVerifyData::serverWarning(), server);
    EXPECT_EQ(f.lblTableName->isHidden(), server);
    EXPECT_EQ(f.txtNullCount->isHidden(), server);
}

// --- the table definitions (SQLite) ---------------------------------------------------

struct TableColumn
{
    QString name, type;
    bool notNull;
    db::Value defaultValue;
};

QList<TableColumn> columnsOf(const QString &table)
{
    QList<TableColumn> out;
    for (db::Recordset rs =
             MainConnection.query(s("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)"), {table});
         !rs.eof(); rs.moveNext())
        out.append({rs.field(0).toString(), rs.field(1).toString(), rs.field(2).toInt() != 0, rs.field(3)});
    return out;
}

QStringList schemaOf(const char *type)
{
    QStringList out;
    for (db::Recordset rs = MainConnection.query(
             s("SELECT name, sql FROM sqlite_master WHERE type = ? AND sql IS NOT NULL ORDER BY name"), {s(type)});
         !rs.eof(); rs.moveNext())
        out << rs.field(0).toString() + s(": ") + rs.field(1).toString();
    return out;
}

TEST_F(VerifyTest, TheTablesAreTightenedAndKeepTheirRowsKeysAndOrder)
{
    TAX_SQLITE_ONLY("its tables are rebuilt to change their definitions");
    // Stored out of their keys' order, with nulls in text, numbers and dates.
    t->insert(s("ZRMaster"), {{"BillNo", s("     3")}, {"Control", s("C3")}, {"Name", s("SMITH")}, {"Assland", 5.0}});
    t->insert(s("ZRMaster"), {{"BillNo", s("     1")}, {"Control", s("C1")}});
    t->insert(s("ZRMaster"), {{"BillNo", s("     2")}, {"Control", s("C2")}, {"Name", s("JONES")}});
    t->insert(s("ZRAdjust"), {{"BillNo", s("     1")}, {"AdjNo", 1}, {"AdjDate", QDate(2022, 5, 1)}});
    t->insert(s("ZRReceipt"), {{"Recnum", s("202204150001")}, {"BillNo", s("     1")}});
    t->insert(s("PCMaster"), {{"BillNo", s("     1")}, {"Control", s("C1")}, {"Birthdate", QDate(1970, 1, 1)}});
    MainConnection.execute(s("CREATE TABLE Extras (Amount CURRENCY, Picture BLOB, s_GUID VARCHAR(38), "
                             "Gen_Comments VARCHAR(50), Class_Code VARCHAR(5), Note VARCHAR(20) COLLATE NOCASE)"));
    MainConnection.execute(s("INSERT INTO Extras (Note) VALUES (NULL)"));
    for (const char *table : {"MSysObjects", "XMSysY"}) {
        MainConnection.execute(s("CREATE TABLE %1 (Name VARCHAR(20))").arg(s(table)));
        MainConnection.execute(s("INSERT INTO %1 (Name) VALUES (NULL)").arg(s(table)));
    }
    const QStringList indexes = schemaOf("index");
    const auto stored = [] {
        QStringList out;
        for (db::Recordset rs = MainConnection.query(s("SELECT rowid, BillNo FROM ZRMaster")); !rs.eof(); rs.moveNext())
            out << rs.field(0).toString() + u':' + rs.field(1).toString();
        return out;
    };
    const QStringList order = stored();

    QStringList tables, extrasColumns, invalid;
    QString current;
    utilities::DefinitionSteps steps;
    steps.table = [&](const QString &table) { tables << (current = table); };
    steps.column = [&](const QString &column) {
        if (current == u"Extras")
            extrasColumns << column;
    };
    steps.invalidType = [&](const QString &table, const QString &column) { invalid << table + u'.' + column; };
    const utilities::Tightened done = utilities::tightenTableDefinitions(MainConnection, steps);
    ASSERT_TRUE(done.ok()) << done.failure.toStdString();

    EXPECT_EQ(tables.size(), done.rebuilt.size());
    EXPECT_FALSE(tables.contains(s("MSysObjects")) || tables.contains(s("XMSysY")));
    EXPECT_TRUE(tables.contains(s("Extras")) && tables.contains(s("ZRMaster")) && tables.contains(s("Millfile")));
    EXPECT_EQ(extrasColumns, (QStringList{s("Amount"), s("Picture"), s("Note")}));
    EXPECT_EQ(invalid, (QStringList{s("Extras.Amount"), s("Extras.Picture")}));

    for (const QString &table : tables) {
        for (const TableColumn &c : columnsOf(table)) {
            SCOPED_TRACE((table + u'.' + c.name).toStdString());
            const long long nulls =
                MainConnection.scalar(s("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" IS NULL").arg(table, c.name)).toInt();
            if (utilities::isSkippedColumn(c.name)) {
                EXPECT_FALSE(c.notNull);
                continue;
            }
            switch (utilities::columnKind(c.type)) {
            case utilities::ColumnKind::Text:
                EXPECT_TRUE(c.notNull);
                EXPECT_EQ(c.defaultValue.toString(), s("''"));
                EXPECT_EQ(nulls, 0);
                break;
            case utilities::ColumnKind::WholeNumber:
            case utilities::ColumnKind::Number:
                EXPECT_TRUE(c.notNull);
                EXPECT_EQ(c.defaultValue.toString(), s("0"));
                EXPECT_EQ(nulls, 0);
                break;
            case utilities::ColumnKind::Date:
                // No date is made up, and the exceptions stay optional.
                EXPECT_TRUE(c.defaultValue.isNull());
                EXPECT_EQ(c.notNull, nulls == 0 && !utilities::isOptionalDate(table, c.name));
                break;
            case utilities::ColumnKind::Other:
                EXPECT_FALSE(c.notNull);
                break;
            }
        }
    }
    const auto required = [](const char *table, const char *column) {
        for (const TableColumn &c : columnsOf(s(table)))
            if (c.name == s(column))
                return c.notNull;
        ADD_FAILURE() << table << "." << column << " is missing";
        return false;
    };
    EXPECT_TRUE(required("ZRAdjust", "AdjDate"));
    EXPECT_FALSE(required("ZRReceipt", "RDate")); // its one row has none
    EXPECT_FALSE(required("ZRReceipt", "VDate"));
    EXPECT_FALSE(required("PCMaster", "Birthdate"));
    EXPECT_FALSE(required("Millfile", "LastDate"));
    EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM MSysObjects WHERE Name IS NULL")).toInt(), 1);
    EXPECT_EQ(
        MainConnection.scalar(s("SELECT COUNT(*) FROM Extras WHERE s_GUID IS NULL AND Note = ?"), {QString()}).toInt(),
        1);

    // Rows, their rowids and stored order, the collation, the keys and the indexes stay.
    EXPECT_EQ(stored(), order);
    EXPECT_EQ(MainConnection.scalar(s("SELECT Name FROM ZRMaster WHERE BillNo = ?"), {s("     1")}).toString(),
              QString());
    EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM ZRMaster WHERE Name = ?"), {s("smith")}).toInt(), 1);
    EXPECT_EQ(schemaOf("index"), indexes);
    EXPECT_THROW(t->insert(s("ZRMaster"), {{"BillNo", s("     1")}, {"Control", s("C9")}}), db::DbError);
    EXPECT_THROW(t->insert(s("ZRMaster"), {{"BillNo", s("     9")}, {"Control", s("C1")}}), db::DbError);
    // A row written without its text and numbers takes their defaults.
    t->insert(s("ZRMaster"), {{"BillNo", s("     9")}, {"Control", s("C9")}});
    EXPECT_EQ(MainConnection
                  .scalar(s("SELECT COUNT(*) FROM ZRMaster WHERE BillNo = ? AND Name = ? AND Assland = ?"),
                          {s("     9"), QString(), 0.0})
                  .toInt(),
              1);
    // The program writes an empty field as null: that too stores the default, except in a key.
    MainConnection.execute(s("UPDATE ZRMaster SET Name = ?, Assland = ? WHERE BillNo = ?"),
                           {db::Value(), db::Value(), s("     3")});
    EXPECT_EQ(MainConnection
                  .scalar(s("SELECT COUNT(*) FROM ZRMaster WHERE BillNo = ? AND Name = ? AND Assland = ?"),
                          {s("     3"), QString(), 0.0})
                  .toInt(),
              1);
    EXPECT_THROW(t->insert(s("ZRMaster"), {{"BillNo", db::Value()}, {"Control", s("C8")}}), db::DbError);
    EXPECT_THROW(t->insert(s("ZRAdjust"), {{"BillNo", s("     1")}, {"AdjNo", 2}}), db::DbError); // no date

    EXPECT_EQ(utilities::tightenTableDefinitions(MainConnection, {}).rebuilt, QStringList());
}

TEST_F(VerifyTest, ATableThatStaysLockedIsLeftAsItWasWithTheReason)
{
    TAX_SQLITE_ONLY("its tables are rebuilt to change their definitions");
    db::Connection &other = t->connection();
    other.begin();
    other.execute(s("UPDATE tbl_County SET County = County"));
    MainConnection.setBusyWait(std::chrono::milliseconds(100));
    const utilities::Tightened done = utilities::tightenTableDefinitions(MainConnection, {});
    other.rollback();
    EXPECT_TRUE(done.rebuilt.isEmpty());
    EXPECT_TRUE(done.failure.contains(s("database is locked"))) << done.failure.toStdString();
    EXPECT_TRUE(done.busy); // the window says another workstation is busy
    for (const TableColumn &c : columnsOf(s("ZRMaster"))) {
        if (c.name == u"Name") {
            EXPECT_FALSE(c.notNull);
        }
    }
}

// --- the compaction (SQLite) ------------------------------------------------------------

ino_t inodeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// In place: the file keeps its inode, its free pages are gone, and a workstation that
// had it open meanwhile reads and writes it afterwards.
TEST_F(VerifyTest, TheFileIsCompactedInPlaceUnderAnotherWorkstationsConnection)
{
    TAX_SQLITE_ONLY("the engine's VACUUM of the database file");
    for (int i = 0; i < 300; ++i)
        MainConnection.execute(s("INSERT INTO tbl_County (County) VALUES (?)"), {QString(40, u'x')});
    MainConnection.execute(s("DELETE FROM tbl_County WHERE County = ?"), {QString(40, u'x')});
    ASSERT_GT(MainConnection.scalar(s("PRAGMA freelist_count")).toInt(), 0);
    const ino_t inode = inodeOf(t->path());
    db::Connection &other = t->connection();
    ASSERT_EQ(other.scalar(s("SELECT COUNT(*) FROM tbl_County")).toInt(), 1);

    dialogs.answer(mb::OK);
    verifyFromTheWindow();
    ASSERT_EQ(dialogs.texts(), QStringList{Completed});

    EXPECT_EQ(inodeOf(t->path()), inode);
    EXPECT_EQ(MainConnection.scalar(s("PRAGMA freelist_count")).toInt(), 0);
    EXPECT_TRUE(QDir(t->folder()).entryList({s("*.tmp")}, QDir::Files).isEmpty());
    EXPECT_EQ(other.scalar(s("SELECT COUNT(*) FROM tbl_County")).toInt(), 1);
    other.execute(s("INSERT INTO tbl_County (County) VALUES (?)"), {s("AFTER")});
    EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM tbl_County WHERE County = ?"), {s("AFTER")}).toInt(), 1);
    expectReconnected();
}

// A workstation writing while the file would be compacted (a reading one does not stop
// it): the compaction waits, gives up with the program's busy words, and the database is
// as it was, the program connected to it again.
TEST_F(VerifyTest, AFailedCompactionLeavesTheFileIntactAndConnected)
{
    TAX_SQLITE_ONLY("the engine's VACUUM of the database file");
    master(BillKind::RealEstate, "     1", " ", " ", " ", " ", " ");
    db::Connection &other = t->connection();
    // Closed just before the compaction, the other window starts the other desk's write.
    instance<frmOtherWindow>().onUnload = [&] {
        other.begin();
        other.execute(s("UPDATE tbl_County SET County = County"));
    };
    instance<frmOtherWindow>().Show();
    MainConnection.setBusyWait(std::chrono::milliseconds(200));

    dialogs.answer(mb::OK);
    verifyFromTheWindow();
    other.rollback();

    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, NotCompleted + s("\n\n") + Form::busyMessage());
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    expectReconnected();
    EXPECT_EQ(utilities::checkDatabaseCopy(other, t->path()), QString());
    EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM ZRMaster")).toInt(), 1);
}

// A compaction the disk refuses is told with the database's folder in the program's
// words, and the file is as it was.
TEST_F(VerifyTest, ACompactionTheDiskRefusesIsToldWithItsFolder)
{
    TAX_SQLITE_ONLY("the engine's VACUUM of the database file");
    master(BillKind::RealEstate, "     1", " ", " ", " ", " ", " ");
    db::Connection own;
    OpenDataSource(own);
    QString failure;
    {
        test::FileLimit full(40000);
        failure = utilities::compactDatabase(own);
    }
    EXPECT_EQ(failure, s("The Tax Collector database could not be compacted in %1: the disk reported an error. It is "
                         "as it was.")
                           .arg(QDir::toNativeSeparators(QFileInfo(t->path()).absolutePath())));
    EXPECT_EQ(utilities::checkDatabaseCopy(t->connection(), t->path()), QString());
    EXPECT_EQ(own.scalar(s("SELECT COUNT(*) FROM ZRMaster")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Verify, KindTest, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita), KindNames);

} // namespace

#include "test_verify.moc"
