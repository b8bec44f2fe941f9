// Refund distributions and the distributed refunds report, for both twins: the number
// proposed, the refunds offered and stamped, the stamps another workstation got to
// first, and the report's pages.

#include "changenotice.h"
#include "dates.h"
#include "dialogs.h"
#include "dumps.h"
#include "form.h"
#include "frmPCDistributeRefunds.h"
#include "frmPCPrintDistributionRefunds.h"
#include "frmPrintPreview.h"
#include "frmREDistributeRefunds.h"
#include "frmREPrintDistributionRefunds.h"
#include "golden.h"
#include "previewpicture.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "refunddistribution.h"
#include "refundreport.h"
#include "testdb.h"
#include "textdump.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using data::BillKind;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

/// A 2024 database of district 07-2 with a letter printer recorded.
struct RefundTest : test::ProgramTest, ::testing::WithParamInterface<BillKind>
{
    // Emplaced in SetUp rather than built with the fixture, so the database comes into being only
    // after the base set-up has run and the date is fixed.
    std::optional<test::TestDatabase> t;
    // Handed to the print layer by address in SetUp, so it has to be a member: the tests read back
    // what was printed after the form has closed.
    RecordingSurface printer;

    // The suite's parameter picks the twin. Table name, forms and expected texts follow from it,
    // so one test body covers both kinds.
    BillKind kind() const { return GetParam(); }
    QString table() const { return data::info(kind()).refund; }

    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fixed day keeps anything drawn from today's date the same on each run, which the
        // comparison with the golden file relies on.
        core::setToday(QDate(2024, 6, 14));
        t.emplace();
        for (const auto &[district, ward] : {std::pair{"00", "0"}, std::pair{"07", "2"}})
            t->insert(s("Millfile"), {{"District", s(district)}, {"Ward", s(ward)}, {"TaxYear", s("2024")}});
        t->insert(s("tbl_District"), {{"District", s("07")}, {"Ward", s("2")}});
        t->insert(s("tbl_Twpboro"),
                  {{"District", s("07")}, {"Ward", s("2")}, {"Twpboro", s("Test Township")}, {"BTFlag", s("T")}});
        // The device name here and in the installed list below must agree, so that the recorded
        // letter printer is one the program finds installed.
        t->insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("Office Laser")}});
        print::setInstalledPrintersForTesting(QStringList{s("Office Laser")});
        print::setPrinterSurfaceForTesting(&printer);
        // Comes last: the district, printer and date set above are in place before the program
        // opens on year 2024.
        openProgram(*t, s("2024"));
    }
    void TearDown() override
    {
        // An answer still queued means that a box the test expected did not appear, so it fails
        // the test even where the body made no other check of the boxes.
        EXPECT_EQ(dialogs.pending(), 0);
        ProgramTest::TearDown();
    }

    // Adds one refund row, deriving the fields a test does not choose from the receipt number:
    // 202405020001 gives Control 000001 and, from the two digits at position 6, bill 102. The
    // receipt number must therefore have at least eight characters with digits there. Rows that
    // share a receipt share a bill number too, and are told apart by the id.
    void refund(const char *recnum, int id, const char *key, double amount = 10.0, const char *name = "PAYEE",
                int adjNo = 0)
    {
        db::Row row;
        row.set(s("RecNum"), s(recnum));
        row.set(s("RecNumID"), id);
        row.set(s("Control"), s("000") + s(recnum).right(3));
        row.set(s("BillNo"), s("   ") + QString::number(100 + s(recnum).mid(6, 2).toInt()));
        row.set(s("AdjNo"), adjNo);
        // Set for real estate only; the per capita twin has no map, as its missing txtMap box also
        // shows.
        if (kind() == BillKind::RealEstate)
            row.set(s("Map"), s("01-02-") + s(recnum).right(3));
        row.set(s("Name"), s(name));
        row.set(s("Addr1"), s("12 ELM ST"));
        row.set(s("Addr2"), s(""));
        row.set(s("City"), s("NEWTOWN"));
        row.set(s("State"), s("PA"));
        row.set(s("ZipCode"), s("17300"));
        row.set(s("ZipCode2"), s(""));
        row.set(s("Desc1"), s("OVERPAID"));
        row.set(s("Refund"), amount);
        // The key is the tax year and a two-digit distribution number: 202403 is distribution 3 of
        // 2024, and 202400 marks a refund still pending.
        row.set(s("DisbNum"), s(key));
        row.set(s("RDate"), QDate(2024, 5, 2));
        t->connection().insert(table(), row);
    }
    // Reads the stamp back from the table itself rather than from a form, so it shows what was
    // really stored. Receipt and id are both needed, as one receipt can have several payees.
    QString keyOf(const char *recnum, int id)
    {
        return t->connection()
            .scalar(QStringLiteral("SELECT DisbNum FROM %1 WHERE RecNum = ? AND RecNumID = ?").arg(table()),
                    {s(recnum), id})
            .toString();
    }
    // Both twins are handed out as their common base, so a test can drive either without knowing
    // which it has. Since instance() is asked each time, a test that wants a fresh form after one
    // has closed calls flush() first.
    DistributeRefundsForm &distributeForm()
    {
        if (kind() == BillKind::RealEstate)
            return instance<frmREDistributeRefunds>();
        return instance<frmPCDistributeRefunds>();
    }
    PrintDistributionRefundsForm &printForm()
    {
        if (kind() == BillKind::RealEstate)
            return instance<frmREPrintDistributionRefunds>();
        return instance<frmPCPrintDistributionRefunds>();
    }
    // Finishes the deletion of closed forms. References to a form that was deleted this way must
    // not be used afterwards, which is why the tests take a new one.
    static void flush()
    {
        QApplication::processEvents();
        // Needed besides processEvents(), which does not deliver deferred deletions when no event
        // loop is running, as in a test body.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Gives the instantiated tests a readable ending in place of an index. GoogleTest accepts only
// letters, digits and underscores here, and the names must differ within a suite.
std::string kindName(const ::testing::TestParamInfo<BillKind> &info)
{
    return info.param == BillKind::RealEstate ? "RealEstate" : "PerCapita";
}

// ---- The number ----

using ProposalTest = RefundTest;

// Each case fills the table with keys and compares the number proposed. With 202401, 202402 and
// 202400 the largest is 02, so 3 is proposed; with only the pending 202400 it is 1. 98 still leads
// to 99, but after 99 the run is refused because the key has just two digits for the number.
TEST_P(ProposalTest, TheNextNumberIsTheTaxYearsLargestPlusOne)
{
    const struct
    {
        const char *name;
        std::vector<const char *> keys;
        // Zero stands for a refusal; the checks below branch on it.
        int number;
    } rows[] = {
        {"an empty table", {}, 1},
        {"pending only", {"202400"}, 1},
        {"01 and 02 made", {"202401", "202402", "202400"}, 3},
        // A later year's pending marker and an earlier year's distributions count for nothing.
        {"other years", {"202401", "202402", "202500", "201907"}, 3},
        {"98 made", {"202498"}, 99},
        {"99 made", {"202499", "202400"}, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The cases share one database, so the rows of the case before must go or their keys would
        // raise the largest number.
        t->connection().execute(QStringLiteral("DELETE FROM %1").arg(table()));
        // The rows of a case have the same receipt number; the rising id keeps them distinct.
        int id = 1;
        for (const char *key : row.keys)
            refund("202405010001", id++, key);
        const transfer::RefundRun run = transfer::nextRefundDistribution(t->connection(), kind(), s("2024"));
        EXPECT_EQ(run.number, row.number);
        if (row.number) {
            EXPECT_TRUE(run.ok());
            // The number is padded to two digits, so 3 gives 202403 and not 20243.
            EXPECT_EQ(run.key, s("2024") + QStringLiteral("%1").arg(row.number, 2, 10, QLatin1Char('0')));
        } else {
            EXPECT_FALSE(run.ok());
            EXPECT_TRUE(run.refusal.contains(s("99")));
        }
    }
}

// ---- The run ----

using DistributeTest = RefundTest;

// Follows a whole run answered Yes, No, Yes. The largest 2024 key is 202402, so the run is number
// 03. It offers receipt 202405010002 payee 1, then payee 2, then 202405030001; the one declined
// keeps 202400 while the run goes on to the next.
TEST_P(DistributeTest, EachRefundOfTheYearIsOfferedInTurnAndEachYesStampedAtOnce)
{
    refund("202403010001", 1, "202401");
    refund("202403020001", 1, "202402");
    // Inserted ahead of payee 1, so the order of the offers cannot come from the order of
    // insertion.
    refund("202405010002", 2, "202400", 7.0);
    refund("202405010002", 1, "202400", 12.5); // payee 1 of the same receipt comes first
    refund("202405030001", 1, "202400");
    refund("202405040001", 1, "202500"); // another year's marker: never offered
    data::Change notice;
    int notices = 0;
    // Declared after the variables that the lambda captures by reference, so it is destroyed
    // before them.
    QObject receiver;
    data::onChange(&receiver, [&](const data::Change &c) {
        notice = c;
        ++notices;
    });

    DistributeRefundsForm &f = distributeForm();
    f.Show();
    EXPECT_EQ(f.Caption(), s("Distribute Refunds"));
    EXPECT_EQ(f.txtDisbNum->Text(), s("03"));
    EXPECT_EQ(f.txtMap != nullptr, kind() == BillKind::RealEstate);
    // Queued before the button is pressed because the whole run, boxes included, takes place
    // inside that call. Each refund uses two answers, one for the question and one for the message
    // about its outcome; the seventh closes the message that ends the run.
    dialogs.answer(mb::Yes).answer(mb::OK).answer(mb::No).answer(mb::OK).answer(mb::Yes).answer(mb::OK).answer(mb::OK);
    f.cmDistributeRefunds->pressFromKeyboard();

    const QString title = s("Distribute Refunds");
    const QString question = s("Do you want to distribute this refund?");
    const QString done = s("Refund Distributed in Refund Distribution # 03.");
    EXPECT_EQ(dialogs.texts(), (QStringList{question, done, question, s("Refund NOT Distributed!"), question, done,
                                            s("There are no more refunds to distribute.")}));
    for (const ShownBox &b : dialogs.shown())
        EXPECT_EQ(b.title, title);
    EXPECT_EQ(dialogs.shown()[0].style, mb::YesNoCancel);
    // Box 3 is the message after No: boxes 0 and 1 belong to the first refund, 2 and 3 to the
    // second.
    EXPECT_EQ(dialogs.shown()[3].style, mb::Exclamation);
    EXPECT_EQ(keyOf("202405010002", 1), s("202403"));
    EXPECT_EQ(keyOf("202405010002", 2), s("202400"));
    EXPECT_EQ(keyOf("202405030001", 1), s("202403"));
    EXPECT_EQ(keyOf("202405040001", 1), s("202500"));
    EXPECT_EQ(keyOf("202403010001", 1), s("202401"));
    // One notice for each refund stamped; the declined one sends none. The last notice held is
    // thus that of the third refund offered.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(notice.what, data::Change::What::Refund);
    EXPECT_EQ(notice.recnum, s("202405030001"));
    EXPECT_FALSE(f.isLoaded());
}

// The texts carry the plain value, without currency sign or padded decimals: 12.5 stays "12.5" and
// 7.0 becomes "7". An adjustment number of 0 is shown as "0", unlike on the report, which leaves
// it blank. Payee 1 again comes first although inserted second.
TEST_P(DistributeTest, TheRefundsOfferedShowTheirColumnsUnformatted)
{
    refund("202405010002", 2, "202400", 7.0);
    refund("202405010002", 1, "202400", 12.5, "O'BRIEN, PAT", 3);
    const QList<transfer::PendingRefund> pending = transfer::pendingRefunds(t->connection(), kind(), s("2024"));
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].recnumIdText, s("1"));
    EXPECT_EQ(pending[0].refund, s("12.5"));
    EXPECT_EQ(pending[0].adjNo, s("3"));
    EXPECT_EQ(pending[0].name, s("O'BRIEN, PAT"));
    EXPECT_EQ(pending[1].refund, s("7"));
    EXPECT_EQ(pending[1].adjNo, s("0"));
}

