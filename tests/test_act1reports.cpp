// The two Act 1 reports: which instalment payers are late (grace dates, receipts, the
// listing test), the statistics, which parcels have no school tax after the exclusion,
// their pages printed and previewed, and a run stopped at an integrity error.

#include "act1reports.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmPrintPreview.h"
#include "frmREPrintAct1ZeroAmounts.h"
#include "frmREPrintIneligibleAct1.h"
#include "dumps.h"
#include "gatheredrows.h"
#include "golden.h"
#include "previewpicture.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "rowcursor.h"
#include "testdb.h"
#include "textdump.h"

#include <gtest/gtest.h>

namespace {

using core::Money;

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Keeps the drawing order and any repeats, so callers can compare whole lists as well as look for
// one text.
QStringList texts(const QList<DrawCommand> &commands)
{
    QStringList out;
    for (const DrawCommand &c : commands)
        if (c.kind == DrawCommand::Kind::Text)
            out << c.text;
    return out;
}

/// The page each text was drawn on, for the texts equal to text.
QList<int> pagesOf(const QList<DrawCommand> &commands, const QString &text)
{
    QList<int> out;
    for (const DrawCommand &c : commands)
        if (c.kind == DrawCommand::Kind::Text && c.text == text)
            out << c.page;
    return out;
}

// A count keeps one place for its sign and one blank after it: 3 gives " 3 " and -2 gives "-2 ".
// Percentages always show two decimals, group thousands and may pass 100; 3 of 2 is 150.00%.
TEST(Act1Texts, FiscalYearCountsAndPercentages)
{
    EXPECT_EQ(act1::fiscalYear(s("2022")), s("2022-2023 Fiscal Year"));
    EXPECT_EQ(act1::countText(3), s(" 3 "));
    EXPECT_EQ(act1::countText(0), s(" 0 "));
    EXPECT_EQ(act1::countText(-2), s("-2 "));
    EXPECT_EQ(act1::percentage(4567, 10000), s("45.67%"));
    EXPECT_EQ(act1::percentage(0, 0), s("0.00%")); // a zero divisor
    EXPECT_EQ(act1::percentage(5, 0), s("0.00%"));
    EXPECT_EQ(act1::percentage(3, 2), s("150.00%"));
    EXPECT_EQ(act1::percentage(1, 3), s("33.33%"));
    EXPECT_EQ(act1::percentage(200000, 10), s("2,000,000.00%"));
}

// Fixture for the tests that need a database, the forms and a printer. The helpers below write
// rows straight into the tables, and a test calls them before it runs a report. What the printer
// is sent is kept in a recording surface, where the tests read it back.
struct Act1Test : test::ProgramTest
{
    test::TestDatabase t;
    RecordingSurface printer;

    void SetUp() override
    {
        ProgramTest::SetUp();
        // Today is fixed, so no result hangs on the day the tests run. It lies after the three
        // grace dates that the first set of payment dates gives (10 July, 10 September and 10
        // November).
        core::setToday(QDate(2022, 12, 1));
        t.seedMinimal();
        // Both sets of payment dates are written before the program is opened, so that the
        // district it works with has them. A test that changes Millfile later has to call
        // reloadDistrict itself.
        c().execute(s("UPDATE Millfile SET Payment1Date = ?, Payment2Date = ?, Payment3Date = ?, "
                      "LatePayment1Date = ?, LatePayment2Date = ?, LatePayment3Date = ? WHERE District = '01'"),
                    {QDate(2022, 6, 30), QDate(2022, 8, 31), QDate(2022, 10, 31), QDate(2022, 11, 30),
                     QDate(2022, 12, 31), QDate(2023, 1, 31)});
        openProgram(t);
        useLetterPrinter(t, printer);
    }
    void TearDown() override
    {
        // The recording surface is a member of this fixture and dies with it, so the printing code
        // must let go of it first.
        print::setPrinterSurfaceForTesting(nullptr);
        ProgramTest::TearDown();
    }

