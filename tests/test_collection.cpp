// The left-for-collection reports: which bills are listed and what they add, the bill
// blocks, the page breaks and page totals, the district totals and summaries, printed
// and previewed from the same pages, and the stops at a bill whose history is missing.

#include "billrows.h"
#include "collection.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmPCPrintLeftForCollectionReport.h"
#include "frmPrintPreview.h"
#include "frmREPrintLeftForCollectionReport.h"
#include "dumps.h"
#include "gatheredrows.h"
#include "golden.h"
#include "integritystops.h"
#include "mainmenu.h"
#include "previewpicture.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "testdb.h"
#include "textdump.h"
#include "transaction.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using collection::CollectionBill;
using collection::CollectionReport;
using core::Money;
using data::BillKind;
using data::TaxingBody;
using test::Values;

QString s(const char *text)
{
    // Going through UTF-8 lets a plain literal stand wherever the program's classes take a
    // QString, so the column names and the expected texts below need no other conversion.
    return QString::fromUtf8(text);
}

Money dollars(double d)
{
    return Money::fromDouble(d);
}

/// A text the surface drew, with its place.
struct Text
{
    int page;
    double x, y;
    QString text;
};

QList<Text> textsOf(const QList<DrawCommand> &commands)
{
    // The texts keep the order in which they were drawn, and the other kinds of command, which
    // carry no text, are dropped. The helpers and page checks below depend on that order, for
    // instance when they take the last text to find the last page.
    QList<Text> out;
    for (const DrawCommand &c : commands)
        if (c.kind == DrawCommand::Kind::Text)
            out.append({c.page, c.x1, c.y1, c.text});
    return out;
}

/// The texts of each line, left to right, joined by " | ", a line by page and place.
QStringList linesOf(const QList<Text> &texts)
{
    QStringList out;
    QString line;
    // The page and height of the line being built, empty until the first text, so that nothing is
    // written out before a line exists.
    std::optional<std::pair<int, double>> at;
    for (const Text &t : texts) {
        // The height is compared with that of the line's first text, within 0.01 to absorb
        // rounding. Only neighbouring texts are joined: if drawing went back up to an earlier
        // line, its texts would form a second entry and not be added to the first.
        if (!at || at->first != t.page || std::abs(at->second - t.y) > 0.01) {
            if (at)
                out << line;
            // Every entry begins with its page number and one blank, which is why the expected
            // lines below read "1 OWNER 51 | LOT 51": page 1, then the texts.
            line = QString::number(t.page) + u' ';
            at = std::make_pair(t.page, t.y);
        } else {
            line += QStringLiteral(" | ");
        }
        line += t.text;
    }
    // The loop writes a line out only when the next one begins, so the last is still held here.
    // With no texts at all the list stays empty.
    if (at)
        out << line;
    return out;
}

/// District 05, ward 1, tax year 2022, a township; the letter printer recorded.
struct CollectionTest : test::ProgramTest
{
    std::optional<test::TestDatabase> database;
    RecordingSurface printer;

    void SetUp() override
    {
        ProgramTest::SetUp();
        // The database is made here, once the base fixture is set up, and its rows go in before
        // openProgram is handed it, so whatever is read at opening finds district 05 in place.
        database.emplace();
        database->insert(s("Millfile"), {{"District", s("00")}, {"Ward", s("0")}, {"TaxYear", s("2022")}});
        database->insert(
            s("Millfile"),
            {{"District", s("05")}, {"Ward", s("1")}, {"TaxYear", s("2022")}, {"Line1", s("JANE Q COLLECTOR")}});
        database->insert(s("tbl_District"), {{"District", s("05")}, {"Ward", s("1")}});
        database->insert(
            s("tbl_Twpboro"),
            {{"District", s("05")}, {"Ward", s("1")}, {"Twpboro", s("Test Township")}, {"BTFlag", s("T")}});
        database->insert(s("tbl_County"), {{"County", s("Brelwick")}});
        // A fixed day keeps the output, and with it the stored dumps, from changing with the
        // clock.
        core::setToday(QDate(2022, 12, 30));
        openProgram(*database);
        useLetterPrinter(*database, printer);
    }
    void TearDown() override
    {
        // A queued answer left over means that a dialog the test expected never came up. It has to
        // be looked at before the base fixture is torn down.
        EXPECT_EQ(dialogs.pending(), 0);
        ProgramTest::TearDown();
    }

    db::Connection &c() { return database->connection(); }