// Cancel stops the run but takes nothing back: the first refund keeps 202401, the other two stay
// at 202400. As 01 is now in use, the refunds left over go out under 02 and do not join the
// distribution that was broken off.
TEST_P(DistributeTest, CancelLeavesTheRestPendingAndTheNextOpeningTakesTheNextNumber)
{
    refund("202405010001", 1, "202400");
    refund("202405020001", 1, "202400");
    refund("202405030001", 1, "202400");
    DistributeRefundsForm &f = distributeForm();
    f.Show();
    EXPECT_EQ(f.txtDisbNum->Text(), s("01"));
    dialogs.answer(mb::Yes).answer(mb::OK).answer(mb::Cancel).answer(mb::OK);
    f.cmDistributeRefunds->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Refund Distribution CANCELLED!"));
    EXPECT_EQ(dialogs.shown().last().style, mb::Exclamation);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(keyOf("202405010001", 1), s("202401"));
    EXPECT_EQ(keyOf("202405020001", 1), s("202400"));
    EXPECT_EQ(keyOf("202405030001", 1), s("202400"));
    // Lets the closed form be deleted, so that the next call opens a new one that works out its
    // number again.
    flush();

    DistributeRefundsForm &again = distributeForm();
    again.Show();
    EXPECT_EQ(again.txtDisbNum->Text(), s("02"));
}

