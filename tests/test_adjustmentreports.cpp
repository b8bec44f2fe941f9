// The adjustment reports: the date checks, the three sections' selections and the
// previous state each block compares with, the lines at their columns, the page test,
// and the two windows printing and previewing, alone and for the batch callers.

#include "adjustmentreport.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "formcatalog.h"
#include "frmPCPrintAdjustmentReport.h"
#include "frmPrintPreview.h"
#include "frmREPrintAdjustmentReport.h"
#include "dumps.h"
#include "gatheredrows.h"
#include "golden.h"
#include "mainmenu.h"
#include "previewpicture.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "qttexts.h"
#include "recordingsurface.h"
#include "testdb.h"
#include "textdump.h"
#include "transaction.h"
#include "windowdriver.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace {

using adjreports::Order;
using adjreports::Section;
using data::BillKind;

// Copies a zero-terminated UTF-16 literal into a QString of its own, so the tests can write column
// names, box contents and expected texts as short u"" literals. Padding blanks inside the literal
// are kept, and they matter: s(u"    11") is a six-character bill number.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Feeds SCOPED_TRACE, so that a failure inside a loop over both kinds says which one was running.
// The results are string literals and stay valid for the whole run. A kind other than RealEstate
// comes out as "per capita".
const char *kindName(BillKind kind)
{
    return kind == BillKind::RealEstate ? "real estate" : "per capita";
}

using Amounts = std::map<QString, double>;

/// An amount without its cents when they are zero: "90", "12.50".
QString plain(core::Money m)
{
    QString text = m.toString(2);
    // The point belongs to the ending that is tested, so just a whole amount is shortened: 100.00
    // becomes "100", while 12.50 keeps both decimals. Expected strings such as "21/2 90->80" rely
    // on this.
    if (text.endsWith(u".00"))
        text.chop(3);
    return text;
}

// GoogleTest builds a new fixture object for each TEST_F, so a test starts from what SetUp
// prepares. Within one test the passes over the two kinds share the same database and printer,
// which is why those loops delete their rows and flush closed windows at the end of a pass.
struct AdjustmentReportTest : test::ProgramTest
{
    test::TestDatabase t;
    RecordingSurface printer;

    void SetUp() override
    {
        // The order matters: the base class prepares the program first, the minimal rows are in
        // the database before openProgram works with it, and the recording printer is assigned
        // last. A test that later changes tbl_Twpboro or Spectax calls reloadDistrict(), because
        // CurrentDistrict holds what was loaded before.
        ProgramTest::SetUp();
        t.seedMinimal();
        // A fixed day makes whatever is printed from today's date the same at each run, which the
        // golden dumps need.
        core::setToday(QDate(2022, 9, 14));
        openProgram(t);
        useLetterPrinter(t, printer);
    }

    /// The first levy column of the kind, and a second one of another body.
    static QString levy(BillKind kind, int index) { return data::info(kind).levyLines[index].face; }

    /// Sets every levy column (0 unless given), the assessment on real estate.
    static void setAmounts(db::Row &row, BillKind kind, const Amounts &amounts)
    {
        // Columns missing from the map are written as 0 rather than left out, so the totals depend
        // on the named amounts alone. A key that is no levy column of the kind is passed over
        // silently; seedReport uses this to give one map with AssLand and AssImpr to both kinds.
        for (const data::LevyLine &l : data::info(kind).levyLines)
            row.set(l.face, amounts.count(l.face) ? amounts.at(l.face) : 0.0);
        // Per-capita rows get no assessment columns. The selection tests therefore expect a land
        // value of 0 for per capita where the map said 700.
        if (kind == BillKind::RealEstate)
            for (const char *col : {"AssLand", "AssImpr"})
                row.set(QString::fromLatin1(col),
                        amounts.count(QString::fromLatin1(col)) ? amounts.at(QString::fromLatin1(col)) : 0.0);
    }
    // Inserts the bill's current state into the master table of the kind. Passing "A" as addrFlag
    // marks the bill as having an address change, and the report then expects rows written by
    // address(). With the flag set and no such row, the run ends with an integrity error, as a
    // later test shows.
    void master(BillKind kind, const QString &billNo, const QString &name, const Amounts &amounts,
                const QString &addrFlag = s(u" "))
    {
        db::Row row;
        // Control is the bill number without its blanks, filled with zeros to six: "    11" gives
        // "000011", and "A00001" stays as it is. BillNo keeps its leading blanks, so callers must
        // pass the same padded text to master, snapshot, added and address for the rows to belong
        // together.
        row.set(s(u"Control"), billNo.trimmed().rightJustified(6, u'0'))
            .set(s(u"BillNo"), billNo)
            .set(s(u"Name"), name)
            .set(s(u"Addr1"), s(u"12 MAIN ST"))
            .set(s(u"City"), s(u"BRELWICK  "))
            .set(s(u"State"), s(u"PA"))
            .set(s(u"ZipCode"), s(u"17001"))
            .set(s(u"CAddrFlag"), addrFlag)
            .set(s(u"CPayFlag"), s(u" "))
            .set(s(u"TPayFlag"), s(u" "))
            .set(s(u"SPayFlag"), s(u" "));
        if (kind == BillKind::RealEstate)
            row.set(s(u"Map"), s(u"01-02-") + billNo.trimmed()).set(s(u"MapRef"), s(u"REF ") + billNo.trimmed());
        setAmounts(row, kind, amounts);
        t.connection().insert(data::info(kind).master, row);
    }
    // Inserts one adjustment of a bill, holding the amounts as they stood after it. The flag "A"
    // makes it an ordinary adjustment and "X" an exoneration, which decides the section it is
    // listed in. AdjNo gives the order within the bill, and the date decides just whether it falls
    // into the report's range.
    void snapshot(BillKind kind, const QString &billNo, int adjNo, const QDate &date, const Amounts &amounts,
                  const QString &flag = s(u"A"), const QString &name = QString())
    {
        db::Row row;
        // Without a name the row is called "SNAPSHOT 1", "SNAPSHOT 2" and so on, unlike the
        // master's name, so a test can tell which row a printed name came from. Bills whose
        // snapshots carry the same number then share a name as well.
        row.set(s(u"Control"), billNo.trimmed().rightJustified(6, u'0'))
            .set(s(u"BillNo"), billNo)
            .set(s(u"AdjNo"), adjNo)
            .set(s(u"Name"), name.isEmpty() ? s(u"SNAPSHOT ") + QString::number(adjNo) : name)
            .set(s(u"AdjDate"), date)
            .set(s(u"Reason"), s(u"REASON ") + QString::number(adjNo))
            .set(s(u"AdjFlag"), flag);
        if (kind == BillKind::RealEstate)
            row.set(s(u"Map"), s(u"01-02-") + billNo.trimmed()).set(s(u"MapRef"), s(u"REF ") + billNo.trimmed());
        setAmounts(row, kind, amounts);
        t.connection().insert(data::info(kind).adjust, row);
    }
    void added(BillKind kind, const QString &billNo, const QDate &date)
    {
        // The row carries no amounts. What the report shows for an added bill comes from its
        // master row, compared with zero, so a test needs master() for the same bill too.
        t.insert(data::info(kind).adds, {{"Control", billNo.trimmed().rightJustified(6, u'0')},
                                         {"BillNo", billNo},
                                         {"AdjDate", date},
                                         {"Reason", s(u"NEW CONSTRUCTION")}});
    }
    void address(BillKind kind, const QString &billNo, int id, const QString &name)
    {
        // The id is repeated in the first address line, so "PO BOX 3" in a block proves that the
        // row with AddrID 3 was used and not merely one with the same name.
        t.insert(data::info(kind).address, {{"BillNo", billNo},
                                            {"AddrID", id},
                                            {"Name", name},
                                            {"Addr1", s(u"PO BOX ") + QString::number(id)},
                                            {"City", s(u"ELSEWHERE")},
                                            {"State", s(u"PA")},
                                            {"ZipCode", s(u"17002")}});
    }

