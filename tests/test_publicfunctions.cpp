/*
 * Checks the exact text that the number, percent and name helpers return, the counts and null
 * replacements of the smaller helpers, and the desktop folder lookup. The right-justified formats
 * run as a parameterised test over one table, while the other tests keep their cases in local
 * arrays or single expectations. Rounding goes half away from zero on the decimal value as
 * written, and a result that rounds to zero carries no sign. The desktop test differs in needing
 * files and an environment variable in place before its call, so it runs on a program fixture.
 */
#include "programtest.h"
#include "publicfunctions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>

using core::Money;
using db::Value;

namespace {

// One pattern and value with the expected result split in two, so that the padding can be read as
// a number. Where the text is shorter than the pattern, spaces plus text length equals the pattern
// length, up to 20 spaces: "-$5.00" has 6 characters and takes 9 spaces under a 15-character
// pattern. Text as wide or wider gets 0 spaces and is not cut.
struct RightCase
{
    // A "0" place is filled even when the number lacks that digit, a "#" place is not: 7 under
    // "00" gives "07", while 0 under "##" gives nothing.
    const char16_t *pattern;
    // Halves are judged on the decimal shown here, not on the nearest binary double, so 2.5 gives
    // "3" and -2.5 gives "-3" under "###0".
    double value;
    int spaces;             // leading spaces expected
    const char16_t *digits; // the text after them
};

// Every pattern in use, with zero, a small value, one wider than the pattern and a
// negative one where the sign matters.
const RightCase rightCases[] = {
    {u"$###,###,##0.00", 0, 10, u"$0.00"},
    {u"$###,###,##0.00", -5, 9, u"-$5.00"},
    {u"$###,###,##0.00", 1234.5, 6, u"$1,234.50"},
    {u"$###,###,##0.00", 12345678901.5, 0, u"$12,345,678,901.50"},
    {u"###,##0", 0, 6, u"0"},
    {u"###,##0", 999.5, 2, u"1,000"}, // the carry adds a group
    {u"###,##0", -42, 4, u"-42"},
    {u"###,##0", 1234567, 0, u"1,234,567"},
    {u"#,###,###.00", 0, 9, u".00"},
    {u"#,###,###.00", 1234.567, 4, u"1,234.57"},
    {u"#,###,###.00", -0.004, 9, u".00"}, // rounds to zero: no sign
    {u"#,###,###.00", 1234567890.5, 0, u"1,234,567,890.50"},
    {u"$#,###,##0.00", 0, 8, u"$0.00"},
    {u"$#,###,##0.00", 0.005, 8, u"$0.01"},
    {u"$#,###,##0.00", -1234.5, 3, u"-$1,234.50"},
    {u"$#,###,##0.00", 12345678.9, 0, u"$12,345,678.90"},
    {u"###0", 0, 3, u"0"},
    {u"###0", 2.5, 3, u"3"},
    {u"###0", -2.5, 2, u"-3"},
    {u"###0", -1234, 0, u"-1234"},
    {u"(###,##0)", 3, 6, u"(3)"},
    {u"(###,##0)", 0, 6, u"(0)"},
    {u"(###,##0)", -3, 5, u"-(3)"},
    {u"(###,##0)", 1234567, 0, u"(1,234,567)"},
    {u"#,###,###.##", 0, 12, u""}, // "." alone is blanked
    {u"#,###,###.##", 1234.5, 4, u"1,234.50"},
    {u"#,###,###.##", 0.001, 9, u".00"}, // not zero, so two decimals
    {u"#,###,###.##", -0.5, 8, u"-.50"},
    {u"#,###,###.##", 1234567890, 0, u"1,234,567,890.00"},
    {u"$#,###,###.##", 0, 11, u"$."}, // only a bare "." is blanked
    {u"$#,###,###.##", 12.3, 7, u"$12.30"},
    {u"$#,###,###.##", -5, 7, u"-$5.00"},
    {u"###,###.00", 0, 7, u".00"},
    {u"###,###.00", 12.5, 5, u"12.50"},
    {u"###,###.00", 999999.999, 0, u"1,000,000.00"},
    {u"00", 0, 0, u"00"},
    {u"00", 7, 0, u"07"},
    {u"00", -7, 0, u"-07"},
    {u"00", 123, 0, u"123"},
    {u"#####0", 42, 4, u"42"},
    {u"#####0", 0, 5, u"0"},
    {u"#####0", 1234567, 0, u"1234567"},
    {u"###,###,###.##", 0, 14, u""},
    {u"###,###,###.##", 0.1, 11, u".10"},
    {u"###,###,###.##", 1234567.891, 2, u"1,234,567.89"},
    {u"###,###,###.##", 123456789012.5, 0, u"123,456,789,012.50"},
    {u"###,###,##0", 0, 10, u"0"},
    {u"###,###,##0", 1234567, 2, u"1,234,567"},
    {u"###,###,##0", -1234567, 1, u"-1,234,567"},
    {u"###,###,##0", 123456789012, 0, u"123,456,789,012"},
    {u"##", 0, 2, u""},
    {u"##", 5, 1, u"5"},
    {u"##", -5, 0, u"-5"},
    {u"##", 123, 0, u"123"},
    {u"###.##", 0, 6, u""},
    {u"###.##", 1.5, 2, u"1.50"},
    {u"###.##", -0.25, 2, u"-.25"},
    {u"###.##", 12345.678, 0, u"12345.68"},
    {u"###,###.##", 0, 10, u""},
    {u"###,###.##", 1234.5, 2, u"1,234.50"},
    {u"###,###.##", 1234567.5, 0, u"1,234,567.50"},
    {u"###.00", 0, 3, u".00"},
    {u"###.00", 0.5, 3, u".50"},
    {u"###.00", 1234, 0, u"1234.00"},
    {u"###.000", 0, 3, u".000"},
    {u"###.000", 2.4445, 2, u"2.445"}, // binary 2.4445 lies below the half
    {u"###.000", -1.0005, 1, u"-1.001"},
    {u"###.000", 1234.5678, 0, u"1234.568"},
    {u"####.00", 0, 4, u".00"},
    {u"####.00", 12.345, 2, u"12.35"}, // binary 12.345 lies below the half
    {u"####.00", 12345, 0, u"12345.00"},
    {u"###,###,###,##0", 0, 14, u"0"},
    {u"###,###,###,##0", -1234, 9, u"-1,234"},
    {u"###,###,###,##0", 123456789012, 0, u"123,456,789,012"},
    {u"###,###,###,##0", 1e15, 0, u"1,000,000,000,000,000"},
    {u"$###,###,###.00", 0, 11, u"$.00"},
    {u"$###,###,###.00", 0.5, 11, u"$.50"},
    {u"$###,###,###.00", -1234.5, 5, u"-$1,234.50"},
    {u"$###,###,###.00", 123456789012.5, 0, u"$123,456,789,012.50"},
    {u"###,###,###.00", 0, 11, u".00"},
    {u"###,###,###.00", 1.005, 10, u"1.01"}, // binary 1.005 lies below the half
    {u"###,###,###.00", 123456789.125, 0, u"123,456,789.13"},
    {u"###,###,###.00", 1234567890123.5, 0, u"1,234,567,890,123.50"},
    {u"###,###,###,###", 0, 15, u""},
    {u"###,###,###,###", -0.4, 15, u""},
    {u"###,###,###,###", 1234, 10, u"1,234"},
    {u"###,###,###,###", 1e15, 0, u"1,000,000,000,000,000"},
    {u"$#,###,###.00", 0, 9, u"$.00"},
    {u"$#,###,###.00", -0.001, 9, u"$.00"},
    {u"$#,###,###.00", 1234.5, 4, u"$1,234.50"},
    {u"$#,###,###.00", 12345678.5, 0, u"$12,345,678.50"},
    {u"#########################", 0, 20, u""}, // at most 20 spaces are added
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RightCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const RightCase &c, std::ostream *os)
{
    *os << QStringView(c.pattern).toString().toStdString() << " of " << c.value;
}

class FormatRightTable : public ::testing::TestWithParam<RightCase>
{
};

} // namespace