    db::Connection &c() { return t.connection(); }
    // Qt holds back deleteLater deletions until an event loop runs, and a test runs none of its
    // own. Sending these events by hand deletes the closed forms at once.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Inserts one tax bill in district 01, ward 1. By default its flags are blank and its amounts
    // 0, so a case names just the columns that matter to it. Bill numbers are passed at their full
    // width of six, padded with blanks on the left.
    void master(const char *billNo, const char *name, std::initializer_list<std::pair<const char *, db::Value>> extra)
    {
        db::Row row;
        row.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("BillNo"), s(billNo));
        // Bill "     1" gets control number 100001. A lettered number is cut to five characters:
        // "A00001" gives 1A0000.
        row.set(s("Control"), s("1") + s(billNo).trimmed().rightJustified(5, u'0', true));
        row.set(s("Map"), s("MAP-") + s(billNo).trimmed());
        row.set(s("Name"), s(name));
        for (const char *flag : {"CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag", "AdjFlag",
                                 "CAddrFlag", "HFFlag", "Exempt"})
            row.set(s(flag), s(" "));
        for (const char *amount : {"School", "ExcFace", "AssLand", "AssImpr", "Payment1", "Payment2", "Payment3"})
            row.set(s(amount), 0.0);
        // Applied last, so that a case's own values replace the defaults above.
        for (const auto &[column, value] : extra)
            row.set(s(column), value);
        c().insert(s("ZRMaster"), row);
    }
    // Inserts a receipt that pays a single instalment at penalty: that instalment's flag is P and
    // the other two are blank. The flag argument is the receipt's SPayFlag; a blank there means it
    // paid nothing of the school tax. Leave out voided for a receipt that stands.
    void receipt(const char *recnum, const char *billNo, const char *flag, int instalment, QDate received,
                 QDate voided = QDate())
    {
        db::Row row;
        row.set(s("Recnum"), s(recnum)).set(s("BillNo"), s(billNo)).set(s("SPayFlag"), s(flag));
        for (int i = 1; i <= 3; ++i)
            row.set(QStringLiteral("Pay%1Flag").arg(i), i == instalment ? s("P") : s(" "));
        row.set(s("RDate"), received).set(s("VDate"), voided);
        c().insert(s("ZRReceipt"), row);
    }
    // A bill may have several address changes; the one with the highest AddrID is the one the
    // reports are expected to use.
    void address(const char *billNo, int id, const char *name)
    {
        t.insert(s("ZRAddress"), {{"BillNo", s(billNo)}, {"AddrID", id}, {"Name", s(name)}});
    }
    // Inserts the state of a bill after adjustment adjNo; the highest number is the latest. The
    // fixed name appears in no master row, so if it turned up in a report, the name would have
    // been taken from the wrong table.
    void snapshot(const char *billNo, int adjNo, std::initializer_list<std::pair<const char *, db::Value>> values)
    {
        db::Row row;
        row.set(s("BillNo"), s(billNo)).set(s("AdjNo"), adjNo).set(s("Name"), s("SNAPSHOT NAME"));
        for (const auto &[column, value] : values)
            row.set(s(column), value);
        c().insert(s("ZRAdjust"), row);
    }