// Covers the two ways a run ends without offering anything. In the first there is a number, 02,
// but no pending refund; in the second a refund is pending but the numbers of the year are used
// up.
TEST_P(DistributeTest, NothingPendingEndsAtOnceAndNumber99RefusesTheRun)
{
    refund("202405010001", 1, "202401");
    DistributeRefundsForm &f = distributeForm();
    f.Show();
    dialogs.answer(mb::OK);
    f.cmDistributeRefunds->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("There are no more refunds to distribute.")});
    EXPECT_FALSE(f.isLoaded());
    flush();

    // Drops the boxes of the first part, so that index 0 below is the refusal.
    dialogs.clear();
    refund("202405010001", 2, "202499");
    refund("202405020001", 1, "202400");
    DistributeRefundsForm &full = distributeForm();
    full.Show();
    // A refused run has no number to propose, so the box stays blank, and the reason is given when
    // the button is pressed.
    EXPECT_EQ(full.txtDisbNum->Text(), QString());
    dialogs.answer(mb::OK);
    full.cmDistributeRefunds->pressFromKeyboard();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(s("99")));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
    EXPECT_EQ(keyOf("202405020001", 1), s("202400"));
    // Adding one to 202499 would give 202500, which is the pending marker of the next year. A
    // refund stamped with it would look undistributed in 2025, so the test checks that no such key
    // was written.
    EXPECT_EQ(
        t->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DisbNum = '202500'").arg(table())).toInt(),
        0);
    EXPECT_FALSE(full.isLoaded());
}