    /// A real-estate bill, every body paid and every amount 0 unless given; a name and
    /// one address line.
    void bill(const QString &billNo, Values values) { bill(billNo, {}, values); }
    /// The same with a kept bill's values first.
    void bill(const QString &billNo, const test::ValueList &kept, Values values)
    {
        // The row is filled in layers, and a later one replaces what an earlier one set: first the
        // defaults, then the paid flags and zero amounts, then the kept values, then the test's
        // own. Setting the paid state last would wipe out the unpaid flags a test gives.
        db::Row row;
        const QString n = billNo.trimmed();
        row.set(s("District"), s("05")).set(s("Ward"), s("1"));
        // BillNo keeps its leading blanks, while Control is the trimmed number filled with zeros
        // to six places: "     1" becomes 000001. The tests find a bill by Control, and snapshots
        // and addresses are tied to it by the padded BillNo.
        row.set(s("Control"), n.rightJustified(6, u'0')).set(s("BillNo"), billNo);
        row.set(s("Map"), s("MAP-") + n).set(s("Name"), s("OWNER ") + n).set(s("Addr1"), s("1 MAIN ST"));
        row.set(s("City"), s("BRELWICK")).set(s("State"), s("PA")).set(s("ZipCode"), s("17001"));
        row.set(s("Desc1"), s("LOT ") + n).set(s("Desc2"), s("ACRES ") + n);
        // Land and improvements add up to the 8500 that the bill blocks show as the assessed value
        // unless a test or a snapshot changes them.
        row.set(s("AssLand"), 1000.0).set(s("AssImpr"), 7500.0).set(s("TaxYear"), s("2022"));
        test::setPaidBill(row, BillKind::RealEstate);
        test::setValues(row, kept);
        test::setValues(row, values);
        c().insert(s("ZRMaster"), row);
    }
    void pcBill(const QString &billNo, Values values)
    {
        db::Row row;
        const QString n = billNo.trimmed();
        row.set(s("District"), s("05")).set(s("Ward"), s("1"));
        row.set(s("Control"), n.rightJustified(6, u'0')).set(s("BillNo"), billNo);
        row.set(s("Name"), s("TAXPAYER ") + n).set(s("City"), s("BRELWICK")).set(s("State"), s("PA"));
        // OccuValue is stored as text and printed grouped, 1500 as 1,500. No address line is set
        // here, so a per capita bill has only its name and city unless a test adds more.
        row.set(s("ZipCode"), s("17001")).set(s("OccuValue"), s("1500"));
        test::setPaidBill(row, BillKind::PerCapita);
        test::setValues(row, values);
        c().insert(s("PCMaster"), row);
    }
    void snapshot(const char *table, const QString &billNo, int adjNo, BillKind kind, Values values)
    {
        db::Row row;
        row.set(s("BillNo"), billNo).set(s("AdjNo"), adjNo).set(s("Control"), billNo.trimmed().rightJustified(6, u'0'));
        // A snapshot begins with every amount at 0, so a tax the test leaves out counts as
        // adjusted to nothing and does not fall back on the master row's amount. The paid flags
        // are given on the master row.
        test::setZeroAmounts(row, kind);
        test::setValues(row, values);
        c().insert(s(table), row);
    }
    void insert(const char *table, Values values)
    {
        db::Row row;
        test::setValues(row, values);
        c().insert(s(table), row);
    }

    // The district is read again at each call, so a test can change tbl_Twpboro first and have the
    // next rows() follow it, as the borough test does.
    data::DistrictContext district() { return data::loadDistrictContext(c(), s("2022")); }
    CollectionReport rows(BillKind kind = BillKind::RealEstate)
    {
        return collection::collectionRows(c(), district(), kind);
    }
    /// A bill of a section by its control number.
    static const CollectionBill *find(const CollectionReport &r, int section, const char *control)
    {
        // A section that is not there gives null just as a missing bill does, so callers can
        // assert on the pointer alone. The pointer leads into the report passed in, which must be
        // kept in a variable for as long as the bill is used.
        if (section >= r.sections.size())
            return nullptr;
        for (const CollectionBill &b : r.sections.at(section).bills)
            if (b.control == s(control))
                return &b;
        return nullptr;
    }
    /// The report drawn on a recording, as printed.
    QList<Text> drawn(const CollectionReport &r, std::optional<double> pageHeight = std::nullopt)
    {
        RecordingSurface rec;
        report::PageFrame frame(rec,
                                report::familySetup(collection::CollectionFamily, PageOrientation::Portrait, false));
        frame.beginDocument();
        // The height is changed once the document has begun and before anything is laid out, so
        // the break tests and the place of the totals both work from the altered page.
        if (pageHeight)
            rec.setScaleHeight(*pageHeight);
        EXPECT_EQ(collection::drawCollection(frame, r), report::DrawEnd::Ok);
        return textsOf(rec.commands());
    }
    static double lineHeight() { return surfaceTextHeight(SurfaceFont{s("Arial"), 8, true}); }
};

// ---- What a bill owes and adds ----

TEST_F(CollectionTest, UnpaidAmountsAreTheFacesAndThePenaltiesProper)
{
    // The penalty amount stored is the tax with its penalty included, so the penalty proper is the
    // difference: 110.00 less 100.00 is 10.00.
    bill(s("     1"), {{"CPayFlag", s(" ")}, {"County", 100.0}, {"PCounty", 110.0}});
    // Instalments 1 and 2 unpaid; instalment 1's penalty from PenPayment2.
    bill(s("     2"), {{"SPayFlag", s("I")},
                       {"Pay3Flag", s("F")},
                       {"School", 300.0},
                       {"Payment1", 100.01},
                       {"Payment2", 100.0},
                       {"Payment3", 99.99},
                       {"PenPayment1", 500.0},
                       {"PenPayment2", 110.0},
                       {"PenPayment3", 110.0}});
    // A blank municipal flag over faces of 0: no amount, no return; listed for its
    // county, with a null flag counting as blank.
    bill(s("     3"), {{"TPayFlag", s(" ")}, {"CPayFlag", db::Value()}, {"County", 5.0}, {"PCounty", 5.5}});
    // Nothing owed: read, not listed.
    bill(s("     4"), {{"CPayFlag", s(" ")}});

    const CollectionReport r = rows();
    ASSERT_EQ(r.sections.size(), 2);
    EXPECT_EQ(r.sections[0].title, s("FULL PAYMENTS"));
    EXPECT_EQ(r.sections[1].title, s("INSTALLMENT PAYMENTS"));
    const CollectionBill *one = find(r, 0, "000001"), *three = find(r, 0, "000003"), *four = find(r, 0, "000004");
    ASSERT_TRUE(one && three && four);
    EXPECT_TRUE(one->listed);
    EXPECT_TRUE(three->listed);
    // Bill 4 is in the section although it is not listed, while bill 2 below is not in it at all:
    // an instalment bill with no other unpaid body belongs to the instalment section alone.
    EXPECT_FALSE(four->listed);
    EXPECT_FALSE(find(r, 0, "000002"));

    // Unlisted bills are left out by this loop before anything is added. Bills 1 and 3 remain: the
    // county faces 100.00 and 5.00 make 105.00, and the penalties 10.00 and 0.50 make 10.50. The
    // returns run county, municipality, school, and bill 3's blank municipal flag adds none
    // because its face is 0.
    collection::UnpaidTotals full(BillKind::RealEstate);
    for (const CollectionBill &b : r.sections[0].bills)
        if (b.listed)
            full.add(b, false);
    EXPECT_EQ(full.bills, 2);
    EXPECT_EQ(full.face[0], dollars(105));
    EXPECT_EQ(full.penalty[0], dollars(10.5));
    EXPECT_EQ(full.returns, (std::array<long long, 3>{2, 0, 0}));
    EXPECT_EQ(full.bodyFace(TaxingBody::Municipality), Money());

    const CollectionBill *two = find(r, 1, "000002");
    ASSERT_TRUE(two && two->listed);
    collection::UnpaidTotals inst(BillKind::RealEstate);
    inst.add(*two, true);
    EXPECT_EQ(inst.bills, 1);
    EXPECT_EQ(inst.instalmentReturns, 1);
    // Slot 7 holds the instalments, apart from the full taxes such as the county in slot 0. The
    // paid third instalment is left out: 100.01 and 100.00 make 200.01, and allFace gives the same
    // sum because nothing else is owed.
    EXPECT_EQ(inst.face[7], dollars(200.01));
    // Both unpaid instalments are measured against PenPayment2: 110.00 less 100.01 is 9.99, and
    // 110.00 less 100.00 is 10.00, together 19.99. With PenPayment1 the first alone would come to
    // 399.99.
    EXPECT_EQ(inst.penalty[7], dollars(19.99));
    EXPECT_EQ(inst.allFace(), dollars(200.01));
    ASSERT_EQ(two->lines.size(), 1);
    EXPECT_EQ(two->lines[0].label, s("School R/E"));
    EXPECT_EQ(two->lines[0].face, dollars(200.01));
    EXPECT_EQ(two->lines[0].penalty, dollars(19.99));
}

