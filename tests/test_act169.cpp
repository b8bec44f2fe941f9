// The monthly Act 169 report: the reporting period, the figures gathered for a month
// (duplicate, additions, adjustments, collections, remittances) for both kinds, the
// pages on paper and on the preview, and the window's print and preview passes with
// their support documents.

#include "act169.h"
#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "formcatalog.h"
#include "frmAct169Report.h"
#include "frmPrintPreview.h"
#include "dumps.h"
#include "golden.h"
#include "pageframe.h"
#include "previewpicture.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "testdb.h"
#include "textdump.h"
#include "windowdriver.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using act169::Act169Figures;
using act169::KindFigures;
using core::Money;
using data::BillKind;
using data::TaxingBody;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Rounds to the nearest cent instead of cutting off. 0.29 * 100 is 28.999999999999996 in a double,
// which llround makes 29 cents and a plain cast would make 28.
Money dollars(double amount)
{
    return Money::fromCents(std::llround(amount * 100));
}

// The parsed date is dereferenced without a check, so the text has to be a valid date such as
// 03/15/2022.
QDate day(const char *mmddyyyy)
{
    return *core::parseDate(s(mmddyyyy));
}

const char *kindName(BillKind kind)
{
    return kind == BillKind::RealEstate ? "RE" : "PC";
}

/// The face column of the i-th levy line of a body.
QString levy(BillKind kind, TaxingBody body, int i)
{
    // Counts within the body's own lines in levyLines order, so tests can ask for a body's first
    // or second levy without knowing column names. An index past the body's last line gives an
    // empty string.
    QStringList faces;
    for (const data::LevyLine &l : data::info(kind).levyLines)
        if (l.body == body)
            faces << l.face;
    return faces.value(i);
}

/// Its index in a figure set.
qsizetype levyIndex(BillKind kind, const QString &face)
{
    // The position counts over all bodies' lines, unlike the index that levy takes. The result is
    // -1 for a face the kind does not have, which must not be used as an index.
    const QList<data::LevyLine> &lines = data::info(kind).levyLines;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].face == face)
            return i;
    return -1;
}

Money county(BillKind kind, const act169::Act169FigureSet &set)
{
    return act169::bodyColumn(kind, set, TaxingBody::County);
}

// The default period of FiguresTest::gather, from 03/01/2022 to 03/31/2022.
const act169::ReportingPeriod March = act169::reportingPeriod(3, s("2022"));

// ---- The reporting period ----

TEST(Act169Period, AWholeMonthOfTheTaxYearAndTheJanuaryAfterIt)
{
    // For tax year 2022, January is reported as January 2023, while February to December stay in
    // 2022. The two February rows check that the last day follows the calendar: 28 in 2022 and 29
    // in 2024.
    const struct
    {
        const char *taxYear;
        int month;
        const char *start, *end, *reportYear;
    } rows[] = {
        {"2022", 1, "01/01/2023", "01/31/2023", "2023"}, // the January after the tax year
        {"2022", 2, "02/01/2022", "02/28/2022", "2022"},  {"2024", 2, "02/01/2024", "02/29/2024", "2024"}, // leap year
        {"2022", 4, "04/01/2022", "04/30/2022", "2022"},  {"2022", 6, "06/01/2022", "06/30/2022", "2022"},
        {"2022", 7, "07/01/2022", "07/31/2022", "2022"},  {"2022", 9, "09/01/2022", "09/30/2022", "2022"},
        {"2022", 11, "11/01/2022", "11/30/2022", "2022"}, {"2022", 12, "12/01/2022", "12/31/2022", "2022"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.month) + "/" + row.taxYear);
        const act169::ReportingPeriod p = act169::reportingPeriod(row.month, s(row.taxYear));
        EXPECT_EQ(core::shortDate(p.PeriodStart), s(row.start));
        EXPECT_EQ(core::shortDate(p.PeriodEnd), s(row.end));
        EXPECT_EQ(p.ReportYear, s(row.reportYear));
        // The report month is text with two digits, so April is "04".
        EXPECT_EQ(p.ReportMonth, QStringLiteral("%1").arg(row.month, 2, 10, QLatin1Char('0')));
    }
    // Month names are matched exactly: another case, a leading blank, an abbreviation or an empty
    // text gives no number instead of a guess.
    EXPECT_EQ(act169::monthNumber(s("September")), 9);
    for (const char *text : {"", "january", " January", "Sept"})
        EXPECT_FALSE(act169::monthNumber(s(text))) << text;
    EXPECT_THROW(act169::reportingPeriod(3, s("YEAR")), std::invalid_argument);
}

// ---- The figures ----

/// A database with the minimal rows, for the figures of both kinds.
struct FiguresTest : ::testing::Test
{
    // Google Test builds a new fixture for each test, so each one starts with a fresh database.
    // Within a test the rows stay, which is why the loops below delete them between cases.
    test::TestDatabase t;
    void SetUp() override { t.seedMinimal(); }
    db::Connection &c() { return t.connection(); }

    /// A master row of the kind: every levy line 0 but those given.
    void master(BillKind kind, const QString &billNo, const QList<std::pair<QString, double>> &amounts,
                const QString &control = QString())
    {
        // Every levy column is first set to 0 and the given amounts then overwrite it, so a test
        // names only the levies it is about. Without a control number one is made from the bill
        // number: "   101" becomes "000101".
        db::Row r;
        r.set(s("BillNo"), billNo);
        r.set(s("Control"), control.isEmpty() ? billNo.trimmed().rightJustified(6, u'0') : control);
        for (const data::LevyLine &l : data::info(kind).levyLines)
            r.set(l.face, 0.0);
        for (const auto &[col, v] : amounts)
            r.set(col, v);
        c().insert(data::info(kind).master, r);
    }
    /// A snapshot: the bill's levy lines after the adjustment.
    void snapshot(BillKind kind, const QString &billNo, int adjNo, const QDate &date, const QString &flag,
                  const QList<std::pair<QString, double>> &amounts)
    {
        // The amounts are what the bill stands at after the adjustment, not the change. A levy
        // that is not given counts as 0, so a test that means to leave the school's tax alone has
        // to repeat its amount here.
        db::Row r;
        r.set(s("BillNo"), billNo);
        r.set(s("AdjNo"), adjNo);
        r.set(s("AdjDate"), date);
        r.set(s("AdjFlag"), flag);
        for (const data::LevyLine &l : data::info(kind).levyLines)
            r.set(l.face, 0.0);
        for (const auto &[col, v] : amounts)
            r.set(col, v);
        c().insert(data::info(kind).adjust, r);
    }
    void disbDate(BillKind kind, const char *cts, int number, const QDate &date)
    {
        // DisbType separates the kinds and CTS the bodies, so the same distribution number can
        // exist once for each pair of them.
        t.insert(s("tbl_DisbDates"),
                 {{"Disbnum", number}, {"DisbDate", date}, {"CTS", s(cts)}, {"DisbType", data::info(kind).disbType}});
    }
    /// A distribution row of one body under key: its first levy line's face, discount
    /// and penalty, every other amount 0, the other bodies' keys blank.
    void distRow(BillKind kind, bool isVoid, TaxingBody body, const QString &key, const QString &recnum, double face,
                 double discount = 0, double penalty = 0)
    {
        const data::KindInfo &k = data::info(kind);
        db::Row r;
        r.set(s("CTS"), data::ctsCode(body));
        r.set(s("Recnum"), recnum);
        r.set(s("BillNo"), recnum.right(6));
        for (const QString &col : k.amountColumns)
            r.set(col, 0.0);
        // A row holds one key for each of the three bodies. Only the body under test gets a real
        // one, so the row cannot be counted for the other two as well.
        for (TaxingBody b : {TaxingBody::County, TaxingBody::Municipality, TaxingBody::School})
            r.set(data::ctsCode(b) + s("DisbNum"), b == body ? key : data::blankDistributionKey());
        // The discount and penalty columns are the face's name with D or P in front. Discounts are
        // passed as negative amounts: a face of 100 with a discount of -2 is 98 collected.
        const QString face0 = levy(kind, body, 0);
        r.set(face0, face);
        r.set(s("D") + face0, discount);
        r.set(s("P") + face0, penalty);
        c().insert(isVoid ? k.voidDistribution : k.distribution, r);
    }
    KindFigures gather(BillKind kind, const act169::ReportingPeriod &period = March)
    {
        // The figures are cleared before gathering, so nothing carries over between calls. The tax
        // year is 2022 whatever the period, which the January case relies on.
        Act169Figures f;
        act169::ClearAct169Figures(f);
        act169::gatherFigures(c(), kind, period, s("2022"), f.of(kind));
        return f.of(kind);
    }
};