    /// The instalment payers of the late payer cases.
    void latePayers()
    {
        // With these payment dates an instalment counts as late when it is unpaid (blank flag) or
        // was paid at penalty (P) after its grace date. Two late instalments make a bill met; it
        // is listed only if its instalments also add up to something.
        const db::Value hundred = 100.0;
        // 1: two instalments unpaid: listed.
        master("     1", "FIRST OWNER",
               {{"SPayFlag", s("I")},
                {"Pay3Flag", s("F")},
                {"HFFlag", s("A")},
                {"Payment1", hundred},
                {"Payment2", hundred},
                {"Payment3", hundred}});
        // 2: instalment 2 paid at penalty on its grace date (on time), 3 a day after its own.
        master("     2", "SECOND OWNER",
               {{"SPayFlag", s("I")},
                {"Pay1Flag", s("F")},
                {"Pay2Flag", s("P")},
                {"Pay3Flag", s("P")},
                {"HFFlag", s("A")},
                {"Payment1", hundred}});
        // The grace dates are 10 September and 10 November. The first receipt is on time and the
        // second a day late, which makes one late instalment, so the bill is not even met.
        receipt("202209100001", "     2", "I", 2, QDate(2022, 9, 10));
        receipt("202211110001", "     2", "I", 3, QDate(2022, 11, 11));
        // 3: instalments 2 and 3 each paid a day after their grace dates: listed.
        master("     3", "THIRD OWNER",
               {{"SPayFlag", s("I")},
                {"Pay1Flag", s("F")},
                {"Pay2Flag", s("P")},
                {"Pay3Flag", s("P")},
                {"Payment1", hundred}});
        // The same case as bill 2 with the first receipt moved on by one day, which brings the
        // late instalments to two.
        receipt("202209110001", "     3", "I", 2, QDate(2022, 9, 11));
        receipt("202211110002", "     3", "I", 3, QDate(2022, 11, 11));
        // 4: late receipts that do not count: voided, or paying nothing of the school tax.
        master("     4", "FOURTH OWNER",
               {{"SPayFlag", s("I")},
                {"Pay1Flag", s("P")},
                {"Pay2Flag", s("P")},
                {"Pay3Flag", s("P")},
                {"Payment1", hundred}});
        // All three flags say paid at penalty, so only the receipts can decide. 1 August is after
        // 10 July, but that receipt was voided the next day.
        receipt("202208010001", "     4", "I", 1, QDate(2022, 8, 1), QDate(2022, 8, 2));
        // 1 October is after 10 September, but the blank SPayFlag keeps this receipt out of the
        // school tax.
        receipt("202210010001", "     4", " ", 2, QDate(2022, 10, 1));
        receipt("202212010001", "     4", "I", 3, QDate()); // no date: never late
        // 5: late, but instalments of 0: met, not listed.
        master("     5", "FIFTH OWNER", {{"SPayFlag", s("I")}});
        // 6: adjusted; its latest snapshot's instalments add up to 0.
        master("     6", "SIXTH OWNER",
               {{"SPayFlag", s("I")}, {"AdjFlag", s("A")}, {"Payment1", hundred}, {"Payment2", hundred}});
        // The master row adds up to 200 and this older snapshot to 50; either would get the bill
        // listed if it were used in place of the latest.
        snapshot("     6", 1, {{"Payment1", 50.0}, {"Payment2", 0.0}, {"Payment3", 0.0}});
        snapshot("     6", 2, {{"Payment1", 0.0}, {"Payment2", 0.0}, {"Payment3", 0.0}});
        // 7: the latest address change's name.
        master("     7", "SEVENTH OWNER",
               {{"SPayFlag", s("I")}, {"CAddrFlag", s("A")}, {"Payment1", hundred}, {"Payment2", hundred}});
        // Both names differ from the master's, so the test can tell which of the three was taken.
        address("     7", 1, "OLD NAME");
        address("     7", 2, "NEW OWNER");
        // 8: a null instalment: not listed.
        master("     8", "EIGHTH OWNER", {{"SPayFlag", s("I")}, {"Payment1", hundred}, {"Payment3", db::Value()}});
        // 9: not an instalment payer, but an approved exclusion.
        master("     9", "NINTH OWNER", {{"SPayFlag", s("F")}, {"HFFlag", s("A")}});
        // 10: one instalment unpaid, one paid late at face: face is never late.
        master("    10", "TENTH OWNER",
               {{"SPayFlag", s("I")}, {"Pay1Flag", s("F")}, {"Pay2Flag", s("F")}, {"Payment1", hundred}});
        // Written out in SQL because receipt() marks its instalment P, and this one must be F. The
        // date is well past 10 September, so only the face payment keeps it from counting; the
        // unpaid third instalment alone is one too few.
        c().execute(s("INSERT INTO ZRReceipt (Recnum, BillNo, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, RDate) "
                      "VALUES ('202212010002', '    10', 'I', ' ', 'F', ' ', ?)"),
                    {QDate(2022, 12, 1)});
    }

