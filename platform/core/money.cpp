#include "money.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace core {

namespace {

constexpr std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Divides by 10^n, rounding halves away from zero.
std::int64_t divRoundAway(std::int64_t v, int n)
{
    if (n <= 0)
        return v;
    const std::int64_t d = pow10(n);
    const std::int64_t q = v / d;
    const std::int64_t r = v % d;
    if (2 * std::llabs(r) >= d)
        return v < 0 ? q - 1 : q + 1;
    return q;
}

// Splits plain decimal text (no exponent) into digits and a count of decimals.
bool decimalParts(const QString &text, bool &negative, QString &digits, int &decimals)
{
    static const QRegularExpression re(QStringLiteral("^([-+]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QString whole = m.captured(2);
    const QString frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty())
        return false;
    negative = m.captured(1) == QLatin1String("-");
    digits = whole + frac;
    decimals = int(frac.size());
    return true;
}

// Reads plain decimal text into ten-thousandths, rounding half away at the fifth decimal.
std::optional<std::int64_t> unitsFromDecimal(const QString &text)
{
    bool negative = false;
    QString digits;
    int decimals = 0;
    if (!decimalParts(text, negative, digits, decimals))
        return std::nullopt;
    // Keep four decimals plus one for rounding.
    while (decimals > 5) {
        digits.chop(1);
        --decimals;
    }
    if (digits.size() > 18)
        return std::nullopt;
    bool ok = false;
    std::int64_t v = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        return std::nullopt;
    if (decimals == 5) {
        v = divRoundAway(v, 1);
    } else {
        const std::int64_t f = pow10(4 - decimals);
        if (v > INT64_MAX / f)
            return std::nullopt; // beyond the range of the money type
        v *= f;
    }
    return negative ? -v : v;
}

// The 15-significant-digit text of a double, without exponent, with a decimal point
// whatever the desk's locale (printf would write its decimal comma).
QString fifteenDigits(double value)
{
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    if (s.contains(QLatin1Char('e'))) {
        // Tiny or huge values: spell them out in full.
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
        s = QString::fromLatin1(buf, r.ptr - buf);
    }
    return s;
}

} // namespace

MoneyOverflow::MoneyOverflow() : std::overflow_error("An amount is too large for the program to hold.") {}

void Money::overflow()
{
    throw MoneyOverflow();
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Money();
    // An amount the program stored is the double nearest a whole number of units, and
    // then its 15-digit text is exactly that number: no text is needed (below 10^11,
    // where doubles lie closer together than a unit).
    const double scaled = std::nearbyint(value * double(Scale));
    if (std::fabs(scaled) < 1e15 && scaled / double(Scale) == value)
        return Money(std::int64_t(scaled));
    // The text of a finite double always reads: only a value beyond the range fails.
    const auto u = unitsFromDecimal(fifteenDigits(value));
    if (!u)
        overflow();
    return Money(*u);
}

std::optional<Money> Money::parse(QStringView text)
{
    QString t = text.trimmed().toString();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1Char('$')))
        t.remove(0, 1);
    if (!negative && t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    if (t.contains(QLatin1Char(','))) {
        if (!grouped.match(t).hasMatch())
            return std::nullopt;
        t.remove(QLatin1Char(','));
    }
    static const QRegularExpression plain(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    const auto u = unitsFromDecimal(t);
    if (!u)
        return std::nullopt;
    return Money(negative ? -*u : *u);
}

double Money::toDouble() const
{
    // Both operands are exact and IEEE division rounds correctly, so this is the
    // double nearest to the decimal value (0.1 gives the double nearest to 0.1).
    return double(m_units) / double(Scale);
}

QString Money::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t v = divRoundAway(m_units, 4 - decimals);
    const std::int64_t a = std::llabs(v);
    const std::int64_t d = pow10(decimals);
    QString s = QString::number(a / d);
    if (decimals > 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(a % d, decimals, 10, QLatin1Char('0'));
    if (v < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

Money Money::times(double rate) const
{
    bool negative = false;
    QString digits;
    int decimals = 0;
    if (!decimalParts(fifteenDigits(rate), negative, digits, decimals))
        return Money();
    // units * rateDigits / 10^decimals, exactly in 128 bits; a rate too large for them
    // gives a product beyond the range unless this amount is zero.
    __int128 rateDigits = 0;
    for (const QChar c : digits) {
        if (__builtin_mul_overflow(rateDigits, 10, &rateDigits) ||
            __builtin_add_overflow(rateDigits, c.digitValue(), &rateDigits)) {
            if (m_units == 0)
                return Money();
            overflow();
        }
    }
    __int128 product = 0;
    if (__builtin_mul_overflow(static_cast<__int128>(m_units), rateDigits, &product))
        overflow();
    __int128 d = 1;
    for (int i = 0; i < decimals; ++i)
        d *= 10;
    __int128 q = product / d;
    const __int128 r = product % d;
    const __int128 ar = r < 0 ? -r : r;
    if (2 * ar >= d)
        q += product < 0 ? -1 : 1;
    if (negative)
        q = -q;
    if (q > INT64_MAX || q < INT64_MIN)
        overflow();
    return Money(static_cast<std::int64_t>(q));
}

std::optional<double> parseNumber(QStringView text, int decimals)
{
    QString t = text.trimmed().toString();
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    if (t.contains(QLatin1Char(','))) {
        if (!grouped.match(t).hasMatch())
            return std::nullopt;
        t.remove(QLatin1Char(','));
    }
    bool negative = false;
    QString digits;
    int places = 0;
    if (!decimalParts(t, negative, digits, places) || places > std::max(0, decimals))
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

Money roundHalfAway(Money m, int decimals)
{
    decimals = std::clamp(decimals, 0, 4);
    const int drop = 4 - decimals;
    return Money::fromUnits(divRoundAway(m.units(), drop)) * pow10(drop);
}

} // namespace core