// Each added bill needs two rows: the master row with its amount and the adds row with the date
// that places it before, in or after the month.
TEST_F(FiguresTest, TheDuplicateAsBilledAndTheBillsAddedBeforeAndInTheMonth)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        const data::KindInfo &k = data::info(kind);
        const QString c0 = levy(kind, TaxingBody::County, 0), s0 = levy(kind, TaxingBody::School, 0);
        master(kind, s("   101"), {{c0, 100}, {s0, 7}});
        master(kind, s("   102"), {{c0, 200}});
        master(kind, s("X00001"), {{c0, 1000}}); // non-taxable: in neither
        const struct
        {
            const char *bill, *control, *date;
            double amount;
        } adds[] = {{"A00001", "900001", "02/28/2022", 30}, // the day before the month
                    {"A00002", "900002", "03/01/2022", 40}, // its first day
                    {"A00003", "900003", "03/31/2022", 5},  // its last day
                    {"A00004", "900004", "04/01/2022", 50}};
        for (const auto &a : adds) {
            master(kind, s(a.bill), {{c0, a.amount}}, s(a.control));
            t.insert(k.adds, {{"BillNo", s(a.bill)}, {"Control", s(a.control)}, {"AdjDate", day(a.date)}});
        }
        const KindFigures f = gather(kind);
        // Only bills 101 and 102 make up the duplicate: 100 + 200 for the county and 7 for the
        // school. The added bills have master rows too, but must not be counted here, or they
        // would be reported twice.
        EXPECT_EQ(f.OriginalTotals.field(u"TBills").toInt(), 2);
        EXPECT_EQ(f.OriginalTotals.field(QStringLiteral("T") + c0).toMoney(), dollars(300));
        EXPECT_EQ(f.OriginalTotals.field(QStringLiteral("T") + s0).toMoney(), dollars(7));
        // The 30 dated the day before the month counts as before. The first and last day both
        // belong to the month, giving 40 + 5 = 45, and the 50 dated April 1 appears in neither
        // figure.
        EXPECT_EQ(county(kind, f.AddedBefore), dollars(30));
        EXPECT_EQ(county(kind, f.AddedInMonth), dollars(45));
        EXPECT_EQ(act169::bodyColumn(kind, f.AddedInMonth, TaxingBody::School), Money());

        // Nothing billed: the duplicate's sums are null, the additions 0.
        for (const QString &table : {k.master, k.adds})
            c().execute(QStringLiteral("DELETE FROM %1").arg(table));
        // SQL's SUM over no rows is null, and the duplicate's totals keep it, so the drawing code
        // has to cope with a null sum. The additions are figure sets with one zero for each levy
        // line.
        const KindFigures empty = gather(kind);
        EXPECT_EQ(empty.OriginalTotals.field(u"TBills").toInt(), 0);
        EXPECT_TRUE(empty.OriginalTotals.field(QStringLiteral("T") + c0).isNull());
        EXPECT_EQ(empty.AddedBefore, act169::Act169FigureSet(k.levyLines.size()));
        EXPECT_EQ(empty.AddedInMonth, act169::Act169FigureSet(k.levyLines.size()));
    }
}

TEST_F(FiguresTest, AdjustmentsBeforeAndInTheMonthAndTheLeviesBroughtToZero)
{
    // One bill per case, billed with county line 0 at 100 and school line 0 at 50;
    // March 2022. A snapshot lists county lines 0 and 1 and school line 0.
    struct Snap
    {
        const char *date, *flag;
        // County and school amounts as they stand after the adjustment. county0 and county1 are
        // two levy lines of the same body, which lets a case bring the body's total to zero while
        // its lines are not zero.
        double county0, county1, school0;
    };
    const struct
    {
        const char *name;
        bool hasMaster;
        QList<Snap> snaps;
        // Expected changes. In the first case the bill goes from 100 to 90 before March, which is
        // -10, and from 90 to 70 in March, which is -20. When the month's last row brings the
        // county to zero, the whole -100 goes to zeroed and nothing to inMonth. In the exoneration
        // case the bill falls to 40 by an X row, which is not itself counted, and then to 30,
        // which leaves -10. With county lines of 5 and -5 the total is 0, so the county's -100 is
        // zeroed while the school's 50 to 40 stays an ordinary -10.
        double before, inMonth, zeroed, schoolInMonth;
    } cases[] = {
        {"90 before, 70 in the month",
         true,
         {{"02/15/2022", "A", 90, 0, 50}, {"03/10/2022", "A", 70, 0, 50}},
         -10,
         -20,
         0,
         0},
        {"100, 60, 0: zeroed once",
         true,
         {{"03/05/2022", "A", 60, 0, 50}, {"03/20/2022", "A", 0, 0, 50}},
         0,
         0,
         -100,
         0},
        {"100, 0, 50: the last row counts",
         true,
         {{"03/05/2022", "A", 0, 0, 50}, {"03/20/2022", "A", 50, 0, 50}},
         0,
         -50,
         0,
         0},
        {"on the first day", true, {{"03/01/2022", "A", 80, 0, 50}}, 0, -20, 0, 0},
        {"on the last day, after the month",
         true,
         {{"03/31/2022", "A", 80, 0, 50}, {"04/01/2022", "A", 10, 0, 50}},
         0,
         -20,
         0,
         0},
        {"an exoneration below the month's first row is its base",
         true,
         {{"02/10/2022", "X", 40, 0, 50}, {"03/10/2022", "A", 30, 0, 50}},
         0,
         -10,
         0,
         0},
        {"an exoneration in the month is not its last row",
         true,
         {{"03/10/2022", "A", 70, 0, 50}, {"03/20/2022", "X", 0, 0, 0}},
         0,
         -30,
         0,
         0},
        // The zero test is on the body's total; the school's change of the same row counts.
        {"the county's lines add up to zero", true, {{"03/10/2022", "A", 5, -5, 40}}, 0, 0, -100, -10},
        // Without a master row the first snapshot has no base; a later one has its predecessor.
        {"no master row, a snapshot before the month",
         false,
         {{"02/10/2022", "A", 70, 0, 50}, {"03/10/2022", "A", 60, 0, 50}},
         0,
         -10,
         0,
         0},
        {"no master row, the first snapshot in the month", false, {{"03/10/2022", "A", 60, 0, 50}}, 0, 0, 0, 0},
    };
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        const data::KindInfo &k = data::info(kind);
        const QString c0 = levy(kind, TaxingBody::County, 0), c1 = levy(kind, TaxingBody::County, 1),
                      s0 = levy(kind, TaxingBody::School, 0);
        for (const auto &row : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + ": " + row.name);
            // Every case uses the same bill number and counts its adjustments from 1, so the rows
            // of the case before have to go first.
            for (const QString &table : {k.master, k.adjust})
                c().execute(QStringLiteral("DELETE FROM %1").arg(table));
            const QString bill = s("   101");
            if (row.hasMaster)
                master(kind, bill, {{c0, 100}, {s0, 50}});
            // Numbers the snapshots from 1 in the order of the table, so the cases must list them
            // from the earliest to the latest.
            int adjNo = 0;
            for (const Snap &snap : row.snaps)
                snapshot(kind, bill, ++adjNo, day(snap.date), s(snap.flag),
                         {{c0, snap.county0}, {c1, snap.county1}, {s0, snap.school0}});
            const KindFigures f = gather(kind);
            EXPECT_EQ(county(kind, f.AdjustedBefore), dollars(row.before));
            EXPECT_EQ(county(kind, f.AdjustedInMonth), dollars(row.inMonth));
            EXPECT_EQ(county(kind, f.ZeroedInMonth), dollars(row.zeroed));
            EXPECT_EQ(act169::bodyColumn(kind, f.AdjustedInMonth, TaxingBody::School), dollars(row.schoolInMonth));
            // No ordinary adjustment in the table brings the school to zero. Its only zero stands
            // in an exoneration of the month, which must not count, so this figure stays 0 in
            // every case.
            EXPECT_EQ(act169::bodyColumn(kind, f.ZeroedInMonth, TaxingBody::School), Money());
        }
    }
}