    adjreports::AdjustmentReport rows(BillKind kind, const QDate &start, const QDate &end, Order order = Order::Name,
                                      bool lateBilling = false)
    {
        // Runs the selection directly, without a window, so neither the date boxes nor a printer
        // take part. The result is complete when the call returns: deleting the table rows
        // afterwards does not alter the blocks already gathered.
        return adjreports::adjustmentReportRows(t.connection(), CurrentDistrict,
                                                {kind, start, end, order, lateBilling});
    }
    static const adjreports::SectionRows &section(const adjreports::AdjustmentReport &r, Section which)
    {
        // The reference points into the report passed in, so the report has to outlive it. Passing
        // a temporary works just when the result is used up within the same expression, as where
        // blocks() turns it into strings at once.
        for (const adjreports::SectionRows &sec : r.sections)
            if (sec.section == which)
                return sec;
        // A missing section is recorded as a failure, and an empty static one is handed back, so
        // the caller still has a valid reference and the test goes on to its other checks. Late
        // billing in name order is a case where a report holds a single section.
        static const adjreports::SectionRows none;
        ADD_FAILURE() << "no such section";
        return none;
    }
    /// "bill/adj previous->adjusted" of a section's blocks, by their first levy's amount.
    static QStringList blocks(const adjreports::SectionRows &sec)
    {
        // Both amounts are sums over the levies: a bill with 10 and 5 before and 0 and 5 after
        // reads "15->5". Added bills have no adjustment number and show 0, as in "A00041/0 0->30".
        QStringList out;
        for (const adjreports::Block &b : sec.blocks)
            out << QStringLiteral("%1/%2 %3->%4")
                       .arg(b.rowBillNo.trimmed())
                       .arg(b.adjNo)
                       .arg(plain(b.previous.total()), plain(b.adjusted.total()));
        return out;
    }

    /// The report drawn on a landscape recording as the print run draws it.
    static QList<DrawCommand> drawn(const adjreports::AdjustmentReport &r, const adjreports::Progress &progress = {})
    {
        // The page family follows the kind stored in the report's own input, so paper and rows
        // cannot differ in kind. drawAdjustmentReport leaves the last page open; the caller ends
        // the page and then the document. The commands are returned by value and outlive the local
        // recording.
        RecordingSurface rec;
        const report::Family &family =
            r.input.kind == BillKind::RealEstate ? report::family::AdjustmentRE : report::family::AdjustmentPC;
        report::PageFrame frame(rec, report::familySetup(family, PageOrientation::Landscape, false));
        frame.beginDocument();
        adjreports::drawAdjustmentReport(frame, r, progress);
        frame.endPage();
        frame.endDocument();
        return rec.commands();
    }
    static QStringList texts(const QList<DrawCommand> &commands)
    {
        // Drops everything but the text commands. An empty line leaves no text behind, so an index
        // into the result counts drawn lines and not line positions on the paper: after the two
        // heading lines, index 2 is already the rule of equal signs.
        QStringList out;
        for (const DrawCommand &c : commands)
            if (c.kind == DrawCommand::Kind::Text)
                out << c.text;
        return out;
    }

    AdjustmentReportForm &form(BillKind kind)
    {
        // The two branches have different window types, so one is cast to the common base to give
        // the conditional a single type. The reference stays readable after the window has closed,
        // which the tests use to ask isLoaded(). It must not be used once the DeferredDelete
        // events have been sent.
        AdjustmentReportForm &f = kind == BillKind::RealEstate
                                      ? static_cast<AdjustmentReportForm &>(instance<frmREPrintAdjustmentReport>())
                                      : instance<frmPCPrintAdjustmentReport>();
        f.Show();
        return f;
    }

    /// A report with one bill in each section: added, adjusted twice (a reduction of
    /// 125.40 in the first levy), exonerated.
    void seedReport(BillKind kind)
    {
        db::Transaction seeding(t.connection());
        // Levies 0 and 3 are taken by position, so the same seeding serves both kinds although
        // their column names come from different tables.
        const QString a = levy(kind, 0), b = levy(kind, 3);
        master(kind, s(u"A00001"), s(u"NEWLY ADDED"), {{a, 50.0}, {b, 20.0}, {s(u"AssLand"), 1000}});
        added(kind, s(u"A00001"), QDate(2022, 9, 1));
        // The flag "A" sends the report to the address rows that follow. With ids 1 and 2 present,
        // the block must show "LATEST CHANGE" and neither "MASTER NAME" nor "FIRST CHANGE".
        master(kind, s(u"    11"), s(u"MASTER NAME"),
               {{a, 300.0}, {b, 40.0}, {s(u"AssLand"), 5000}, {s(u"AssImpr"), 20000}}, s(u"A"));
        address(kind, s(u"    11"), 1, s(u"FIRST CHANGE"));
        address(kind, s(u"    11"), 2, s(u"LATEST CHANGE"));
        // Compared with the master, the first levy goes from 300.00 to 174.60, a change of
        // -125.40, while the second levy stays at 40.00. The total therefore changes by the same
        // -125.40 that the column test looks for at the line's end.
        snapshot(kind, s(u"    11"), 1, QDate(2022, 9, 2),
                 {{a, 174.6}, {b, 40.0}, {s(u"AssLand"), 4000}, {s(u"AssImpr"), 20000}});
        // Compared with snapshot 1 and not with the master, just the second levy moves, from 40.00
        // to 45.50, and the improvements go from 20000 to 21000. Measured against the master it
        // would wrongly repeat the reduction of 125.40.
        snapshot(kind, s(u"    11"), 2, QDate(2022, 9, 3),
                 {{a, 174.6}, {b, 45.5}, {s(u"AssLand"), 4000}, {s(u"AssImpr"), 21000}});
        master(kind, s(u"    12"), s(u"EXONERATED BILL"), {{a, 80.0}, {s(u"AssLand"), 2000}});
        // The exoneration row holds other amounts than the bill had: real estate shows the
        // master's on paper and in the preview alike, per capita the row's own.
        snapshot(kind, s(u"    12"), 1, QDate(2022, 9, 4), {{a, 1.0}}, s(u"X"));
        seeding.commit();
    }
};