// The run and the list of pending refunds are read first, then the table is changed beneath them,
// so each stamp works from outdated knowledge. It must look at the table again and report what it
// found instead of overwriting it.
TEST_P(DistributeTest, AStampChecksTheRowAndTheNumberAreStillAsOffered)
{
    refund("202405010001", 1, "202400");
    refund("202405020001", 1, "202400");
    refund("202405030001", 1, "202400");
    const transfer::RefundRun run = transfer::nextRefundDistribution(t->connection(), kind(), s("2024"));
    ASSERT_EQ(run.key, s("202401"));
    const QList<transfer::PendingRefund> pending = transfer::pendingRefunds(t->connection(), kind(), s("2024"));
    ASSERT_EQ(pending.size(), 3);
    int notices = 0;
    QObject receiver;
    data::onChange(&receiver, [&](const data::Change &) { ++notices; });

    // Another workstation distributed the first and voided the second meanwhile.
    t->connection().execute(
        QStringLiteral("UPDATE %1 SET DisbNum = '202407' WHERE RecNum = '202405010001'").arg(table()));
    t->connection().execute(QStringLiteral("DELETE FROM %1 WHERE RecNum = '202405020001'").arg(table()));
    // The row still exists but no longer has the pending key it was offered with; the other
    // workstation's 202407 must survive.
    EXPECT_EQ(transfer::stampRefund(MainConnection, kind(), pending[0], run, 0), transfer::StampResult::Changed);
    EXPECT_EQ(keyOf("202405010001", 1), s("202407"));
    // Here the row is gone altogether, and the answer is the same as for a row stamped by someone
    // else.
    EXPECT_EQ(transfer::stampRefund(MainConnection, kind(), pending[1], run, 0), transfer::StampResult::Changed);

    // And made refund distribution 01 of its own: the third is not added to it.
    refund("202405090001", 1, "202401");
    // The refund itself is still pending; what stops it is that key 202401 now exists on another
    // row. Stamping it would merge two workstations' distributions into one.
    EXPECT_EQ(transfer::stampRefund(MainConnection, kind(), pending[2], run, 0), transfer::StampResult::NumberTaken);
    EXPECT_EQ(keyOf("202405030001", 1), s("202400"));
    // Three refused stamps, no notice: listeners are told only of refunds that really changed.
    EXPECT_EQ(notices, 0);

    // With the competing row removed, the same refund and run succeed, so the refusal had left
    // nothing behind. Distribution 07 is still in the table and does not matter: what counts is
    // whether the run's own number is taken, not whether it is still the next one.
    t->connection().execute(QStringLiteral("DELETE FROM %1 WHERE RecNum = '202405090001'").arg(table()));
    EXPECT_EQ(transfer::stampRefund(MainConnection, kind(), pending[2], run, 0), transfer::StampResult::Stamped);
    EXPECT_EQ(keyOf("202405030001", 1), s("202401"));
    EXPECT_EQ(notices, 1);
}

