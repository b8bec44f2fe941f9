// Bill adjustment: the levy engine (triples, faces from assessment and millage, the
// Act 1 exclusion, the instalment split), the recomputations of the real-estate window
// and the per-capita triples.

#include "adjustbill.h"
#include "adjustsave.h"
#include "districtcontext.h"
#include "levy.h"
#include "pcadjust.h"
#include "testdb.h"

#include <gtest/gtest.h>

using namespace adjustment;
using core::Money;

namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid amount. That suits the
// literals in this file and nothing typed by a user.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Four decimals, so a fraction of a cent left by missing rounding shows up as a difference. Both
// sides of a comparison go through the same format, which makes "98" and "98.00" equal.
std::string str(Money x)
{
    return x.toString(4).toStdString();
}

// --- Triples ---------------------------------------------------------------------------

struct TripleCase
{
    // d and p are percentages, not fractions. discount and penalty are the full amounts to pay,
    // the face less d percent and the face plus p percent, not the differences from the face.
    const char *name, *face;
    double d, p;
    const char *discount, *penalty;
};

class TripleTest : public ::testing::TestWithParam<TripleCase>
{
};

TEST_P(TripleTest, RoundsDiscountAndPenaltyHalfAwayFromTheExactValue)
{
    const TripleCase &c = GetParam();
    const Triple t = amountTriple(m(c.face), c.d, c.p);
    EXPECT_EQ(str(t.discount), str(m(c.discount)));
    EXPECT_EQ(str(t.penalty), str(m(c.penalty)));
}