// ---- Dates and captions ----

TEST(AdjustmentDates, ChecksRewriteDatesAndRefuseTheFirstBadBox)
{
    // Each case gives the two box texts, the box that is refused, its message, and the texts the
    // boxes hold afterwards. The boxes are checked from start to end and the check stops at the
    // first bad one, so a text changes just when its own box was reached and was valid.
    const struct
    {
        const char16_t *start, *end;
        adjreports::DateCheck::Box failed;
        const char16_t *message, *startAfter, *endAfter;
    } cases[] = {
        {u"3/7/2022", u"03/31/2022", adjreports::DateCheck::Box::None, u"", u"03/07/2022", u"03/31/2022"},
        {u"", u"nonsense", adjreports::DateCheck::Box::Start, u"Start Date Must Be A Valid Date", u"", u"nonsense"},
        {u"02/30/2022", u"3/1/2022", adjreports::DateCheck::Box::Start, u"Start Date Must Be A Valid Date",
         u"02/30/2022", u"3/1/2022"}, // the end box is not looked at
        {u"3/7/22", u"13/01/2022", adjreports::DateCheck::Box::End, u"End Date Must Be A Valid Date", u"03/07/2022",
         u"13/01/2022"}, // the start is rewritten all the same
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.start).toStdString());
        const adjreports::DateCheck check = report::checkDateRange(s(c.start), s(c.end));
        EXPECT_EQ(check.failed, c.failed);
        EXPECT_EQ(check.message, s(c.message));
        EXPECT_EQ(check.start, s(c.startAfter));
        EXPECT_EQ(check.end, s(c.endAfter));
    }
    // The title is empty when both dates pass, and equal dates pass as a range of one day.
    // Otherwise it names the refused box. An empty text counts as no valid date, so a good start
    // with an empty end is refused at the end box.
    EXPECT_EQ(report::checkDateRange(s(u"3/7/2022"), s(u"3/7/2022")).title, QString());
    EXPECT_EQ(report::checkDateRange(s(u"x"), s(u"")).title, s(u"Enter Start Date"));
    EXPECT_EQ(report::checkDateRange(s(u"1/1/2022"), s(u"")).title, s(u"Enter End Date"));
}

TEST(AdjustmentCaptions, OrderCaptionsAreRightJustifiedAndSectionCaptionsFillSixteen)
{
    // All three captions here come to 21 characters, the length of "Map Ref. Number Order": "Name
    // Order" has 10 and gets 11 blanks in front, " Control Number Order" gets one. A heading that
    // ends with the caption thus keeps its width whatever the order.
    EXPECT_EQ(adjreports::orderCaption(Order::Name), QString(11, u' ') + s(u"Name Order"));
    EXPECT_EQ(adjreports::orderCaption(Order::MapRef), s(u"Map Ref. Number Order"));
    EXPECT_EQ(adjreports::orderCaption(Order::Control), s(u" Control Number Order"));
    // "EXONERATED BILLS" is exactly 16 characters long and takes no padding, while "ADDED BILLS"
    // has 11 and gets 5 blanks behind it. Code that wants the bare words has to trim the result.
    EXPECT_EQ(adjreports::sectionCaption(Section::Exonerated), s(u"EXONERATED BILLS"));
    EXPECT_EQ(adjreports::sectionCaption(Section::Added), s(u"ADDED BILLS     "));
}

// ---- The sections ----

TEST_F(AdjustmentReportTest, AnAdjustmentComparesWithTheSameBillsNextLowerSnapshotElseTheMaster)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        const QString a = levy(kind, 0);
        db::Transaction seeding(t.connection());
        // Bill 21: adjustment 1 before the range, 2 and 3 in it.
        master(kind, s(u"    21"), s(u"BAKER"), {{a, 100.0}});
        // Dated before the range, this snapshot is not listed, yet it must still be found as the
        // state before adjustment 2, giving 90->80. A search for the previous state limited to the
        // report's dates would fall back to the master and give 100->80.
        snapshot(kind, s(u"    21"), 1, QDate(2022, 1, 5), {{a, 90.0}});
        snapshot(kind, s(u"    21"), 2, QDate(2022, 2, 1), {{a, 80.0}});
        snapshot(kind, s(u"    21"), 3, QDate(2022, 2, 2), {{a, 70.0}});
        // Bill 22: its first adjustment, in the range; bill 20 has a snapshot 2 of its own
        // that sorts first, which a search by AdjNo alone would take for 21's.
        master(kind, s(u"    22"), s(u"CARTER"), {{a, 60.0}});
        snapshot(kind, s(u"    22"), 1, QDate(2022, 2, 3), {{a, 65.0}});
        master(kind, s(u"    20"), s(u"ADAMS"), {{a, 10.0}});
        snapshot(kind, s(u"    20"), 1, QDate(2021, 6, 1), {{a, 11.0}});
        snapshot(kind, s(u"    20"), 2, QDate(2021, 6, 2), {{a, 12.0}});
        // Bill 23: an exoneration, the previous state of the adjustment after it, and
        // never listed itself; adjustment 10 of bill 23 is found like any other.
        master(kind, s(u"    23"), s(u"DAVIS"), {{a, 40.0}});
        // The numbers 9 and 10 are chosen because they sort the other way round as text.
        // Adjustment 10 must find 9 as the next lower one and read 0->44; taking the master
        // instead would read 40->44.
        snapshot(kind, s(u"    23"), 9, QDate(2022, 2, 1), {{a, 0.0}}, s(u"X"));
        snapshot(kind, s(u"    23"), 10, QDate(2022, 2, 4), {{a, 44.0}});
        seeding.commit();

        for (Order order : {Order::Name, Order::Bill, Order::Control}) {
            SCOPED_TRACE(int(order));
            const adjreports::AdjustmentReport r = rows(kind, QDate(2022, 2, 1), QDate(2022, 2, 28), order);
            // The three orders may list the blocks differently, so the list is sorted before it is
            // compared. What is tested here is that the pairing of each adjustment with its
            // previous state does not depend on the order chosen.
            QStringList listed = blocks(section(r, Section::Adjusted));
            listed.sort();
            EXPECT_EQ(listed,
                      (QStringList{s(u"21/2 90->80"), s(u"21/3 80->70"), s(u"22/1 60->65"), s(u"23/10 0->44")}));
        }
        // The next pass uses the same bill numbers again, so the tables are emptied for it.
        for (const char *table : {"ZRMaster", "ZRAdjust", "PCMaster", "PCAdjust"})
            t.connection().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
}