// Each row runs through every overload that can hold the value exactly.
TEST_P(FormatRightTable, RightJustifies)
{
    // GoogleTest runs the body once per row, and a failed expectation does not stop the remaining
    // overloads from being tried.
    const RightCase &c = GetParam();
    const QStringView pattern(c.pattern);
    const QString expected = QString(c.spaces, u' ') + QString::fromUtf16(c.digits);
    EXPECT_EQ(FormatRight(c.value, pattern), expected) << "double";
    // Money counts ten-thousandths, so 1e14 becomes 1e18 units and 1e15 would need 1e19, beyond a
    // signed 64-bit integer. Rows need at most four decimals to reach Money unchanged.
    if (std::abs(c.value) < 1e14) {
        EXPECT_EQ(FormatRight(Money::fromDouble(c.value), pattern), expected) << "Money";
    }
    // Fractions such as 999.5 are left out because the cast would truncate them to 999. The bound
    // keeps the cast inside the range of long long, outside which its result is undefined.
    if (std::trunc(c.value) == c.value && std::abs(c.value) < 1e18) {
        EXPECT_EQ(FormatRight(static_cast<long long>(c.value), pattern), expected) << "integer";
    }
}

// Test names end in the row's index, so inserting a row in the middle of the table renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(PatternsInUse, FormatRightTable, ::testing::ValuesIn(rightCases));

