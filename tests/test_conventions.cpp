/*
 * Checks the data layer's billing rules with GoogleTest. Pure functions run over tables of inputs
 * and expected results, while code that touches the database runs against a TestDatabase built
 * inside the test. Those tests insert rows, call the function and compare what it returns or what
 * a query then reads back. Steps within a test depend on each other, because counters and tables
 * keep what earlier steps wrote; the tests themselves share only the small helpers for strings and
 * bills.
 */
#include "billcursor.h"
#include "conventions.h"
#include "currentbill.h"
#include "dberror.h"
#include "districtcontext.h"
#include "rowcursor.h"
#include "schema.h"
#include "testdb.h"
#include "transaction.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace data;
using core::Money;

namespace {
QString s(const char *t)
{
    return QString::fromLatin1(t);
}
} // namespace

// A stored bill number is six characters wide and right-aligned. The typed text is trimmed first,
// and a number loses its leading zeros: "007" becomes 7 and then five spaces and a 7. Lookups
// elsewhere in these tests pass the padded form, so the width matters.
TEST(BillNumbers, Forms)
{
    struct Case
    {
        const char *typed;
        const char *stored;
    };
    const Case cases[] = {
        {"25", "    25"},   {" 25 ", "    25"},   {"123456", "123456"},
        {"007", "     7"},  {"A00001", "A00001"}, // an added bill passes through
        {"X123", "  X123"},                       // not a number: padded on the left
    };
    for (const Case &c : cases)
        EXPECT_EQ(BillNumber(s(c.typed)), s(c.stored)) << c.typed;
    // The digits are zero-filled to five after the A, so an added bill also comes out six
    // characters wide: 1 gives A00001, and 12345 needs no filling.
    EXPECT_EQ(AddedBill(1), s("A00001"));
    EXPECT_EQ(AddedBill(12345), s("A12345"));
    EXPECT_TRUE(isNonTaxableBill(s("X12345")));
    EXPECT_FALSE(isNonTaxableBill(s("    25")));
}