TEST_F(FiguresTest, CollectionsCountByTheDistributionDateAndEveryRemittanceByItsNumber)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        const TaxingBody C = TaxingBody::County, S = TaxingBody::School;
        // The county's distributions 6 to 9 stand around the edges of March: the day before, the
        // first day, the last day and the day after.
        disbDate(kind, "C", 6, day("02/28/2022"));
        disbDate(kind, "C", 7, day("03/01/2022"));
        disbDate(kind, "C", 8, day("03/31/2022"));
        disbDate(kind, "C", 9, day("04/01/2022"));
        disbDate(kind, "C", 10, day("03/15/2022")); // voids only
        disbDate(kind, "C", 11, day("03/20/2022")); // no rows at all
        disbDate(kind, "S", 2, day("03/10/2022"));
        distRow(kind, false, C, s("202206"), s("202202010001"), 100);
        distRow(kind, false, C, s("202207"), s("202203010002"), 100, -2);
        // Has distribution number 7, like the row above, but under the key of 2021. If the number
        // were matched without the year, the 999 would show up in March.
        distRow(kind, false, C, s("202107"), s("202103010003"), 999); // another year's key
        distRow(kind, false, C, s("202208"), s("202203300004"), 100, 0, 10);
        distRow(kind, false, C, s("202209"), s("202204010005"), 100);
        // A void sits in a table of its own with a negative amount. Its receipt number is the one
        // of February's distribution 6, yet it counts in March, because the date of distribution
        // 10 decides and not the receipt's.
        distRow(kind, true, C, s("202210"), s("202202010001"), -25);
        distRow(kind, false, S, s("202202"), s("202203090006"), 50, 0, 5);
        // The January after the tax year looks its distributions up under the tax year.
        disbDate(kind, "C", 1, day("01/15/2023"));
        distRow(kind, false, C, s("202201"), s("202301150007"), 12);

        const KindFigures f = gather(kind);
        // Before the month only distribution 6 counts, with 100. In the month it is 100 + 100 from
        // 7 and 8, less the void of 25 from 10, which makes 175. Distribution 9 falls after the
        // month.
        EXPECT_EQ(county(kind, f.FaceBefore), dollars(100));
        EXPECT_EQ(county(kind, f.FaceInMonth), dollars(175));
        EXPECT_EQ(county(kind, f.DiscountInMonth), dollars(-2));
        EXPECT_EQ(county(kind, f.PenaltyInMonth), dollars(10));
        EXPECT_EQ(act169::bodyColumn(kind, f.FaceInMonth, S), dollars(50));
        EXPECT_EQ(act169::bodyColumn(kind, f.PenaltyInMonth, S), dollars(5));
        EXPECT_EQ(act169::bodyColumn(kind, f.FaceBefore, S), Money());

        // Writes each remittance as number, date and amount, so one comparison checks the content
        // and the order of the whole list.
        const auto entries = [](const act169::RemittanceList &list) {
            QStringList out;
            for (const act169::Remittance &r : list.entries)
                out << QStringLiteral("%1 %2 %3")
                           .arg(r.RemittanceDisbNum)
                           .arg(core::shortDate(r.RemittanceDate), r.RemittanceAmount.toString());
            return out;
        };
        // A remittance is face plus discount plus penalty: 100 - 2 = 98 for number 7 and 100 + 10
        // = 110 for number 8. Number 10 is listed although it holds only a void, and number 11 is
        // missing because no row carries its key.
        EXPECT_EQ(entries(f.remittances(C)),
                  (QStringList{s("7 03/01/2022 98.00"), s("8 03/31/2022 110.00"), s("10 03/15/2022 -25.00")}));
        EXPECT_EQ(entries(f.remittances(S)), QStringList{s("2 03/10/2022 55.00")});
        EXPECT_EQ(f.remittances(TaxingBody::Municipality).RemittanceCount(), 0);

        // Seen from January 2023, every county face of 2022 lies before the month, including the
        // one of April 1: 4 * 100 - 25 = 375. The 12 belongs to the month itself and is left out.
        const KindFigures january = gather(kind, act169::reportingPeriod(1, s("2022")));
        EXPECT_EQ(entries(january.remittances(C)), QStringList{s("1 01/15/2023 12.00")});
        EXPECT_EQ(county(kind, january.FaceBefore), dollars(100 + 100 + 100 + 100 - 25));

        // Removes the kind's distribution and void rows once it is checked. The tbl_DisbDates rows
        // stay, as DisbType keeps those of the two kinds apart.
        for (const QString &table : {data::info(kind).distribution, data::info(kind).voidDistribution})
            c().execute(QStringLiteral("DELETE FROM %1").arg(table));
    }
}

// ---- The pages ----

/// A duplicate-totals row of a kind: TBills and every sum, null unless given.
db::Recordset originalTotals(BillKind kind, const QList<std::pair<QString, double>> &sums = {})
{
    // Builds the one-row result by hand, with the column names the real query gives: TBills and
    // each face with a T in front. Page tests therefore need no database.
    QStringList names{s("TBills")};
    std::vector<db::Value> row{db::Value(qint64(sums.isEmpty() ? 0 : 1))};
    for (const data::LevyLine &l : data::info(kind).levyLines) {
        names << s("T") + l.face;
        // Left as it is when no sum is given for this face, which is the null an empty duplicate
        // yields.
        db::Value v;
        for (const auto &[face, amount] : sums)
            if (face == l.face)
                v = db::Value(amount);
        row.push_back(v);
    }
    return db::Recordset::fromParts(names, {row});
}

Act169Figures emptyFigures()
{
    // Clearing alone leaves no duplicate totals for the pages to read, so each kind also gets a
    // row of null sums. Tests start from this and set only the figures they need.
    Act169Figures f;
    act169::ClearAct169Figures(f);
    f.RE.OriginalTotals = originalTotals(BillKind::RealEstate);
    f.PC.OriginalTotals = originalTotals(BillKind::PerCapita);
    return f;
}

void set(act169::Act169FigureSet &set, BillKind kind, const char *face, double amount)
{
    // The face has to belong to the kind. For any other name levyIndex returns -1, which is no
    // valid position in the set.
    set[levyIndex(kind, s(face))] = dollars(amount);
}

// The name is padded to 30 characters, as the window's own field holds it. The pages are expected
// to drop the padding and print "Test Township Taxing District".
const act169::Heading TestHeading{s("March"), s("2022"), s("Test Township").leftJustified(30), s("Township")};

report::PageSetup arial()
{
    report::PageSetup setup;
    setup.orientation = PageOrientation::Landscape;
    setup.font.name = s("ARIAL");
    return setup;
}

enum class Surface { Printer, Preview };

/// The report of a body drawn on a recording standing for the printer or the preview
/// picture (one landscape letter page high at first).
QList<DrawCommand> drawn(Surface surface, TaxingBody body, Act169Figures &f, double *height = nullptr)
{
    // The preview's frame is told its page size, 15840 by 12240 twips, which is 11 by 8.5 inches
    // at 1440 twips to the inch. The report is passed by non-const reference, so tests that draw
    // the same figures repeatedly hand in a copy each time.
    RecordingSurface rec;
    std::unique_ptr<report::PageFrame> frame =
        surface == Surface::Printer ? std::make_unique<report::PageFrame>(rec, arial())
                                    : std::make_unique<report::PageFrame>(rec, arial(), QSizeF(15840, 12240));
    frame->beginDocument();
    act169::drawReport(*frame, body, TestHeading, f);
    frame->endDocument();
    // Read only after the drawing is finished, because the preview's surface can grow while the
    // report is drawn.
    if (height)
        *height = rec.ScaleHeight();
    return rec.commands();
}

QStringList texts(const QList<DrawCommand> &commands)
{
    QStringList out;
    for (const DrawCommand &c : commands)
        if (c.kind == DrawCommand::Kind::Text)
            out << c.text;
    return out;
}

/// The texts on the line of page one whose number is given: those drawn at its Y.
QStringList lineOf(const QList<DrawCommand> &commands, const QString &number)
{
    // The first text equal to the number marks the line, and everything on the same page within
    // half a twip of its height belongs to it, in drawing order. A number that was not drawn gives
    // an empty list, so the comparison in the test fails.
    for (const DrawCommand &n : commands) {
        if (n.kind != DrawCommand::Kind::Text || n.text != number)
            continue;
        QStringList out;
        for (const DrawCommand &c : commands)
            if (c.kind == DrawCommand::Kind::Text && c.page == n.page && std::abs(c.y1 - n.y1) < 0.5)
                out << c.text;
        return out;
    }
    return {};
}