TEST_F(AdjustmentReportTest, NameOrderFilesEachSnapshotOnceUnderItsBillsLatestAddressName)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        const QString a = levy(kind, 0);
        db::Transaction seeding(t.connection());
        // Each name this bill has would file it in a different place: ABLE before LANE, MILLER
        // between LANE and NASH, YOUNG and ZIMMER after NASH. Its position alone therefore shows
        // which name was used. Three address rows also test that a snapshot is listed once and not
        // once per address.
        master(kind, s(u"    31"), s(u"ZIMMER"), {{a, 100.0}}, s(u"A"));
        address(kind, s(u"    31"), 1, s(u"YOUNG"));
        address(kind, s(u"    31"), 2, s(u"ABLE"));
        address(kind, s(u"    31"), 3, s(u"MILLER")); // the latest decides, whatever its name
        snapshot(kind, s(u"    31"), 1, QDate(2022, 3, 1), {{a, 90.0}}, s(u"A"), s(u"ZIMMER"));
        snapshot(kind, s(u"    31"), 2, QDate(2022, 3, 2), {{a, 80.0}}, s(u"A"), s(u"ZIMMER"));
        master(kind, s(u"    32"), s(u"LANE"), {{a, 50.0}});
        snapshot(kind, s(u"    32"), 1, QDate(2022, 3, 1), {{a, 55.0}}, s(u"A"), s(u"LANE"));
        master(kind, s(u"    33"), s(u"NASH"), {{a, 50.0}});
        snapshot(kind, s(u"    33"), 1, QDate(2022, 3, 1), {{a, 45.0}}, s(u"A"), s(u"NASH"));
        seeding.commit();

        const adjreports::AdjustmentReport r = rows(kind, QDate(2022, 3, 1), QDate(2022, 3, 2));
        const adjreports::SectionRows &adjusted = section(r, Section::Adjusted);
        EXPECT_EQ(blocks(adjusted),
                  (QStringList{s(u"32/1 50->55"), s(u"31/1 100->90"), s(u"31/2 90->80"), s(u"33/1 50->45")}));
        // The lines below index into the list, so a wrong count has to end the test here instead
        // of reading past the end.
        ASSERT_EQ(adjusted.blocks.size(), 4);
        // The block shows the latest address; the progress display the snapshot's own name.
        EXPECT_EQ(adjusted.blocks[1].name, s(u"MILLER"));
        EXPECT_EQ(adjusted.blocks[1].addr1, s(u"PO BOX 3"));
        EXPECT_EQ(adjusted.blocks[1].rowName, s(u"ZIMMER"));
        // The sum of the four previous states: 50 for bill 32, 100 and 90 for the two adjustments
        // of bill 31, and 50 for bill 33. The second adjustment of a bill counts with the state
        // after the first, not with the master again.
        EXPECT_EQ(plain(adjusted.previousTotals.total()), s(u"290"));
        for (const char *table : {"ZRMaster", "ZRAdjust", "ZRAddress", "PCMaster", "PCAdjust", "PCAddress"})
            t.connection().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
}

TEST_F(AdjustmentReportTest, SectionsSelectByDateAcrossAYearEndAndAddedBillsStartFromZero)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        const QString a = levy(kind, 0), b = levy(kind, 3);
        db::Transaction seeding(t.connection());
        // The two levies 25 and 5 add up to the 30 in "A00041/0 0->30". Being an added bill, its
        // previous side is zero in each amount, and so are the section's previous totals.
        master(kind, s(u"A00041"), s(u"ADDED IN"), {{a, 25.0}, {b, 5.0}, {s(u"AssLand"), 700}});
        added(kind, s(u"A00041"), QDate(2022, 1, 2));
        master(kind, s(u"A00042"), s(u"ADDED BEFORE"), {{a, 25.0}});
        added(kind, s(u"A00042"), QDate(2021, 12, 1));
        master(kind, s(u"    43"), s(u"ADJUSTED"), {{a, 10.0}});
        snapshot(kind, s(u"    43"), 1, QDate(2021, 12, 31), {{a, 12.0}});
        snapshot(kind, s(u"    43"), 2, QDate(2022, 2, 1),
                 {{a, 13.0}}); // "02/01/2022" sorts before "12/30/2021" as text
        master(kind, s(u"    44"), s(u"EXONERATED"), {{a, 30.0}});
        snapshot(kind, s(u"    44"), 1, QDate(2021, 12, 30), {{a, 29.0}}, s(u"X"));
        seeding.commit();

        // Both ends belong to the range: the exoneration is dated on its first day and the added
        // bill on its last. The range also crosses the year's end, where a comparison of
        // month-first texts would find nothing, since "01/02/2022" sorts before "12/30/2021".
        const adjreports::AdjustmentReport r = rows(kind, QDate(2021, 12, 30), QDate(2022, 1, 2));
        ASSERT_EQ(r.sections.size(), 3);
        EXPECT_EQ(blocks(section(r, Section::Added)), QStringList{s(u"A00041/0 0->30")});
        EXPECT_EQ(blocks(section(r, Section::Adjusted)), QStringList{s(u"43/1 10->12")});
        // Real estate compares with the master row, per capita with the exoneration row itself.
        EXPECT_EQ(blocks(section(r, Section::Exonerated)),
                  QStringList{kind == BillKind::RealEstate ? s(u"44/1 30->0") : s(u"44/1 29->0")});
        // value(0) gives an empty block when the section has none, so the checks below fail
        // plainly instead of reading outside the list. It returns a copy, which the const
        // reference keeps alive.
        const adjreports::Block &add = section(r, Section::Added).blocks.value(0);
        EXPECT_EQ(add.reason, s(u"NEW CONSTRUCTION"));
        EXPECT_EQ(add.adjDate, s(u"01/02/2022"));
        EXPECT_EQ(add.adjusted.land, kind == BillKind::RealEstate ? 700 : 0);
        EXPECT_EQ(plain(section(r, Section::Added).previousTotals.total()), s(u"0"));
        for (const char *table : {"ZRMaster", "ZRAdjust", "ZRAdds", "PCMaster", "PCAdjust", "PCAdds"})
            t.connection().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
}