TEST(BillNumbers, AddedBillFixup)
{
    struct Case
    {
        const char *before;
        const char *after;
    };
    // Only an A followed by four digits gets a zero inserted after the letter, which brings it to
    // six characters. Trailing blanks are ignored, so "A1234 " also becomes A01234. Numbers
    // already six wide, or starting with an X or a space, come back unchanged.
    const Case cases[] = {
        {"A1234", "A01234"},  {"A1234 ", "A01234"}, {"A12345", "A12345"},
        {"X1234", "X1234"},   {" A1234", " A1234"}, // first character untrimmed
        {"  1234", "  1234"}, {"A01234", "A01234"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddedBillNumberFixup(s(c.before)), s(c.after)) << c.before;
}

// Each counter table holds the next number to give out, not the last one given. Taking a number
// returns the stored value and moves the counter on by one, so after A00001 the table reads 2.
TEST(Counters, AddedBillAndReceiptNumbers)
{
    test::TestDatabase t;
    t.seedMinimal();
    auto &c = t.connection();
    EXPECT_EQ(takeAddedBillNumber(c, BillKind::RealEstate), s("A00001"));
    EXPECT_EQ(c.scalar(s("SELECT BillNum FROM ZRBillNum")).toInt(), 2);

    c.execute(s("UPDATE ZRReceiptNum SET ReceiptNum = 57"));
    // A receipt number is the date as yyyyMMdd followed by the counter in four digits: 3 October
    // 2022 with the counter at 57 gives 20221003 and 0057. The next call on the same date shows
    // that the first one advanced the counter.
    EXPECT_EQ(*takeReceiptNumber(c, BillKind::RealEstate, QDate(2022, 10, 3)), s("202210030057"));
    EXPECT_EQ(*takeReceiptNumber(c, BillKind::RealEstate, QDate(2022, 10, 3)), s("202210030058"));
    // A new day does not restart the counter.
    EXPECT_EQ(*takeReceiptNumber(c, BillKind::RealEstate, QDate(2022, 10, 4)), s("202210040059"));
    // The per-capita counter is separate.
    EXPECT_EQ(*takeReceiptNumber(c, BillKind::PerCapita, QDate(2022, 10, 4)), s("202210040001"));

    c.execute(s("UPDATE ZRReceiptNum SET ReceiptNum = 9999"));
    EXPECT_EQ(*takeReceiptNumber(c, BillKind::RealEstate, QDate(2022, 12, 1)), s("202212019999"));
    // Past 9999 the number would repeat: refused, nothing written.
    EXPECT_FALSE(takeReceiptNumber(c, BillKind::RealEstate, QDate(2022, 12, 1)).has_value());
    // The take that returned 9999 left the counter at 10000, which no longer fits four digits. The
    // refused call must leave that value alone, so the counter still reads 10000 here.
    EXPECT_EQ(c.scalar(s("SELECT ReceiptNum FROM ZRReceiptNum")).toInt(), 10000);
}

// A distribution key is the four-digit year plus a two-digit number, so 7 is written as 07. The
// refund key uses 00 in that place, and the blank key has the same six characters as a real one.
TEST(Keys, DistributionAndRefund)
{
    EXPECT_EQ(DistributionKey(s("2022"), 7), s("202207"));
    EXPECT_EQ(DistributionKey(s("2022"), 99), s("202299"));
    EXPECT_EQ(RefundDistributionKey(s("2022")), s("202200"));
    EXPECT_EQ(blankDistributionKey().size(), 6);
}

// The discount date is tested first, then the penalty date, and F is what remains. A null QDate
// sorts before every valid date, so a bare "received on or after penalty" test would give P when
// there is no penalty date; the last case expects F there.
TEST(Periods, Boundaries)
{
    const QDate disc(2022, 4, 30), pen(2022, 7, 1);
    struct Case
    {
        QDate received;
        QDate d;
        QDate p;
        const char *code;
    };
    const Case cases[] = {
        {QDate(2022, 4, 29), disc, pen, "D"},
        {disc, disc, pen, "D"}, // the discount date is inclusive
        {QDate(2022, 5, 1), disc, pen, "F"},
        {QDate(2022, 6, 30), disc, pen, "F"},
        {pen, disc, pen, "P"},                            // so is the penalty date
        {QDate(2022, 6, 1), QDate(2022, 8, 1), pen, "D"}, // discount tested first
        {QDate(2022, 1, 1), QDate(), pen, "F"},           // no discount date: never D
        {QDate(2023, 1, 1), disc, QDate(), "F"},          // no penalty date: never P
    };
    for (const Case &c : cases)
        EXPECT_EQ(PeriodCode(c.received, c.d, c.p), s(c.code)) << c.received.toString().toStdString();
}

TEST(PayStatus, PaidInFullAndExonerated)
{
    struct Case
    {
        const char *c, *t, *sc, *p1, *p2, *p3;
        bool paid;
    };
    const Case cases[] = {
        {"D", "F", "P", " ", " ", " ", true},  {"D", " ", "P", " ", " ", " ", false},
        {"D", "D", "I", "F", "F", " ", false},                                    // instalments 1 and 2 only
        {"D", "D", "I", "F", "F", "P", true},  {"D", "D", "", "", "", "", false}, // empty text is blank too
        {"X", "X", "X", " ", " ", " ", true},
    };
    for (const Case &c : cases) {
        PayFlags f{s(c.c), s(c.t), s(c.sc), {s(c.p1), s(c.p2), s(c.p3)}};
        EXPECT_EQ(isPaidInFull(f, {}), c.paid) << c.c << c.t << c.sc << c.p1 << c.p2 << c.p3;
    }
    // A body the district does not levy is not asked for.
    PayFlags noTwp{s("D"), s(" "), s("F"), {}};
    // The second argument says which bodies are levied, in the order county, township, school; an
    // empty one asks for all three. With the township switched off, its blank flag no longer holds
    // the bill open.
    EXPECT_TRUE(isPaidInFull(noTwp, {true, false, true}));
    PayFlags ex{s("X"), s("X"), s(" "), {}};
    // Exoneration needs an X from every levied body. The blank school flag fails the first check,
    // where all three are levied, and is ignored in the second, where the school is not.
    EXPECT_FALSE(isExonerated(ex, {}));
    EXPECT_TRUE(isExonerated(ex, {true, true, false}));
}

// The SQL condition has to agree with isPaidInFull, since one picks bills in a query and the other
// judges a bill already read. The rows repeat its main cases: a blank township flag, and
// instalments with and without the third one paid.
TEST(PayStatus, UnpaidConditionInSql)
{
    test::TestDatabase t;
    auto &c = t.connection();
    struct Case
    {
        const char *bill;
        db::Value cf, tf, sf, p1, p2, p3;
        bool unpaid;
    };
    // A default-constructed Value is stored as NULL. In SQL a comparison between NULL and a blank
    // is neither true nor false, so a condition that only compared with ' ' would drop bill 5;
    // NULL must count as blank.
    const db::Value blank(s(" ")), F(s("F")), I(s("I")), D(s("D")), null;
    const Case cases[] = {
        {"     1", D, D, D, blank, blank, blank, false},
        {"     2", D, blank, D, blank, blank, blank, true},
        {"     3", D, D, I, F, F, blank, true},
        {"     4", D, D, I, F, F, F, false},
        {"     5", D, null, D, blank, blank, blank, true},
    };
    for (const Case &k : cases)
        t.insert(s("ZRMaster"), {{"BillNo", s(k.bill)},
                                 {"Control", s(k.bill)},
                                 {"CPayFlag", k.cf},
                                 {"TPayFlag", k.tf},
                                 {"SPayFlag", k.sf},
                                 {"Pay1Flag", k.p1},
                                 {"Pay2Flag", k.p2},
                                 {"Pay3Flag", k.p3}});
    // The condition's text and its bound values come as a pair and must be passed together,
    // because the placeholders in the text are filled from params. Padded bill numbers sort as
    // text in numeric order, which fixes the order of the expected list.
    const SqlCondition cond = unpaidBillCondition(BillKind::RealEstate);
    db::Recordset rs = c.query(s("SELECT BillNo FROM ZRMaster WHERE ") + cond.sql + s(" ORDER BY BillNo"), cond.params);
    QStringList got;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        got << rs["BillNo"].toString().trimmed();
    EXPECT_EQ(got, (QStringList{s("2"), s("3"), s("5")}));
}

namespace {

// An "A" in adjFlag or addrFlag promises rows for the bill in ZRAdjust or ZRAddress. The caller
// has to insert them, or loadCurrentBill reports the bill as incomplete; a blank means there are
// none to look for.
void insertBill(test::TestDatabase &t, const char *bill, const char *adjFlag, const char *addrFlag)
{
    t.insert(s("ZRMaster"), {{"BillNo", s(bill)},
                             {"Control", s("C") + s(bill).trimmed()},
                             {"Name", s("MASTER NAME")},
                             {"Addr1", s("1 MASTER ST")},
                             {"County", 100.0},
                             {"Assland", 1000.0},
                             {"CPayFlag", s(" ")},
                             {"TPayFlag", s("D")},
                             {"SPayFlag", s(" ")},
                             {"AdjFlag", s(adjFlag)},
                             {"CAddrFlag", s(addrFlag)},
                             {"TaxYear", s("2022")},
                             {"Exempt", s(" ")},
                             {"District", s("01")},
                             {"Ward", s("1")}});
}

} // namespace

// The current bill is built in layers: the master row, then the adjustment snapshot with the
// highest AdjNo, then the last address row. A later layer replaces only its own fields. The
// snapshots inserted here carry no TPayFlag or TaxYear, so those must come from the master.
TEST(CurrentBill, SnapshotsThenAddressOverlayTheMaster)
{
    test::TestDatabase t;
    insertBill(t, "    25", "A", "A");
    for (int adj : {2, 1}) // stored out of order: the highest AdjNo wins
        t.insert(s("ZRAdjust"), {{"BillNo", s("    25")},
                                 {"AdjNo", adj},
                                 {"Name", s("SNAP %1").arg(adj)},
                                 {"Addr1", s("SNAP ST")},
                                 {"County", 50.0 * adj},
                                 {"Assland", 500.0 * adj},
                                 {"AdjFlag", s("A")}});
    t.insert(s("ZRAddress"), {{"BillNo", s("    25")}, {"AddrID", 1}, {"Name", s("ADDR 1")}, {"Addr1", s("1 ADDR")}});
    t.insert(s("ZRAddress"), {{"BillNo", s("    25")}, {"AddrID", 2}, {"Name", s("ADDR 2")}, {"Addr1", s("2 ADDR")}});

    const CurrentBillLookup r = loadCurrentBill(t.connection(), BillKind::RealEstate, s("    25"));
    ASSERT_TRUE(r.bill);
    // The reference points at the bill held by r, so r has to stay alive while b is used. The
    // ASSERT above stops the test before an absent bill could be dereferenced.
    const CurrentBill &b = *r.bill;
    EXPECT_EQ(b.adjNo(), 2);
    EXPECT_EQ(b.text(u"Name"), s("ADDR 2")); // the last address row
    EXPECT_EQ(b.text(u"Addr1"), s("2 ADDR"));
    EXPECT_EQ(b.amount(u"County"), Money::fromDollars(100)); // the last snapshot
    EXPECT_EQ(b.field(u"Assland").toDouble(), 1000.0);
    EXPECT_EQ(b.text(u"TPayFlag"), s("D")); // flags from the master
    EXPECT_EQ(b.text(u"TaxYear"), s("2022"));
    EXPECT_EQ(b.text(u"AdjFlag"), s("A"));

    // With both flags blank no overlay is applied: AdjNo 0 stands for "no adjustment" and the
    // master's own name is kept.
    insertBill(t, "    26", " ", " ");
    const CurrentBillLookup plain = loadCurrentBill(t.connection(), BillKind::RealEstate, s("    26"));
    ASSERT_TRUE(plain.bill);
    EXPECT_EQ(plain.bill->adjNo(), 0);
    EXPECT_EQ(plain.bill->text(u"Name"), s("MASTER NAME"));

    // An unknown bill number is an ordinary result with no bill in it, not an exception.
    EXPECT_FALSE(loadCurrentBill(t.connection(), BillKind::RealEstate, s("    99")).bill);
}

// Both bills carry a flag but have no matching row, as if the flag had been written without its
// companion record. The lookup then returns no bill rather than the master's stale figures, and
// the integrity value tells the caller which kind of record is absent.
TEST(CurrentBill, IncompleteTransactionsStopTheReader)
{
    test::TestDatabase t;
    insertBill(t, "     1", "A", " ");
    insertBill(t, "     2", " ", "A");
    const auto adj = loadCurrentBill(t.connection(), BillKind::RealEstate, s("     1"));
    EXPECT_FALSE(adj.bill);
    EXPECT_EQ(adj.integrity, Integrity::IncompleteAdjustment);
    EXPECT_TRUE(integrityMessage(adj.integrity).contains(s("incomplete adjustment transaction")));
    const auto addr = loadCurrentBill(t.connection(), BillKind::RealEstate, s("     2"));
    EXPECT_EQ(addr.integrity, Integrity::IncompleteAddress);
    EXPECT_TRUE(integrityMessage(addr.integrity).contains(s("incomplete address change transaction")));
}

TEST(ReceiptRows, VoidCopyAndDistributionRow)
{
    test::TestDatabase t;
    auto &c = t.connection();
    t.insert(s("ZRReceipt"), {{"Control", s("000025")},
                              {"BillNo", s("    25")},
                              {"AdjNo", 0},
                              {"Recnum", s("202210030057")},
                              {"Name", s("SMITH")},
                              {"Map", s("M-1")},
                              {"RDate", QDate(2022, 4, 1)},
                              {"County", 100.0},
                              {"DCounty", -2.0},
                              {"PCounty", 0.0},
                              {"Twp", 30.0},
                              {"DTwp", -0.6},
                              {"School", 300.0},
                              {"DSchool", 0.0},
                              {"PSchool", 0.0},
                              {"Payment2", 100.0},
                              {"PenPayment2", 10.0},
                              {"Overage", 0.25},
                              {"Refund", 0.0},
                              {"Payor", s("SMITH")},
                              {"Checknum", s("CASH")},
                              {"CPayFlag", s("D")},
                              {"TPayFlag", s("D")},
                              {"SPayFlag", s("I")},
                              {"Pay2Flag", s("P")},
                              {"Pay1Flag", s(" ")},
                              {"Pay3Flag", s(" ")},
                              {"CDisbNum", s("202201")},
                              {"TDisbNum", s("      ")},
                              {"SDisbNum", s("      ")}});
    db::Recordset receipt = c.query(s("SELECT * FROM ZRReceipt"));

    // The void row carries every amount with its sign turned, so a receipt and its void add up to
    // zero: the -2.00 county discount becomes +2.00. Pay flags are copied as they are. The
    // county's distribution number moves to RCDisbNum and CDisbNum is blanked, so the void starts
    // out undistributed while still recording where the receipt went.
    db::Row v = NegatedVoidCopy(BillKind::RealEstate, receipt, QDate(2022, 11, 2), s("BAD CHECK"), QDate(2022, 11, 3));
    c.insert(s("ZRVoidReceipt"), v);
    db::Recordset vr = c.query(s("SELECT * FROM ZRVoidReceipt"));
    EXPECT_EQ(vr["County"].toMoney(), Money::fromDollars(-100));
    EXPECT_EQ(vr["DCounty"].toMoney(), Money::fromDollars(2));
    EXPECT_EQ(vr["DTwp"].toMoney(), Money::fromCents(60));
    EXPECT_EQ(vr["PenPayment2"].toMoney(), Money::fromDollars(-10));
    EXPECT_EQ(vr["Overage"].toMoney(), Money::fromCents(-25));
    EXPECT_EQ(vr["RCDisbNum"].toString(), s("202201")); // distributed to the county before the void
    EXPECT_EQ(vr["CDisbNum"].toString(), s("      "));
    EXPECT_EQ(vr["VDate"].toDate(), QDate(2022, 11, 2));
    EXPECT_EQ(vr["SysDate"].toDate(), QDate(2022, 11, 3));
    EXPECT_EQ(vr["SPayFlag"].toString(), s("I"));

    // A distribution row keeps the amounts and flags of one taxing body and leaves the others at
    // zero or blank. The key goes into that body's own number column. Instalment flags and
    // PenPayment2 belong to the school row, so the county row shows a blank and zero there
    // although the receipt has P and 10.00.
    db::Row county = DistributionRow(BillKind::RealEstate, TaxingBody::County, receipt, s("202202"));
    c.insert(s("ZRDistribution"), county);
    db::Row school = DistributionRow(BillKind::RealEstate, TaxingBody::School, receipt, s("202203"));
    c.insert(s("ZRDistribution"), school);
    // Sorting on CTS puts C before S, so the first row read is the county's and moveNext reaches
    // the school's.
    db::Recordset d = c.query(s("SELECT * FROM ZRDistribution ORDER BY CTS"));
    ASSERT_EQ(d.recordCount(), 2);
    EXPECT_EQ(d["CTS"].toString(), s("C"));
    EXPECT_EQ(d["County"].toMoney(), Money::fromDollars(100));
    EXPECT_EQ(d["Twp"].toMoney(), Money());
    EXPECT_EQ(d["TPayFlag"].toString(), s(" "));
    EXPECT_EQ(d["Pay2Flag"].toString(), s(" ")); // instalments only on school rows
    EXPECT_EQ(d["PenPayment2"].toMoney(), Money());
    EXPECT_EQ(d["CDisbNum"].toString(), s("202202"));
    EXPECT_EQ(d["SDisbNum"].toString(), s("      "));
    d.moveNext();
    EXPECT_EQ(d["CTS"].toString(), s("S"));
    EXPECT_EQ(d["School"].toMoney(), Money::fromDollars(300));
    EXPECT_EQ(d["County"].toMoney(), Money());
    EXPECT_EQ(d["Pay2Flag"].toString(), s("P"));
    EXPECT_EQ(d["PenPayment2"].toMoney(), Money::fromDollars(10));
    EXPECT_EQ(d["SDisbNum"].toString(), s("202203"));
}

// A flag that is empty, lower-case or unrecognised maps to Unknown, but municipalityWord still
// returns a word for it, so a label built from it is not left empty.
TEST(DistrictContext, MunicipalityWords)
{
    const MunicipalityWords words{s("Township:"), s("Borough:"), s("City:"), s("City:")};
    struct Case
    {
        const char *flag;
        MunicipalityKind kind;
        const char *word;
    };
    const Case cases[] = {
        {"T", MunicipalityKind::Township, "Township:"},
        {"B", MunicipalityKind::Borough, "Borough:"},
        {"C", MunicipalityKind::City, "City:"},
        {"t", MunicipalityKind::Unknown, "City:"}, // the flag is compared exactly
        {"", MunicipalityKind::Unknown, "City:"},
        {"X", MunicipalityKind::Unknown, "City:"},
    };
    for (const Case &c : cases) {
        DistrictContext x;
        x.municipality = municipalityKind(s(c.flag));
        EXPECT_EQ(x.municipality, c.kind) << c.flag;
        EXPECT_EQ(x.municipalityWord(words), s(c.word)) << c.flag;
    }
}

TEST(DistrictContext, LoadsTheTaxYearsRows)
{
    test::TestDatabase t;
    t.seedMinimal();
    // A prior year's rows stored first: the current year's rows are the ones read.
    auto &c = t.connection();
    // Turns the seeded district row into a 2021 row with a telltale rate of 99. The 2022 row is
    // inserted after it, so a reader that simply took the first stored row would return 99 instead
    // of 21.
    c.execute(s("UPDATE Millfile SET TaxYear = '2021', SMR = 99 WHERE District = '01'"));
    t.insert(s("Millfile"), {{"District", s("01")}, {"Ward", s("1")}, {"TaxYear", s("2022")}, {"SMR", 21.0}});
    t.insert(s("Spectax"), {{"District", s("01")}, {"Ward", s("1")}, {"TaxKey", s("2")}, {"Desc1", s("FIRE")}});
    t.insert(s("Spectax"), {{"District", s("01")}, {"Ward", s("1")}, {"TaxKey", s("1")}, {"Desc1", s("LIGHT")}});
    // This row belongs to another district and has the lowest TaxKey. If the district were not
    // part of the filter it would raise the count to three and come first, ahead of LIGHT.
    t.insert(s("Spectax"), {{"District", s("02")}, {"Ward", s("1")}, {"TaxKey", s("0")}, {"Desc1", s("OTHER")}});

    // The year is passed with a trailing blank, which must be trimmed before it is matched against
    // the stored years.
    const DistrictContext x = loadDistrictContext(c, s("2022 "));
    EXPECT_EQ(x.taxYear, s("2022"));
    EXPECT_EQ(x.district, s("01"));
    EXPECT_EQ(x.ward, s("1"));
    ASSERT_TRUE(x.hasCountyRow());
    EXPECT_EQ(x.countyRow[u"SMR"].toDouble(), 4.5);
    ASSERT_TRUE(x.hasDistrictRow());
    EXPECT_EQ(x.districtRow[u"SMR"].toDouble(), 21.0);
    EXPECT_EQ(x.municipality, MunicipalityKind::Township);
    EXPECT_EQ(x.municipalityName(), s("Test Township"));
    ASSERT_EQ(x.specials.recordCount(), 2);
    // FIRE was stored first with key 2 and LIGHT second with key 1, so getting LIGHT first shows
    // that the specials are ordered by TaxKey.
    EXPECT_EQ(x.specials[u"Desc1"].toString(), s("LIGHT"));

    // Only a prior year's row: that one is read.
    const DistrictContext prior = loadDistrictContext(c, s("2023"));
    // Both 2021 and 2022 rows exist by now and none for 2023. The row read is the 2021 one with
    // 99, so the fallback does not mean the nearest earlier year.
    EXPECT_EQ(prior.districtRow[u"SMR"].toDouble(), 99.0);
}

// The keys read a block at a time: every row once, in the order one statement gives,
// across blocks whose last key has a null in the middle of the order, and a walk that
// ends exactly at a block's end; down as well as up; texts in their case-blind order;
// and orders whose keys are alike across a block's end, even over a whole block (each
// row once, in the order's sequence).
TEST(Cursors, BlocksOfKeysWalkTheWholeSelectionInItsOrder)
{
    test::TestDatabase t;
    t.seedMinimal();
    auto &c = t.connection();
    const int rows = RowCursor::KeyBlockRows * 2; // the second block ends the walk exactly
    {
        db::Transaction tx(c);
        // Only Recnum is unique. Bill numbers repeat every 37 rows, every third AdjNo is null, and
        // names repeat every 41 rows with alternating case. Rows 4 and 45, for example, get NAME4
        // and name4, which must rank as equal in the case-blind order.
        for (int i = 0; i < rows; ++i)
            c.execute(s("INSERT INTO ZRDistribution (CTS, Recnum, BillNo, AdjNo, Name) VALUES (?, ?, ?, ?, ?)"),
                      {s("C"), QStringLiteral("2022%1").arg(i, 8, 10, QLatin1Char('0')),
                       QStringLiteral("%1").arg(i % 37, 6), i % 3 == 0 ? db::Value() : db::Value(i % 5),
                       (i % 2 ? s("name%1") : s("NAME%1")).arg(i % 41)});
        tx.commit();
    }
    const QString name = caseBlind(c, s("Name"));
    const struct
    {
        const char *title;
        // Each entry gives the sort expression, its zero-based position in the key SELECT, and
        // true for descending. The position must match that SELECT's column list, where CTS is 4,
        // because the cursor reads the last key's values from there to start the next block.
        QList<RowCursor::OrderColumn> order; // over Recnum, BillNo, AdjNo, the name
        // The place of nulls is spelled out because SQLite treats them as smallest and PostgreSQL
        // as largest by default. The cursor's order counts them as smallest: first going up, last
        // going down.
        QString expected;                    // the same order in one statement
        // True when the order ends in Recnum, which leaves no ties and so only one valid sequence.
        bool unique;                         // else only the order's first column is checked
    } cases[] = {
        {"up",
         {{s("BillNo"), 1}, {s("AdjNo"), 2}, {s("Recnum"), 0}},
         s("BillNo NULLS FIRST, AdjNo NULLS FIRST, Recnum NULLS FIRST"),
         true},
        {"down",
         {{s("BillNo"), 1, true}, {s("AdjNo"), 2, true}, {s("Recnum"), 0, true}},
         s("BillNo DESC NULLS LAST, AdjNo DESC NULLS LAST, Recnum DESC NULLS LAST"),
         true},
        {"case-blind", {{name, 3}, {s("Recnum"), 0}}, name + s(" NULLS FIRST, Recnum"), true},
        {"alike across blocks", {{s("BillNo"), 1}}, s("BillNo"), false},
        {"alike down, nulls last", {{s("AdjNo"), 2, true}}, s("AdjNo DESC NULLS LAST"), false},
        {"a whole block alike", {{s("CTS"), 4}}, s("CTS"), false},
    };
    for (const auto &k : cases) {
        const db::Recordset all =
            c.query(s("SELECT Recnum, BillNo, AdjNo, %1, CTS FROM ZRDistribution WHERE CTS = ? ORDER BY %2")
                        .arg(name, k.expected),
                    {s("C")});
        // The one-statement query and the cursor's key SELECT list the same columns, so this
        // position serves both for the expected values and for cursor.key().
        const size_t first = size_t(k.order.front().place);
        QStringList expected, expectedFirst;
        for (const db::RowView r : all.rows()) {
            expected << r[0].toString();
            expectedFirst << r[first].toString();
        }
        // The first statement supplies the ordered keys, and the second fetches the rows for a
        // block of them, with the key list put in place of %1.
        RowCursor cursor(
            c, {s("SELECT Recnum, BillNo, AdjNo, %1, CTS FROM ZRDistribution WHERE CTS = ?").arg(name), {s("C")}},
            k.order, {s("SELECT Recnum, Name FROM ZRDistribution WHERE Recnum IN (%1)"), {}});
        EXPECT_TRUE(cursor.hasKeys()) << k.title;
        QStringList walked, walkedFirst;
        while (cursor.next()) {
            walked << cursor.row().field(u"Recnum").toString();
            walkedFirst << cursor.key(int(first)).toString();
            // An IN list promises no row order, so the cursor has to match each fetched row to its
            // key. This catches a row handed out beside another row's key.
            EXPECT_EQ(cursor.key(0).toString(), walked.back()) << k.title;
        }
        EXPECT_EQ(walkedFirst, expectedFirst) << k.title;
        if (k.unique) {
            EXPECT_EQ(walked, expected) << k.title;
        } else {
            // Tied rows may come in any sequence, so both lists are sorted before comparing.
            // Duplicates stay in the lists, which means a row lost or read twice at a block's end
            // still shows up.
            walked.sort();
            expected.sort();
            EXPECT_EQ(walked, expected) << k.title;
        }
    }

    RowCursor none(c, {s("SELECT Recnum, BillNo, AdjNo FROM ZRDistribution WHERE CTS = ?"), {s("S")}},
                   {{s("BillNo"), 1}, {s("AdjNo"), 2}, {s("Recnum"), 0}},
                   {s("SELECT Recnum FROM ZRDistribution WHERE Recnum IN (%1)"), {}});
    EXPECT_FALSE(none.hasKeys());
    EXPECT_FALSE(none.next());
}

// Whole rows read forward a block at a time: every row once in the order one statement
// gives, a bill's rows (its number in either case) in one block when groups are kept
// whole, a bill that fills a block read in a longer one, equal first keys split across a
// block's end when they are not, the last block full or short, and no rows at all.
TEST(Cursors, ForwardBlocksReadTheWholeRowsInTheirOrder)
{
    test::TestDatabase t;
    t.seedMinimal();
    auto &c = t.connection();
    // AddrID runs from 1 to 13 in the expected reading order, so the walk can be checked against a
    // plain count. Bills have 3, 2, 5 and 3 rows in mixed case; a byte-wise sort would put every
    // capital A before the small ones and break the sequence.
    const struct
    {
        const char *bill;
        int addr;
    } fixture[] = {{"A00001", 1},  {"a00001", 2},  {"A00001", 3}, {"A00002", 4}, {"a00002", 5},
                   {"A00003", 6},  {"A00003", 7},  {"a00003", 8}, {"A00003", 9}, {"A00003", 10},
                   {"A00004", 11}, {"a00004", 12}, {"A00004", 13}};
    {
        db::Transaction tx(c);
        for (const auto &f : fixture)
            c.execute(s("INSERT INTO ZRAddress (BillNo, AddrID, Control) VALUES (?, ?, ?)"),
                      {s(f.bill), f.addr, s("walk")});
        tx.commit();
    }
    const struct
    {
        const char *title;
        int rows;
        bool wholeGroups;
        // With whole bills and a limit of 4, the first block stops at 3 because the next bill
        // would be cut. The second holds 2 for the same reason, the third grows to 5 to fit one
        // long bill, and 3 rows remain. Without grouping, 13 rows split as 4, 4, 4 and 1.
        QList<int> blocks; // the rows taken from each block
    } cases[] = {
        {"bills whole", 4, true, {3, 2, 5, 3}},
        {"bills split", 4, false, {4, 4, 4, 1}},
        {"the last block full", 13, false, {13}},
        {"a row a block", 1, false, QList<int>(13, 1)},
    };
    const RowCursor::Statement rows{s("SELECT Name, AddrID, BillNo FROM ZRAddress WHERE Control = ?"), {s("walk")}};
    for (const auto &k : cases) {
        RowCursor cursor(c, rows, {{{s("BillNo"), s("BillNo")}, {s("AddrID"), s("AddrID")}}, k.rows, k.wholeGroups});
        QList<int> walked, blocks;
        QStringList billBlocks; // each bill with the block it came in
        // nextBlock returns the number of rows loaded and 0 at the end, which also ends the loop.
        // The rows are read from block() before the next call replaces them.
        while (const int n = cursor.nextBlock()) {
            blocks << n;
            for (int r = 0; r < n; ++r) {
                const db::RowView row = cursor.block().rows()[size_t(r)];
                walked << row[1].toInt();
                // The block's size was appended above, so blocks.size() is the current block's
                // number, counted from 1. A bill split over two blocks would leave two entries,
                // such as A00001/1 and A00001/2.
                const QString entry = row[2].toString().toUpper() + u'/' + QString::number(blocks.size());
                if (!billBlocks.contains(entry))
                    billBlocks << entry;
            }
        }
        EXPECT_EQ(walked.size(), 13) << k.title;
        for (int i = 0; i < walked.size(); ++i)
            EXPECT_EQ(walked[i], i + 1) << k.title;
        EXPECT_EQ(blocks, k.blocks) << k.title;
        if (k.wholeGroups) {
            EXPECT_EQ(billBlocks, QStringList({s("A00001/1"), s("A00002/2"), s("A00003/3"), s("A00004/4")})) << k.title;
        }
        // Asking again after the end must go on returning 0, not restart the walk.
        EXPECT_EQ(cursor.nextBlock(), 0) << k.title;
    }

    // The same kind of cursor can be stepped row by row: next() loads further blocks by itself, so
    // the caller sees one unbroken run of 13.
    RowCursor byRow(c, rows, {{{s("BillNo"), s("BillNo")}, {s("AddrID"), s("AddrID")}}, 4, true});
    QList<int> walked;
    while (byRow.next())
        walked << byRow.row().field(u"AddrID").toInt();
    EXPECT_EQ(walked, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));

    for (const bool whole : {false, true}) {
        RowCursor none(c, {rows.sql, {s("none")}},
                       {{{s("BillNo"), s("BillNo")}, {s("AddrID"), s("AddrID")}}, 4, whole});
        EXPECT_EQ(none.nextBlock(), 0);
        EXPECT_FALSE(none.next());
    }
}