TEST_F(CollectionTest, TheInstalmentSectionListsByTheThreeInstalmentsOrAnUnpaidBody)
{
    // Its instalments add up to 0: not listed.
    bill(s("    11"), {{"SPayFlag", s("I")}, {"School", 90.0}});
    // Listed in both sections: its county unpaid; the instalments' line only under a
    // school tax above 0, yet its instalments reach the totals.
    bill(s("    12"), {{"SPayFlag", s("I")},
                       {"CPayFlag", s(" ")},
                       {"County", 40.0},
                       {"PCounty", 44.0},
                       {"Pay1Flag", s("F")},
                       {"Pay3Flag", s("F")},
                       {"Payment2", 20.0},
                       {"PenPayment2", 22.0}});
    const CollectionReport r = rows();
    const CollectionBill *eleven = find(r, 1, "000011"), *full = find(r, 0, "000012"), *inst = find(r, 1, "000012");
    ASSERT_TRUE(eleven && full && inst);
    // The school tax of 90.00 does not get the bill listed, since this section goes by the
    // instalment amounts and all three are 0 here.
    EXPECT_FALSE(eleven->listed);
    EXPECT_TRUE(full->listed);
    EXPECT_TRUE(inst->listed);
    ASSERT_EQ(full->lines.size(), 1);
    EXPECT_EQ(full->lines[0].label, s("County R/E"));
    // No school tax was given, so no line is printed for the instalments, although the totals
    // below still take in the second one: face 20.00, and 22.00 less 20.00 as its penalty.
    EXPECT_TRUE(inst->lines.isEmpty());
    collection::UnpaidTotals t(BillKind::RealEstate);
    t.add(*inst, true);
    EXPECT_EQ(t.face[7], dollars(20));
    EXPECT_EQ(t.penalty[7], dollars(2));
    // The unpaid county tax puts the bill in this section too, but its 40.00 is not added here. It
    // belongs to the full payments, and adding it in both places would double it in the closing
    // totals.
    EXPECT_EQ(t.face[0], Money());
}

TEST_F(CollectionTest, APerCapitaBodyLineJoinsItsPerCapitaAndOccupationTaxes)
{
    pcBill(s("    31"), {{"CPayFlag", s(" ")},
                         {"CPerCapita", 10.0},
                         {"COccupation", 5.0},
                         {"PCPerCapita", 11.0},
                         {"PCOccupation", 5.5},
                         {"SPayFlag", s(" ")},
                         {"SPerCapita", 5.0},
                         {"PSPerCapita", 5.5}});
    const CollectionReport r = rows(BillKind::PerCapita);
    // Per capita bills have a single section, with no separate one for instalments.
    ASSERT_EQ(r.sections.size(), 1);
    const CollectionBill *b = find(r, 0, "000031");
    ASSERT_TRUE(b && b->listed);
    ASSERT_EQ(b->lines.size(), 2);
    EXPECT_EQ(b->lines[0].label, s("County P/C"));
    // The two county taxes make one line: 10.00 and 5.00 give a face of 15.00, and 11.00 and 5.50
    // less that face give a penalty of 1.50. The municipality is paid and gets no line, so school
    // comes second.
    EXPECT_EQ(b->lines[0].face, dollars(15));
    EXPECT_EQ(b->lines[0].penalty, dollars(1.5));
    EXPECT_EQ(b->lines[1].label, s("School P/C"));
    EXPECT_EQ(b->value, s("1,500"));

    const QStringList lines = linesOf(drawn(r));
    EXPECT_TRUE(lines.contains(s("1 TAXPAYER 31 | 05-1-000031 | County P/C | 1,500 | 15.00 | 1.50 | 16.50")))
        << lines.join(u'\n').toStdString();
}