TEST_F(AdjustmentReportTest, RealEstateExonerationsCompareWithTheSnapshotBeforeThemElseTheMaster)
{
    const QString a = levy(BillKind::RealEstate, 0);
    // This bill has no snapshot before its exoneration, so the master's 100 and its land of 3000
    // are the previous state. The 1.0 stored in the exoneration row must show up nowhere.
    master(BillKind::RealEstate, s(u"    51"), s(u"FIRST"), {{a, 100.0}, {s(u"AssLand"), 3000}});
    snapshot(BillKind::RealEstate, s(u"    51"), 1, QDate(2022, 4, 1), {{a, 1.0}}, s(u"X"));
    master(BillKind::RealEstate, s(u"    52"), s(u"THIRD"), {{a, 100.0}});
    snapshot(BillKind::RealEstate, s(u"    52"), 1, QDate(2022, 1, 1), {{a, 90.0}});
    // The nearest lower snapshot of the exoneration numbered 3: its 85 and its land of 1500 are
    // expected, not the 90 of snapshot 1 nor the master's 100. Its date lies outside the range,
    // which does not matter for a previous state.
    snapshot(BillKind::RealEstate, s(u"    52"), 2, QDate(2022, 1, 2), {{a, 85.0}, {s(u"AssLand"), 1500}});
    snapshot(BillKind::RealEstate, s(u"    52"), 3, QDate(2022, 4, 2), {{a, 2.0}}, s(u"X"));
    // Another bill's snapshot 2 sorts before bill 52's: no search by AdjNo alone.
    master(BillKind::RealEstate, s(u"    50"), s(u"OTHER"), {{a, 7.0}});
    snapshot(BillKind::RealEstate, s(u"    50"), 2, QDate(2022, 1, 3), {{a, 7.0}});

    const adjreports::AdjustmentReport r =
        rows(BillKind::RealEstate, QDate(2022, 4, 1), QDate(2022, 4, 30), Order::Bill);
    const adjreports::SectionRows &ex = section(r, Section::Exonerated);
    EXPECT_EQ(blocks(ex), (QStringList{s(u"51/1 100->0"), s(u"52/3 85->0")}));
    ASSERT_EQ(ex.blocks.size(), 2);
    EXPECT_EQ(ex.blocks[0].previous.land, 3000);
    EXPECT_EQ(ex.blocks[1].previous.land, 1500);
    for (const adjreports::Block &b : ex.blocks) {
        EXPECT_EQ(b.adjusted.land + b.adjusted.impr, 0);
        // Each levy is checked by itself, because a total of zero could also come from amounts
        // that cancel each other.
        for (const core::Money &m : b.adjusted.levies)
            EXPECT_TRUE(m.isZero());
    }
    EXPECT_TRUE(ex.adjustedTotals.total().isZero());
    EXPECT_EQ(ex.previousTotals.land, 4500);
}

TEST_F(AdjustmentReportTest, LateBillingListsTheZeroCountySnapshotsInNameOrderAlone)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        const QString county = levy(kind, 0), municipal = levy(kind, 3);
        db::Transaction seeding(t.connection());
        master(kind, s(u"    61"), s(u"ONE"), {{county, 10.0}, {municipal, 5.0}});
        // Late billing goes by the county amount and not by the flag, so even an exoneration is
        // listed. It also keeps the row's own amounts: 10 and 5 in the master against 0 and 5 here
        // read "15->5", where the exonerated section would bring a real-estate bill to zero.
        snapshot(kind, s(u"    61"), 1, QDate(2022, 5, 1), {{municipal, 5.0}}, s(u"X")); // zero county: listed
        master(kind, s(u"    62"), s(u"TWO"), {{county, 10.0}});
        snapshot(kind, s(u"    62"), 1, QDate(2022, 5, 1), {{county, 8.0}}); // county left: not listed
        master(kind, s(u"    63"), s(u"THREE"), {{county, 10.0}, {municipal, 2.0}});
        snapshot(kind, s(u"    63"), 1, QDate(2022, 5, 1), {{municipal, 3.0}}); // zero county: listed
        added(kind, s(u"    62"), QDate(2022, 5, 1));
        seeding.commit();

        const adjreports::AdjustmentReport late = rows(kind, QDate(2022, 5, 1), QDate(2022, 5, 1), Order::Name, true);
        // The added row for bill 62 lies in the range but brings no section of its own, because
        // this run consists of the adjusted bills alone.
        ASSERT_EQ(late.sections.size(), 1);
        EXPECT_EQ(blocks(late.sections[0]), (QStringList{s(u"61/1 15->5"), s(u"63/1 12->3")}));
        // Another order keeps its own query; an ordinary run lists the adjustments alone.
        EXPECT_EQ(
            blocks(section(rows(kind, QDate(2022, 5, 1), QDate(2022, 5, 1), Order::Bill, true), Section::Adjusted)),
            (QStringList{s(u"62/1 10->8"), s(u"63/1 12->3")}));
        EXPECT_EQ(blocks(section(rows(kind, QDate(2022, 5, 1), QDate(2022, 5, 1)), Section::Adjusted)),
                  (QStringList{s(u"62/1 10->8"), s(u"63/1 12->3")})); // equal names go by bill
        for (const char *table : {"ZRMaster", "ZRAdjust", "ZRAdds", "PCMaster", "PCAdjust", "PCAdds"})
            t.connection().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
}

// ---- The pages ----

TEST_F(AdjustmentReportTest, LinesKeepTheirColumnsAndAReductionShowsItsSignBeforeTheDollar)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        seedReport(kind);
        const adjreports::AdjustmentReport r = rows(kind, QDate(2022, 9, 1), QDate(2022, 9, 30));
        const QStringList printed = texts(drawn(r));
        // The expected line widths of the two reports, in characters. No drawn text may be longer,
        // and the heading lines, the rules and a block's main line must fill the width exactly.
        const int width = kind == BillKind::RealEstate ? 164 : 146;
        for (const QString &l : printed)
            EXPECT_LE(l.size(), width) << l.toStdString();
        // Heading, rules and main lines run the whole width.
        EXPECT_EQ(printed[0].size(), width);
        EXPECT_EQ(printed[1].size(), width);
        EXPECT_TRUE(printed[1].endsWith(QString(11, u' ') + s(u"Name Order")));
        EXPECT_TRUE(printed[1].startsWith(s(u"01-1 Test Township")));
        EXPECT_EQ(printed[2], QString(width, u'=')); // the empty line draws nothing
        const adjreports::Block &first = section(r, Section::Adjusted).blocks.value(0);
        const QStringList block = adjreports::blockLines(r, first);
        // A real-estate block has another line before its main line, while a per-capita block
        // starts with it. The main line is the one with the control number at the left and the
        // change at the right end.
        const QString main = kind == BillKind::RealEstate ? block[1] : block[0];
        EXPECT_EQ(main.size(), width);
        EXPECT_TRUE(main.endsWith(s(u"     -$125.40"))) << main.toStdString();
        // The first character is a blank and the control number takes the next six. The margin
        // test finds a block by the same pattern, " 000071".
        EXPECT_EQ(main.mid(1, 6), s(u"000011"));
        EXPECT_TRUE(main.contains(s(u"LATEST CHANGE")));
        EXPECT_TRUE(printed.contains(QString(width, u'-')));
        for (const char *table :
             {"ZRMaster", "ZRAdjust", "ZRAdds", "ZRAddress", "PCMaster", "PCAdjust", "PCAdds", "PCAddress"})
            t.connection().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
}