// The suites are aliases of one fixture, but GoogleTest registers them by name, so each alias
// needs its own instantiation for its tests to run.
INSTANTIATE_TEST_SUITE_P(Kinds, ProposalTest, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita), kindName);
INSTANTIATE_TEST_SUITE_P(Kinds, DistributeTest, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita), kindName);

// ---- The report ----

using RefundReportTest = RefundTest;

/// The report drawn on a recording standing for the letter printer.
std::unique_ptr<RecordingSurface> drawn(BillKind kind, const transfer::DistributedRefunds &rows)
{
    auto surface = std::make_unique<RecordingSurface>();
    // The frame keeps to this object on the heap while the owning pointer is moved out on return,
    // so the reference stays valid.
    RecordingSurface &page = *surface;
    report::PageFrame frame(page,
                            report::familySetup(report::family::DistributedRefunds, PageOrientation::Landscape, false));
    // Rows are drawn between beginDocument and endDocument; the recording is complete only after
    // the latter.
    frame.beginDocument();
    transfer::drawDistributedRefunds(frame, CurrentDistrict, kind, rows);
    frame.endDocument();
    return surface;
}

// The texts are checked by position: 0 to 2 come before the first refund, then each block takes
// six, so the blocks start at 3, 9 and 15. The total is 125.50 + 0.75 + 1,234.56 = 1,360.81, with
// the pending 10.00 left out.
TEST_P(RefundReportTest, EachRefundIsASixLineBlockThenTheCountAndTotal)
{
    // Fills the name column exactly, so the bill label must follow with no blank between and no
    // letter lost.
    const QString fifty = s("ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEFGHIJKLMNOPQRSTUVW"); // 50 characters
    ASSERT_EQ(fifty.size(), 50);
    refund("202405010001", 1, "202403", 125.5, "SMITH JOHN & MARY");
    refund("202405010001", 2, "202403", 0.75, fifty.toUtf8().constData(), 2);
    refund("202405020001", 1, "202403", 1234.56, "O'NEILL \"ESCROW\"");
    refund("202405030001", 1, "202400"); // pending: not in distribution 3
    // The number is passed as a user may type it, without the leading zero; it comes back as 03
    // and selects key 202403.
    const transfer::DistributedRefunds rows =
        transfer::distributedRefundRows(t->connection(), kind(), s("2024"), s("3"));
    EXPECT_EQ(rows.number, s("03"));
    ASSERT_EQ(rows.refunds.size(), 3);
    const std::unique_ptr<RecordingSurface> page = drawn(kind(), rows);
    const QStringList texts = page->texts();

    const int width = kind() == BillKind::RealEstate ? 100 : 98;
    EXPECT_EQ(texts[0].size(), width) << texts[0].toStdString();
    // The township name is padded to 30 characters, which keeps the distribution number in the
    // same column whatever its length.
    EXPECT_EQ(texts[1], s("07-2 ") + s("Test Township").leftJustified(30) + s("      Distribution # 03"));
    // AdjNo 0: the bill number and three blanks; AdjNo 2: "-2" and one blank.
    EXPECT_TRUE(texts[3].startsWith(s("SMITH JOHN & MARY").leftJustified(50) + s("Bill #:    101   ")))
        << texts[3].toStdString();
    EXPECT_TRUE(texts[9].startsWith(fifty + s("Bill #:    101-2 "))) << texts[9].toStdString();
    // Third line of the second block. An amount below one dollar is printed without a zero before
    // the point.
    EXPECT_TRUE(texts[11].endsWith(s("Refund: $.75"))) << texts[11].toStdString();
    EXPECT_EQ(texts.mid(texts.size() - 2),
              (QStringList{s("Total Refunds Printed: ") + s("3").rightJustified(15),
                           s("  Total Refund Amount: ") + s("$1,360.81").rightJustified(15)}));
    // The checks above cover single lines; this one compares the whole drawing with a stored dump,
    // one for each twin.
    EXPECT_TRUE(
        test::matchesGolden(kind() == BillKind::RealEstate ? u"refunds/re_distributed" : u"refunds/pc_distributed",
                            print::textDump(page->commands())));
}