TEST_F(CollectionTest, APerCapitaBillBilledNothingAndAdjustedUpwardIsListed)
{
    // The master row has an open municipal flag and no amount, so the bill is listed only if the
    // snapshot's 10.00 is used. Bill 42 is the reverse: 10.00 on the master row and zeros on the
    // snapshot.
    pcBill(s("    41"), {{"AdjFlag", s("A")}, {"TPayFlag", s(" ")}});
    snapshot("PCAdjust", s("    41"), 1, BillKind::PerCapita,
             {{"TPerCapita", 10.0}, {"PTPerCapita", 11.0}, {"OccuValue", s("0")}});
    // Billed, then adjusted to nothing: read, not listed.
    pcBill(s("    42"), {{"AdjFlag", s("A")}, {"TPayFlag", s(" ")}, {"TPerCapita", 10.0}});
    snapshot("PCAdjust", s("    42"), 1, BillKind::PerCapita, {});
    const CollectionReport r = rows(BillKind::PerCapita);
    const CollectionBill *b = find(r, 0, "000041");
    ASSERT_TRUE(b && b->listed);
    EXPECT_EQ(b->lines.value(0).label, s("Twp P/C"));
    EXPECT_EQ(b->lines.value(0).face, dollars(10));
    // An occupation value of 0 is shown as nothing, not as "0".
    EXPECT_TRUE(b->value.isEmpty());
    ASSERT_TRUE(find(r, 0, "000042"));
    EXPECT_FALSE(find(r, 0, "000042")->listed);
}

// ---- Bill blocks ----

TEST_F(CollectionTest, BlocksTakeTheirAddressLinesAndTheRightRows)
{
    bill(
        s("    51"),
        {{"CPayFlag", s(" ")}, {"County", 10.0}, {"PCounty", 10.0}, {"CoOwner", s("CO OWNER")}, {"Addr2", s("APT 2")}});
    bill(s("    52"), {{"TPayFlag", s(" ")}, {"Twp", 10.0}, {"PTwp", 10.0}, {"Addr1", s("  ")}});
    pcBill(s("    53"), {{"CPayFlag", s(" ")}, {"CPerCapita", 10.0}, {"PCPerCapita", 10.0}});
    pcBill(s("    54"), {{"CPayFlag", s(" ")},
                         {"CPerCapita", 10.0},
                         {"PCPerCapita", 10.0},
                         {"Addr1", s("1 OAK ST")},
                         {"Addr2", s("BOX 4")}});
    const CollectionReport re = rows(), pc = rows(BillKind::PerCapita);
    // The count is more than the rows printed. Bill 51 prints six rows and takes seven, 52 prints
    // four and takes five, 54 prints four and takes five, while 53 prints only two and still takes
    // four. Page breaks are decided by this count.
    EXPECT_EQ(find(re, 0, "000051")->blockLines(BillKind::RealEstate), 7);
    EXPECT_EQ(find(re, 0, "000052")->blockLines(BillKind::RealEstate), 5);
    EXPECT_EQ(find(pc, 0, "000053")->blockLines(BillKind::PerCapita), 4);
    EXPECT_EQ(find(pc, 0, "000054")->blockLines(BillKind::PerCapita), 5);

    const QStringList reLines = linesOf(drawn(re));
    // Takes n lines starting at the given one. If that line is missing the list is empty, so the
    // comparison fails and the message shows what was drawn.
    const auto rowsFrom = [](const QStringList &lines, const QString &first, int n) {
        const qsizetype i = lines.indexOf(first);
        return i < 0 ? QStringList() : lines.mid(i, n);
    };
    // The blank at the end stands before the second part of the zip code, which these bills lack;
    // bill 61 further down has one and prints 08000 1234.
    const QString city = s("BRELWICK, PA.  17001 ");
    EXPECT_EQ(
        rowsFrom(reLines, s("1 MAP-51 | 05-1-000051 | County R/E | 8500 | 10.00 | .00 | 10.00"), 6),
        (QStringList{s("1 MAP-51 | 05-1-000051 | County R/E | 8500 | 10.00 | .00 | 10.00"), s("1 OWNER 51 | LOT 51"),
                     s("1 CO OWNER"), s("1 1 MAIN ST | ACRES 51"), s("1 APT 2"), s("1 ") + city}))
        << reLines.join(u'\n').toStdString();
    // The descriptions keep their rows whatever the address does: LOT is on the second and ACRES
    // on the fourth. Bill 52's address line holds only blanks and is skipped, so the city moves up
    // to the third row and ACRES stands alone. In bill 51 the fourth row also carries the street.
    EXPECT_EQ(rowsFrom(reLines, s("1 MAP-52 | 05-1-000052 | Twp R/E | 8500 | 10.00 | .00 | 10.00"), 4),
              (QStringList{s("1 MAP-52 | 05-1-000052 | Twp R/E | 8500 | 10.00 | .00 | 10.00"), s("1 OWNER 52 | LOT 52"),
                           s("1 ") + city, s("1 ACRES 52")}));
    const QStringList pcLines = linesOf(drawn(pc));
    EXPECT_EQ(
        rowsFrom(pcLines, s("1 TAXPAYER 53 | 05-1-000053 | County P/C | 1,500 | 10.00 | .00 | 10.00"), 2),
        (QStringList{s("1 TAXPAYER 53 | 05-1-000053 | County P/C | 1,500 | 10.00 | .00 | 10.00"), s("1 ") + city}));
    EXPECT_EQ(rowsFrom(pcLines, s("1 TAXPAYER 54 | 05-1-000054 | County P/C | 1,500 | 10.00 | .00 | 10.00"), 4),
              (QStringList{s("1 TAXPAYER 54 | 05-1-000054 | County P/C | 1,500 | 10.00 | .00 | 10.00"), s("1 1 OAK ST"),
                           s("1 BOX 4"), s("1 ") + city}));
}