TEST_F(AdjustmentReportTest, APerCapitaCityHeadsItsNameCutAtThirtyAndRealEstateKeepsTheName)
{
    t.connection().execute(QStringLiteral("UPDATE tbl_Twpboro SET BTFlag = 'C', Twpboro = ?"),
                           {s(u"Harrowgate Upon The Brel Valley  ")});
    // Another district's row stands first: each report takes the collector's own.
    t.connection().execute(QStringLiteral("DELETE FROM tbl_Twpboro"));
    t.insert(s(u"tbl_Twpboro"),
             {{"District", s(u"02")}, {"Ward", s(u"1")}, {"Twpboro", s(u"Elsewhere")}, {"BTFlag", s(u"B")}});
    t.insert(s(u"tbl_Twpboro"), {{"District", s(u"01")},
                                 {"Ward", s(u"1")},
                                 {"Twpboro", s(u"Harrowgate Upon The Brel Valley")},
                                 {"BTFlag", s(u"C")}});
    // CurrentDistrict still holds the district as it was read earlier. Without reloading it,
    // headingOf would work from the old name and flag.
    reloadDistrict();
    const adjreports::Heading pc = adjreports::headingOf(BillKind::PerCapita, CurrentDistrict);
    // The cut comes after the words are put in front: "City Of " takes 8 of the 30 characters and
    // leaves 22 for the name, ending in "Br". The real-estate heading adds no words, so its 30
    // characters reach "Valle".
    EXPECT_EQ(pc.municipality, s(u"City Of Harrowgate Upon The Br"));
    EXPECT_EQ(pc.municipalWord, s(u"    CITY"));
    const adjreports::Heading re = adjreports::headingOf(BillKind::RealEstate, CurrentDistrict);
    EXPECT_EQ(re.municipality, s(u"Harrowgate Upon The Brel Valle"));
    EXPECT_EQ(re.municipalWord, s(u"    CITY"));
    EXPECT_EQ(re.countyDebtName, s(u"      DEBT"));
    // Names that are not set still fill their ten characters with blanks, the width of "
    // DEBT", so the columns after them do not shift.
    EXPECT_EQ(re.schoolDebtName, QString(10, u' '));
    EXPECT_EQ(re.specialTaxNames, QStringList(3, QString(10, u' ')));

    // The letter Q stands for a flag that neither heading knows. Per capita then prints eight
    // blanks, the width of "    CITY", while real estate prints CITY all the same.
    t.connection().execute(QStringLiteral("UPDATE tbl_Twpboro SET BTFlag = 'Q'"));
    reloadDistrict();
    EXPECT_EQ(adjreports::headingOf(BillKind::PerCapita, CurrentDistrict).municipalWord, QString(8, u' '));
    EXPECT_EQ(adjreports::headingOf(BillKind::RealEstate, CurrentDistrict).municipalWord, s(u"    CITY"));
}

TEST_F(AdjustmentReportTest, ABlockStartingExactlyAtTheMarginStaysOnThePage)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        // The distance from the bottom of the page at which a block no longer starts, in the
        // surface's units; it differs between the two reports. The test places the block exactly
        // there and then one unit further down.
        const double margin = kind == BillKind::RealEstate ? 2000 : 1500;
        for (double past : {0.0, 1.0}) {
            SCOPED_TRACE(std::string(kindName(kind)) + (past > 0 ? " past" : " at"));
            const QString a = levy(kind, 0);
            master(kind, s(u"    71"), s(u"ONE"), {{a, 10.0}});
            snapshot(kind, s(u"    71"), 1, QDate(2022, 6, 1), {{a, 11.0}});
            const adjreports::AdjustmentReport r = rows(kind, QDate(2022, 6, 1), QDate(2022, 6, 1));
            RecordingSurface rec;
            const report::Family &family =
                kind == BillKind::RealEstate ? report::family::AdjustmentRE : report::family::AdjustmentPC;
            report::PageFrame frame(rec, report::familySetup(family, PageOrientation::Landscape, false));
            frame.beginDocument();
            // The progress callback runs for a block before its page test, so moving CurrentY in
            // it decides where the block would start. At ScaleHeight minus the margin the block
            // stays on page 1; one unit lower it goes to page 2. A callback made after the page
            // test would move nothing that this test could see.
            adjreports::drawAdjustmentReport(
                frame, r, [&](const adjreports::Block &) { rec.setCurrentY(rec.ScaleHeight() - margin + past); });
            // Stays 0 if the block's main line is not found, which matches neither expected page,
            // so a missing block fails the test too.
            int blockPage = 0;
            for (const DrawCommand &c : rec.commands())
                if (c.kind == DrawCommand::Kind::Text && c.text.startsWith(u" 000071"))
                    blockPage = c.page;
            EXPECT_EQ(blockPage, past > 0 ? 2 : 1);
            t.connection().execute(QStringLiteral("DELETE FROM %1").arg(data::info(kind).master));
            t.connection().execute(QStringLiteral("DELETE FROM %1").arg(data::info(kind).adjust));
        }
    }
}

// ---- The windows ----

