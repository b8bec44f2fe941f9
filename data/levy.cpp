#include "levy.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace data {

namespace {

using i128 = __int128;

/// A decimal m / 10^scale.
struct Dec
{
    i128 m = 0;
    int scale = 0;
};

i128 pow10(int n)
{
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A rate arrives as a double: it is read as its 15-digit decimal text, so 0.015 is
// fifteen thousandths and not the binary value next to it.
Dec dec(double v)
{
    if (!std::isfinite(v))
        return {};
    const QString t = QString::number(v, 'e', 14);
    const qsizetype e = t.indexOf(u'e');
    const QString mantissa = t.left(e);
    const int exponent = t.mid(e + 1).toInt();
    Dec d;
    bool negative = false;
    int decimals = 0;
    bool afterPoint = false;
    for (const QChar ch : mantissa) {
        if (ch == u'-')
            negative = true;
        else if (ch == u'.')
            afterPoint = true;
        else if (ch.isDigit()) {
            d.m = d.m * 10 + ch.digitValue();
            if (afterPoint)
                ++decimals;
        }
    }
    d.scale = decimals - exponent;
    while (d.scale > 0 && d.m % 10 == 0) {
        d.m /= 10;
        --d.scale;
    }
    if (d.scale < 0) {
        d.m *= pow10(-d.scale);
        d.scale = 0;
    }
    if (negative)
        d.m = -d.m;
    return d;
}

Dec dec(Money m)
{
    return {m.units(), 4};
}

Dec dec(long long n)
{
    return {n, 0};
}

bool mulOk(i128 &acc, i128 f)
{
    return !__builtin_mul_overflow(acc, f, &acc);
}

bool addOk(i128 &acc, i128 x)
{
    return !__builtin_add_overflow(acc, x, &acc);
}

// Half away from zero: a / b with b > 0.
i128 divRound(i128 a, i128 b)
{
    const i128 q = (2 * (a < 0 ? -a : a) + b) / (2 * b);
    return a < 0 ? -q : q;
}

// A count of cents as money; one beyond the range of money raises MoneyOverflow.
Money fromWideCents(i128 c)
{
    if (c > INT64_MAX / 100 || c < INT64_MIN / 100)
        Money::overflow();
    return Money::fromCents(std::int64_t(c));
}

/// The product of the numerators over the product of the denominators, in cents,
/// rounded half away from zero. Only a product too large for 128 bits (rates of
/// absurd precision) falls back to long double.
Money cents(std::initializer_list<Dec> numerators, std::initializer_list<Dec> denominators)
{
    i128 n = 100;
    i128 d = 1;
    int scaleN = 0, scaleD = 0;
    bool ok = true;
    for (const Dec &x : numerators) {
        ok = ok && mulOk(n, x.m);
        scaleN += x.scale;
    }
    for (const Dec &x : denominators) {
        ok = ok && mulOk(d, x.m);
        scaleD += x.scale;
    }
    // value = n / 10^scaleN / (d / 10^scaleD)
    if (ok)
        ok = mulOk(n, pow10(std::max(0, scaleD - scaleN))) && mulOk(d, pow10(std::max(0, scaleN - scaleD)));
    // Room for the doubling in divRound.
    const i128 limit = i128(1) << 120;
    ok = ok && n < limit && -n < limit && d < limit && -d < limit;
    if (ok && d != 0) {
        if (d < 0) {
            n = -n;
            d = -d;
        }
        return fromWideCents(divRound(n, d));
    }
    long double v = 100.0L;
    for (const Dec &x : numerators)
        v *= (long double)x.m / std::pow(10.0L, x.scale);
    for (const Dec &x : denominators)
        v /= (long double)x.m / std::pow(10.0L, x.scale);
    const long double r = v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L);
    if (!(std::fabs(r) < 1e30L))
        Money::overflow(); // NaN included
    return fromWideCents(i128(r));
}

Dec hundredPlus(double pct, int sign)
{
    const Dec p = dec(pct);
    return {100 * pow10(p.scale) + sign * p.m, p.scale};
}

} // namespace