/// The amounts of that line.
QStringList amountsOf(const QList<DrawCommand> &commands, const char *number)
{
    // Amounts are told from labels by their dollar sign, and the order from left to right depends
    // on the order in which the page draws them.
    QStringList out;
    for (const QString &t : lineOf(commands, s(number)))
        if (t.contains(u'$'))
            out << t;
    return out;
}

// Gives almost every figure its own amount, so that a value on the wrong line or in the wrong
// column shows. The school's 777 and -9 must not turn up on the county's page.
TEST(Act169Pages, PageOneLinesOnPaperAndPreview)
{
    Act169Figures f = emptyFigures();
    const BillKind RE = BillKind::RealEstate, PC = BillKind::PerCapita;
    f.RE.OriginalTotals = originalTotals(RE, {{s("County"), 5000}, {s("C1Face"), 100}, {s("C2Face"), 50}});
    set(f.RE.AddedBefore, RE, "County", 30);
    set(f.RE.AdjustedBefore, RE, "C1Face", -10);
    set(f.RE.FaceBefore, RE, "County", 1200);
    set(f.RE.AddedInMonth, RE, "C2Face", 40);
    set(f.RE.AdjustedInMonth, RE, "County", -20);
    set(f.RE.FaceInMonth, RE, "County", 1000);
    set(f.RE.PenaltyInMonth, RE, "County", 10);
    set(f.RE.DiscountInMonth, RE, "County", -20);
    set(f.RE.ZeroedInMonth, RE, "County", -100);
    set(f.RE.ZeroedInMonth, RE, "C1Face", -5);
    set(f.RE.ZeroedInMonth, RE, "C2Face", -10);
    set(f.PC.FaceInMonth, PC, "CPerCapita", -5); // voids beyond the month's receipts
    // The school's figures stay off the county page.
    set(f.RE.FaceInMonth, RE, "School", 777);
    set(f.PC.ZeroedInMonth, PC, "SPerCapita", -9);

    for (Surface surface : {Surface::Printer, Surface::Preview}) {
        SCOPED_TRACE(surface == Surface::Printer ? "printer" : "preview");
        Act169Figures copy = f;
        const QList<DrawCommand> page = drawn(surface, TaxingBody::County, copy);
        const struct
        {
            const char *number;
            QStringList amounts;
        } lines[] = {
            {"1.", {s("$3,970.00"), s("$0.00")}},
            {"2A.", {s("$40.00"), s("$0.00")}},
            {"2B.", {s("-$20.00"), s("$0.00")}},
            {"3.", {s("$3,990.00"), s("$0.00")}},
            {"4.", {s("-$1,000.00"), s("--$5.00")}}, // a negative amount keeps its own sign as well
            {"5.", {s("-$0.00"), s("-$0.00")}},
            {"6.", {s("-$115.00"), s("-$0.00")}},
            {"7.", {s("-$0.00"), s("-$0.00")}},
            {"8.", {s("$2,875.00"), s("$5.00")}},
            {"9.", {s("$1,000.00"), s("-$5.00")}},
            {"10.", {s("$10.00"), s("$0.00")}},
            {"11.", {s("-$20.00"), s("$0.00")}},
            {"12.", {s("$990.00"), s("-$5.00")}},
            {"13.", {s("$985.00")}},
        };
        for (const auto &line : lines)
            EXPECT_EQ(amountsOf(page, line.number), line.amounts) << line.number;
        // Checks the whole line: all four column letters are drawn, but amounts stand only after A
        // and C, the real estate and per capita columns.
        EXPECT_EQ(lineOf(page, s("12.")), (QStringList{s("12."), s("Total Cash Collected per Column"), s("A."),
                                                       s("$990.00"), s("B."), s("C."), s("-$5.00"), s("D.")}));
        EXPECT_EQ(lineOf(page, s("9.")).mid(1, 2),
                  (QStringList{s("Face Amount of Collections "), s("(must agree with line 4)")}));
        EXPECT_EQ(act169::balances(copy, TaxingBody::County).cashCollected.A, dollars(990));
        EXPECT_EQ(act169::balances(copy, TaxingBody::County).cashCollected.C, dollars(-5));
        // Page two's total and line 16 are line 13.
        EXPECT_EQ(texts(page).count(s("$985.00")), 3);
        const QStringList all = texts(page);
        EXPECT_TRUE(all.contains(s("County Report")));
        EXPECT_TRUE(all.contains(s("For The Month Of March, 2022")));
        EXPECT_TRUE(all.contains(s("Test Township Taxing District")));

        // An empty month.
        Act169Figures empty = emptyFigures();
        const QList<DrawCommand> nothing = drawn(surface, TaxingBody::County, empty);
        // Null duplicate sums have to print as $0.00 and not as blanks.
        for (const char *number : {"1.", "2A.", "2B.", "3.", "8.", "9.", "10.", "11.", "12."})
            EXPECT_EQ(amountsOf(nothing, number), (QStringList{s("$0.00"), s("$0.00")})) << number;
        for (const char *number : {"4.", "5.", "6.", "7."})
            EXPECT_EQ(amountsOf(nothing, number), (QStringList{s("-$0.00"), s("-$0.00")})) << number;
        EXPECT_EQ(amountsOf(nothing, "13."), QStringList{s("$0.00")});
    }
}

TEST(Act169Pages, EachBodysPageSumsItsOwnLevyLines)
{
    // Doubling the amount from line to line means no two sets of lines share a sum. $7.00 can only
    // be 1 + 2 + 4, the first three real estate lines, so a line given to the wrong body changes
    // the figure.
    Act169Figures f = emptyFigures();
    // Runs on across both kinds. Real estate's nine lines use 1 to 256, so per capita begins at
    // 512 and its county column is 512 + 1024 = 1,536.
    double amount = 1;
    // Every face of the month a power of two: a column's sum names its lines.
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
        for (Money &m : f.of(kind).FaceInMonth) {
            m = dollars(amount);
            amount *= 2;
        }
    f.RE.OriginalTotals = originalTotals(BillKind::RealEstate, {{s("S3Face"), 1000}, {s("Sch1Face"), 2000}});
    const struct
    {
        TaxingBody body;
        const char *title, *faceA, *faceC, *line1A;
    } rows[] = {
        {TaxingBody::County, "County Report", "$7.00", "$1,536.00", "$0.00"},               // 1+2+4; 512+1024
        {TaxingBody::Municipality, "Township Report", "$120.00", "$6,144.00", "$1,000.00"}, // 8+16+32+64
        {TaxingBody::School, "School Report", "$384.00", "$24,576.00", "$2,000.00"},        // 128+256
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        Act169Figures copy = f;
        const QList<DrawCommand> page = drawn(Surface::Printer, row.body, copy);
        EXPECT_TRUE(texts(page).contains(s(row.title)));
        EXPECT_EQ(amountsOf(page, "9."), (QStringList{s(row.faceA), s(row.faceC)}));
        EXPECT_EQ(amountsOf(page, "1.").value(0), s(row.line1A));
        EXPECT_TRUE(texts(page).contains(s("Test Township Taxing District")));
    }
}

/// Remittances of one body: real estate and per capita amounts in list order.
Act169Figures withRemittances(const QList<double> &re, const QList<double> &pc, TaxingBody body = TaxingBody::County)
{
    Act169Figures f = emptyFigures();
    int number = 0;
    // Both kinds fill the list of the same body. The dates only have to differ, so number 1 falls
    // on 03/02/2022, number 2 on 03/03/2022 and so on.
    for (const auto &[kind, amounts] : {std::pair{BillKind::RealEstate, re}, std::pair{BillKind::PerCapita, pc}}) {
        // Numbering starts again for each kind, which gives RE - 01 and PC - 01 side by side.
        number = 0;
        for (double a : amounts) {
            ++number;
            f.of(kind).remittances(body).entries.append({dollars(a), number, QDate(2022, 3, 1).addDays(number)});
        }
    }
    return f;
}

/// The remittance numbers drawn on a page ("RE - 01" ...).
QStringList transactions(const QList<DrawCommand> &commands, int page)
{
    QStringList out;
    for (const DrawCommand &c : commands)
        if (c.kind == DrawCommand::Kind::Text && c.page == page &&
            (c.text.startsWith(u"RE - ") || c.text.startsWith(u"PC - ")))
            out << c.text;
    return out;
}