TEST_P(RefundReportTest, ZeroSelectsThePendingRefundsAndANameIsCutAtFifty)
{
    // The first fifty characters end with "THE"; the rest, " COLUMN", is what must not reach the
    // report.
    const QString longName = s("A NAME OF FIFTY-FIVE CHARACTERS THAT RUNS PAST THE COLUMN");
    refund("202405030001", 1, "202400", 10.0, longName.left(50).toUtf8().constData());
    // A SQLite file made elsewhere may hold a longer name (the program refuses to store
    // one, and a server holds the fifty): lengthened by an expression, which SQLite keeps.
    if (!test::serverEngine())
        t->connection().execute(s("UPDATE %1 SET Name = Name || ? WHERE RecNum = '202405030001'").arg(table()),
                                {longName.mid(50)});
    refund("202405040001", 1, "202401");
    const transfer::DistributedRefunds rows =
        transfer::distributedRefundRows(t->connection(), kind(), s("2024"), s("0"));
    // "0" is padded to 00 and so gives the pending marker, which makes the same report serve for
    // refunds not yet distributed.
    EXPECT_EQ(rows.key, s("202400"));
    ASSERT_EQ(rows.refunds.size(), 1);
    const QStringList texts = drawn(kind(), rows)->texts();
    EXPECT_TRUE(texts[1].endsWith(s("Distribution # 00")));
    EXPECT_TRUE(texts[3].startsWith(longName.left(50) + s("Bill #: "))) << texts[3].toStdString();
    // Text that is not a number passes through unpadded, and an empty box stays empty rather than
    // turning into 00, which would select the pending refunds.
    EXPECT_EQ(transfer::refundNumberText(s("ab")), s("ab"));
    EXPECT_EQ(transfer::refundNumberText(QString()), QString());
}

