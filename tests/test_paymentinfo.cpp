// The payment history texts.

#include "districtcontext.h"
#include "paymentinfo.h"
#include "programtest.h"
#include "publicvariables.h"
#include "testdb.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

/// Lines joined by the history texts' line break (line feed, carriage return); the last
/// line gets none.
QString lines(std::initializer_list<const char *> ls)
{
    // An empty entry makes a blank line: "A", "", "B" gives A, two breaks, B. The last entry gets
    // no break, so the expected texts also check that nothing follows the total.
    QStringList out;
    for (const char *l : ls)
        out << s(l);
    return out.join(s("\n\r"));
}

// A bill of one row with just the key columns and the three body flags, in the order county,
// municipality, school. It has no Pay1Flag to Pay3Flag, so a school paid by instalments (flag I)
// must get its instalment blocks from the receipts.
db::Recordset billRow(const char *billNo, const char *control, const char *c, const char *t, const char *sc)
{
    return db::Recordset::fromParts({s("BillNo"), s("Control"), s("CPayFlag"), s("TPayFlag"), s("SPayFlag")},
                                    {{s(billNo), s(control), s(c), s(t), s(sc)}});
}

/// The collector's district with a municipality row of this BTFlag.
data::DistrictContext districtOf(const db::Value &btFlag)
{
    // The flag is stored three times: in the row, as text and as the municipality kind derived
    // from that text. They are set together so that the context agrees with itself whichever of
    // them is read.
    data::DistrictContext x;
    x.twpboroRow = db::Recordset::fromParts({s("District"), s("Ward"), s("BTFlag")}, {{s("01"), s("1"), btFlag}});
    x.btFlag = btFlag.toString();
    x.municipality = data::municipalityKind(x.btFlag);
    return x;
}

// Gives each test a database of its own, seeded and then opened as the program's, so that
// MainConnection and CurrentDistrict can be used. The helpers insert straight into the receipt
// tables, so a test decides itself which flags and amounts a receipt carries, even combinations
// that do not agree with the bill.
struct PaymentInfoTest : test::ProgramTest
{
    // Optional so that the database is created in SetUp, after the base fixture's own SetUp has
    // run, and not when the fixture is constructed.
    std::optional<test::TestDatabase> t;

    void SetUp() override
    {
        ProgramTest::SetUp();
        t.emplace();
        // The rows are seeded before the program is opened on the database, so they are already
        // there when openProgram runs.
        t->seedMinimal();
        openProgram(*t);
    }
    // Columns that are not named are left out of the insert. The tests rely on this for amounts:
    // one that was not given must add nothing to a sum.
    void receipt(const char *table, std::initializer_list<std::pair<const char *, db::Value>> values)
    {
        t->insert(s(table), values);
    }
    // Marks a receipt of bill 101 as voided by adding a row with its Recnum to the void table. The
    // receipt's own row stays where it is. Bill number and control are fixed, so this helper does
    // not suit another bill.
    void voidReceipt(const char *table, const char *recnum)
    {
        t->insert(s(table), {{"Recnum", s(recnum)}, {"BillNo", s("   101")}, {"Control", s("000101")}});
    }
};

// --- real estate -------------------------------------------------------------------