    /// The parcels of the zero-amount cases.
    void zeroAmounts()
    {
        // An approved exclusion. A bill is examined when its master row has no school tax and its
        // number does not start with A or X as below; it is listed when the exclusion is approved
        // and the latest figures are still untaxed.
        const db::Value a = s("A");
        master("     1", "FIRST OWNER",
               {{"HFFlag", a}, {"AssLand", 1000.0}, {"AssImpr", 234.5}, {"ExcFace", 1234.5}}); // listed
        master("     2", "NULL FLAG", {{"HFFlag", db::Value()}, {"ExcFace", 10.0}});           // not listed
        master("     3", "BLANK FLAG", {{"HFFlag", s(" ")}, {"ExcFace", 10.0}});               // not listed
        // ExcFace stays 0: the approved flag is enough to be listed, whatever the amount excluded.
        master("     4", "NOTHING EXCLUDED", {{"HFFlag", a}, {"AssLand", 500.0}});             // $.00
        master("     5", "SCHOOL TAXED", {{"HFFlag", a}, {"School", 100.0}});                  // not examined
        master("A00001", "ADDED BILL", {{"HFFlag", a}});                                       // not examined
        master("X00001", "NON TAXABLE", {{"HFFlag", a}});                                      // not examined
        master("     6", "ADJUSTED TAXED", {{"HFFlag", a}, {"AdjFlag", a}});
        // The master row and this first snapshot both show no school tax, so reading either of
        // them would wrongly list the bill.
        snapshot("     6", 1, {{"School", 0.0}, {"HFFlag", a}});
        snapshot("     6", 2, {{"School", 50.0}, {"HFFlag", a}}); // the latest is taxed: not listed
        master("     7", "MOVED OWNER", {{"HFFlag", a}, {"CAddrFlag", a}, {"AssLand", 100.0}, {"ExcFace", 1.5}});
        address("     7", 1, "NEW OWNER");
        master("     8", "MASTER EIGHT", {{"HFFlag", s(" ")}, {"AdjFlag", a}, {"AssImpr", 2000.0}});
        // The master's own flag is blank, so the bill is listed only because the snapshot's flag
        // is read.
        snapshot("     8", 1, {{"School", 0.0}, {"HFFlag", a}}); // the snapshot's flag, the master's name
    }
};

// ---- School instalment late payers -----------------------------------------------------

TEST_F(Act1Test, GraceDatesFollowTheSchoolsTimeFrame)
{
    // Each grace date falls ten days after its payment date: 30 June gives 10 July. The seeded
    // district uses the first set of dates.
    EXPECT_EQ(act1::graceDates(CurrentDistrict),
              (std::array<QDate, 3>{QDate(2022, 7, 10), QDate(2022, 9, 10), QDate(2022, 11, 10)}));
    // These values select the LatePayment dates instead, so 30 November gives 10 December. The
    // lower-case e is treated like L and the blank.
    for (const char *flag : {"L", " ", "e"}) {
        c().execute(s("UPDATE Millfile SET BillSchool = ? WHERE District = '01'"), {s(flag)});
        reloadDistrict();
        EXPECT_EQ(act1::graceDates(CurrentDistrict),
                  (std::array<QDate, 3>{QDate(2022, 12, 10), QDate(2023, 1, 10), QDate(2023, 2, 10)}))
            << flag;
    }
}