TEST_F(CollectionTest, AnAdjustedBillShowsItsSnapshotAndAMovedOneItsLatestAddress)
{
    bill(s("    61"), {{"AdjFlag", s("A")},
                       {"CAddrFlag", s("A")},
                       {"CPayFlag", s(" ")},
                       {"TPayFlag", s(" ")},
                       {"SPayFlag", s(" ")},
                       {"County", 1.0},
                       {"Twp", 2.0},
                       {"School", 3.0}});
    // An earlier snapshot, and below it an earlier address, are there to be passed over: 50.00,
    // FIRST MOVE and OLDTOWN would show up if the first row were taken instead of the one with the
    // highest number.
    snapshot("ZRAdjust", s("    61"), 1, BillKind::RealEstate, {{"County", 50.0}});
    snapshot("ZRAdjust", s("    61"), 2, BillKind::RealEstate,
             {{"County", 100.0},
              {"PCounty", 110.0},
              {"School", 1234.5},
              {"PSchool", 1358.0},
              {"AssLand", 2000.0},
              {"AssImpr", 500.5},
              {"Name", s("SNAPSHOT NAME")},
              {"Map", s("SNAP-MAP")}});
    insert("ZRAddress", {{"BillNo", s("    61")}, {"AddrID", 1}, {"Name", s("FIRST MOVE")}, {"City", s("OLDTOWN")}});
    insert("ZRAddress", {{"BillNo", s("    61")},
                         {"AddrID", 2},
                         {"Name", s("NEW OWNER")},
                         {"Addr1", s("9 ELM")},
                         {"City", s(" NEWTON ")},
                         {"State", s("NJ")},
                         {"ZipCode", s("08000")},
                         {"ZipCode2", s("1234")}});
    // Adjusted only: the master row's name and address.
    bill(s("    62"), {{"AdjFlag", s("A")}, {"CPayFlag", s(" ")}, {"Addr1", s("")}});
    snapshot("ZRAdjust", s("    62"), 1, BillKind::RealEstate,
             {{"County", 8.0},
              {"PCounty", 8.0},
              {"Name", s("SNAPSHOT NAME")},
              {"Map", s("SNAP-MAP")},
              {"Desc1", s("SNAP LOT")},
              {"City", s("SNAPCITY")},
              {"AssLand", 100.0}});
    const QStringList lines = linesOf(drawn(rows()));
    // Only the amounts and the assessment come from the snapshot: 8.00, and 100 for the land with
    // nothing for improvements. The map number, name, description and city stay those of the
    // master row, though the snapshot has its own.
    const qsizetype j = lines.indexOf(s("1 MAP-62 | 05-1-000062 | County R/E | 100 | 8.00 | .00 | 8.00"));
    ASSERT_GE(j, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.mid(j + 1, 2), (QStringList{s("1 OWNER 62 | LOT 62"), s("1 BRELWICK, PA.  17001 ")}));
    // The value is the snapshot's 2000 and 500.5 added, printed without grouping, and the penalty
    // is 110.00 less 100.00. The map number is again the master row's.
    const qsizetype i = lines.indexOf(s("1 MAP-61 | 05-1-000061 | County R/E | 2500.5 | 100.00 | 10.00 | 110.00"));
    ASSERT_GE(i, 0) << lines.join(u'\n').toStdString();
    // The twp is paid on the snapshot (0), so school is the second line.
    EXPECT_EQ(lines.mid(i + 1, 3),
              (QStringList{s("1 NEW OWNER | LOT 61 | School R/E | 2500.5 | 1,234.50 | 123.50 | 1,358.00"), s("1 9 ELM"),
                           s("1 NEWTON, NJ.  08000 1234 | ACRES 61")}));
}

// ---- Pages, totals and summaries ----

TEST_F(CollectionTest, NoUnpaidBillGivesThreeRealEstatePagesAndTwoPerCapita)
{
    // The county flag is open but the amount is 0, so there is a bill to read and none to list.
    bill(s("     1"), {{"CPayFlag", s(" ")}});
    auto &f = instance<frmREPrintLeftForCollectionReport>();
    f.Show();
    EXPECT_EQ(f.Caption(), s("Print Left For Collection Report"));
    EXPECT_FALSE(f.txtMap->isVisible());
    // The answer has to be queued before the button is pressed, because the closing message comes
    // up while the press is still being handled.
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete.")});
    EXPECT_EQ(dialogs.shown().value(0).title, s("Print Receipt Report"));
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(printer.Orientation(), PageOrientation::Portrait);
    EXPECT_EQ(printer.endDocCount(), 1);
    const QList<Text> texts = textsOf(printer.commands());
    EXPECT_EQ(texts.last().page, 3);
    QList<int> districtPages;
    int breakdowns = 0, totalsPages = 0;
    for (const Text &t : texts) {
        if (t.text == s("District Totals: 0"))
            districtPages << t.page;
        if (t.text == s("Library"))
            ++breakdowns;
        if (t.text.startsWith(s("Page Totals")))
            ++totalsPages;
    }
    EXPECT_EQ(districtPages, (QList<int>{1, 2, 3}));
    EXPECT_EQ(breakdowns, 2); // the full payments and the closing page
    // Without listed bills the real estate sections print no page totals, only district totals of
    // 0. The per capita report below does print "Page Totals: 0" on its first page.
    EXPECT_EQ(totalsPages, 0);
    for (const Text &t : texts) {
        if (t.text == s("Library")) {
            EXPECT_NE(t.page, 2);
        }
    }
    QStringList titles;
    for (const Text &t : texts)
        if (t.text.endsWith(s("PAYMENTS")) || t.text == s("ALL PAYMENTS - TOTALS"))
            titles << t.text;
    EXPECT_EQ(titles, (QStringList{s("FULL PAYMENTS"), s("INSTALLMENT PAYMENTS"), s("ALL PAYMENTS - TOTALS")}));
    // Qt carries out a deferred delete only when such events are delivered, and no event loop is
    // running here. Delivering them now removes the closed window before the next one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A second recording keeps the per capita pages apart from the real estate ones, so page
    // numbers and the last line refer to this report alone.
    RecordingSurface pcPrinter;
    useLetterPrinter(*database, pcPrinter);
    auto &g = instance<frmPCPrintLeftForCollectionReport>();
    g.Show();
    EXPECT_EQ(g.cmdPrint->Caption(), s("Print"));
    EXPECT_FALSE(g.txtMap);
    // The first run's message is cleared away so that the check below sees only the message of
    // this run.
    dialogs.clear();
    dialogs.answer(mb::OK);
    g.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete.")});
    const QStringList pcLines = linesOf(textsOf(pcPrinter.commands()));
    EXPECT_TRUE(pcLines.contains(s("1 Page Totals: 0")));
    EXPECT_TRUE(pcLines.contains(s("2 District Totals: 0")));
    EXPECT_TRUE(pcLines.last().startsWith(s("2 ")));
    EXPECT_FALSE(pcLines.join(u'\n').contains(s("Number Of Returns")));
    EXPECT_TRUE(pcLines.contains(s("2 Totals: | .00 | .00 | .00 | .00")));
}