// The Part's own example, word for word.
TEST_F(PaymentInfoTest, RealEstateExampleOfThePart)
{
    // Pays the county, the municipality and the first school instalment at once. Discounts are
    // stored as negative amounts and are simply added: the county comes to 300 - 6 + 10 - 0.20 +
    // 20 - 0.40 = 323.40. S1Face and DS1Face belong to the municipality's sum, 150 - 3 + 25 - 0.50
    // = 171.50, and not to the school's.
    receipt("ZRReceipt", {{"Recnum", s("202403150001")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2024, 3, 15)},
                          {"Payor", s("SAMPLE PAYOR")},
                          {"Checknum", s("512")},
                          {"CPayFlag", s("D")},
                          {"TPayFlag", s("D")},
                          {"SPayFlag", s("I")},
                          {"Pay1Flag", s("F")},
                          {"Pay2Flag", s(" ")},
                          {"Pay3Flag", s(" ")},
                          {"County", 300.0},
                          {"DCounty", -6.0},
                          {"PCounty", 0.0},
                          {"C2Face", 10.0},
                          {"DC2Face", -0.2},
                          {"PC2Face", 0.0},
                          {"C1Face", 20.0},
                          {"DC1Face", -0.4},
                          {"PC1Face", 0.0},
                          {"Twp", 150.0},
                          {"DTwp", -3.0},
                          {"S1Face", 25.0},
                          {"DS1Face", -0.5},
                          {"School", 400.0},
                          {"Payment1", 400.0},
                          {"Overage", 0.0},
                          {"Refund", 0.0}});
    // The second instalment alone, at penalty: 400 + 40 = 440.00. School and PSchool repeat the
    // amounts of Payment2 and PenPayment2, so adding both pairs would count the instalment twice.
    receipt("ZRReceipt", {{"Recnum", s("202408200417")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2024, 8, 19)},
                          {"Payor", s("SAMPLE PAYOR")},
                          {"Checknum", s("577")},
                          {"CPayFlag", s(" ")},
                          {"TPayFlag", s(" ")},
                          {"SPayFlag", s("I")},
                          {"Pay1Flag", s(" ")},
                          {"Pay2Flag", s("P")},
                          {"Pay3Flag", s(" ")},
                          {"School", 400.0},
                          {"PSchool", 40.0},
                          {"Payment2", 400.0},
                          {"PenPayment2", 40.0}});
    // The blocks run county, municipality, school instalments, with a blank line after each and
    // the total last. Instalment headings say "paid at", without the "in full" of the other
    // bodies. The total is 323.40 + 171.50 + 400.00 + 440.00 = 1,334.90.
    const QString expected = lines({
        "The COUNTY portion of this bill has been paid in full at DISCOUNT.",
        "          Paid By: SAMPLE PAYOR",
        "          Receipt #: 202403150001 - Check #: 512",
        "          Date Credited: 03/15/2024 - Amount Paid: $323.40",
        "",
        "The BOROUGH portion of this bill has been paid in full at DISCOUNT.",
        "          Paid By: SAMPLE PAYOR",
        "          Receipt #: 202403150001 - Check #: 512",
        "          Date Credited: 03/15/2024 - Amount Paid: $171.50",
        "",
        "The SCHOOL PAYMENT #1 portion of this bill has been paid at FACE.",
        "          Paid By: SAMPLE PAYOR",
        "          Receipt #: 202403150001 - Check #: 512",
        "          Date Credited: 03/15/2024 - Amount Paid: $400.00",
        "",
        "The SCHOOL PAYMENT #2 portion of this bill has been paid at PENALTY.",
        "          Paid By: SAMPLE PAYOR",
        "          Receipt #: 202408200417 - Check #: 577",
        "          Date Credited: 08/19/2024 - Amount Paid: $440.00",
        "",
        "TOTAL PAID: $1,334.90",
    });
    EXPECT_EQ(BuildREPaymentInfo(MainConnection, districtOf(s("B")), billRow("   101", "000101", "D", "D", "I")),
              expected);
}

