#include "money.h"

#include <gtest/gtest.h>

#include <optional>

using core::Money;

TEST(Money, FromDoubleFollowsTheDecimalText)
{
    // 1.005 is 1.00499999... as a double; read as written it stays 1.005.
    EXPECT_EQ(Money::fromDouble(1.005).units(), 10050);
    EXPECT_EQ(Money::fromDouble(2.675).units(), 26750);
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).units(), 3000);
    EXPECT_EQ(Money::fromDouble(-12.34).units(), -123400);
    EXPECT_EQ(Money::fromDouble(123456789.12).units(), 1234567891200);
    EXPECT_EQ(Money::fromDouble(0.00005).units(), 1);   // half a unit rounds away
    EXPECT_EQ(Money::fromDouble(-0.00005).units(), -1);
}

TEST(Money, RoundTripThroughDouble)
{
    for (std::int64_t cents : {0LL, 1LL, 5LL, 99LL, 1005LL, 123456789LL, -250LL}) {
        const Money m = Money::fromCents(cents);
        EXPECT_EQ(Money::fromDouble(m.toDouble()), m) << cents;
    }
}

TEST(Money, RoundHalfAwayToCents)
{
    struct Case { std::int64_t units; std::int64_t expected; };
    const Case cases[] = {
        {10050, 10100},   // 1.005 -> 1.01
        {10049, 10000},   // 1.0049 -> 1.00
        {-10050, -10100}, // -1.005 -> -1.01
        {-10049, -10000},
        {12345, 12300},   // 1.2345 -> 1.23
        {0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(core::roundHalfAway(Money::fromUnits(c.units), 2).units(), c.expected) << c.units;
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

TEST(Money, ToString)
{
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
        std::optional<double> value;
    };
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
