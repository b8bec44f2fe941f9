#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace core {

/// An amount that would pass the range of Money. Every operation of Money that could
/// wrap raises it instead, so no wrapped figure is ever computed or stored; the form
/// layer reports it as any other error of an event handler.
class MoneyOverflow : public std::overflow_error
{
public:
    MoneyOverflow();
};

/// Exact money: a count of ten-thousandths of a dollar (four decimals).
/// There is no implicit conversion from double: amounts that arrive as doubles
/// go through fromDouble(), which reads the value as its 15-digit decimal text.
class Money
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;

    static constexpr Money fromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(std::int64_t cents) { return Money(checkedMul(cents, 100)); }
    static constexpr Money fromDollars(std::int64_t dollars) { return Money(checkedMul(dollars, Scale)); }
    /// A stored double, read through its decimal text (15 significant digits) and
    /// rounded half away from zero to four decimals, so 1.005 stays 1.005. A value
    /// beyond the range raises MoneyOverflow; NaN and infinities read as 0.
    static Money fromDouble(double value);
    /// Parses "1234.5", "-12.34", "$1,234.56", ".5"; nullopt for anything else.
    static std::optional<Money> parse(QStringView text);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const;
    /// Plain decimal text with as many decimals as given (0 to 4), rounded half away.
    QString toString(int decimals = 2) const;

    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // The arithmetic raises MoneyOverflow where the result would not fit.
    constexpr Money operator-() const { return Money(checkedSub(0, m_units)); }
    constexpr Money operator+(Money o) const { return Money(checkedAdd(m_units, o.m_units)); }
    constexpr Money operator-(Money o) const { return Money(checkedSub(m_units, o.m_units)); }
    constexpr Money &operator+=(Money o)
    {
        m_units = checkedAdd(m_units, o.m_units);
        return *this;
    }
    constexpr Money &operator-=(Money o)
    {
        m_units = checkedSub(m_units, o.m_units);
        return *this;
    }
    constexpr Money operator*(std::int64_t n) const { return Money(checkedMul(m_units, n)); }
    constexpr auto operator<=>(const Money &) const = default;

    /// This amount times a rate (a percentage fraction, a millage), rounded half away
    /// to four decimals. The product is formed exactly from the rate's decimal text;
    /// a result beyond the range raises MoneyOverflow.
    Money times(double rate) const;

    /// Raises MoneyOverflow.
    [[noreturn]] static void overflow();

private:
    constexpr explicit Money(std::int64_t units) : m_units(units) {}

    static constexpr std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr std::int64_t checkedSub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr std::int64_t checkedMul(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            overflow();
        return r;
    }

    std::int64_t m_units = 0;
};

/// The largest and the smallest amount the printed pages hold ("$###,###,##0.00"):
/// $999,999,999.99 and -$99,999,999.99. Money boxes refuse what lies outside.
inline constexpr Money LargestPrintedAmount = Money::fromCents(99999999999);
inline constexpr Money SmallestPrintedAmount = Money::fromCents(-9999999999);

/// Rounds to the given number of decimals (0 to 4), halves away from zero.
Money roundHalfAway(Money m, int decimals);

/// A rate or a count as typed: "12.5", "1,250", "-0.25", with at most the given
/// number of decimals (0 for a count). nullopt for anything else: empty text, letters,
/// a dollar sign, misplaced separators, more decimals than the field holds. The value
/// is the double nearest to the decimal text.
std::optional<double> parseNumber(QStringView text, int decimals);

} // namespace core