// A bill paid partly by instalments and partly in full: county at discount and the
// municipality at face on one receipt, school instalment 1 on it too, instalment 2 at
// penalty on a later receipt; an overage on the first receipt is not told.
TEST_F(PaymentInfoTest, RealEstatePaidPartlyByInstalments)
{
    // This bill is a real ZRMaster row and not one from billRow, so the function is also run on a
    // recordset that comes from a query. Bill numbers are right-aligned with blanks to six
    // characters, and the receipts below must carry the same form to be matched.
    t->insert(s("ZRMaster"), {{"BillNo", s("    77")},
                              {"Control", s("000077")},
                              {"CPayFlag", s("D")},
                              {"TPayFlag", s("F")},
                              {"SPayFlag", s("I")},
                              {"Pay1Flag", s("F")},
                              {"Pay2Flag", s("P")},
                              {"Pay3Flag", s(" ")}});
    // The county comes to 1000 - 20 + 50 - 1 + 100 - 2 = 1,127.00 and the municipality to 200 +
    // 12.34 + 0.50 = 212.84. The credited date is RDate, 28 February, although the receipt number
    // begins with 20220301; a date taken from the number would be a day off.
    receipt("ZRReceipt", {{"Recnum", s("202203010004")},
                          {"BillNo", s("    77")},
                          {"Control", s("000077")},
                          {"RDate", QDate(2022, 2, 28)},
                          {"Payor", s("O'NEILL MORTGAGE CO")},
                          {"Checknum", s("CASH")},
                          {"CPayFlag", s("D")},
                          {"TPayFlag", s("F")},
                          {"SPayFlag", s("I")},
                          {"Pay1Flag", s("F")},
                          {"Pay2Flag", s(" ")},
                          {"Pay3Flag", s(" ")},
                          {"County", 1000.0},
                          {"DCounty", -20.0},
                          {"C1Face", 50.0},
                          {"DC1Face", -1.0},
                          {"C2Face", 100.0},
                          {"DC2Face", -2.0},
                          {"Twp", 200.0},
                          {"DTwp", 0.0},
                          {"S1Face", 12.34},
                          {"S2Face", 0.5},
                          {"S3Face", 0.0},
                          {"School", 1234.56},
                          {"Payment1", 1234.56},
                          {"Overage", 0.75},
                          {"Refund", 0.0}});
    // The instalment comes to 1234.56 + 123.46 = 1,358.02, and the refund of 10.00 does not lower
    // it. With an empty check number the label is still printed and keeps its trailing blank.
    receipt("ZRReceipt", {{"Recnum", s("202209150100")},
                          {"BillNo", s("    77")},
                          {"Control", s("000077")},
                          {"RDate", QDate(2022, 9, 15)},
                          {"Payor", s("O'NEILL MORTGAGE CO")},
                          {"Checknum", s("")},
                          {"CPayFlag", s(" ")},
                          {"TPayFlag", s(" ")},
                          {"SPayFlag", s("I")},
                          {"Pay1Flag", s(" ")},
                          {"Pay2Flag", s("P")},
                          {"Pay3Flag", s(" ")},
                          {"School", 1234.56},
                          {"PSchool", 123.46},
                          {"Payment2", 1234.56},
                          {"PenPayment2", 123.46},
                          {"Refund", 10.0}});
    // Another bill's receipt, which is not read.
    receipt("ZRReceipt", {{"Recnum", s("202209150101")},
                          {"BillNo", s("    78")},
                          {"Control", s("000078")},
                          {"CPayFlag", s("F")},
                          {"TPayFlag", s("F")},
                          {"SPayFlag", s("F")},
                          {"County", 5.0}});

    db::Recordset master = MainConnection.query(s("SELECT * FROM ZRMaster WHERE BillNo = ?"), {s("    77")});
    // A reference to the program's own district, not a copy, so the position check at the end
    // looks at the very recordset the function was given.
    const data::DistrictContext &municipality = CurrentDistrict;
    const QString text = BuildREPaymentInfo(MainConnection, municipality, master);
    EXPECT_EQ(text, lines({
                        "The COUNTY portion of this bill has been paid in full at DISCOUNT.",
                        "          Paid By: O'NEILL MORTGAGE CO",
                        "          Receipt #: 202203010004 - Check #: CASH",
                        "          Date Credited: 02/28/2022 - Amount Paid: $1,127.00",
                        "",
                        "The TOWNSHIP portion of this bill has been paid in full at FACE.",
                        "          Paid By: O'NEILL MORTGAGE CO",
                        "          Receipt #: 202203010004 - Check #: CASH",
                        "          Date Credited: 02/28/2022 - Amount Paid: $212.84",
                        "",
                        "The SCHOOL PAYMENT #1 portion of this bill has been paid at FACE.",
                        "          Paid By: O'NEILL MORTGAGE CO",
                        "          Receipt #: 202203010004 - Check #: CASH",
                        "          Date Credited: 02/28/2022 - Amount Paid: $1,234.56",
                        "",
                        "The SCHOOL PAYMENT #2 portion of this bill has been paid at PENALTY.",
                        "          Paid By: O'NEILL MORTGAGE CO",
                        "          Receipt #: 202209150100 - Check #: ",
                        "          Date Credited: 09/15/2022 - Amount Paid: $1,358.02",
                        "",
                        "TOTAL PAID: $3,932.42",
                    }));
    // The line break ends in a carriage return, so this shows that no break follows the total.
    EXPECT_FALSE(text.endsWith(s("\r")));
    // Neither recordset was moved.
    EXPECT_EQ(master.position(), 0);
    EXPECT_EQ(municipality.twpboroRow.position(), 0);
}