// Distribution n holds n refunds, so the length grows by one block at a time. Each text's lower
// edge is measured against the page, and the pages on which blocks and totals begin and end are
// collected and compared. Rows of earlier rounds remain in the table, but each report selects its
// own key.
TEST_P(RefundReportTest, EveryLineEndsAboveThePagesFootAndNoBlockNorTheTotalsSplit)
{
    // Enough distributions that blocks and totals meet the foot at every place.
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        const QString key = s("2024") + QString::number(n).rightJustified(2, u'0');
        // Builds a twelve-digit receipt from n and i: refund 3 of distribution 7 becomes
        // 202405070003. The temporary byte arrays live until the call has returned, so passing
        // their pointers is valid.
        for (int i = 1; i <= n; ++i)
            refund(
                (s("202405") + QString::number(n).rightJustified(2, u'0') + QString::number(i).rightJustified(4, u'0'))
                    .toUtf8()
                    .constData(),
                1, key.toUtf8().constData());
        const std::unique_ptr<RecordingSurface> page =
            drawn(kind(), transfer::distributedRefundRows(t->connection(), kind(), s("2024"), key.right(2)));
        QStringList headers;
        QList<int> blockStarts, blockEnds, totals;
        int lastPage = 0;
        for (const DrawCommand &c : page->commands()) {
            if (c.kind != DrawCommand::Kind::Text || c.text.trimmed().isEmpty())
                continue;
            // A text's y1 is its top, so the height of its font is added to get the lower edge.
            EXPECT_LE(c.y1 + surfaceTextHeight(c.font), page->ScaleHeight())
                << "page " << c.page << ": " << c.text.toStdString();
            // The page heading starts with "Date: " and has the page number within its last four
            // characters. A block's "Refund Date: " line does not match, since the test is on the
            // start of the text.
            if (c.text.startsWith(s("Date: ")))
                headers << c.text.right(4).trimmed();
            if (c.text.startsWith(s("PAYEE")))
                blockStarts << c.page;
            if (c.text.startsWith(s("Refund Date: ")))
                blockEnds << c.page;
            // Two spellings because the second total is indented by two blanks to line up with the
            // first.
            if (c.text.startsWith(s("Total Refund")) || c.text.startsWith(s("  Total Refund")))
                totals << c.page;
            lastPage = c.page;
        }
        EXPECT_EQ(blockStarts.size(), n);
        // Compared entry by entry: the first line of block k must be on the same page as its last
        // line, so a block split across pages would show as a difference.
        EXPECT_EQ(blockStarts, blockEnds);
        ASSERT_EQ(totals.size(), 2);
        EXPECT_EQ(totals[0], totals[1]);
        // The totals may move to a new page, but together, and nothing may follow on a later one.
        EXPECT_EQ(totals[1], lastPage);
        // One heading for each page, the last of them carrying the last page's number.
        EXPECT_EQ(headers.size(), lastPage);
        EXPECT_EQ(headers.last(), QString::number(lastPage));
        EXPECT_TRUE(page->texts().last().startsWith(s("  Total Refund Amount:")));
    }
}