// The rows hold the bills with two or more late instalments, listed or not. Bills 2, 4 and 10 have
// fewer and bill 9 does not pay by instalments, so none of them appears.
TEST_F(Act1Test, LatePayersAreTheInstalmentPayersLateWithTwoOrMoreInstalments)
{
    latePayers();
    const act1::LatePayerReport r = act1::latePayerRows(MainConnection, CurrentDistrict);
    QStringList met;
    for (const act1::LatePayer &p : r.bills)
        met << QStringLiteral("%1 %2 %3").arg(p.billNo.trimmed(), p.listed ? s("listed") : s("not"), p.name);
    EXPECT_EQ(met, (QStringList{s("1 listed FIRST OWNER"), s("3 listed THIRD OWNER"), s("5 not FIFTH OWNER"),
                                s("6 not SIXTH OWNER"), s("7 listed NEW OWNER"), s("8 not EIGHTH OWNER")}));
    EXPECT_EQ(r.bills[4].masterName, s("SEVENTH OWNER")); // the progress boxes show the master row
    EXPECT_EQ(r.stop, data::Integrity::Ok);
    // Counts approved exclusions over all bills, however they pay: 1, 2 and 9.
    EXPECT_EQ(r.eligible, 3);
    // Bills 1 to 8 and 10, whether or not they were late.
    EXPECT_EQ(r.instalmentPayers, 9);
    EXPECT_EQ(r.listed, 3);
}

TEST_F(Act1Test, LatePayersPastTheFirstBlockOfBillsAreJudgedByTheirOwnReceipts)
{
    // Instalments 2 and 3 paid at penalty: a day after their grace dates on the bills
    // listed, on the grace dates themselves on the others.
    const int bills = data::RowCursor::BlockRows + 5;
    // The bills on either side of the block boundary, and the first and last of all. Receipts
    // matched to the wrong bill near the boundary would change this list.
    const QList<int> late{1, data::RowCursor::BlockRows, data::RowCursor::BlockRows + 1, bills};
    for (int n = 1; n <= bills; ++n) {
        const QByteArray billNo = QByteArray::number(n).rightJustified(6, ' ');
        master(billNo.constData(), "OWNER",
               {{"SPayFlag", s("I")},
                {"Pay1Flag", s("F")},
                {"Pay2Flag", s("P")},
                {"Pay3Flag", s("P")},
                {"Payment1", 100.0}});
        // One day decides: the 11th is late, the 10th is still on time.
        const int day = late.contains(n) ? 11 : 10;
        // Seven fixed digits and five for the bill make a twelve-digit number like the other
        // receipts'. The prefixes 2022090 and 2022110 keep a bill's two receipts apart.
        receipt(QByteArray("2022090").append(QByteArray::number(n).rightJustified(5, '0')).constData(),
                billNo.constData(), "I", 2, QDate(2022, 9, day));
        receipt(QByteArray("2022110").append(QByteArray::number(n).rightJustified(5, '0')).constData(),
                billNo.constData(), "I", 3, QDate(2022, 11, day));
    }
    const act1::LatePayerReport r = act1::latePayerRows(MainConnection, CurrentDistrict);
    QList<int> listed;
    for (const act1::LatePayer &p : r.bills)
        if (p.listed)
            listed << p.billNo.trimmed().toInt();
    // Compares order as well as content, so the bills must also come back in bill number order.
    EXPECT_EQ(listed, late);
    EXPECT_EQ(r.instalmentPayers, bills);
}