TEST_F(PaymentInfoTest, RealEstateVoidedReceiptLeftOut)
{
    // The county was paid on 0001; 0002 paid it again and was voided (its row stays in
    // ZRReceipt with a ZRVoidReceipt row): the newest unvoided receipt tells the body.
    receipt("ZRReceipt", {{"Recnum", s("202204010001")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2022, 4, 1)},
                          {"Payor", s("FIRST PAYOR")},
                          {"Checknum", s("100")},
                          {"CPayFlag", s("D")},
                          {"TPayFlag", s(" ")},
                          {"SPayFlag", s(" ")},
                          {"County", 100.0},
                          {"DCounty", -2.0}});
    // The voided receipt has the higher number and would win as the newest if it were not left
    // out: the text would then name the wrong payor and show $100.00 in place of $98.00. It also
    // flags the municipality as paid, which the bill does not.
    receipt("ZRReceipt", {{"Recnum", s("202205010002")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2022, 5, 1)},
                          {"Payor", s("VOIDED PAYOR")},
                          {"Checknum", s("200")},
                          {"CPayFlag", s("F")},
                          {"TPayFlag", s("F")},
                          {"SPayFlag", s(" ")},
                          {"County", 100.0},
                          {"Twp", 30.0},
                          {"VDate", QDate(2022, 5, 2)}});
    voidReceipt("ZRVoidReceipt", "202205010002");
    // The bill carries the flags as they stand after the void: county at discount, the other two
    // blank. Blank bodies get no block, so the text has the county and the total, 100 - 2 = 98.00.
    const QString text =
        BuildREPaymentInfo(MainConnection, districtOf(s("T")), billRow("   101", "000101", "D", " ", " "));
    EXPECT_EQ(text, lines({
                        "The COUNTY portion of this bill has been paid in full at DISCOUNT.",
                        "          Paid By: FIRST PAYOR",
                        "          Receipt #: 202204010001 - Check #: 100",
                        "          Date Credited: 04/01/2022 - Amount Paid: $98.00",
                        "",
                        "TOTAL PAID: $98.00",
                    }));
    EXPECT_FALSE(text.contains(s("VOIDED")));
}

TEST_F(PaymentInfoTest, RealEstateExoneratedBodies)
{
    // No receipt is inserted here: flag X gives a one-line block from the bill alone. Exonerated
    // bodies add nothing, yet the total line is still written, as "$.00" with no zero before the
    // point.
    EXPECT_EQ(BuildREPaymentInfo(MainConnection, districtOf(s("C")), billRow("   101", "000101", "X", "X", "X")),
              lines({
                  "The COUNTY portion of this bill has been exonerated.",
                  "",
                  "The CITY portion of this bill has been exonerated.",
                  "",
                  "The SCHOOL portion of this bill has been exonerated.",
                  "",
                  "TOTAL PAID: $.00",
              }));
    // A municipality word that is not T, B or C leaves two blanks after "The".
    EXPECT_EQ(BuildREPaymentInfo(MainConnection, districtOf(s("t")), billRow("   101", "000101", " ", "X", " ")),
              lines({"The  portion of this bill has been exonerated.", "", "TOTAL PAID: $.00"}));
    // A district whose BTFlag is null must give the same text as one with an unknown letter: an
    // empty word, with the blanks on both sides of it kept.
    EXPECT_EQ(BuildREPaymentInfo(MainConnection, districtOf(db::Value()), billRow("   101", "000101", " ", "X", " ")),
              lines({"The  portion of this bill has been exonerated.", "", "TOTAL PAID: $.00"}));
}