TEST_F(CollectionTest, CountsInTheSummaryAreGroupedAndABillInBothSectionsCountsTwice)
{
    {
        // One transaction covers all 1,235 inserts, so they need not be committed one at a time.
        db::Transaction seeding(c());
        for (int i = 0; i < 1234; ++i)
            bill(QStringLiteral("%1").arg(1000 + i, 6), {{"CPayFlag", s(" ")}, {"County", 1.0}, {"PCounty", 1.1}});
        // This bill owes its municipal tax in full and a school instalment, so it is listed in
        // both sections: 1,235 bills under full payments, 1 under instalments and 1,236 on the
        // closing page.
        bill(s("  9999"), {{"SPayFlag", s("I")}, {"TPayFlag", s(" ")}, {"Twp", 3.0}, {"PTwp", 3.0}, {"Payment1", 5.0}});
        seeding.commit();
    }
    c().execute(s("UPDATE tbl_Twpboro SET BTFlag = ?"), {s("B")});
    const QStringList lines = linesOf(drawn(rows()));
    // The page number at the front of each line is cut off before comparing, since the page on
    // which the totals fall depends on how many bills fit.
    const auto has = [&](const QString &rest) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.section(u' ', 1) == rest; });
    };
    // The 1,234 county bills of 1.00 give 1,234.00, and their penalties of 0.10 each give 123.40.
    // Bill 9999 is counted in the 1235 but adds nothing to the county.
    EXPECT_TRUE(has(s("District Totals: 1235 | County R/E | 1,234.00 | 123.40 | 1,357.40")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(has(s("Boro R/E | 3.00 | .00 | 3.00")));
    EXPECT_TRUE(has(s("County | Borough | School | Totals")));
    EXPECT_TRUE(has(s("Number Of Returns: | 1,234 | 1 | 0")));
    // The closing page: 1236 bills, the instalment bill's return under School.
    EXPECT_TRUE(has(s("District Totals: 1236 | County R/E | 1,234.00 | 123.40 | 1,357.40")));
    EXPECT_TRUE(has(s("Number Of Returns: | 1,234 | 1 | 1")));
    // No PenPayment2 was given, so the penalty is 0 less 5.00, and the negative figure is carried
    // into the totals, where it brings the line's total to .00.
    EXPECT_TRUE(has(s("District Totals: 1 | School R/E | 5.00 | -5.00 | .00")));
}

// Two bills of each kind with the largest amounts the money boxes take: every text keeps
// a blank between it and the one before it on its line, and each figure still ends at its
// column's edge.
TEST_F(CollectionTest, TheLargestAmountsKeepABlankFromTheirNeighbours)
{
    // The larger amount is the smaller with a tenth added, rounded to the cent. Two bills at that
    // size make 1,999,999,999.98, so the district totals are wider still than any single bill.
    const double face = 909090909.08, largest = 999999999.99;
    for (const char *n : {"     1", "     2"}) {
        bill(s(n), {{"CPayFlag", s(" ")},
                    {"TPayFlag", s(" ")},
                    {"SPayFlag", s(" ")},
                    {"County", face},
                    {"PCounty", largest},
                    {"Twp", face},
                    {"PTwp", largest},
                    {"School", face},
                    {"PSchool", largest}});
        pcBill(s(n), {{"CPayFlag", s(" ")},
                      {"TPayFlag", s(" ")},
                      {"SPayFlag", s(" ")},
                      {"CPerCapita", face},
                      {"PCPerCapita", largest},
                      {"TPerCapita", face},
                      {"PTPerCapita", largest},
                      {"SPerCapita", face},
                      {"PSPerCapita", largest}});
    }
    const double blank = surfaceTextWidth(SurfaceFont{s("Arial"), 8, true}, s(" "));
    for (const BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kind == BillKind::RealEstate ? "RE" : "PC");
        RecordingSurface rec;
        report::PageFrame frame(rec,
                                report::familySetup(collection::CollectionFamily, PageOrientation::Portrait, false));
        frame.beginDocument();
        ASSERT_EQ(collection::drawCollection(frame, rows(kind)), report::DrawEnd::Ok);
        // Texts are gathered by page and exact height, so those of one printed line are compared
        // with each other whatever order they were drawn in. Texts of blanks alone are left out
        // because they cover nothing.
        QMap<std::pair<int, double>, QList<const DrawCommand *>> lines;
        for (const DrawCommand &c : rec.commands())
            if (c.kind == DrawCommand::Kind::Text && !c.text.trimmed().isEmpty())
                lines[{c.page, c.y1}].append(&c);
        int totals = 0;
        for (QList<const DrawCommand *> &line : lines) {
            // Sorting by the left edge makes neighbours on the page neighbours in the list, which
            // the gap check below needs.
            std::sort(line.begin(), line.end(), [](auto *a, auto *b) { return a->x1 < b->x1; });
            for (qsizetype i = 1; i < line.size(); ++i) {
                const DrawCommand &a = *line[i - 1], &b = *line[i];
                // The gap runs from the end of one text, its start plus its measured width, to the
                // start of the next. Half a unit is allowed for rounding in the measured widths.
                EXPECT_GE(b.x1 - (a.x1 + surfaceTextWidth(a.font, a.text)), blank - 0.5)
                    << a.text.toStdString() << " / " << b.text.toStdString();
            }
            const DrawCommand &last = *line.last();
            const bool bodyLine = std::any_of(line.begin(), line.end(), [](auto *c) { return c->x1 == 6250; });
            // The check is limited to lines with a text starting at 6250 and ending in the sum of
            // both bills. Figures are set to the right, so start plus width must come to 11000 for
            // the total and 10000 for the figure before it, however wide they are.
            if (bodyLine && last.text == u"1,999,999,999.98") {
                ++totals;
                EXPECT_NEAR(last.x1 + surfaceTextWidth(last.font, last.text), 11000, 0.5);
                EXPECT_NEAR(line[line.size() - 2]->x1 +
                                surfaceTextWidth(line[line.size() - 2]->font, line[line.size() - 2]->text),
                            10000, 0.5);
            }
        }
        EXPECT_GE(totals, 3) << "a body line of the district totals for each body";
    }
}

