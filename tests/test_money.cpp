/*
 * Checks the fixed-point amount type through its unit count, where one unit is a ten-thousandth of
 * a dollar, and the number parser used for rates and counts. Inputs go in as doubles, cents,
 * dollars or typed text, and the tests compare the resulting units, so a rounding slip of one unit
 * shows. Rounding is expected to go half away from zero on both signs. Arithmetic that leaves the
 * 64-bit range must throw and leave the target amount as it was, and the static_asserts stop the
 * build if addition, subtraction or scaling by a count ceases to be constexpr.
 */
#include "money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

using core::Money;

TEST(Money, FromDoubleFollowsTheDecimalText)
{
    // 1.005 is 1.00499999... as a double; read as written it stays 1.005.
    EXPECT_EQ(Money::fromDouble(1.005).units(), 10050);
    // The double nearest 2.675 also lies just below it, so multiplying by 10000 and truncating
    // could lose a unit.
    EXPECT_EQ(Money::fromDouble(2.675).units(), 26750);
    // The sum is 0.30000000000000004; the tail is far below one unit and must vanish.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).units(), 3000);
    EXPECT_EQ(Money::fromDouble(-12.34).units(), -123400);
    EXPECT_EQ(Money::fromDouble(123456789.12).units(), 1234567891200);
    EXPECT_EQ(Money::fromDouble(0.00005).units(), 1); // half a unit rounds away
    EXPECT_EQ(Money::fromDouble(-0.00005).units(), -1);
}

TEST(Money, RoundTripThroughDouble)
{
    // 1005 cents is 10.05, which has no exact double, so the round trip holds only because
    // fromDouble goes to the nearest unit. Zero and a negative amount are covered too.
    for (std::int64_t cents : {0LL, 1LL, 5LL, 99LL, 1005LL, 123456789LL, -250LL}) {
        const Money m = Money::fromCents(cents);
        EXPECT_EQ(Money::fromDouble(m.toDouble()), m) << cents;
    }
}