TEST_F(PaymentInfoTest, ExoneratedBodyBesidePaidOnes)
{
    // A school paid in one sum at penalty: 0.40 + 0.04 + 0.05 + 0.01 = 0.50, written "$.50". The
    // small amounts bring out the missing leading zero in a payment line as well as in the total.
    receipt("ZRReceipt", {{"Recnum", s("202206300009")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2022, 6, 30)},
                          {"Payor", s("PAYOR")},
                          {"Checknum", s("9")},
                          {"CPayFlag", s(" ")},
                          {"TPayFlag", s(" ")},
                          {"SPayFlag", s("P")},
                          {"School", 0.4},
                          {"PSchool", 0.04},
                          {"Sch1Face", 0.05},
                          {"PSch1Face", 0.01}});
    // The municipality's flag is blank on the bill, so its block is missing altogether and the
    // school follows the county directly. An exonerated body and an unpaid one are thus told
    // apart.
    EXPECT_EQ(BuildREPaymentInfo(MainConnection, districtOf(s("B")), billRow("   101", "000101", "X", " ", "P")),
              lines({
                  "The COUNTY portion of this bill has been exonerated.",
                  "",
                  "The SCHOOL portion of this bill has been paid in full at PENALTY.",
                  "          Paid By: PAYOR",
                  "          Receipt #: 202206300009 - Check #: 9",
                  "          Date Credited: 06/30/2022 - Amount Paid: $.50",
                  "",
                  "TOTAL PAID: $.50",
              }));
}

TEST_F(PaymentInfoTest, EmptyWhenNothingWasPaid)
{
    // Receipts on file do not matter: the bill's flags decide.
    receipt("ZRReceipt", {{"Recnum", s("202204010001")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"CPayFlag", s("D")},
                          {"County", 100.0}});
    // A blank and an empty string both count as not paid. The result is then empty, without even a
    // total line, unlike the "$.00" of a bill that is exonerated.
    EXPECT_EQ(BuildREPaymentInfo(MainConnection, districtOf(s("T")), billRow("   101", "000101", " ", "", " ")),
              QString());
    EXPECT_EQ(BuildPCPaymentInfo(MainConnection, districtOf(s("T")), billRow("   101", "000101", " ", " ", " ")),
              QString());
    // billRow stores its flags as strings, so a row with null flags has to be put together by
    // hand. Null must count as not paid, just like a blank.
    db::Recordset null =
        db::Recordset::fromParts({s("BillNo"), s("Control"), s("CPayFlag"), s("TPayFlag"), s("SPayFlag")},
                                 {{s("   101"), s("000101"), db::Value(), db::Value(), db::Value()}});
    EXPECT_EQ(BuildREPaymentInfo(MainConnection, data::DistrictContext(), null), QString());
}

TEST_F(PaymentInfoTest, BillFlagChoosesThePeriodWord)
{
    // The receipt says D, the bill says P: the heading follows the bill.
    receipt("ZRReceipt", {{"Recnum", s("202204010001")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2022, 4, 1)},
                          {"Payor", s("P")},
                          {"Checknum", s("1")},
                          {"CPayFlag", s("D")},
                          {"County", 100.0}});
    // The line break is part of the comparison, so the heading must end right after the word
    // PENALTY. The rest of the text is left open, as this test is about the heading alone.
    EXPECT_TRUE(BuildREPaymentInfo(MainConnection, districtOf(s("T")), billRow("   101", "000101", "P", " ", " "))
                    .startsWith(s("The COUNTY portion of this bill has been paid in full at PENALTY.\n\r")));
}