TEST_F(CollectionTest, PageBreaksKeepEveryBlockAboveThePageTotals)
{
    // Letter portrait: the row test at 13,240 twips (real estate), 12,840 (per capita).
    EXPECT_FALSE(collection::breaksBeforeRow(BillKind::RealEstate, 13240, 15840));
    // The limit itself still takes a row and one twip more breaks. It lies 2,600 twips above the
    // bottom edge for real estate and 3,000 for per capita, which on a page of 15,840 gives 13,240
    // and 12,840.
    EXPECT_TRUE(collection::breaksBeforeRow(BillKind::RealEstate, 13241, 15840));
    EXPECT_FALSE(collection::breaksBeforeRow(BillKind::PerCapita, 12840, 15840));
    EXPECT_TRUE(collection::breaksBeforeRow(BillKind::PerCapita, 12841, 15840));
    const double lh = lineHeight();
    EXPECT_EQ(collection::pageTotalsTop(15840, lh), 14000);
    // On the shorter page the totals move up to five lines above the bottom edge; at 14,000 they
    // would have only 500 twips left.
    EXPECT_DOUBLE_EQ(collection::pageTotalsTop(14500, lh), 14500 - 5 * lh);
    // A seven-line bill that would pass the totals goes on; five lines at that place fit.
    EXPECT_TRUE(collection::blockReachesTotals(7, 13000, lh, 15840));
    // A block may end exactly where the totals begin: five lines up from 14,000 reach it and do
    // not pass it.
    EXPECT_FALSE(collection::blockReachesTotals(5, 14000 - 5 * lh, lh, 15840));

    {
        db::Transaction seeding(c());
        // Every third bill lacks its second address line, so the blocks differ in length and the
        // page breaks do not all fall at the same height.
        for (int i = 0; i < 120; ++i)
            bill(QStringLiteral("%1").arg(100 + i, 6), {{"CPayFlag", s(" ")},
                                                        {"County", 10.0},
                                                        {"PCounty", 11.0},
                                                        {"CoOwner", s("CO")},
                                                        {"Addr2", i % 3 ? s("APT") : s("")}});
        seeding.commit();
    }
    const CollectionReport r = rows();
    for (const double height : {15840.0, 14500.0}) {
        SCOPED_TRACE(height);
        const double top = collection::pageTotalsTop(height, lh);
        const QList<Text> texts = drawn(r, height);
        // Each bill page: where its totals' rule stands and where its last bill line is.
        struct Page
        {
            int number;
            double rule, lastBillLine;
        };
        QList<Page> billPages;
        for (int page = 1; page <= texts.last().page; ++page) {
            // The -1 marks a page on which no page totals were found; such pages hold only the
            // district totals and are skipped below.
            double ruleY = -1, lastY = 0;
            for (const Text &t : texts) {
                if (t.page != page)
                    continue;
                if (t.text.startsWith(s("Page Totals")))
                    ruleY = t.y - 2 * lh;
                lastY = std::max(lastY, t.y);
            }
            if (ruleY < 0)
                continue; // the totals pages
            EXPECT_DOUBLE_EQ(ruleY, top) << page;
            EXPECT_LE(lastY + lh, height) << page;
            double lastBillLine = 0;
            for (const Text &t : texts)
                if (t.page == page && t.y < ruleY) {
                    // Every line of the page's bills above the totals' rule.
                    EXPECT_LE(t.y + lh, ruleY + 0.01) << page << " " << t.text.toStdString();
                    lastBillLine = std::max(lastBillLine, t.y);
                }
            billPages.append({page, ruleY, lastBillLine});
        }
        const int pages = int(billPages.size());
        // Where the row test would have let the next bill start, it went to the next page.
        int fitBreaks = 0;
        // The next bill would have started two lines below the last one printed. If that place is
        // still within the row limit of 2,600 twips above the bottom, the row test did not cause
        // the break and the length of the block did. The last bill page is left out, as no bill
        // follows it.
        for (qsizetype i = 0; i + 1 < billPages.size(); ++i)
            if (billPages[i].lastBillLine + 2 * lh <= height - 2600)
                ++fitBreaks;
        EXPECT_GT(pages, 5);
        // On the short page the row test comes first.
        if (height == 15840) {
            EXPECT_GT(fitBreaks, 0);
        }
    }
}