TEST_F(Act1Test, TheLatePayerReportPrintsItsListAndStatistics)
{
    latePayers();
    // The same pages are produced twice, by the dump here and by the form's Print button below,
    // and must agree at the end of the test.
    const QString dump = test::reportDump(t, {s("act1-late-payers")});
    EXPECT_TRUE(test::matchesGolden(u"latebilling/late_payers", dump));
    frmREPrintIneligibleAct1 &f = instance<frmREPrintIneligibleAct1>();
    f.Show();
    EXPECT_FALSE(f.txtName->isVisible());
    // Queued beforehand, because the box opens while the key press is still being handled.
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("Printing Complete."));
    EXPECT_EQ(dialogs.shown()[0].title, s("Print Receipt Report"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(printer.endDocCount(), 1);
    EXPECT_EQ(printer.Orientation(), PageOrientation::Portrait);
    const QStringList all = texts(printer.commands());
    EXPECT_TRUE(all.contains(s("% Using Installments: ")));
    // 9 instalment payers over 3 approved exclusions. The payers need not have an exclusion, so
    // this can pass 100%.
    EXPECT_TRUE(all.contains(s("300.00%")));
    // 3 listed bills out of 9 instalment payers.
    EXPECT_TRUE(all.contains(s("33.33%")));
    EXPECT_TRUE(test::sameText(dump, print::textDump(printer.commands())));
}

TEST_F(Act1Test, TheLatePayerPreviewDrawsTheSamePagesInItsOwnSizeAndStaysOpen)
{
    latePayers();
    frmREPrintIneligibleAct1 &f = instance<frmREPrintIneligibleAct1>();
    f.Show();
    f.cmdPrintPreview_Click();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(f.isLoaded());
    // The box follows the met bills, so it ends on bill 8, which the report does not list.
    EXPECT_EQ(f.txtName->Text(), s("EIGHTH OWNER")); // the last met bill
    EXPECT_TRUE(f.txtName->isVisible());
    const QList<DrawCommand> &drawn = instance<frmPrintPreview>().picPreview->commands();
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn.first().font.size, 8);
    EXPECT_EQ(drawn.first().font.name, s("Arial"));
    EXPECT_TRUE(drawn.first().font.bold);
    QStringList names;
    // The names drawn, in order. Bills 5, 6 and 8 were met but must not show, and bill 7 must show
    // its changed name.
    for (const QString &text : texts(drawn))
        if (text.endsWith(s(" OWNER")))
            names << text;
    EXPECT_EQ(names, (QStringList{s("FIRST OWNER"), s("THIRD OWNER"), s("NEW OWNER")}));
}

TEST_F(Act1Test, TheStatisticsGoToANewPageWhenLessThan5500TwipsRemain)
{
    // The smallest number of listed bills whose statistics leave the first page.
    act1::LatePayerReport r;
    // The report is put together by hand, without a database, so that the number of bills can be
    // varied freely.
    r.heading = act1::pageHeading(CurrentDistrict);
    int moved = 0;
    // Adds one bill per round and draws the whole report afresh, stopping at the first count that
    // moves the statistics. The limit of 60 ends the loop if none does.
    for (int n = 1; n < 60 && moved == 0; ++n) {
        r.bills.append({QString::number(n).rightJustified(6), s("100000"), s("MAP"), s("OWNER"), s("OWNER"), true});
        RecordingSurface rec;
        report::PageFrame frame(rec, report::familySetup(act1::LatePayerFamily, PageOrientation::Portrait, false));
        frame.beginDocument();
        act1::drawLatePayerReport(frame, r);
        const QString title = s("District 01-1 Act 1 Installment Payment Statistics");
        // The title must be drawn exactly once, and on page 2.
        if (pagesOf(rec.commands(), title) == QList<int>{2}) {
            moved = n;
            // Page 2 holds its header and headings, and no bill.
            EXPECT_EQ(pagesOf(rec.commands(), s("School Installment Late Payer Report")), (QList<int>{1, 2}));
            EXPECT_EQ(pagesOf(rec.commands(), QString::number(n).rightJustified(6)), QList<int>{1});
            // The last bill line stood below the page height less 5500, above less 3000.
            double last = 0;
            // Overwritten at each bill line, so it ends as the position of the lowest one on page
            // 1.
            for (const DrawCommand &c : rec.commands())
                if (c.kind == DrawCommand::Kind::Text && c.page == 1 && c.text == s("OWNER"))
                    last = c.y1;
            // 15840 twips is the 11 inches of a letter page at 1440 to the inch. The last line
            // must end below 10340, where the statistics no longer fit, yet start above 12840, so
            // that it was not the bill list that ran out of room.
            EXPECT_GT(last + rec.TextHeight(), 15840 - 5500);
            EXPECT_LT(last, 15840 - 3000);
        }
    }
    // 0 would mean that the title never moved, and 1 that a single bill was enough to push it off
    // the page.
    EXPECT_GT(moved, 1) << "no number of bills moved the statistics";
}