TEST_F(PaymentInfoTest, FlaggedBodyWithoutReceiptStillGivesAText)
{
    // An interrupted payment: the bill says paid, no receipt paid the body.
    receipt("ZRReceipt", {{"Recnum", s("202204010001")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2022, 4, 1)},
                          {"Payor", s("PAYOR")},
                          {"Checknum", s("1")},
                          {"CPayFlag", s("F")},
                          {"TPayFlag", s(" ")},
                          {"County", 10.0}});
    // The county has its receipt, the municipality does not. Its heading still follows the bill's
    // flag, one line takes the place of payor, receipt and date, and it adds nothing to the total,
    // which stays at the county's 10.00.
    EXPECT_EQ(BuildREPaymentInfo(MainConnection, districtOf(s("T")), billRow("   101", "000101", "F", "F", " ")),
              lines({
                  "The COUNTY portion of this bill has been paid in full at FACE.",
                  "          Paid By: PAYOR",
                  "          Receipt #: 202204010001 - Check #: 1",
                  "          Date Credited: 04/01/2022 - Amount Paid: $10.00",
                  "",
                  "The TOWNSHIP portion of this bill has been paid in full at FACE.",
                  "          No receipt of this payment was found.",
                  "",
                  "TOTAL PAID: $10.00",
              }));
}

// --- per capita --------------------------------------------------------------------

// The Part's example: county at discount, municipality exonerated, school at face on a
// later receipt; the school FACE block's check label has no blank after the colon.
TEST_F(PaymentInfoTest, PerCapitaExampleOfThePart)
{
    // The county comes to 5 - 0.10 + 0 = 4.90. RDate is a day earlier than the date at the start
    // of the receipt number, and RDate is the one shown as credited.
    receipt("PCReceipt", {{"Recnum", s("202309150007")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2023, 9, 14)},
                          {"Payor", s("PAYOR ONE")},
                          {"Checknum", s("512")},
                          {"CPayFlag", s("D")},
                          {"TPayFlag", s(" ")},
                          {"SPayFlag", s(" ")},
                          {"CPerCapita", 5.0},
                          {"DCPerCapita", -0.1},
                          {"COccupation", 0.0}});
    // The school comes to 5 + 10 = 15.00; the overage of 2.00 is left out of both the block and
    // the total. This is a later receipt than the county's, so payor, receipt number and date have
    // to be looked up for each body on its own.
    receipt("PCReceipt", {{"Recnum", s("202311020003")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2023, 11, 2)},
                          {"Payor", s("PAYOR TWO")},
                          {"Checknum", s("877")},
                          {"CPayFlag", s(" ")},
                          {"TPayFlag", s(" ")},
                          {"SPayFlag", s("F")},
                          {"SPerCapita", 5.0},
                          {"SOccupation", 10.0},
                          {"Overage", 2.0}});
    // Same BillNo, other Control: not read.
    receipt("PCReceipt", {{"Recnum", s("202311020004")},
                          {"BillNo", s("   101")},
                          {"Control", s("000999")},
                          {"RDate", QDate(2023, 11, 2)},
                          {"Payor", s("SOMEONE ELSE")},
                          {"Checknum", s("1")},
                          {"CPayFlag", s("F")},
                          {"SPayFlag", s("F")},
                          {"SPerCapita", 99.0}});
    // The bill and the district are held in variables because their positions are checked after
    // the call: a caller may be standing on a row and must find it unchanged.
    db::Recordset bill = billRow("   101", "000101", "D", "X", "F");
    const data::DistrictContext municipality = districtOf(s("B"));
    EXPECT_EQ(BuildPCPaymentInfo(MainConnection, municipality, bill),
              lines({
                  "The COUNTY portion of this bill has been paid in full at DISCOUNT.",
                  "          Paid By: PAYOR ONE",
                  "          Receipt #: 202309150007 - Check #: 512",
                  "          Date Credited: 09/14/2023 - Amount Paid: $4.90",
                  "",
                  "The BOROUGH portion of this bill has been exonerated.",
                  "",
                  "The SCHOOL portion of this bill has been paid in full at FACE.",
                  "          Paid By: PAYOR TWO",
                  "          Receipt #: 202311020003 - Check #:877",
                  "          Date Credited: 11/02/2023 - Amount Paid: $15.00",
                  "",
                  "TOTAL PAID: $19.90",
              }));
    EXPECT_EQ(bill.position(), 0);
    EXPECT_EQ(municipality.twpboroRow.position(), 0);
}