INSTANTIATE_TEST_SUITE_P(Triples, TripleTest,
                         ::testing::Values(TripleCase{"example", "123.45", 2, 10, "120.98", "135.80"},
                                           TripleCase{"halves", "5.25", 2, 10, "5.15", "5.78"},
                                           TripleCase{"thousand", "1000", 2, 10, "980", "1100"},
                                           // fractional percentages are used as stored
                                           TripleCase{"fraction", "200", 1.5, 0, "197", "200"},
                                           TripleCase{"countyHalf", "100", 2.5, 3.5, "97.50", "103.50"},
                                           TripleCase{"negative", "-5.25", 2, 10, "-5.15", "-5.78"},
                                           TripleCase{"zero", "0", 2, 10, "0", "0"}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(LevyTest, FacesRoundTheDecimalProduct)
{
    // 1.005 is below 1.005 in binary: the exact decimal still gives 1.01.
    EXPECT_EQ(str(millageFace(1.005, Money::fromDollars(1000))), str(m("1.01")));
    // A mill is a thousandth of the assessment: 5000 at 20 mills is 100.
    EXPECT_EQ(str(millageFace(20, Money::fromDollars(5000))), str(m("100")));
    // The assessment as it stands, cents included: 1,000.40 at 25 mills is 25.01.
    EXPECT_EQ(str(millageFace(25, m("1000.40"))), str(m("25.01")));
    const Money tenThousand = Money::fromDollars(10000);
    // The first ratio divides and the second multiplies: 10000 / 0.5 * 0.25 is 5000, and 40 mills
    // of that is 200. A divisor of zero or below gives a face of 0 and is never divided by.
    EXPECT_EQ(str(ratioFace(tenThousand, 0.5, 0.25, 40)), str(m("200")));
    EXPECT_EQ(str(ratioFace(m("10000.50"), 0.5, 0.25, 40)), str(m("200.01")));
    EXPECT_EQ(str(ratioFace(tenThousand, 0, 0.25, 40)), str(Money()));
    EXPECT_EQ(str(ratioFace(tenThousand, -1, 0.25, 40)), str(Money()));
    // A penalty base of 135.795 rounds up.
    EXPECT_EQ(str(amountTriple(m("123.45"), 0, 10).penalty), str(m("135.80")));
    // Rounds down, not toward zero: -0.001 becomes -0.01. The instalment split relies on a share
    // never being above its exact value, so that only cents have to be added afterwards.
    EXPECT_EQ(str(floorCents(m("33.3366"))), str(m("33.33")));
    EXPECT_EQ(str(floorCents(m("-0.001"))), str(m("-0.01")));
}

// --- The instalment split ---------------------------------------------------------------

struct SplitCase
{
    // kept holds the amounts of paid instalments, and a null pointer marks an unpaid one. An empty
    // {} makes all three unpaid.
    const char *name, *total;
    std::array<const char *, 3> kept; ///< nullptr: unpaid
    std::array<const char *, 3> expected;
};

class SplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTest, KeepsPaidInstalmentsAndGivesMissingCentsToUnpaidOnes)
{
    const SplitCase &c = GetParam();
    std::array<std::optional<Money>, 3> kept;
    // An unpaid instalment must stay an empty optional. An amount of 0 in its place would count as
    // an instalment paid with nothing and would get no share of the rest.
    for (size_t i = 0; i < 3; ++i)
        if (c.kept[i])
            kept[i] = m(c.kept[i]);
    const Instalments s = splitInstalments(m(c.total), kept, 10);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(str(s.payment[i]), str(m(c.expected[i]))) << "instalment " << i + 1;
}

// The unpaid instalments share the total less what is kept, each rounded down, and the missing
// cents go to the earliest of them. 100.01 gives three times 33.33 and two cents over, so 33.34,
// 33.34, 33.33. With 100 kept, 300.01 leaves 200.01: twice 100.00, and the cent goes to the
// second. A total below the kept amount gives negative shares. With all three paid there is nobody
// to take the rest, and the total is split afresh.
INSTANTIATE_TEST_SUITE_P(
    Splits, SplitTest,
    ::testing::Values(SplitCase{"even", "100.00", {}, {"33.34", "33.33", "33.33"}},
                      SplitCase{"twoCents", "100.01", {}, {"33.34", "33.34", "33.33"}},
                      SplitCase{"small", "0.29", {}, {"0.10", "0.10", "0.09"}},
                      SplitCase{"threeCents", "0.03", {}, {"0.01", "0.01", "0.01"}},
                      SplitCase{"twoOfThree", "0.02", {}, {"0.01", "0.01", "0"}},
                      SplitCase{"firstPaid", "150", {"100", nullptr, nullptr}, {"100", "25", "25"}},
                      // the missing cent goes to an unpaid instalment, not the paid one
                      SplitCase{"firstPaidCent", "300.01", {"100", nullptr, nullptr}, {"100", "100.01", "100"}},
                      SplitCase{"firstPaidShort", "90", {"100", nullptr, nullptr}, {"100", "-5", "-5"}},
                      SplitCase{"twoPaid", "250", {"100", "100", nullptr}, {"100", "100", "50"}},
                      // a later instalment paid before an earlier one stays too
                      SplitCase{"secondPaid", "150", {nullptr, "50", nullptr}, {"50", "50", "50"}},
                      SplitCase{"allPaid", "150", {"100", "100", "100"}, {"50", "50", "50"}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(LevyTest, PenaltyInstalmentsFollowTheSchoolPenalty)
{
    // 100 splits into 33.34, 33.33 and 33.33. The first instalment has no penalty amount; the
    // others are 33.33 plus 10 percent, 36.663, so 36.66.
    const Instalments s = splitInstalments(m("100"), {}, 10);
    EXPECT_EQ(str(s.penalty[0]), str(Money()));
    EXPECT_EQ(str(s.penalty[1]), str(m("36.66")));
    EXPECT_EQ(str(s.penalty[2]), str(m("36.66")));
}

// --- The real-estate recomputations ------------------------------------------------------

RERates schoolRates()
{
    // County at 20 mills and school at 10, both with a 2 percent discount and a 10 percent
    // penalty. What is not set keeps its default, and several tests use that: the library and the
    // municipality levy no millage, and no special tax has a name.
    RERates r;
    r.countyMills = 20;
    r.countyDiscount = 2;
    r.countyPenalty = 10;
    r.schoolMills = 10;
    r.schoolByMillage = true;
    r.schoolDiscount = 2;
    r.schoolPenalty = 10;
    return r;
}

AssessmentInput schoolInput(long long land, long long hs, long long fs)
{
    // The whole assessment is put on the land, so the total equals the first argument. All three
    // bodies and the exclusion are ticked, and a test that needs a box unticked changes it
    // afterwards.
    AssessmentInput in;
    in.assLand = land;
    in.hs = hs;
    in.fs = fs;
    in.bodyTicked = {true, true, true};
    in.hfTicked = true;
    return in;
}

struct ExclusionCase
{
    // hs and fs are assessed amounts going in, and hsAfter and fsAfter are what remains of them
    // after they are cut to the assessment. exclusion is money: the amount taken off the school
    // face.
    const char *name;
    bool fixed;
    double cap;
    long long total, hs, fs;
    const char *exclusion;
    long long hsAfter, fsAfter;
};

class ExclusionTest : public ::testing::TestWithParam<ExclusionCase>
{
};

TEST_P(ExclusionTest, CapsAndOverridesTheExclusion)
{
    const ExclusionCase &c = GetParam();
    RERates r = schoolRates();
    r.fixedReductions = c.fixed;
    // Both parts get the same cap and the same fixed amount of 150, so a case differs only by its
    // assessed figures and by whether fixed reductions apply.
    r.hsCap = c.cap;
    r.hsOverride = m("150");
    r.fsCap = c.cap;
    r.fsOverride = m("150");
    const AssessmentResult a = calculateFromAssessment(r, schoolInput(c.total, c.hs, c.fs));
    EXPECT_EQ(str(a.excFace), str(m(c.exclusion)));
    EXPECT_EQ(a.hs, c.hsAfter);
    EXPECT_EQ(a.fs, c.fsAfter);
    // The school box shows the face net of the exclusion.
    EXPECT_EQ(str(a.faces[School]), str(millageFace(10, Money::fromDollars(c.total)) - m(c.exclusion)));
}

// At 10 mills 12000 gives 120, which is below the fixed 150 and stands; 20000 would give 200 and
// is held at 150. Without fixed reductions 12000 and 3000 are simply added, 15000 for 150. An hs
// of 40000 is cut to the assessment of 30000, which leaves nothing for fs. In the last case twice
// 150 is more than the gross face of 100, so the exclusion stops there and the net face is 0.
INSTANTIATE_TEST_SUITE_P(
    Exclusions, ExclusionTest,
    ::testing::Values(ExclusionCase{"atCap", true, 20000, 30000, 20000, 0, "150", 20000, 0},
                      ExclusionCase{"belowCap", true, 20000, 30000, 12000, 0, "120", 12000, 0},
                      // 180.00 is not below the fixed 150.00
                      ExclusionCase{"aboveOverride", true, 20000, 30000, 18000, 0, "150", 18000, 0},
                      ExclusionCase{"plain", false, 20000, 30000, 12000, 3000, "150", 12000, 3000},
                      ExclusionCase{"hsOverAssessed", false, 20000, 30000, 40000, 5000, "300", 30000, 0},
                      // both fixed amounts above the gross face: the face
                      ExclusionCase{"cappedAtFace", true, 5000, 10000, 5000, 5000, "100", 5000, 5000}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(RecalcTest, RatioFormulaAndUntickedExclusion)
{
    RERates r = schoolRates();
    r.schoolByMillage = false;
    r.schoolSteb = 0.5;
    r.schoolMarket = 0.25;
    r.schoolMills = 40;
    AssessmentInput in = schoolInput(10000, 4000, 0);
    // With the exclusion unticked, the 4000 passed in is dropped: hs comes back as 0, the
    // exclusion shows as zero, and the school face stays at the full 200.
    in.hfTicked = false;
    AssessmentResult a = calculateFromAssessment(r, in);
    EXPECT_EQ(str(a.faces[School]), str(m("200")));
    EXPECT_EQ(a.hs, 0);
    EXPECT_EQ(a.excShown, AssessmentResult::ExcShown::Zero);
    EXPECT_EQ(str(a.faces[County]), str(m("200")));
    EXPECT_EQ(str(a.amounts[County]->first), str(m("196")));
    // The ratio exclusion is shown as a plain number.
    in.hfTicked = true;
    // 4000 through the same ratio is 4000 / 0.5 * 0.25 = 2000, and 40 mills of it is 80. The net
    // face is 200 - 80 = 120, and the exclusion at discount is 80 less 2 percent, 78.40.
    a = calculateFromAssessment(r, in);
    EXPECT_EQ(str(a.excFace), str(m("80")));
    EXPECT_EQ(a.excShown, AssessmentResult::ExcShown::Plain);
    EXPECT_EQ(str(a.faces[School]), str(m("120")));
    EXPECT_EQ(str(a.dExcFace), str(m("78.40")));
}

TEST(RecalcTest, UntickedBodiesAndMissingLinesKeepTheirBoxes)
{
    RERates r = schoolRates();
    AssessmentInput in = schoolInput(5000, 0, 0);
    // Only the county is ticked. For the other two the figures already in the boxes must come back
    // unchanged, so they are given values that no rate here would produce.
    in.bodyTicked = {true, false, false};
    in.faces[Twp] = m("12.34");
    in.faces[C1Face] = m("50");
    in.payments = {m("1"), m("2"), m("3")};
    const AssessmentResult a = calculateFromAssessment(r, in);
    EXPECT_EQ(str(a.faces[County]), str(m("100")));
    // No library millage: the box keeps its text, its amounts become 0.
    EXPECT_EQ(str(a.faces[C1Face]), str(m("50")));
    EXPECT_EQ(str(a.amounts[C1Face]->first), str(Money()));
    // No value at all, unlike the 0 of the library line above: the line was not computed, and the
    // window must leave its discount and penalty alone.
    EXPECT_FALSE(a.amounts[Twp].has_value());
    EXPECT_EQ(str(a.faces[Twp]), str(m("12.34")));
    EXPECT_FALSE(a.schoolRebuilt);
    EXPECT_EQ(str(a.instalments.payment[2]), str(m("3")));
    // The county total takes the kept library face in: 100 + 50. The overall total also includes
    // the unticked municipality, 150 + 12.34, so what stands in a box counts whether or not it was
    // recomputed.
    EXPECT_EQ(str(a.totals[0]), str(m("150")));
    EXPECT_EQ(str(a.totals[3]), str(m("162.34")));
}

TEST(RecalcTest, TypedFacesKeepPaidInstalmentsAndComputeByLineConditions)
{
    RERates r = schoolRates();
    r.specials[0].name = QStringLiteral("FIRE      ");
    // The braces set every line to zero, so lines not named below add nothing to the totals.
    std::array<Money, LineCount> faces{};
    faces[County] = m("1000");
    faces[C1Face] = m("50"); // no library millage: 0
    faces[Twp] = m("50");    // computed although the municipality levies no millage
    faces[S1Face] = m("10");
    faces[S2Face] = m("10"); // no slot: 0
    faces[School] = m("100");
    faces[Sch1Face] = m("50");
    data::PayFlags paid;
    paid.instalment[0] = QStringLiteral("F");
    // Only the first instalment carries a paid flag, so its 100 is kept and the two amounts of 25
    // are dropped. They come out as 25 again below because the school total of 100 + 50 leaves 50
    // for two instalments.
    const auto kept = keptInstalments(false, paid, {m("100"), m("25"), m("25")});
    const FacesResult f = recalcFromFaces(r, faces, kept);
    EXPECT_EQ(str(f.amounts[County].first), str(m("980")));
    EXPECT_EQ(str(f.amounts[County].second), str(m("1100")));
    EXPECT_EQ(str(f.amounts[C1Face].first), str(Money()));
    EXPECT_EQ(str(f.amounts[Twp].first), str(m("50")));
    // The special tax has a name and so is computed. It has no percentages here, which leaves its
    // penalty amount equal to the face of 10.
    EXPECT_EQ(str(f.amounts[S1Face].second), str(m("10")));
    EXPECT_EQ(str(f.amounts[S2Face].second), str(Money()));
    EXPECT_EQ(str(f.amounts[School].second), str(m("110")));
    // Instalment 1 stays as billed; the rest goes to the unpaid ones.
    EXPECT_EQ(str(f.instalments.payment[0]), str(m("100")));
    EXPECT_EQ(str(f.instalments.payment[1]), str(m("25")));
    EXPECT_EQ(str(f.instalments.payment[2]), str(m("25")));
    EXPECT_EQ(str(f.totals[2]), str(m("150")));
    // An added bill keeps nothing.
    EXPECT_FALSE(keptInstalments(true, paid, {m("100"), m("25"), m("25")})[0].has_value());

    // School under "N" with no millage: no amounts; any other formula computes.
    r.schoolMills = 0;
    // No instalments are kept here, but the point is the school line alone: a face of 100 has been
    // typed, yet a millage levy of 0 mills gives no discount or penalty amounts for it.
    EXPECT_EQ(str(recalcFromFaces(r, faces, {}).amounts[School].first), str(Money()));
    r.schoolByMillage = false;
    EXPECT_EQ(str(recalcFromFaces(r, faces, {}).amounts[School].first), str(m("98")));
}

// --- Rates from the district rows ---------------------------------------------------------

TEST(RatesTest, PercentagesAreReadAsStoredAndLinesShownByTheirLevies)
{
    test::TestDatabase t;
    t.seedMinimal();
    db::Connection &c = t.connection();
    // The rows have to be changed before the district context is loaded below, because the rates
    // are taken from that context and not read from the database again.
    c.execute(QStringLiteral("UPDATE Millfile SET SD = 2.5, PCSD = 2.5, SPC = 10 WHERE District = '00'"));
    c.execute(QStringLiteral("UPDATE Millfile SET S1TaxName = 'SDEBT', TPC = 5, PCTD = 1.5 WHERE District = '01'"));
    t.insert(QStringLiteral("Spectax"), {{"District", QStringLiteral("01")},
                                         {"Ward", QStringLiteral("1")},
                                         {"TaxKey", QStringLiteral("1")},
                                         {"Desc1", QStringLiteral("")},
                                         {"Mill", 2.0}});
    t.insert(QStringLiteral("Spectax"), {{"District", QStringLiteral("01")},
                                         {"Ward", QStringLiteral("1")},
                                         {"TaxKey", QStringLiteral("2")},
                                         {"Desc1", QStringLiteral("FIRE")},
                                         {"Mill", 0.0}});
    const data::DistrictContext d = data::loadDistrictContext(c, QStringLiteral("2022"));
    // The stored 2.5 is taken as a percentage, fraction included: 100 less 2.5 percent is 97.50.
    // Rounding the rate to a whole number would give 98 or 97.
    const RERates r = reRates(d);
    EXPECT_DOUBLE_EQ(r.countyDiscount, 2.5);
    EXPECT_EQ(str(amountTriple(m("100"), r.countyDiscount, 0).discount), str(m("97.50")));
    const RELayout l = reLayout(r, d);
    EXPECT_TRUE(l.lineShown[County]);
    EXPECT_TRUE(l.lineShown[C2Face]);
    EXPECT_EQ(l.countyDebtCaption, QStringLiteral("DEBT:"));
    EXPECT_FALSE(l.lineShown[S1Face]); // a slot is shown by its name...
    EXPECT_TRUE(l.lineShown[S2Face]);  // ...not by its millage
    EXPECT_EQ(l.specialCaptions[1], QStringLiteral("FIRE:"));
    EXPECT_TRUE(l.lineShown[Sch1Face]);
    EXPECT_EQ(l.twpCaption, QStringLiteral("Township:"));
    EXPECT_TRUE(l.bodyShown[1]);

    const PCRates p = pcRates(d);
    EXPECT_TRUE(p.lineShown[CPerCapita]);
    EXPECT_FALSE(p.lineShown[COccupation]);
    EXPECT_TRUE(p.bodyShown[1]);
    EXPECT_FALSE(p.bodyShown[2]);
    // Only two lines are given a face. 10 less 2.5 percent is 9.75, and 200 less 1.5 percent is
    // 197, so the county and the municipality each use their own percentage.
    std::array<Money, PCLineCount> faces{};
    faces[CPerCapita] = m("10");
    faces[TPerCapita] = m("200");
    const auto tr = pcTriples(p, faces);
    EXPECT_EQ(str(tr[CPerCapita].discount), str(m("9.75")));
    EXPECT_EQ(str(tr[TPerCapita].discount), str(m("197")));
    // A null percentage counts as 0: the discount equals the face.
    EXPECT_EQ(str(tr[TPerCapita].penalty), str(m("200")));
}

} // namespace

// The lists the windows show come in the order of what they show (a state by its code,
// a land use by its code, without regard to case), never in the order rows were stored.
TEST(AdjustmentLists, StatesAndLandUsesComeByTheirCode)
{
    test::TestDatabase t;
    for (const char *state : {"PA", "NJ", "oh", "DE"})
        t.insert(QStringLiteral("tbl_States"), {{"State", QString::fromLatin1(state)}});
    for (const char *use : {"R", "C", "a", "F"})
        t.insert(QStringLiteral("tbl_LandUse"), {{"LandUse", QString::fromLatin1(use)}});
    // "oh" stands between NJ and PA although it is in small letters. By plain character codes it
    // would come last, and by order of storing PA would come first.
    EXPECT_EQ(stateList(t.connection()),
              (QStringList{QStringLiteral("DE"), QStringLiteral("NJ"), QStringLiteral("oh"), QStringLiteral("PA")}));
    EXPECT_EQ(landUseList(t.connection()),
              (QStringList{QStringLiteral("a"), QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("R")}));
}

// An added bill's master row writes a blank text column as one space and a blank acreage
// or occupation value as 0; what was typed stands. The per-capita name and print address
// follow their parts.
TEST(AddedBillRows, BlankColumnsAreWrittenAsOneSpace)
{
    // Reads a column as text, so one comparison serves for text columns and for the numeric ones,
    // where a blank is expected as "0".
    const auto text = [](const db::Row &r, const char *column) {
        return r.get(QString::fromLatin1(column)).toString().toStdString();
    };
    // Only the name and the city are filled in. The other members keep their defaults, which stand
    // for boxes left empty, and an empty district context is enough for the row.
    REBillWrite re;
    re.name = QStringLiteral("SMITH JOHN");
    re.city = QStringLiteral("  ");
    const db::Row reRow = reAddedMasterRow(re, data::DistrictContext());
    for (const char *column : {"Map", "CoOwner", "Addr1", "Addr2", "State", "ZipCode", "ZipCode2", "Desc1", "Desc2",
                               "Desc3", "SitusDesc1", "DeedRef", "LandUse"})
        EXPECT_EQ(text(reRow, column), " ") << column;
    EXPECT_EQ(text(reRow, "Acreage"), "0");
    EXPECT_EQ(text(reRow, "Name"), "SMITH JOHN");
    EXPECT_EQ(text(reRow, "City"), "  "); // typed spaces are not empty

    // name and addr2 are given already composed, next to the parts they come from. The street
    // number is left out, so it must be written as a space while the print address keeps "Main
    // St".
    PCBillWrite pc;
    pc.fName = QStringLiteral("John");
    pc.lName = QStringLiteral("Doe");
    pc.name = QStringLiteral("Doe, John");
    pc.streetName = QStringLiteral("Main St");
    pc.addr2 = QStringLiteral("Main St");
    // The occupation value is a number, so a box holding only a space counts as blank and becomes
    // 0. That differs from the city above, where typed spaces are kept.
    pc.occuValue = QStringLiteral(" ");
    const db::Row pcRow = pcAddedMasterRow(pc, data::DistrictContext());
    for (const char *column : {"Prefix", "MName", "Suffix", "Relationship", "Addr1", "StreetNumber", "City", "State",
                               "ZipCode", "ZipCode2", "OccuCode", "OccuDesc"})
        EXPECT_EQ(text(pcRow, column), " ") << column;
    EXPECT_EQ(text(pcRow, "OccuValue"), "0");
    EXPECT_EQ(text(pcRow, "Name"), "Doe, John");
    EXPECT_EQ(text(pcRow, "Addr2"), "Main St");

    // No street parts: the print address composed from them stays empty.
    PCBillWrite bare;
    bare.fName = QStringLiteral("Ann");
    bare.name = QStringLiteral("Ann");
    // The print address is the exception to the rule of one space: with no street name or number
    // it is written as an empty text, although the other blank address columns get their space.
    EXPECT_EQ(text(pcAddedMasterRow(bare, data::DistrictContext()), "Addr2"), "");
    // A snapshot row keeps the boxes as they are.
    EXPECT_EQ(text(pcSnapshotRow(bare), "Prefix"), "");
}