TEST_F(Act1Test, AnIntegrityStopPrintsThePagesDrawnWithoutTheCompletionMessage)
{
    latePayers();
    // Flagged for both an address change and an adjustment, with a row for neither, so the message
    // shows which test runs first. Number 11 sorts after the others, so their lines are already
    // drawn when the run stops.
    master("    11", "BROKEN OWNER", {{"SPayFlag", s("I")}, {"CAddrFlag", s("A")}, {"AdjFlag", s("A")}});
    frmREPrintIneligibleAct1 &f = instance<frmREPrintIneligibleAct1>();
    f.Show();
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    // The address test comes first.
    EXPECT_EQ(dialogs.texts(), QStringList{data::integrityMessage(data::Integrity::IncompleteAddress)});
    EXPECT_EQ(dialogs.shown()[0].title, s("Database Integrity Error"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    EXPECT_FALSE(f.isLoaded());
    // The document is ended, not killed, so the pages drawn so far do reach the printer.
    EXPECT_EQ(printer.endDocCount(), 1);
    EXPECT_EQ(printer.killDocCount(), 0);
    const QStringList all = texts(printer.commands());
    EXPECT_TRUE(all.contains(s("NEW OWNER")));
    EXPECT_FALSE(all.contains(s("BROKEN OWNER")));
    // The statistics are left out, since their counts would cover only part of the bills.
    EXPECT_FALSE(all.contains(s("% Late Payers: ")));
}

// ---- Act 1 zero amount properties ------------------------------------------------------------

TEST_F(Act1Test, ZeroAmountParcelsAreTheExaminedBillsWithNoSchoolTaxAndAnApprovedExclusion)
{
    zeroAmounts();
    const act1::ZeroAmountReport r = act1::zeroAmountRows(MainConnection, CurrentDistrict);
    QStringList examined;
    for (const act1::ZeroAmountBill &b : r.bills)
        examined << QStringLiteral("%1 %2 %3").arg(b.billNo.trimmed(), b.listed ? s("listed") : s("not"), b.name);
    // Bills 5, A00001 and X00001 are missing altogether, while 2, 3 and 6 were examined and turned
    // down.
    EXPECT_EQ(examined, (QStringList{s("1 listed FIRST OWNER"), s("2 not NULL FLAG"), s("3 not BLANK FLAG"),
                                     s("4 listed NOTHING EXCLUDED"), s("6 not ADJUSTED TAXED"), s("7 listed NEW OWNER"),
                                     s("8 listed MASTER EIGHT")}));
    EXPECT_EQ(r.parcels, 4);
    EXPECT_EQ(r.totalAssessment, 1234 + 500 + 100 + 2000); // 1234.5 to the even whole number
    // The excluded amounts of the listed bills: 1234.50 for bill 1 and 1.50 for bill 7; bills 4
    // and 8 have none. Unlike the assessments, they are summed to the cent.
    EXPECT_EQ(r.totalPrevTax, Money::fromCents(123600));
}

TEST_F(Act1Test, TheZeroAmountReportPrintsAndItsPreviewListsTheSameBills)
{
    zeroAmounts();
    const QString dump = test::reportDump(t, {s("act1-zero-amounts")});
    EXPECT_TRUE(test::matchesGolden(u"latebilling/zero_amounts", dump));
    frmREPrintAct1ZeroAmounts &f = instance<frmREPrintAct1ZeroAmounts>();
    f.Show();
    f.cmdPrintPreview->pressFromKeyboard();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.txtName->Text(), s("MASTER EIGHT"));
    // A copy, taken before printing, so the comparison below does not depend on what becomes of
    // the preview.
    const QStringList previewed = texts(instance<frmPrintPreview>().picPreview->commands());

    dialogs.answer(mb::OK);
    instance<frmPrintPreview>().cmdPrint->pressFromKeyboard(); // the preview's Print runs the report's
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete.")});
    EXPECT_EQ(dialogs.shown()[0].title, s("Print Act 1 Zero Values"));
    EXPECT_FALSE(f.isLoaded());
    const QStringList printed = texts(printer.commands());
    // Bill 1's own line shows 1234.5 unrounded, while the total of 3834 is built from whole
    // numbers.
    for (const char *text :
         {"$1,234.50", "$.00", "1234.5", "NEW OWNER", "MASTER EIGHT", "Total Parcels:  4 ", "3834", "$1,236.00"}) {
        EXPECT_TRUE(printed.contains(s(text))) << text;
        EXPECT_TRUE(previewed.contains(s(text))) << text;
    }
    // Rejected and unexamined bills, and two names that must have been replaced: bill 7's by its
    // new address, and the snapshots' by the master's.
    for (const char *text : {"NULL FLAG", "BLANK FLAG", "ADDED BILL", "NON TAXABLE", "SCHOOL TAXED", "A00001",
                             "SNAPSHOT NAME", "MOVED OWNER"}) {
        EXPECT_FALSE(printed.contains(s(text))) << text;
        EXPECT_FALSE(previewed.contains(s(text))) << text;
    }
    // The rules aside (as many dashes as the font needs), the preview draws the same texts.
    const auto noRules = [](QStringList list) {
        list.removeIf([](const QString &text) { return text.startsWith(u"--"); });
        return list;
    };
    EXPECT_EQ(noRules(previewed), noRules(printed));
    EXPECT_TRUE(test::sameText(dump, print::textDump(printer.commands())));
}

TEST_F(Act1Test, AnAdjustedBillWithoutItsSnapshotStopsTheZeroAmountRun)
{
    zeroAmounts();
    // Marked as adjusted but given no snapshot. It sorts after bill 8, so the four listed bills
    // are drawn before the stop.
    master("    10", "BROKEN OWNER", {{"AdjFlag", s("A")}});
    frmREPrintAct1ZeroAmounts &f = instance<frmREPrintAct1ZeroAmounts>();
    f.Show();
    dialogs.answer(mb::OK);
    f.cmdPrintPreview_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{data::integrityMessage(data::Integrity::IncompleteAdjustment)});
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(isLoaded<frmPrintPreview>()); // with what was drawn
    EXPECT_TRUE(texts(instance<frmPrintPreview>().picPreview->commands()).contains(s("NEW OWNER")));
    // Gets rid of the closed form before instance is asked for it again below.
    flush();

    // Forgets the preview's message, so that the next check sees only the one from the print run.
    dialogs.clear();
    dialogs.answer(mb::OK);
    instance<frmREPrintAct1ZeroAmounts>().cmdPrint_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{data::integrityMessage(data::Integrity::IncompleteAdjustment)});
    // Only the print run ends a document on the printer; the preview before it added none.
    EXPECT_EQ(printer.endDocCount(), 1);
    EXPECT_FALSE(texts(printer.commands()).contains(s("Total Parcels:  4 ")));
}

TEST_F(Act1Test, WithoutALetterPrinterNothingPrints)
{
    latePayers();
    // Removes the printer assignment that SetUp made. The recording surface stays in place, so an
    // empty recording shows that the run stopped before drawing anything.
    c().execute(s("DELETE FROM tbl_Printers"));
    frmREPrintIneligibleAct1 &f = instance<frmREPrintIneligibleAct1>();
    f.Show();
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("There is currently no LETTER size printer assigned.")});
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(printer.commands().isEmpty());
}

} // namespace