TEST_F(CollectionTest, ThePreviewDrawsThePrintedPages)
{
    {
        db::Transaction seeding(c());
        // Every bill owes the county, so all 150 are in the full payments; every fourth, from 2000
        // to 2148, also has school instalments and comes again in the second section.
        for (int i = 0; i < 150; ++i)
            bill(QStringLiteral("%1").arg(2000 + i, 6), {{"CPayFlag", s(" ")},
                                                         {"County", 10.0 + i},
                                                         {"SPayFlag", i % 4 ? s(" ") : s("I")},
                                                         {"School", 5.0},
                                                         {"Pay2Flag", s(" ")},
                                                         {"Payment2", 7.0}});
        seeding.commit();
    }
    auto &f = instance<frmREPrintLeftForCollectionReport>();
    f.Show();
    f.cmdPrintPreview->pressFromKeyboard();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.txtMap->isVisible());
    // The window shows the bill read last. The instalment section is read after the full payments,
    // so that is 2148, the last multiple of four, and not 2149.
    EXPECT_EQ(f.txtControl->Text(), s("002148"));
    auto &p = instance<frmPrintPreview>();
    EXPECT_EQ(p.caller(), &f);
    EXPECT_EQ(p.lblCallerCaption->Caption(), s(" ***  Print Left For Collection Report  *** "));
    // The commands are copied before the print below, so the comparison does not depend on what
    // printing does to the two windows.
    const QList<DrawCommand> previewed = p.picPreview->commands();
    const int previewPages = p.pages();
    EXPECT_GE(previewPages, 8);
    EXPECT_DOUBLE_EQ(p.picPreview->ScaleHeight(), previewPages * 15840.0);

    dialogs.answer(mb::OK);
    p.cmdPrint->pressFromKeyboard();
    EXPECT_FALSE(f.isLoaded());
    QStringList printed, shown;
    for (const Text &t : textsOf(printer.commands()))
        printed << QStringLiteral("%1 %2 %3 ").arg(t.page).arg(t.x).arg(t.y) + t.text;
    for (const Text &t : textsOf(previewed)) {
        // The preview is one tall surface with the pages below each other, 15,840 twips apiece. A
        // text at 16,000 is therefore on page 2 at 160, which is where the printer must have drawn
        // it.
        const int page = int(t.y / 15840) + 1;
        shown << QStringLiteral("%1 %2 %3 ").arg(page).arg(t.x).arg(t.y - (page - 1) * 15840.0) + t.text;
    }
    // The lists must agree in order as well as in page, place and text.
    EXPECT_EQ(shown, printed);
    EXPECT_TRUE(shown.last().startsWith(QString::number(previewPages) + u' '));
    p.Unload();
}

TEST_F(CollectionTest, TheReportsPrintedAsDumps)
{
    bill(s("   101"), test::unpaidBill(), {{"CoOwner", s("JOAN OWNER")}});
    bill(s("   102"), test::instalmentBill(), {});
    // A tax below one dollar with a penalty of 0.05 and an empty address line puts those small
    // cases into the stored dump.
    bill(s("   103"), {{"SPayFlag", s(" ")}, {"School", 0.75}, {"PSchool", 0.8}, {"Addr1", s("")}});
    const QString reDump = test::reportDump(*database, {s("collection-re")});
    EXPECT_TRUE(test::matchesGolden(u"collection/left_for_collection_re", reDump));
    auto &f = instance<frmREPrintLeftForCollectionReport>();
    f.Show();
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    // The dump made by report name has already been compared with the stored one; comparing the
    // window's printed pages with it shows that both ways give the same report.
    EXPECT_TRUE(test::sameText(reDump, print::textDump(printer.commands())));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    RecordingSurface pcPrinter;
    useLetterPrinter(*database, pcPrinter);
    pcBill(s("    21"), {{"CPayFlag", s(" ")},
                         {"TPayFlag", s(" ")},
                         {"SPayFlag", s(" ")},
                         {"CPerCapita", 10.0},
                         {"COccupation", 5.0},
                         {"PCPerCapita", 11.0},
                         {"PCOccupation", 5.5},
                         {"TPerCapita", 5.0},
                         {"PTPerCapita", 5.5},
                         {"SPerCapita", 5.0},
                         {"PSPerCapita", 5.5},
                         {"Addr1", s("2 HILL RD")}});
    pcBill(s("    22"), {{"SPayFlag", s(" ")}, {"SPerCapita", 7.0}, {"PSPerCapita", 7.7}, {"OccuValue", s("0")}});
    const QString pcDump = test::reportDump(*database, {s("collection-pc")});
    EXPECT_TRUE(test::matchesGolden(u"collection/left_for_collection_pc", pcDump));
    auto &g = instance<frmPCPrintLeftForCollectionReport>();
    g.Show();
    dialogs.clear();
    dialogs.answer(mb::OK);
    g.cmdPrint->pressFromKeyboard();
    EXPECT_TRUE(test::sameText(pcDump, print::textDump(pcPrinter.commands())));
}

// ---- Stops ----

TEST_F(CollectionTest, AMissingHistoryStopsTheRunWithTheAddressMessageFirst)
{
    bill(s("     1"), {{"CPayFlag", s(" ")}, {"County", 10.0}});
    // Bill 2 is flagged as both adjusted and moved but has neither a snapshot nor an address, so
    // which message appears shows which history is looked up first.
    bill(s("     2"), {{"CPayFlag", s(" ")}, {"AdjFlag", s("A")}, {"CAddrFlag", s("A")}});
    test::expectPrintStops<frmREPrintLeftForCollectionReport>(
        dialogs, printer, s("The system has detected an incomplete address change transaction"));
    const QString printed = printer.texts().join(u'\n');
    // Bill 1 was drawn before the stop and stays on the page, while the run ends before any page
    // or district totals, so a broken-off report shows no sums.
    EXPECT_TRUE(printed.contains(s("MAP-1")));
    EXPECT_FALSE(printed.contains(s("Page Totals")));
    EXPECT_FALSE(printed.contains(s("District Totals")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Per capita: a missing snapshot; the preview says "adjustment change", the print
    // does not.
    pcBill(s("    24"), {{"AdjFlag", s("A")}, {"CPayFlag", s(" ")}});
    test::expectMissingSnapshotStops<frmPCPrintLeftForCollectionReport>(dialogs);
}

TEST_F(CollectionTest, TheMenuOpensBothWindows)
{
    for (const char16_t *item :
         {u"mnuREReportsPrintLeftForCollectionReport", u"mnuPCReportsPrintLeftForCollectionReport"})
        ASSERT_TRUE(menu::run(item));
    EXPECT_TRUE(isLoaded<frmREPrintLeftForCollectionReport>());
    EXPECT_TRUE(isLoaded<frmPCPrintLeftForCollectionReport>());
    EXPECT_FALSE(instance<frmPCPrintLeftForCollectionReport>().lblControl->isVisible());
}

} // namespace