TEST_F(PaymentInfoTest, PerCapitaPaidAgainAfterAVoid)
{
    // The first payment covers county and municipality at discount and is voided the next day. Its
    // flags stay as they were, so they alone do not show that the receipt no longer counts.
    receipt("PCReceipt", {{"Recnum", s("202204010001")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2022, 4, 1)},
                          {"Payor", s("FIRST")},
                          {"Checknum", s("1")},
                          {"CPayFlag", s("D")},
                          {"TPayFlag", s("D")},
                          {"SPayFlag", s(" ")},
                          {"CPerCapita", 5.0},
                          {"TPerCapita", 5.0},
                          {"VDate", QDate(2022, 4, 2)}});
    // Per capita voids have a table of their own; the same number in ZRVoidReceipt would belong to
    // a real estate receipt.
    voidReceipt("PCVoidReceipt", "202204010001");
    // The second payment, at penalty, is the one to be told. The county comes to 5 + 0.50 = 5.50
    // and the municipality to 5 + 0.50 + 1 + 0.10 = 6.60, so the total is 12.10. If the voided
    // receipt were added in, both sums would be too high.
    receipt("PCReceipt", {{"Recnum", s("202208010002")},
                          {"BillNo", s("   101")},
                          {"Control", s("000101")},
                          {"RDate", QDate(2022, 8, 1)},
                          {"Payor", s("SECOND")},
                          {"Checknum", s("")},
                          {"CPayFlag", s("P")},
                          {"TPayFlag", s("P")},
                          {"SPayFlag", s(" ")},
                          {"CPerCapita", 5.0},
                          {"PCPerCapita", 0.5},
                          {"TPerCapita", 5.0},
                          {"PTPerCapita", 0.5},
                          {"TOccupation", 1.0},
                          {"PTOccupation", 0.1}});
    EXPECT_EQ(BuildPCPaymentInfo(MainConnection, districtOf(s("T")), billRow("   101", "000101", "P", "P", " ")),
              lines({
                  "The COUNTY portion of this bill has been paid in full at PENALTY.",
                  "          Paid By: SECOND",
                  "          Receipt #: 202208010002 - Check #: ",
                  "          Date Credited: 08/01/2022 - Amount Paid: $5.50",
                  "",
                  "The TOWNSHIP portion of this bill has been paid in full at PENALTY.",
                  "          Paid By: SECOND",
                  "          Receipt #: 202208010002 - Check #: ",
                  "          Date Credited: 08/01/2022 - Amount Paid: $6.60",
                  "",
                  "TOTAL PAID: $12.10",
              }));
}

TEST_F(PaymentInfoTest, PerCapitaExonerated)
{
    // A BTFlag of one blank gives an empty municipality word, as an unknown letter does for real
    // estate. The three blocks need no receipts.
    EXPECT_EQ(BuildPCPaymentInfo(MainConnection, districtOf(s(" ")), billRow("   101", "000101", "X", "X", "X")),
              lines({
                  "The COUNTY portion of this bill has been exonerated.",
                  "",
                  "The  portion of this bill has been exonerated.",
                  "",
                  "The SCHOOL portion of this bill has been exonerated.",
                  "",
                  "TOTAL PAID: $.00",
              }));
}

// Needs no database, so it is a plain test without the fixture. It goes through districtOf and so
// covers the way from the flag to the kind and from the kind to the word.
TEST(PaymentInfoWords, MunicipalityWord)
{
    // The lower-case "b" is there to show that case matters: it gives an empty word and not
    // BOROUGH.
    const std::pair<const char *, const char *> words[] = {
        {"T", "TOWNSHIP"}, {"B", "BOROUGH"}, {"C", "CITY"}, {"b", ""}, {"", ""}};
    // The flag is added to the failure message, as the assertion's line is the same for every
    // pair.
    for (const auto &[flag, word] : words)
        EXPECT_EQ(districtOf(s(flag)).municipalityWord(payments::historyMunicipalityWords()), s(word)) << flag;
    // Line feed first, then carriage return, the reverse of the usual order. The expected texts
    // above are joined with the same two characters, so a change here has to be made in lines()
    // too.
    EXPECT_EQ(payments::paymentInfoLineBreak(), QString(QChar(10)) + QChar(13));
}

} // namespace