TEST(Cursors, TheBillCursorWalksEveryBillPastItsBlocks)
{
    test::TestDatabase t;
    t.seedMinimal();
    auto &c = t.connection();
    // Bills with an odd number get a blank pay flag and pass the filter, which gives (613 + 1) / 2
    // = 307 rows. As 613 is odd, the very last bill is among them, so a walk that stopped early
    // would be noticed.
    const int bills = 613; // past two blocks of bills
    {
        db::Transaction tx(c);
        for (int i = 1; i <= bills; ++i)
            c.execute(s("INSERT INTO ZRMaster (BillNo, Control, CPayFlag) VALUES (?, ?, ?)"),
                      {QStringLiteral("%1").arg(i, 6), QStringLiteral("C%1").arg(i), i % 2 ? s(" ") : s("F")});
        tx.commit();
    }
    BillCursor cursor(c, BillKind::RealEstate, {s("CPayFlag = ?"), {s(" ")}});
    QStringList walked;
    while (cursor.next())
        walked << cursor.master().field(u"BillNo").toString();
    ASSERT_EQ(walked.size(), (bills + 1) / 2);
    EXPECT_EQ(walked.front(), s("     1"));
    EXPECT_EQ(walked.back(), QStringLiteral("%1").arg(bills, 6));
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));

    // Down, as the tax bills' descending runs walk them.
    BillCursor down(c, BillKind::RealEstate, {s("CPayFlag = ?"), {s(" ")}}, {{s("BillNo"), true}});
    QStringList walkedDown;
    while (down.next())
        walkedDown << down.master().field(u"BillNo").toString();
    // The descending walk is turned round and compared with the ascending one, so both directions
    // must visit exactly the same bills.
    std::reverse(walkedDown.begin(), walkedDown.end());
    EXPECT_EQ(walkedDown, walked);
}