/// The slot and row rules of line 14 on a page: those ending at 10875 above the Total row.
int slotRules(const QList<DrawCommand> &commands, int page)
{
    // Start values that no drawn text has. The first heading and the first Total on the page
    // replace them, and later ones are ignored, so the rules are counted between those two heights
    // only.
    double totalY = 1e9, headsY = -1;
    for (const DrawCommand &c : commands) {
        if (c.page != page || c.kind != DrawCommand::Kind::Text)
            continue;
        if (c.text == u"TOTAL ALL TAXES" && headsY < 0)
            headsY = c.y1;
        if (c.text == u"Total" && totalY > 1e8)
            totalY = c.y1;
    }
    int n = 0;
    for (const DrawCommand &c : commands)
        if (c.page == page && c.kind == DrawCommand::Kind::Line && c.x1 == 420 && c.x2 == 10875 && c.y1 > headsY &&
            c.y1 < totalY)
            ++n;
    return n;
}

QStringList textsOn(const QList<DrawCommand> &commands, int page)
{
    QStringList out;
    for (const DrawCommand &c : commands)
        if (c.kind == DrawCommand::Kind::Text && c.page == page)
            out << c.text;
    return out;
}

int pages(const QList<DrawCommand> &commands)
{
    // NewPage commands are passed over, so a page counts only once something is drawn on it. An
    // empty recording gives 0.
    int last = 0;
    for (const DrawCommand &c : commands)
        if (c.kind != DrawCommand::Kind::NewPage)
            last = std::max(last, c.page);
    return last;
}