TEST(Money, RoundHalfAwayToCents)
{
    struct Case
    {
        std::int64_t units;
        std::int64_t expected;
    };
    // A cent is 100 units. 10050 units is 100.5 cents and goes to 101, giving 10100; 10049 is
    // 100.49 cents and goes to 100. The negative rows mirror this, so a half moves away from zero
    // and not upward.
    const Case cases[] = {
        {10050, 10100},                   // 1.005 -> 1.01
        {10049, 10000},                   // 1.0049 -> 1.00
        {-10050, -10100},                 // -1.005 -> -1.01
        {-10049, -10000}, {12345, 12300}, // 1.2345 -> 1.23
        {0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(core::roundHalfAway(Money::fromUnits(c.units), 2).units(), c.expected) << c.units;
    // With no decimals the step is a whole dollar of 10000 units. 2.50 must become 3, which also
    // tells this rule from rounding halves to even, where it would be 2.
    EXPECT_EQ(core::roundHalfAway(Money::fromUnits(25000), 0).units(), 30000);
    EXPECT_EQ(core::roundHalfAway(Money::fromUnits(-25000), 0).units(), -30000);
}

TEST(Money, Parse)
{
    EXPECT_EQ(Money::parse(u"1234.5")->units(), 12345000);
    EXPECT_EQ(Money::parse(u"$1,234.56")->units(), 12345600);
    EXPECT_EQ(Money::parse(u" .5 ")->units(), 5000);
    EXPECT_EQ(Money::parse(u"-12.34")->units(), -123400);
    EXPECT_EQ(Money::parse(u"-$3.00")->units(), -30000);
    // Text that is no amount gives an empty optional, including empty text, a comma group of two
    // digits and a second point.
    EXPECT_FALSE(Money::parse(u""));
    EXPECT_FALSE(Money::parse(u"abc"));
    EXPECT_FALSE(Money::parse(u"1,23.00"));
    EXPECT_FALSE(Money::parse(u"1.2.3"));
}

TEST(Money, TimesRate)
{
    // 100.00 less 2 per cent: the discount amount.
    EXPECT_EQ(Money::fromDollars(100).times(0.02), Money::fromDollars(2));
    // 1234.56 x 0.0045 = 5.55552 -> 5.5555
    EXPECT_EQ(Money::fromCents(123456).times(0.0045).units(), 55555);
    EXPECT_EQ(Money::fromCents(-100).times(0.5).units(), -5000);
}

// The arithmetic stays usable in constant expressions.
static_assert(Money::fromCents(150) + Money::fromDollars(2) - Money::fromCents(50) == Money::fromDollars(3));
// Seven cents are 700 units, and three times that is 2100.
static_assert((Money::fromCents(-7) * 3).units() == -2100);
// 999,999,999.99 in units.
static_assert(core::LargestPrintedAmount.units() == 9999999999900);

TEST(Money, ArithmeticBeyondTheRangeRaisesInsteadOfWrapping)
{
    // The top of the range is about 922,337,203,685,477.58 dollars, so the amounts below are
    // chosen to lie just inside it.
    const Money max = Money::fromUnits(INT64_MAX);
    const Money min = Money::fromUnits(INT64_MIN);
    const Money unit = Money::fromUnits(1);
    // 850,000,000,000,000 dollars, as typed into the adjustment window's County box.
    const Money huge = *Money::parse(u"850000000000000");
    // Each half is 5e18 units and fits, but two make 1e19, past the limit of about 9.22e18.
    const Money half = *Money::parse(u"500000000000000");
    struct Case
    {
        const char *name;
        // Held as a callable so that the arithmetic runs inside the check in the loop; computed
        // while the table is built, a throw would end the test.
        std::function<Money()> op;
        std::optional<std::int64_t> units; ///< nullopt: raises MoneyOverflow
    };
    // Worked sizes: huge is 8.5e18 units, so times 1.1 is 9.35e18 and raises, while times 0.5 is
    // 4.25e18 and fits. INT64_MAX / 50 cents and INT64_MAX / 5000 dollars both come to about twice
    // the range once scaled to units. The bottom has no positive counterpart, so negating it
    // raises while negating the top does not.
    const Case cases[] = {
        {"plus at the top", [&] { return max + unit; }, std::nullopt},
        {"plus at the top, exactly", [&] { return (max - unit) + unit; }, INT64_MAX},
        {"two halves in two boxes", [&] { return half + half; }, std::nullopt},
        {"plus-equals",
         [&] {
             // A copy, because the lambda captures by reference and later rows still need half
             // unchanged.
             Money m = half;
             m += half;
             return m;
         },
         std::nullopt},
        {"minus at the bottom", [&] { return min - unit; }, std::nullopt},
        {"minus a negative", [&] { return max - Money::fromUnits(-1); }, std::nullopt},
        {"minus-equals",
         [&] {
             Money m = min;
             m -= unit;
             return m;
         },
         std::nullopt},
        {"minus at the bottom, exactly", [&] { return (min + unit) - unit; }, INT64_MIN},
        {"negated bottom", [&] { return -min; }, std::nullopt},
        {"negated top", [&] { return -max; }, -INT64_MAX},
        {"times a count", [&] { return huge * 2; }, std::nullopt},
        {"times a negative count", [&] { return min * -1; }, std::nullopt},
        {"times a count that fits", [&] { return Money::fromDollars(-3) * 4; }, -120000},
        {"from cents", [] { return Money::fromCents(INT64_MAX / 50); }, std::nullopt},
        {"from dollars", [] { return Money::fromDollars(INT64_MAX / 5000); }, std::nullopt},
        // The penalty of the County box: face * 110 %.
        {"times a penalty", [&] { return huge.times(1.1); }, std::nullopt},
        {"times a negative rate", [&] { return huge.times(-1.5); }, std::nullopt},
        {"times a rate that fits", [&] { return Money::fromDollars(100).times(1.1); }, 1100000},
        {"times a rate past 128 bits", [&] { return unit.times(1e40); }, std::nullopt},
        {"zero times a rate past 128 bits", [] { return Money().times(1e40); }, 0},
        {"times back into the range", [&] { return huge.times(0.5); }, 4250000000000000000},
        {"rounded up past the top", [&] { return core::roundHalfAway(max, 0); }, std::nullopt},
        {"a stored double past the range", [] { return Money::fromDouble(1e15); }, std::nullopt},
        {"a stored double past the bottom", [] { return Money::fromDouble(-9.3e14); }, std::nullopt},
        {"a stored double that fits", [] { return Money::fromDouble(9.2e14); }, 9200000000000000000},
    };
    for (const Case &c : cases) {
        if (c.units) {
            EXPECT_EQ(c.op().units(), *c.units) << c.name;
        } else {
            EXPECT_THROW(c.op(), core::MoneyOverflow) << c.name;
        }
    }
}

TEST(Money, ASumOfManyAmountsRaisesOnceItPassesTheRange)
{
    // A report's column of a hundred thousand amounts at the printed limit fits.
    const std::vector<Money> column(100000, core::LargestPrintedAmount);
    // Starting from Money() makes the running sum a Money. The total is just under 1e18 units,
    // about a ninth of the range.
    const Money total = std::accumulate(column.begin(), column.end(), Money());
    EXPECT_EQ(total, core::LargestPrintedAmount * 100000);
    // Three of these add up to INT64_MAX - 1, so it is the fourth addition that raises.
    const std::vector<Money> huge(4, Money::fromUnits(INT64_MAX / 3));
    EXPECT_THROW(std::accumulate(huge.begin(), huge.end(), Money()), core::MoneyOverflow);
    // Declared outside the lambda so that its value can be read after the throw.
    Money running;
    const auto addAll = [&] {
        for (const Money &m : huge)
            running += m;
    };
    EXPECT_THROW(addAll(), core::MoneyOverflow);
    EXPECT_EQ(running, Money::fromUnits(INT64_MAX / 3) * 3) << "the sum stands as it was before the failing step";
    // The message the form layer shows.
    try {
        (void)(running + running);
        // Reached only if the addition returned instead of throwing.
        ADD_FAILURE() << "no overflow";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "An amount is too large for the program to hold.");
    }
}

TEST(Money, ToString)
{
    // Printing rounds with the same half-away rule: 1.0050 to two decimals is 1.01.
    EXPECT_EQ(Money::fromUnits(10050).toString(2), QStringLiteral("1.01"));
    EXPECT_EQ(Money::fromUnits(-2500).toString(2), QStringLiteral("-0.25"));
    EXPECT_EQ(Money::fromCents(5).toString(4), QStringLiteral("0.0500"));
    EXPECT_EQ(Money::fromDollars(7).toString(0), QStringLiteral("7"));
}

TEST(Numbers, ParseRatesAndCounts)
{
    struct Case
    {
        const char16_t *typed;
        int decimals;
        // Empty when the text must be refused.
        std::optional<double> value;
    };
    // The accepted values are exact in binary, so the optionals can be compared with plain
    // equality.
    const Case cases[] = {
        {u"12.5", 4, 12.5},   {u" 1,250 ", 0, 1250}, {u"1,250.125", 3, 1250.125},
        {u"-0.25", 2, -0.25}, {u".5", 1, 0.5},       {u"7.", 0, 7}, // a point with no decimals is still a count
        {u"12.345", 2, {}},                                         // more decimals than the field holds
        {u"1.5", 0, {}},                                            // a count takes no decimals
        {u"$5", 2, {}},                                             // a rate is no amount
        {u"1,25", 2, {}},                                           // separators in the wrong place
        {u"", 2, {}},         {u"-", 2, {}},         {u"abc", 2, {}},
        {u"1e3", 2, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(core::parseNumber(c.typed, c.decimals), c.value) << QString::fromUtf16(c.typed).toStdString();
}