// Takes the print path from the window to the printer: one finished document, one message, and the
// window closes once that is answered.
TEST_P(RefundReportTest, PrintingEndsWithItsMessageAndCloses)
{
    refund("202405010001", 1, "202403");
    PrintDistributionRefundsForm &f = printForm();
    f.Show();
    EXPECT_EQ(f.Caption(), s("Print Distributed Refunds"));
    // The boxes for the current refund stay hidden until there is one to show; the preview test
    // finds them visible.
    EXPECT_FALSE(f.txtRecnum->isVisible());
    f.txtDisbNum->setText(s("3"));
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete")});
    EXPECT_EQ(dialogs.shown()[0].title, s("Print Distributed Refunds"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(printer.endDocCount(), 1);
    const QStringList printed = printer.texts();
    EXPECT_TRUE(std::any_of(printed.begin(), printed.end(),
                            [](const QString &l) { return l.endsWith(s("Receipt #: 202405010001")); }));
}

// The dumps are made without the window, then compared with what its two buttons produce, so the
// two ways to the report cannot drift apart.
TEST_P(RefundReportTest, TheReportDumpDrawsWhatTheWindowPrintsAndPreviews)
{
    refund("202405010001", 1, "202403");
    refund("202405020001", 1, "202403", 5.0, "LAST PAYEE");
    const QStringList report{kind() == BillKind::RealEstate ? s("refunds-re") : s("refunds-pc"), s("3")};
    const QString printed = test::reportDump(*t, report), previewed = test::previewDump(*t, report);
    PrintDistributionRefundsForm &f = printForm();
    f.Show();
    f.txtDisbNum->setText(s("3"));
    // Preview goes first because it leaves the window open, while printing closes it.
    f.cmdPrintPreview->pressFromKeyboard();
    EXPECT_TRUE(test::sameText(previewed, print::textDump(instance<frmPrintPreview>().picPreview->commands())));
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_TRUE(test::sameText(printed, print::textDump(printer.commands())));
}

// Unlike printing, the preview shows no message and keeps the window, whose boxes hold the values
// of the refund drawn last. The second row has its own name, so leftovers of the first would be
// noticed.
TEST_P(RefundReportTest, ThePreviewLeavesTheWindowOpenOnTheLastRefund)
{
    refund("202405010001", 1, "202403");
    refund("202405020001", 1, "202403", 5.0, "LAST PAYEE");
    PrintDistributionRefundsForm &f = printForm();
    f.Show();
    f.txtDisbNum->setText(s("03"));
    f.cmdPrintPreview->pressFromKeyboard();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(isLoaded<frmPrintPreview>());
    // The preview keeps track of the window that opened it.
    EXPECT_EQ(instance<frmPrintPreview>().caller(), &f);
    EXPECT_TRUE(f.txtName->isVisible());
    EXPECT_EQ(f.txtName->Text(), s("LAST PAYEE"));
    EXPECT_EQ(f.txtRecnum->Text(), s("202405020001"));
}

// A blank number is not taken as 0: the pending refund in the table would be found under 00, yet
// both buttons report nothing to print and close the window.
TEST_P(RefundReportTest, AnEmptyBoxHasNoRefundsToPrint)
{
    refund("202405010001", 1, "202400");
    for (bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        dialogs.clear();
        PrintDistributionRefundsForm &f = printForm();
        f.Show();
        dialogs.answer(mb::OK);
        (preview ? f.cmdPrintPreview : f.cmdPrint)->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts(), QStringList{s("There are no refunds to print.")});
        EXPECT_EQ(dialogs.shown()[0].title, s("Print Distributed Refunds"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
        EXPECT_FALSE(f.isLoaded());
        // The window has closed, so it is deleted here for the second pass to start with a new
        // one.
        flush();
    }
    // The refusal comes before a document is finished on the printer, in both passes.
    EXPECT_EQ(printer.endDocCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefundReportTest, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         kindName);

} // namespace