// The limit of eight counts the entries in both lists, zero amounts included, although zero
// amounts are not printed. Eight entries with two zeros stay on page two as six rows, while nine
// entries move to the addendum even when only five, or none, have an amount.
TEST(Act169Pages, PageTwoListsUpToEightEntriesAndTheAddendumTheRest)
{
    const QStringList pointer{s("SEE ATTACHED ADDENDUM"), s("FOR"), s("ITEMIZED DISTRIBUTIONS")};
    const struct
    {
        const char *name;
        QList<double> re, pc;
        QStringList pageTwo;
        bool points;
        QStringList addendum;
    } rows[] = {
        {"none", {}, {}, {}, false, {}},
        {"three and two, the second zero",
         {100, 0, -5},
         {20, 30},
         {s("RE - 01"), s("RE - 03"), s("PC - 01"), s("PC - 02")},
         false,
         {}},
        {"eight, two of them zero",
         {1, 2, 0, 4, 5},
         {6, 0, 8},
         {s("RE - 01"), s("RE - 02"), s("RE - 04"), s("RE - 05"), s("PC - 01"), s("PC - 03")},
         false,
         {}},
        {"nine, five with an amount",
         {1, 0, 3, 0, 5, 0},
         {0, 8, 9},
         {},
         true,
         {s("RE - 01"), s("RE - 03"), s("RE - 05"), s("PC - 02"), s("PC - 03")}},
        {"nine, all zero", {0, 0, 0, 0, 0}, {0, 0, 0, 0}, {}, true, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Act169Figures f = withRemittances(row.re, row.pc);
        set(f.RE.FaceInMonth, BillKind::RealEstate, "County", 12.34);
        const QList<DrawCommand> doc = drawn(Surface::Printer, TaxingBody::County, f);
        EXPECT_EQ(transactions(doc, 2), row.pageTwo);
        // Page two rules its eight slots whether they are filled or not, while the addendum
        // checked below rules one row for each remittance it lists.
        EXPECT_EQ(slotRules(doc, 2), 8);
        const QStringList all = texts(doc);
        for (const QString &p : pointer)
            EXPECT_EQ(all.contains(p), row.points) << p.toStdString();
        const bool addendum = all.contains(s("C. Payment of Taxes (ADDENDUM)"));
        EXPECT_EQ(addendum, row.points);
        // A ninth entry brings a third page, even when every amount is zero and the addendum lists
        // nothing.
        EXPECT_EQ(pages(doc), row.points ? 3 : 2);
        if (addendum) {
            EXPECT_EQ(transactions(doc, 3), row.addendum);
            EXPECT_EQ(slotRules(doc, 3), row.addendum.size());
        }
        // The Total row and line 16 show line 13, not the rows; so does the addendum's Total.
        EXPECT_EQ(textsOn(doc, 2).count(s("$12.34")), 2);
        EXPECT_EQ(textsOn(doc, 3).count(s("$12.34")), addendum ? 1 : 0);
    }

    // A remittance row: its date, its number in two digits and its amount.
    Act169Figures f = withRemittances({1234.5}, {});
    // The number and date are changed by hand so that they no longer follow the list position. The
    // row has to show the stored number 7 as "07" and not its place in the list.
    f.RE.remittances(TaxingBody::County).entries[0].RemittanceDisbNum = 7;
    f.RE.remittances(TaxingBody::County).entries[0].RemittanceDate = QDate(2022, 3, 15);
    const QList<DrawCommand> doc = drawn(Surface::Printer, TaxingBody::County, f);
    const QStringList row = lineOf(doc, s("RE - 07"));
    EXPECT_EQ(row, (QStringList{s("03/15/2022"), s("RE - 07"), s("$1,234.50")}));
}

/// What an addendum's pages show: the rows of each part, where its Total row stands.
struct AddendumParts
{
    QList<int> rows;    ///< per part (printed page, or band on the preview)
    int totalPart = -1; ///< the part whose frame holds the Total row
    double lowest = 0;  ///< the lowest Y drawn
};

AddendumParts addendumParts(const QList<DrawCommand> &doc)
{
    AddendumParts out;
    for (const DrawCommand &c : doc) {
        // Taken over every command of the document, including both ends of lines and boxes, so it
        // shows whether anything at all runs off the sheet.
        out.lowest = std::max({out.lowest, c.y1, c.y2});
        if (c.kind != DrawCommand::Kind::Text)
            continue;
        // Each addendum heading opens a new part with no rows yet. Remittances and totals before
        // the first heading belong to page two and are skipped. If several Total rows follow, the
        // last one decides totalPart.
        if (c.text == u"C. Payment of Taxes (ADDENDUM)")
            out.rows << 0;
        else if (!out.rows.isEmpty() && (c.text.startsWith(u"RE - ") || c.text.startsWith(u"PC - ")))
            ++out.rows.last();
        else if (!out.rows.isEmpty() && c.text == u"Total")
            out.totalPart = int(out.rows.size()) - 1;
    }
    return out;
}

TEST(Act169Pages, ALongAddendumGoesOnToFurtherPagesOnPaperAndGrowsThePreview)
{
    // Amounts 1 to n, none of them zero, so every entry has to be listed.
    const auto entries = [](int n) {
        QList<double> re;
        for (int i = 1; i <= n; ++i)
            re << i;
        return re;
    };
    // A printed addendum page's rows: every page but the last as full as the first.
    Act169Figures forty = withRemittances(entries(40), {});
    const AddendumParts printed = addendumParts(drawn(Surface::Printer, TaxingBody::County, forty));
    ASSERT_EQ(printed.rows.size(), 2);
    // The number of rows on a full page is measured from the first drawing, and the cases below
    // are worked out from it. With 35 rows to a page, 83 remittances would give 35, 35 and 13.
    const int perPage = printed.rows[0];
    EXPECT_GT(perPage, 30); // about 35
    EXPECT_LT(perPage, 40);
    EXPECT_EQ(printed.rows[1], 40 - perPage);
    EXPECT_EQ(printed.totalPart, 1); // after the last row

    const struct
    {
        const char *name;
        int re, pc;
        QList<int> rows;
        int totalPart;
    } rows[] = {
        {"forty", 40, 0, {perPage, 40 - perPage}, 1},
        {"eighty-three", 80, 3, {perPage, perPage, 83 - 2 * perPage}, 2},
        {"a full page: the Total on a page of its own", perPage, 0, {perPage, 0}, 1},
    };
    for (const auto &row : rows) {
        for (Surface surface : {Surface::Printer, Surface::Preview}) {
            SCOPED_TRACE(std::string(row.name) + (surface == Surface::Printer ? " printer" : " preview"));
            QList<double> pc;
            for (int i = 1; i <= row.pc; ++i)
                pc << i;
            Act169Figures f = withRemittances(entries(row.re), pc);
            double height = 0;
            const QList<DrawCommand> doc = drawn(surface, TaxingBody::County, f, &height);
            const AddendumParts parts = addendumParts(doc);
            EXPECT_EQ(parts.rows, row.rows);
            EXPECT_EQ(parts.totalPart, row.totalPart);
            QStringList listed;
            // Gathers the rows of all pages, page two included. The count then shows that none was
            // lost or printed twice where one page ends and the next begins.
            for (int page = 1; page <= pages(doc); ++page)
                listed << transactions(doc, page);
            ASSERT_EQ(listed.size(), row.re + row.pc);
            EXPECT_EQ(listed.first(), s("RE - 01"));
            if (surface == Surface::Printer) {
                EXPECT_EQ(pages(doc), 2 + int(row.rows.size()));
                EXPECT_LE(parts.lowest, 12240.0); // every page on its sheet
            } else {
                // The preview is a single tall picture, so its addendum parts are bands one below
                // the other and all belong to page 1.
                EXPECT_EQ(pages(doc), 1);
                EXPECT_LE(parts.lowest, height);
                // The picture starts at three and a half pages, 42840 twips, and grows by whole
                // pages of 12240, to 55080 and so on. Less than a page may be left unused at the
                // bottom, which shows it did not grow further than it had to.
                EXPECT_GE(height, 3.5 * 12240);
                EXPECT_LT(height - parts.lowest, 12240 + 1); // grown a page at a time, no more
                EXPECT_DOUBLE_EQ(std::fmod(height - 3.5 * 12240, 12240), 0.0);
            }
        }
    }
}

TEST(Act169Pages, WhereTheSurfacesDiffer)
{
    // What each surface is expected to have: the line width, the two lower edges of page one's
    // grid, and the top of page two, which on the preview lies one page height down in the same
    // picture.
    const struct
    {
        Surface surface;
        int width;
        double boxBottom, columnBottom, pageTwoTop;
    } rows[] = {
        {Surface::Printer, 10, 10478, 10053, 0},
        {Surface::Preview, 1, 10695, 10240, 12240},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        // Nine remittances, one more than page two takes, so that both surfaces also draw an
        // addendum.
        Act169Figures f = withRemittances({1, 2, 3, 4, 5, 6, 7, 8, 9}, {});
        double height = 0;
        const QList<DrawCommand> doc = drawn(row.surface, TaxingBody::County, f, &height);
        // Points into doc, which is constant and outlives the list, so the pointers stay valid.
        QList<const DrawCommand *> boxes;
        for (const DrawCommand &c : doc) {
            if (c.kind == DrawCommand::Kind::Line || c.kind == DrawCommand::Kind::Box) {
                EXPECT_EQ(c.drawWidth, row.width) << print::dumpLine(c).toStdString();
            }
            if (c.kind == DrawCommand::Kind::Box)
                boxes << &c;
        }
        // Page one's grid: the box and its lines at 6500 and 12500 to one bottom, 8500
        // and 10500 to the other.
        ASSERT_GE(boxes.size(), 5);
        EXPECT_EQ(boxes[0]->x1, 420);
        EXPECT_EQ(boxes[0]->y2, row.boxBottom);
        EXPECT_EQ(boxes[1]->y2, row.boxBottom);
        EXPECT_EQ(boxes[2]->y2, row.columnBottom);
        EXPECT_EQ(boxes[3]->y2, row.columnBottom);
        EXPECT_EQ(boxes[4]->y2, row.boxBottom);
        // Page one's title, centred lines and column heads: on paper from the width as
        // measured, on the preview from whole twips.
        const auto whole = [&](double t) { return row.surface == Surface::Preview ? std::nearbyint(t) : t; };
        // Gives the left edge of the first text that matches. A text that is missing fails the
        // test here with its name, instead of only as a wrong position of 0.
        const auto placed = [&](const char *text) -> double {
            for (const DrawCommand &c : doc)
                if (c.kind == DrawCommand::Kind::Text && c.text == s(text))
                    return c.x1;
            ADD_FAILURE() << text;
            return 0;
        };
        const auto width = [](const char *text, double size) { return surfaceTextWidth({s("ARIAL"), size}, s(text)); };
        // The title ends at the right edge, 14500, so its start is that edge less its width.
        EXPECT_DOUBLE_EQ(placed("County Report"), 14500 - whole(width("County Report", 12)));
        // Centred over a width of 14500 and then moved 500 to the right. With a measured width of
        // 6500 the line would start at (14500 - 6500) / 2 + 500 = 4500.
        EXPECT_DOUBLE_EQ(placed("Tax Collector's Monthly Report To Taxing Districts"),
                         (14500 - whole(width("Tax Collector's Monthly Report To Taxing Districts", 14))) / 2 + 500);
        for (const auto &[head, right] : {std::pair{"Real Estate", 8500}, std::pair{"Interim/Other", 10500},
                                          std::pair{"Per Capita/Other", 12500}, std::pair{"Other", 14500}}) {
            const double w = width(head, 12);
            // Each heading is centred in a column 2000 wide that ends at its right edge. A heading
            // 1000 wide in the column ending at 8500 starts at 8500 - 500 - 1000 = 7000. On the
            // preview the finished position is rounded here, whereas the title and centred lines
            // round the width first.
            EXPECT_DOUBLE_EQ(placed(head), whole(right - (2000 - w) / 2 - w)) << head;
        }
        // Page two's frame: from its mark, two empty lines below its top, to 8293 below
        // the page's top on both surfaces, so line 18 stands under it.
        const double lines = surfaceTextHeight({s("ARIAL"), 6}) + surfaceTextHeight({s("ARIAL"), 14});
        const DrawCommand *frame = nullptr;
        // Finds page two's frame by its shape: it reaches to 14500 and is more than 5000 high. The
        // preview has no page 2 to look for, so there the box also has to start below 12240.
        for (const DrawCommand &c : doc)
            if (c.kind == DrawCommand::Kind::Box && c.page == (row.surface == Surface::Printer ? 2 : 1) &&
                c.y1 >= row.pageTwoTop && c.x2 == 14500 && c.y2 - c.y1 > 5000) {
                frame = &c;
                break;
            }
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->y1, std::nearbyint(row.pageTwoTop + lines));
        EXPECT_EQ(frame->y2, row.pageTwoTop + 8293);
        int line18 = 0;
        for (const DrawCommand &c : doc)
            if (c.kind == DrawCommand::Kind::Text && c.text == u"18.") {
                EXPECT_GT(c.y1, frame->y2);
                ++line18;
            }
        EXPECT_EQ(line18, 1);
        if (row.surface == Surface::Preview) {
            // Nine rows still fit into the starting height, so the picture must not have grown.
            EXPECT_DOUBLE_EQ(height, 3.5 * 12240);
            // The addendum right under page two's last line.
            double acknowledged = 0, addendumBand = 0;
            for (const DrawCommand &c : doc) {
                if (c.text == u"I acknowledge the receipt of this report.")
                    acknowledged = c.y1;
                if (c.text == u"C. Payment of Taxes (ADDENDUM)")
                    addendumBand = c.y1;
            }
            // The addendum follows page two's last line directly: one line of size 10, the two
            // empty lines and a gap of 225, give or take one twip for rounding.
            EXPECT_NEAR(addendumBand, acknowledged + surfaceTextHeight({s("ARIAL"), 10}) + lines + 225, 1);
        }
    }
}

// ---- The window ----

/// A recording of the letter printer that keeps where each document ended.
class DocumentRecorder : public RecordingSurface
{
public:
    QList<qsizetype> ends;
    void EndDoc() override
    {
        // Notes how many commands had been recorded when the document ended, so two neighbouring
        // ends enclose one document. A document that was dropped adds no end.
        ends.append(commands().size());
        RecordingSurface::EndDoc();
    }
    /// Each document as a short name: "Act 169", "RE distribution 03",
    /// "PC adjustments 03/01/2022 03/31/2022".
    QStringList documents() const
    {
        QStringList out;
        qsizetype from = 0;
        static const QRegularExpression number(QStringLiteral("Distribution #(\\d+)"));
        static const QRegularExpression range(QStringLiteral("From (\\S+) To (\\S+)"));
        for (qsizetype end : ends) {
            // The first two texts are enough to name a document: the first tells the kind of
            // report and the second holds the distribution number or the date range. A document of
            // no known kind is listed under its first text, so it shows up in a comparison.
            const QStringList t = ::texts(commands().mid(from, end - from));
            from = end;
            const QString first = t.value(0), second = t.value(1);
            // Any heading without "Real Estate" is taken for per capita.
            const QString kind = first.contains(u"Real Estate") ? s("RE") : s("PC");
            if (first.startsWith(u"DCED"))
                out << s("Act 169");
            else if (first.contains(u"Distribution Report"))
                out << kind + s(" distribution ") + number.match(second).captured(1);
            else if (first.contains(u"Adjustment Report"))
                out << kind + s(" adjustments ") + range.match(second).captured(1) + u' ' +
                           range.match(second).captured(2);
            else
                out << first;
        }
        return out;
    }
};