TEST_F(AdjustmentReportTest, WholePrintedReportsAsDumps)
{
    // Gives the district one special tax with a name, so the dumps cover a filled special-tax
    // heading. It must be in the table before reloadDistrict() reads it.
    t.insert(s(u"Spectax"), {{"District", s(u"01")}, {"Ward", s(u"1")}, {"TaxKey", s(u"1")}, {"Desc1", s(u"FIRE")}});
    reloadDistrict();
    const struct
    {
        BillKind kind;
        const char16_t *golden;
    } cases[] = {{BillKind::RealEstate, u"adjustments/re_full"}, {BillKind::PerCapita, u"adjustments/pc_full"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(kindName(row.kind));
        seedReport(row.kind);
        // The payment flags are set to letters other than the blanks master() writes, so the dumps
        // also cover bills that carry such flags. This has to happen before either output is made,
        // since both read the same rows.
        t.connection().execute(
            QStringLiteral("UPDATE %1 SET CPayFlag = 'D', SPayFlag = 'F'").arg(data::info(row.kind).master));
        // The report is produced in two ways from the same rows: as a dump without the window,
        // compared with the golden text, and through the window's print button, compared with the
        // dump. Dates go in unpadded on purpose, so both ways have to rewrite "9/1/2022".
        const QString dump =
            test::reportDump(t, {row.kind == BillKind::RealEstate ? s(u"adjustments-re") : s(u"adjustments-pc"),
                                 s(u"9/1/2022"), s(u"09/30/2022")});
        EXPECT_TRUE(test::matchesGolden(s(row.golden), dump));
        printer.Cls();
        // The recording printer serves both passes and its count of ended documents goes on, so
        // the test checks for an increase of one and not for a fixed number.
        const int endedBefore = printer.endDocCount();
        AdjustmentReportForm &f = form(row.kind);
        f.txtStartDate->setText(s(u"9/1/2022"));
        f.txtEndDate->setText(s(u"09/30/2022"));
        dialogs.clear();
        // The answer has to be waiting before the button is pressed, because the message is shown
        // during the print run.
        dialogs.answer(mb::OK);
        f.cmdPrint->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing complete.")});
        EXPECT_EQ(dialogs.shown().value(0).title, s(u"Print Adjustment Report"));
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(printer.endDocCount(), endedBefore + 1);
        EXPECT_EQ(printer.commands().first().font.size, row.kind == BillKind::RealEstate ? 7 : 8);
        EXPECT_TRUE(test::sameText(dump, print::textDump(printer.commands())));
        // Carries out the deletion of the closed window now, so the next pass gets a new one. The
        // reference f is dead after this line, which is why its checks come before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AdjustmentReportTest, AnInvertedRangePrintsTheNoAdjustmentsPage)
{
    auto &f = form(BillKind::RealEstate);
    f.txtStartDate->setText(s(u"09/30/2022"));
    f.txtEndDate->setText(s(u"09/01/2022"));
    // The date check looks at each box alone and not at their order, so a start after the end is
    // no error. The range then holds no day, the selection stays empty, and the run still ends
    // with the usual message.
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing complete.")});
    const QStringList printed = printer.texts();
    ASSERT_EQ(printed.size(), 7); // empty lines draw nothing
    EXPECT_TRUE(printed[1].contains(s(u"Transactions From 09/30/2022 To 09/01/2022")));
    EXPECT_TRUE(printed[3].startsWith(s(u"EXONERATED BILLS"))); // the captions of the last section run
    // The text is 30 characters long, and 67 blanks in front of it centre it on the 164 characters
    // of the real-estate page: 67 + 30 + 67.
    EXPECT_EQ(printed[6], QString(67, u' ') + s(u"***  NO ADJUSTMENTS FOUND  ***"));
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(AdjustmentReportTest, DateBoxesSendTheFocusOnAndABadStartIsTheOnlyMessage)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        auto &f = form(kind);
        // Qt moves the keyboard focus just within the active window, so the window is activated
        // and the events are processed before a focus is checked.
        f.frameWidget()->activateWindow();
        QApplication::setActiveWindow(f.frameWidget());
        QApplication::processEvents();
        EXPECT_TRUE(f.optName->Value());
        // The map order exists for real estate alone. In the per-capita window both pointers are
        // null, so shared code has to test them before use.
        EXPECT_EQ(f.optMap != nullptr, kind == BillKind::RealEstate);
        EXPECT_EQ(f.txtMap != nullptr, kind == BillKind::RealEstate);
        f.txtStartDate->setFocus();
        f.txtStartDate->setText(s(u"3/7/2022")); // short: stays
        EXPECT_EQ(f.focusWidget(), f.txtStartDate);
        // A full ten-character date moves the focus to the next box, and from the end box to the
        // print button. The eight characters of "3/7/2022" are a valid date but do not move it,
        // since the user may still be typing.
        f.txtStartDate->setText(s(u"03/07/2022"));
        EXPECT_EQ(f.focusWidget(), f.txtEndDate);
        f.txtEndDate->setText(s(u"03/31/2022"));
        EXPECT_EQ(f.focusWidget(), f.cmdPrint);

        // Both boxes are bad, but the check stops at the first, so one message appears and the
        // focus returns to the start box. The window stays open, the progress boxes stay hidden
        // and nothing has reached the printer.
        f.txtStartDate->setText(s(u"bad"));
        f.txtEndDate->setText(s(u"worse"));
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.cmdPrint_Click();
        EXPECT_EQ(dialogs.texts(), QStringList{s(u"Start Date Must Be A Valid Date")});
        EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
        EXPECT_EQ(f.focusWidget(), f.txtStartDate);
        EXPECT_TRUE(f.isLoaded());
        EXPECT_FALSE(f.txtControl->isVisible());
        EXPECT_TRUE(printer.commands().isEmpty());

        // The end box still holds "worse", so the preview is refused there. The start has been
        // rewritten by then, which shows that the preview button uses the same check and puts its
        // result back into the box.
        f.txtStartDate->setText(s(u"3/7/22"));
        dialogs.answer(mb::OK);
        f.cmdPrintPreview_Click();
        EXPECT_EQ(f.txtStartDate->Text(), s(u"03/07/2022"));
        EXPECT_EQ(dialogs.texts().last(), s(u"End Date Must Be A Valid Date"));
        EXPECT_EQ(f.focusWidget(), f.txtEndDate);
        EXPECT_FALSE(isLoaded<frmPrintPreview>());
        f.cmdExit->pressFromKeyboard();
        EXPECT_FALSE(f.isLoaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AdjustmentReportTest, BatchCallersPrintWithoutAMessageAndLateBillingTheAdjustedBillsAlone)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
        seedReport(kind);
    // The sections each batch caller must get, in printing order. Both run over the same seeded
    // rows, so the difference comes from the batch value alone.
    const struct
    {
        windows::Batch batch;
        QStringList sections;
    } cases[] = {
        {windows::Batch::Act169, {s(u"ADDED BILLS"), s(u"ADJUSTED BILLS"), s(u"EXONERATED BILLS")}},
        {windows::Batch::LateBilling, {s(u"ADJUSTED BILLS")}},
    };
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        for (const auto &c : cases) {
            const bool lateBilling = c.batch == windows::Batch::LateBilling;
            SCOPED_TRACE(std::string(kindName(kind)) + (lateBilling ? " late billing" : " act 169"));
            printer.Cls();
            dialogs.clear();
            auto &f = form(kind);
            f.txtStartDate->setText(s(u"09/01/2022"));
            f.txtEndDate->setText(s(u"09/30/2022"));
            f.printInBatch(c.batch);
            EXPECT_TRUE(dialogs.shown().isEmpty());
            EXPECT_FALSE(f.isLoaded());
            QStringList sections;
            // Finds the sections by the headings they print. Each page heading that starts with a
            // caption adds an entry, so the seeded sections have to fit on one page each for the
            // lists to match.
            for (const QString &l : printer.texts())
                for (Section sec : {Section::Added, Section::Adjusted, Section::Exonerated})
                    if (l.startsWith(adjreports::sectionCaption(sec)))
                        sections << adjreports::sectionCaption(sec).trimmed();
            EXPECT_EQ(sections, c.sections);
            // Under late billing the seeded range holds no zero-county snapshot.
            EXPECT_EQ(printer.texts().contains(QString(67, u' ') + s(u"***  NO ADJUSTMENTS FOUND  ***")), lateBilling);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(AdjustmentReportTest, TheWindowDriverPrintsTheReportForABatchAndSaysHowItEnded)
{
    // The driver reaches the windows through registered entries, which live outside the fixture.
    // They are cleared again at the end, so that other tests in the same process do not inherit
    // them.
    formcatalog::registerWindowEntries();
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
        seedReport(kind);
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        // Act 169: the whole report of the range typed into the boxes.
        printer.Cls();
        dialogs.clear();
        const int ended = printer.endDocCount();
        EXPECT_EQ(windows::printAdjustmentReport(kind, QDate(2022, 9, 1), QDate(2022, 9, 30), windows::Batch::Act169),
                  windows::DrivenReport::Ran);
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_EQ(printer.endDocCount(), ended + 1);
        EXPECT_TRUE(printer.texts().join(u'\n').contains(adjreports::sectionCaption(Section::Added)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Late billing: the adjusted bills alone.
        printer.Cls();
        EXPECT_EQ(
            windows::printAdjustmentReport(kind, QDate(2022, 9, 1), QDate(2022, 9, 30), windows::Batch::LateBilling),
            windows::DrivenReport::Ran);
        EXPECT_FALSE(printer.texts().join(u'\n').contains(adjreports::sectionCaption(Section::Added)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // No letter printer: its message, the window closed, nothing printed.
    t.connection().execute(s(u"DELETE FROM tbl_Printers"));
    // The printer is looked up when the report runs, so removing the rows now is enough to stop
    // it. The driver must then say Stopped and not Ran, with the count of ended documents
    // unchanged and no window left loaded.
    dialogs.clear();
    dialogs.answer(mb::OK);
    const int ended = printer.endDocCount();
    EXPECT_EQ(windows::printAdjustmentReport(BillKind::RealEstate, QDate(2022, 9, 1), QDate(2022, 9, 30),
                                             windows::Batch::LateBilling),
              windows::DrivenReport::Stopped);
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"There is currently no LETTER size printer assigned.")});
    EXPECT_EQ(printer.endDocCount(), ended);
    EXPECT_FALSE(isLoaded<frmREPrintAdjustmentReport>());
    windows::clearRegistrations();
}

TEST_F(AdjustmentReportTest, AnIncompleteAddressChangeEndsTheRunAndClosesTheWindow)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        seedReport(kind);
        // Bill 11 keeps its address flag "A" but loses the rows the flag points to. The added bill
        // has a blank flag and is printed first, so the run fails in the middle, in the adjusted
        // section.
        t.connection().execute(QStringLiteral("DELETE FROM %1").arg(data::info(kind).address));
        printer.Cls();
        dialogs.clear();
        dialogs.answer(mb::OK);
        auto &f = form(kind);
        f.txtStartDate->setText(s(u"09/01/2022"));
        f.txtEndDate->setText(s(u"09/30/2022"));
        const int endedBefore = printer.endDocCount();
        f.printInBatch(windows::Batch::Act169); // a batch caller goes on after the call returns
        // The checks below read the first message, so the test cannot go on without it. Exactly
        // one is expected: neither a second error nor "Printing complete." may follow.
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].title, s(u"Database Integrity Error"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
        EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s(u"The system has detected an incomplete address change")));
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(printer.endDocCount(), endedBefore + 1); // the job ended, not left open
        const QString printed = printer.texts().join(u'\n');
        EXPECT_TRUE(printed.contains(s(u"NEWLY ADDED")));       // the added bill before it printed
        EXPECT_FALSE(printed.contains(s(u"EXONERATED BILLS"))); // no further section
        EXPECT_EQ(printed.count(s(u"Total Transactions")), 1);  // the added bills' totals alone
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char *table : {"ZRMaster", "ZRAdjust", "ZRAdds", "PCMaster", "PCAdjust", "PCAdds"})
            t.connection().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
}

TEST_F(AdjustmentReportTest, ThePreviewDrawsThePrintedLinesAndItsPrintPrintsAnew)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        seedReport(kind);
        // Enough bills to run over a page.
        db::Transaction seeding(t.connection());
        for (int i = 0; i < 30; ++i) {
            // Pads the number with blanks to six characters, "   100" to "   129", the form the
            // other seeded bill numbers have.
            const QString bill = QStringLiteral("%1").arg(100 + i, 6);
            master(kind, bill, QStringLiteral("OWNER %1").arg(i, 2, 10, QLatin1Char('0')), {{levy(kind, 0), 10.0}});
            snapshot(kind, bill, 1, QDate(2022, 9, 5), {{levy(kind, 0), 10.0 + i}});
        }
        seeding.commit();
        printer.Cls();
        auto &f = form(kind);
        f.txtStartDate->setText(s(u"09/01/2022"));
        f.txtEndDate->setText(s(u"09/30/2022"));
        dialogs.clear();
        f.cmdPrintPreview->pressFromKeyboard();
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_TRUE(f.isLoaded());
        EXPECT_TRUE(f.txtBillNo->isVisible());
        // The progress box keeps the last block drawn. Exonerated bills come last, and bill 12 is
        // the single one, so this shows that the preview went through all the sections.
        EXPECT_EQ(f.txtBillNo->Text(), s(u"    12")); // the last bill reached
        auto &p = instance<frmPrintPreview>();
        EXPECT_EQ(p.caller(), &f);
        EXPECT_EQ(p.lblCallerCaption->Caption(), s(u" ***  ") + f.Caption() + s(u"  *** "));
        EXPECT_DOUBLE_EQ(p.picPreview->ScaleWidth(), kind == BillKind::RealEstate ? 22176 : 15840);
        // Taken before the print button is pressed, so the comparison uses what the preview first
        // drew.
        const QList<DrawCommand> previewed = p.picPreview->commands();
        EXPECT_EQ(previewed.first().font.size, 8);
        EXPECT_GT(p.pages(), 1);

        dialogs.answer(mb::OK);
        // Printing from the preview runs the caller's report again on the printer and closes the
        // caller's window. The preview itself stays loaded and is unloaded by hand at the end of
        // the pass.
        p.cmdPrint->pressFromKeyboard();
        EXPECT_FALSE(f.isLoaded());
        // The same lines in the same order once the page headings are left out: the
        // real-estate paper at 7 points breaks its pages elsewhere than the preview at 8.
        const auto body = [](const QList<DrawCommand> &commands) {
            QStringList out;
            bool inHeading = false;
            int rules = 0;
            for (const QString &l : texts(commands)) {
                // A page heading runs from its "Date: " line to its second rule of equal signs,
                // and both ends are left out. The count is reset at each heading, so the first
                // rule inside it does not end the skipping early.
                if (l.startsWith(u"Date: ")) {
                    inHeading = true;
                    rules = 0;
                }
                if (inHeading) {
                    if (l.startsWith(u"====") && ++rules == 2)
                        inHeading = false;
                    continue;
                }
                out << l;
            }
            return out;
        };
        const QStringList printedBody = body(printer.commands()), previewBody = body(previewed);
        // Makes sure there is a real body to compare. If the filter dropped nearly everything, two
        // almost empty lists would be equal and prove nothing.
        EXPECT_GT(printedBody.size(), 150);
        EXPECT_EQ(previewBody, printedBody);
        p.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char *table :
             {"ZRMaster", "ZRAdjust", "ZRAdds", "ZRAddress", "PCMaster", "PCAdjust", "PCAdds", "PCAddress"})
            t.connection().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
}

TEST_F(AdjustmentReportTest, TheMenuOpensBothWindows)
{
    // isLoaded is asked before instance<>, because instance<> also hands out a window that was not
    // opened before, as form() shows. Asked the other way round, the check would not prove that
    // the menu entry opened it.
    ASSERT_TRUE(menu::run(u"mnuREReportsPrintAdjustments"));
    EXPECT_TRUE(isLoaded<frmREPrintAdjustmentReport>());
    EXPECT_EQ(instance<frmREPrintAdjustmentReport>().Caption(), s(u"Print Adjustment Report"));
    ASSERT_TRUE(menu::run(u"mnuPCReportsPrintAdjustments"));
    EXPECT_TRUE(isLoaded<frmPCPrintAdjustmentReport>());
    EXPECT_EQ(instance<frmPCPrintAdjustmentReport>().Caption(), s(u"Print Per Capita Adjustment Report"));
}

} // namespace