Triple amountTriple(Money face, double discountPct, double penaltyPct)
{
    return {face, cents({dec(face), hundredPlus(discountPct, -1)}, {dec(100LL)}),
            cents({dec(face), hundredPlus(penaltyPct, +1)}, {dec(100LL)})};
}

Money millageFace(double mills, Money assessed)
{
    return cents({dec(mills), dec(assessed)}, {dec(1000LL)});
}

Money ratioFace(Money assessed, double stebRatio, double marketRatio, double mills)
{
    if (!(stebRatio > 0))
        return Money();
    return cents({dec(assessed), dec(marketRatio), dec(mills)}, {dec(stebRatio), dec(1000LL)});
}

Money sumOfProducts(std::initializer_list<std::pair<Money, double>> terms)
{
    // Each product at the scale of its factors, then all of them at the largest scale.
    int scale = 0;
    for (const auto &[amount, rate] : terms)
        scale = std::max(scale, dec(amount).scale + dec(rate).scale);
    i128 sum = 0;
    bool ok = scale <= 36; // 10^36 still fits
    for (const auto &[amount, rate] : terms) {
        const Dec a = dec(amount), r = dec(rate);
        i128 p = a.m;
        ok = ok && mulOk(p, r.m) && mulOk(p, pow10(scale - a.scale - r.scale)) && addOk(sum, p);
    }
    const i128 limit = i128(1) << 120;
    ok = ok && mulOk(sum, 100) && sum < limit && -sum < limit;
    if (ok)
        return fromWideCents(divRound(sum, pow10(scale)));
    long double v = 0;
    for (const auto &[amount, rate] : terms)
        v += (long double)amount.units() / Money::Scale * rate;
    v *= 100;
    const long double r = v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L);
    if (!(std::fabs(r) < 1e30L))
        Money::overflow(); // NaN included
    return fromWideCents(i128(r));
}

long long wholeDollarsHalfEven(Money m)
{
    const std::int64_t u = m.units();
    std::int64_t q = u / Money::Scale;
    const std::int64_t r = u % Money::Scale;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > Money::Scale || (twice == Money::Scale && q % 2 != 0))
        q += u < 0 ? -1 : 1;
    return q;
}

Money floorCents(Money m)
{
    std::int64_t u = m.units();
    std::int64_t q = u / 100;
    if (u % 100 != 0 && u < 0)
        --q;
    return Money::fromCents(q);
}

Instalments splitInstalments(Money total, const std::array<std::optional<Money>, 3> &kept, double penaltyPct)
{
    std::array<bool, 3> keep{kept[0].has_value(), kept[1].has_value(), kept[2].has_value()};
    if (keep[0] && keep[1] && keep[2])
        keep = {false, false, false};
    Instalments out;
    Money rest = total;
    int open = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (keep[i]) {
            out.payment[i] = *kept[i];
            rest -= *kept[i];
        } else {
            ++open;
        }
    }
    // rest / open, rounded down to the cent.
    std::int64_t u = rest.units();
    const std::int64_t step = 100 * std::int64_t(open);
    std::int64_t q = u / step;
    if (u % step != 0 && u < 0)
        --q;
    for (size_t i = 0; i < 3; ++i)
        if (!keep[i])
            out.payment[i] = Money::fromCents(q);
    const auto sum = [&] { return out.payment[0] + out.payment[1] + out.payment[2]; };
    for (size_t i = 0; i < 3; ++i)
        if (!keep[i] && sum() < total)
            out.payment[i] += Money::fromCents(1);
    out.penalty[0] = Money();
    for (size_t i = 1; i < 3; ++i)
        out.penalty[i] = amountTriple(out.payment[i], 0, penaltyPct).penalty;
    return out;
}

} // namespace data