struct Act169WindowTest : test::ProgramTest
{
    test::TestDatabase t;
    std::unique_ptr<DocumentRecorder> printer = std::make_unique<DocumentRecorder>();

    void SetUp() override
    {
        // The base class sets up first, as the steps below build on it. The date is pinned to
        // April 15, 2022, so results do not depend on the day of the run.
        ProgramTest::SetUp();
        core::setToday(QDate(2022, 4, 15));
        t.seedMinimal();
        useLetterPrinter(t, *printer);
        formcatalog::registerWindowEntries();
    }
    void TearDown() override
    {
        // The forms have to go while the database and the printer recording still exist, because
        // both are members that are destroyed after TearDown.
        closeForms();
        windows::clearRegistrations();
        ProgramTest::TearDown();
    }
    db::Connection &c() { return t.connection(); }
    static void closeForms()
    {
        for (Form *f : Form::loadedForms())
            f->Unload();
        QCoreApplication::processEvents();
        // Objects handed to deleteLater are deleted here by name, since processEvents alone can
        // leave such events waiting until a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    DocumentRecorder &freshPrinter()
    {
        // The printing code is detached before the old recorder is destroyed, or it would keep a
        // pointer to a deleted object. References from an earlier call end with it, so a test has
        // to use the one returned last.
        print::setPrinterSurfaceForTesting(nullptr);
        printer = std::make_unique<DocumentRecorder>();
        print::setPrinterSurfaceForTesting(printer.get());
        return *printer;
    }
    QList<DrawCommand> previewed() { return instance<frmPrintPreview>().picPreview->commands(); }

    frmAct169Report &window(const char *month, int type)
    {
        // The program is opened once for each test, and a second call reuses the open connection
        // and form. A null month leaves the month box as it was, and a type of -1 chooses no body.
        if (!MainConnection.isOpen())
            openProgram(t);
        auto &f = instance<frmAct169Report>();
        f.Show();
        if (month)
            f.cboMonth->setText(s(month));
        f.cboReportType->setListIndex(type);
        return f;
    }

    void disbDate(BillKind kind, const char *cts, int number, const QDate &date)
    {
        t.insert(s("tbl_DisbDates"),
                 {{"Disbnum", number}, {"DisbDate", date}, {"CTS", s(cts)}, {"DisbType", data::info(kind).disbType}});
    }
    /// A county receipt distributed under number: its first county line's face.
    void countyReceipt(BillKind kind, int number, const QString &recnum, double face, bool isVoid = false)
    {
        const data::KindInfo &k = data::info(kind);
        db::Row r;
        r.set(s("CTS"), s("C"));
        r.set(s("Recnum"), recnum);
        // Bill and control number come from the last three digits of the receipt: 202203010001
        // gives bill "   001" and control "000001", which match the master rows in supportFixture.
        r.set(s("BillNo"), s("   ") + recnum.right(3));
        r.set(s("Control"), s("000") + recnum.right(3));
        r.set(s("Name"), s("TAXPAYER ") + recnum.right(3));
        for (const QString &col : k.amountColumns + k.instalmentColumns)
            r.set(col, 0.0);
        for (const char *flag : {"CPayFlag", "TPayFlag", "SPayFlag"})
            r.set(s(flag), s(" "));
        // Overwrites the blank the loop has just set: only the county's part counts as paid, and
        // only the county gets a distribution key below.
        r.set(s("CPayFlag"), s("F"));
        r.set(s("CDisbNum"), data::DistributionKey(s("2022"), number));
        r.set(s("TDisbNum"), data::blankDistributionKey());
        r.set(s("SDisbNum"), data::blankDistributionKey());
        r.set(levy(kind, TaxingBody::County, 0), face);
        c().insert(isVoid ? k.voidDistribution : k.distribution, r);
    }

    /// The month of the support-document test: real-estate distributions 1 to 3 of
    /// 100.00, 0 and -5.00, per-capita distribution 1 of 20.00, all to the county.
    void supportFixture()
    {
        // Dates the three distributions March 5, 10 and 15.
        for (int n = 1; n <= 3; ++n)
            disbDate(BillKind::RealEstate, "C", n, QDate(2022, 3, 5 * n));
        disbDate(BillKind::PerCapita, "C", 1, QDate(2022, 3, 10));
        countyReceipt(BillKind::RealEstate, 1, s("202203010001"), 100);
        // The receipt of 40 and its void of -40 share distribution 2, which therefore exists, has
        // rows and still comes to zero. That is the case in which no support document may be
        // printed.
        countyReceipt(BillKind::RealEstate, 2, s("202203080002"), 40);
        countyReceipt(BillKind::RealEstate, 2, s("202203080002"), -40, true);
        countyReceipt(BillKind::RealEstate, 3, s("202203010001"), -5, true);
        countyReceipt(BillKind::PerCapita, 1, s("202203090003"), 20);
        t.insert(s("ZRMaster"), {{"BillNo", s("   001")}, {"Control", s("000001")}, {"County", 1000.0}});
        t.insert(s("PCMaster"), {{"BillNo", s("   003")}, {"Control", s("000003")}, {"CPerCapita", 10.0}});
    }
};

TEST_F(Act169WindowTest, TheFormListsTheMonthsAndTheBodiesAndChoosesNothing)
{
    // Changed before the program is opened, because the district's row is read then. The second
    // half of the test has to call reloadDistrict for the same reason.
    c().execute(s("UPDATE tbl_Twpboro SET BTFlag = 'B'"));
    openProgram(t);
    auto &f = instance<frmAct169Report>();
    f.Show();
    EXPECT_EQ(f.Caption(), s("Print Act 169 Report"));
    EXPECT_EQ(f.cboMonth->ListCount(), 12);
    EXPECT_EQ(f.cboMonth->List(11), s("December"));
    EXPECT_EQ(f.cboMonth->ListIndex(), -1);
    EXPECT_EQ(f.cboReportType->ListIndex(), -1);
    EXPECT_EQ((QStringList{f.cboReportType->List(0), f.cboReportType->List(1), f.cboReportType->List(2)}),
              (QStringList{s("County"), s("Borough"), s("School")}));
    EXPECT_EQ(f.MunicipalityKind().text(), s("Borough "));
    EXPECT_EQ(f.TwpboroName().text(), s("Test Township").leftJustified(30));
    EXPECT_EQ(f.chkPrintDistributionReports->Value(), 0);
    EXPECT_EQ(f.chkPrintAdjustmentReports->Value(), 0);
    f.Unload();
    closeForms();
    // Q is neither of the known letters: the list then offers City instead of Township or Borough.
    c().execute(s("UPDATE tbl_Twpboro SET BTFlag = 'Q'"));
    reloadDistrict();
    instance<frmAct169Report>().Show();
    EXPECT_EQ(instance<frmAct169Report>().cboReportType->List(1), s("City"));
}

TEST_F(Act169WindowTest, RefusalsOnBothButtons)
{
    const struct
    {
        const char *name;
        const char *month;
        int type;
        bool letterPrinter;
        QString text, title;
    } rows[] = {
        {"no month", nullptr, 0, true, s("Invalid Month Selected."), s("Select Month")},
        {"no report type", "March", -1, true, s("Reporting District Must Be Specified."),
         s("Select Reporting District")},
    };
    // Each refusal is tried on both buttons, which shows that Print and Preview make the same
    // checks. Both need a month and a body before anything is drawn.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto &f = window(row.month, row.type);
        for (CommandButton *button : {f.cmdPrint, f.cmdPrintPreview}) {
            dialogs.clear();
            // The answer is queued before the button is pressed, because the message box appears
            // while the press is still being handled.
            dialogs.answer(mb::OK);
            button->pressFromKeyboard();
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.shown()[0].text, row.text);
            EXPECT_EQ(dialogs.shown()[0].title, row.title);
            // The mask 0x70 picks the icon out of the message box style and leaves the buttons
            // aside.
            EXPECT_EQ(dialogs.shown()[0].style & 0x70, int(mb::Exclamation));
            EXPECT_TRUE(f.isLoaded());
            EXPECT_FALSE(isLoaded<frmPrintPreview>());
        }
        EXPECT_TRUE(printer->ends.isEmpty());
        EXPECT_TRUE(printer->commands().isEmpty());
        closeForms();
    }

    // Without a letter printer Print says only that, before the month check.
    c().execute(s("DELETE FROM tbl_Printers"));
    auto &f = window(nullptr, 0);
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("There is currently no LETTER size printer assigned.")});
    EXPECT_EQ(dialogs.shown()[0].title, s("Printer Error"));
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(printer->commands().isEmpty());
}