// A database made before the grids sought their rows by key gets their indexes at
// start-up, and a second start finds them there.
TEST(Schema, AnOlderDatabaseGetsTheSearchIndexes)
{
    test::TestDatabase t;
    auto &c = t.connection();
    QStringList names;
    // Takes the sixth space-separated word of each statement as the index name, so the statements
    // must keep five words before it, as in CREATE INDEX IF NOT EXISTS.
    for (const QString &statement : data::searchIndexStatements(c))
        names << statement.section(u' ', 5, 5);
    const int all = int(names.size());
    // Without a minimum, an empty list of statements would make every later count 0 and the
    // comparisons would pass without testing anything.
    ASSERT_GE(all, 5);
    // PostgreSQL folds unquoted names to lower case in its catalogue, so the name is lowered
    // before the lookup there; SQLite keeps it as written.
    const auto indexes = [&] {
        const bool server = c.engine() == db::Connection::Engine::PostgreSQL;
        int found = 0;
        for (const QString &name : names)
            found += int(c.scalar(server ? s("SELECT COUNT(*) FROM pg_indexes WHERE indexname = ?")
                                         : s("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                  {server ? name.toLower() : name})
                             .toInt());
        return found;
    };
    ASSERT_EQ(indexes(), all);
    // A new test database already has the indexes, so dropping them all is what imitates the older
    // one.
    for (const QString &name : names)
        c.execute(s("DROP INDEX %1").arg(name));
    ASSERT_EQ(indexes(), 0);
    EXPECT_TRUE(data::ensureSearchIndexes(c));
    EXPECT_EQ(indexes(), all);
    EXPECT_TRUE(data::ensureSearchIndexes(c));
    EXPECT_EQ(indexes(), all);
}

// A database made before the program kept tables of its own gets them at start-up, and
// a second start finds them there: a run's mark can be recorded, and is read back.
TEST(Schema, AnOlderDatabaseGetsTheProgramsOwnTables)
{
    test::TestDatabase t;
    auto &c = t.connection();
    // Writes a mark and reads it back, and throws if the table does not exist. Each successful
    // call adds a row, which is why the final count of 1 holds only while it succeeds once.
    const auto record = [&] {
        c.execute(s("INSERT INTO DistributionRunMark (Token, DisbType, CTS, Disbnum) VALUES (?, ?, ?, ?)"),
                  {s("0123456789abcdef0123456789abcdef"), s("RE"), s("C"), 2});
        return c
            .scalar(s("SELECT Disbnum FROM DistributionRunMark WHERE Token = ?"),
                    {s("0123456789abcdef0123456789abcdef")})
            .toInt();
    };
    c.execute(s("DROP TABLE DistributionRunMark"));
    EXPECT_THROW(record(), db::DbError);
    EXPECT_TRUE(data::ensureProgramTables(c));
    EXPECT_EQ(record(), 2);
    // The second call must leave the existing table and its row in place; dropping and recreating
    // the table would bring the count below to 0.
    EXPECT_TRUE(data::ensureProgramTables(c));
    EXPECT_EQ(c.scalar(s("SELECT COUNT(*) FROM DistributionRunMark")).toInt(), 1);
}