// Unlike FormatRight, this keeps a bare point and drops unused "#" decimals: 1234.5 under
// "#,###,###.##" gives "1,234.5" here but "1,234.50" there.
TEST(FormatNumber, ShowsPatternWithoutPadding)
{
    struct Case
    {
        const char16_t *pattern;
        double value;
        const char16_t *expected;
    };
    const Case cases[] = {
        {u"$###,###,###.00", 0, u"$.00"},
        {u"$###,###,##0.00", 0, u"$0.00"},
        {u"#,###,###.##", 0, u"."},
        {u"#,###,###.##", 1234.5, u"1,234.5"}, // "#" drops trailing zeros
        {u"##", 0, u""},
        {u"###,##0", 1e20, u"100,000,000,000,000,000,000"},
        {u"###.000", 0.00049999, u".000"}, // rounded once, not through four decimals first
        {u"###,###.000", 1234567.0005, u"1,234,567.001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.pattern), QStringView(c.expected))
            << QStringView(c.pattern).toString().toStdString();

    // -49 units is -0.0049, which two decimals round to zero.
    EXPECT_EQ(FormatNumber(Money::fromUnits(-49), u"###,##0.00"), QStringLiteral("0.00")); // rounds to zero: no sign
    // -12345 units is -1.2345, and the sign goes before the dollar sign.
    EXPECT_EQ(FormatNumber(Money::fromUnits(-12345), u"$###,##0.00"), QStringLiteral("-$1.23"));
    // The magnitude is one more than LLONG_MAX, so negating the value as a long long would
    // overflow.
    EXPECT_EQ(FormatNumber(LLONG_MIN, u"#"), QStringLiteral("-9223372036854775808"));
}

// The fraction is scaled by 100 before rounding to at most two decimals: 0.125 becomes 12.5 and
// shows one decimal, while 0.05 becomes 5 and loses the point too.
TEST(FormatPct, DropsPointBeforePercent)
{
    struct Case
    {
        double fraction;
        const char16_t *expected;
    };
    const Case cases[] = {
        {0.05, u"5%"},     {0.0525, u"5.25%"}, {0, u"0%"},           {0.125, u"12.5%"},
        {1.5, u"150%"},    {-0.05, u"-5%"},    {0.12345, u"12.35%"}, // binary 0.12345 * 100 lies below the half
        {-0.00004, u"0%"},                                           // rounds to zero: no sign
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatPct(c.fraction, u"#0.##%"), QStringView(c.expected)) << c.fraction;
}

// Letters that do not start a word are lowered, and an apostrophe or hyphen does not start one.
TEST(ProperCase, CapitalisesAfterSpacesOnly)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"  JOHN  Q PUBLIC ", u"John  Q Public"}, // outer spaces go, inner ones stay
        {u"O'BRIEN", u"O'brien"},
        {u"SMITH-JONES", u"Smith-jones"},
        {u"MC DONALD", u"Mc Donald"},
        {u"mary ann", u"Mary Ann"},
        {u"   ", u""},
        {u"", u""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ProperCase(in), QStringView(out)) << QStringView(in).toString().toStdString();
}

// Adjacent delimiters count separately, so the double space adds two. A match is stepped over
// whole: "aaa" holds one "aa", since a single letter remains after it.
TEST(CountDelimiters, CountsExactNonOverlapping)
{
    EXPECT_EQ(CountDelimiters(u"a b  c", u" "), 3);
    EXPECT_EQ(CountDelimiters(u"aaaa", u"aa"), 2);
    EXPECT_EQ(CountDelimiters(u"aaa", u"aa"), 1);
    EXPECT_EQ(CountDelimiters(u"Aba", u"a"), 1);
    EXPECT_EQ(CountDelimiters(u"abc", u""), 0);
    EXPECT_EQ(CountDelimiters(u"", u" "), 0);
}

TEST(NullHandling, ReplacesOnlyNull)
{
    // The kind is checked too, which tells an integer zero from a zero of another kind.
    EXPECT_EQ(NullToZero(Value()).kind(), Value::Kind::Integer);
    EXPECT_EQ(NullToZero(Value()).toInt(), 0);
    EXPECT_EQ(NullToEmpty(Value()).kind(), Value::Kind::Text);
    EXPECT_TRUE(NullToEmpty(Value()).toString().isEmpty());
    // Empty text and 0 are values, not nulls, so neither function may swap them for its own
    // default.
    for (const Value &v : {Value(12.5), Value(Money::fromCents(1250)), Value(u"x"), Value(u""), Value(0)}) {
        EXPECT_EQ(NullToZero(v), v);
        EXPECT_EQ(NullToEmpty(v), v);
    }
}

/// Tests that set the program's state or the environment.
struct ProgramState : test::ProgramTest
{
};

TEST_F(ProgramState, DesktopPathFollowsXdgUserDirs)
{
    // The directory and its contents are deleted when this object goes out of scope, so it must
    // outlive the DesktopPath call.
    QTemporaryDir config;
    const QString desk = QDir(config.path()).filePath(QStringLiteral("Desk"));
    QDir().mkpath(desk);
    QFile f(QDir(config.path()).filePath(QStringLiteral("user-dirs.dirs")));
    // Stops the test here on failure, as the lookup would have no configuration to read.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(desk).toUtf8());
    // Closing flushes the buffered line to disk, otherwise the lookup could read an empty file.
    f.close();
    // Must precede the DesktopPath call, which then reads the file above instead of the user's own
    // configuration.
    setEnv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(DesktopPath(), desk);
}