TEST_F(Act169WindowTest, SupportDocumentsFollowTheReportOneCopyEachAndNoMessageBetween)
{
    supportFixture();
    auto &f = window("March", 0);
    f.chkPrintDistributionReports->setValue(1);
    f.chkPrintAdjustmentReports->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    // The report comes first, then the distributions of each kind in order of number, then the
    // adjustments. Distribution 2 of real estate is absent because its amounts cancel out.
    EXPECT_EQ(printer->documents(),
              (QStringList{s("Act 169"), s("RE distribution 01"), s("RE distribution 03"), s("PC distribution 01"),
                           s("RE adjustments 03/01/2022 03/31/2022"), s("PC adjustments 03/01/2022 03/31/2022")}));
    // A single message after six documents: the support reports must not bring up their own
    // completion messages.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("Printing Complete."));
    EXPECT_EQ(dialogs.shown()[0].title, s("Print Act 169 Report"));
    EXPECT_EQ(dialogs.shown()[0].style, int(mb::OKOnly));
    EXPECT_TRUE(f.isLoaded()); // the window stays open after a pass
    // The remittances the report lists on page two.
    const QStringList report = texts(printer->commands().mid(0, printer->ends[0]));
    EXPECT_TRUE(report.contains(s("RE - 03")));
    EXPECT_FALSE(report.contains(s("RE - 02")));
    EXPECT_TRUE(report.contains(s("PC - 01")));

    // Neither box: the report alone.
    DocumentRecorder &alone = freshPrinter();
    f.chkPrintDistributionReports->setValue(0);
    f.chkPrintAdjustmentReports->setValue(0);
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(alone.documents(), QStringList{s("Act 169")});
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete.")});
}

TEST_F(Act169WindowTest, TheReportStillPrintingIsSaidCompleteOnlyOnceItsLastJobHasPrinted)
{
    // The queue takes every job and prints it a while: the window says nothing yet;
    // "Printing Complete." comes once the last document (the report, or its last
    // support document) has printed, and jobs thrown away are told as not printed,
    // never as complete.
    supportFixture();
    test::StillPrintingQueue queue;
    auto &f = window("March", 0);
    for (const bool support : {false, true}) {
        for (const bool paper : {true, false}) {
            SCOPED_TRACE(std::string(support ? "with support" : "alone") + (paper ? " printed" : " no paper"));
            f.chkPrintDistributionReports->setValue(support ? 1 : 0);
            f.chkPrintAdjustmentReports->setValue(support ? 1 : 0);
            queue.told.clear();
            dialogs.clear();
            // The queue's counter runs on over all rounds, so each round compares with its value
            // just before the press.
            const int jobs = queue.jobs;
            f.cmdPrint->pressFromKeyboard();
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
            // Six jobs are the report, distributions 1 and 3 of real estate, distribution 1 of per
            // capita, and one adjustment report for each kind.
            EXPECT_EQ(queue.jobs, jobs + (support ? 6 : 1));
            queue.end(
                test::StillPrintingQueue::completed(paper ? QStringList{} : QStringList{s("media-empty-report")}));
            if (paper) {
                EXPECT_EQ(queue.told, QStringList{s("Printing Complete.")});
            } else {
                // Without paper each of the jobs is reported by itself, so six documents bring six
                // messages and none of them says that printing is complete.
                EXPECT_EQ(queue.told.size(), support ? 6 : 1);
                EXPECT_FALSE(queue.told.contains(s("Printing Complete.")));
            }
        }
    }
}

TEST_F(Act169WindowTest, TwoPassesAndThePreviewsPrintGiveTheSamePaper)
{
    supportFixture();
    auto &f = window("March", 0);
    f.chkPrintDistributionReports->setValue(1);
    f.chkPrintAdjustmentReports->setValue(1);
    // Runs one printing with a new recorder and one queued answer, and returns both the full
    // drawing and the document names, so passes can be compared as a whole.
    const auto pass = [&](const std::function<void()> &press) {
        DocumentRecorder &rec = freshPrinter();
        dialogs.clear();
        dialogs.answer(mb::OK);
        press();
        EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete.")});
        return std::pair{print::textDump(rec.commands()), rec.documents()};
    };
    const auto first = pass([&] { f.cmdPrint->pressFromKeyboard(); });
    EXPECT_EQ(first.second.size(), 6);
    // The second pass starts from the same open window. Figures left over from the first pass
    // would change the paper and break this comparison.
    EXPECT_TRUE(pass([&] { f.cmdPrint->pressFromKeyboard(); }) == first);

    dialogs.clear();
    f.cmdPrintPreview->pressFromKeyboard();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    ASSERT_TRUE(isLoaded<frmPrintPreview>());
    EXPECT_EQ(instance<frmPrintPreview>().lblCallerCaption->Caption(), s(" ***  Print Act 169 Report  *** "));
    EXPECT_EQ(instance<frmPrintPreview>().caller(), &f);
    // Printing from the preview goes through the calling form and has to bring the support
    // documents too, not just the pages on show.
    EXPECT_TRUE(pass([&] { instance<frmPrintPreview>().cmdPrint->pressFromKeyboard(); }) == first);
    EXPECT_TRUE(isLoaded<frmPrintPreview>());
}

TEST_F(Act169WindowTest, GoldenCountyPagesPrintedAndPreviewed)
{
    supportFixture();
    // Nine remittances to the county: page two points to the addendum.
    for (int n = 4; n <= 8; ++n) {
        // Numbers 4 to 8 are dated March 20 to 24, with amounts of 40 to 80. With the three of
        // supportFixture and one per capita remittance that makes nine entries, although number 2
        // is zero.
        disbDate(BillKind::RealEstate, "C", n, QDate(2022, 3, 16 + n));
        countyReceipt(BillKind::RealEstate, n, data::ReceiptNumber(QDate(2022, 3, 16 + n), n), 10.0 * n);
    }
    t.insert(s("ZRAdjust"), {{"BillNo", s("   001")},
                             {"AdjNo", 1},
                             {"AdjDate", QDate(2022, 3, 2)},
                             {"AdjFlag", s("A")},
                             {"County", 900.0}});
    auto &f = window("March", 0);
    const QStringList report{s("act169"), s("March"), s("county")};
    // The same report is made without the window first. The pages from the window's own buttons
    // are then compared with these dumps, so the two ways cannot drift apart.
    const QString preview = test::previewDump(t, report), printed = test::reportDump(t, report);
    EXPECT_TRUE(test::matchesGolden(u"act169/county_preview", preview));
    EXPECT_TRUE(test::matchesGolden(u"act169/county_printed", printed));
    f.cmdPrintPreview->pressFromKeyboard();
    EXPECT_TRUE(test::sameText(preview, print::textDump(previewed())));
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(printer->documents(), QStringList{s("Act 169")});
    EXPECT_TRUE(test::sameText(printed, print::textDump(printer->commands())));
}

TEST_F(Act169WindowTest, AnErrorDropsTheDocumentAndNothingMoreRuns)
{
    supportFixture();
    auto &f = window("March", 0);
    f.chkPrintDistributionReports->setValue(1);
    // Dropped while the window is already open, so the failure comes when the figures are gathered
    // during the print pass.
    c().execute(s("DROP TABLE PCAdds"));
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].style & 0x70, int(mb::Critical));
    EXPECT_NE(dialogs.shown()[0].text, s("Printing Complete."));
    // No document reached its end and one was cancelled, so nothing half-finished is printed. The
    // distribution reports, though ticked, must not follow after the error.
    EXPECT_TRUE(printer->ends.isEmpty());
    EXPECT_EQ(printer->killDocCount(), 1);
    EXPECT_TRUE(f.isLoaded());
}

} // namespace
