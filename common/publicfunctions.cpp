/*
 * Formats numbers through an exact decimal digit string, and adds small helpers for nulls, letter
 * case, counting and the desktop folder. Each FormatNumber() and FormatRight() overload turns its
 * argument into a Decimal; format() then applies any percent, rounds once and merges the digits
 * with the pattern. formatRight() wraps format() to adjust the pattern and pad the result, and
 * FormatPct() trims what FormatNumber() returns. Nothing is kept between calls.
 */
#include "publicfunctions.h"

#include <QStandardPaths>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An exact decimal: digits * 10^-scale. Patterns may need more than Money's four
// decimals ("###.000", "#0.##%"), and the value must be rounded once only, so the
// formatter works on digits rather than on Money or binary doubles.
struct Decimal
{
    // The sign stands apart from the digits and survives rounding, so it can be set on a value
    // whose digits are all zero; format() checks for that before it shows a minus.
    bool negative = false;
    std::string digits = "0"; // magnitude, most significant first
    int scale = 0;            // digits after the point

    bool isZero() const
    {
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    }
};

// The value is taken as already scaled: 12345 with scale 4 stands for 1.2345.
Decimal fromInteger(long long value, int scale)
{
    Decimal d;
    d.negative = value < 0;
    // Through unsigned, so the most negative value has a magnitude too.
    const unsigned long long magnitude =
        d.negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    d.digits = std::to_string(magnitude);
    d.scale = scale;
    return d;
}

// The double's 15-significant-digit text, in the C locale whatever the process locale.
std::string fifteenDigits(double value)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

Decimal fromDouble(double value)
{
    Decimal d;
    // The text of a NaN or infinity is letters, which the loop below would collect as digits; the
    // default Decimal is zero.
    if (!std::isfinite(value))
        return d;
    const std::string text = fifteenDigits(value);
    d.digits.clear();
    int decimals = 0;
    int exponent = 0;
    bool afterPoint = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-') {
            d.negative = true;
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == 'e' || c == 'E') {
            std::size_t j = i + 1;
            // from_chars() accepts a leading minus but no plus, so the plus is stepped over.
            if (j < text.size() && text[j] == '+')
                ++j;
            std::from_chars(text.data() + j, text.data() + text.size(), exponent);
            break;
        } else {
            d.digits += c;
            if (afterPoint)
                ++decimals;
        }
    }
    // "1.5e-07" leaves digits "15", one decimal and exponent -7, so the scale is 8. "1e+20" gives
    // scale -20, which becomes twenty appended zeros and scale 0, since the rest of the formatter
    // needs a scale of at least 0.
    d.scale = decimals - exponent;
    if (d.scale < 0) {
        d.digits.append(std::size_t(-d.scale), '0');
        d.scale = 0;
    }
    return d;
}

// Moves the point two places to the right without touching the value's precision: digits "005"
// with scale 2 become scale 0, while a whole 7 becomes "700".
void timesHundred(Decimal &d)
{
    d.scale -= 2;
    if (d.scale < 0) {
        d.digits.append(std::size_t(-d.scale), '0');
        d.scale = 0;
    }
}

// Rounds the magnitude to the given decimals, halves away from zero. Afterwards the
// digits hold at least one whole digit.
void roundTo(Decimal &d, int decimals)
{
    // Digits "5" with scale 3 become "0005". Without the padding, the index of the first dropped
    // digit and the whole part's length in format() could fall below zero.
    if (int(d.digits.size()) <= d.scale)
        d.digits.insert(0, std::size_t(d.scale - int(d.digits.size()) + 1), '0');
    if (d.scale > decimals) {
        // The first dropped digit alone decides, as the digits are exact: 2.4445 to three decimals
        // keeps "2444", sees '5' and gives "2445".
        const std::size_t keep = d.digits.size() - std::size_t(d.scale - decimals);
        const bool up = d.digits[keep] >= '5';
        d.digits.erase(keep);
        if (up) {
            // The carry turns trailing nines into zeros and may add a digit in front: 9.99 to one
            // decimal goes from "99" to "100", read as 10.0.
            std::size_t i = keep;
            while (i > 0 && d.digits[i - 1] == '9')
                d.digits[--i] = '0';
            if (i == 0)
                d.digits.insert(0, 1, '1');
            else
                ++d.digits[i - 1];
        }
    } else {
        d.digits.append(std::size_t(decimals - d.scale), '0');
    }
    d.scale = decimals;
}

bool isDigitPosition(QChar c)
{
    return c == u'0' || c == u'#';
}

// Takes its own copy of d, because the percent step and the rounding change it.
QString format(Decimal d, QStringView pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    const qsizetype wholeEnd = point < 0 ? pattern.size() : point;

    // Digit positions after the point, in order.
    std::vector<QChar> fracPositions;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < pattern.size(); ++i) {
            if (isDigitPosition(pattern[i]))
                fracPositions.push_back(pattern[i]);
        }
    }
    // The leftmost and rightmost whole digit positions, and the leftmost "0".
    qsizetype first = -1, last = -1, firstZero = -1;
    for (qsizetype i = 0; i < wholeEnd; ++i) {
        if (!isDigitPosition(pattern[i]))
            continue;
        if (first < 0)
            first = i;
        last = i;
        if (firstZero < 0 && pattern[i] == u'0')
            firstZero = i;
    }
    // Every "0" and "#" from the leftmost "0" to the point shows a digit.
    qsizetype minDigits = 0;
    if (firstZero >= 0) {
        for (qsizetype i = firstZero; i < wholeEnd; ++i) {
            if (isDigitPosition(pattern[i]))
                ++minDigits;
        }
    }
    // A comma outside the whole digit positions is no grouping mark and is shown as it stands.
    const auto isGroupComma = [&](qsizetype i) { return pattern[i] == u',' && i > first && i < last; };
    bool grouping = false;
    for (qsizetype i = 0; i < wholeEnd; ++i)
        grouping = grouping || isGroupComma(i);

    // Must come before the rounding: 0.12345 with "#0.##%" is rounded as 12.345 and gives
    // "12.35%", where rounding first would leave only 12 per cent.
    if (pattern.contains(u'%'))
        timesHundred(d);
    roundTo(d, int(fracPositions.size()));
    // Judged after rounding, so -0.004 with "0.00" gives "0.00".
    const bool negative = d.negative && !d.isZero();

    const std::size_t wholeLen = d.digits.size() - std::size_t(d.scale);
    std::string whole = d.digits.substr(0, wholeLen);
    const std::string frac = d.digits.substr(wholeLen);
    // For a whole part of zeros the search finds nothing, and min() makes that the full length, so
    // the text becomes empty and only minDigits puts zeros back.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (qsizetype(whole.size()) < minDigits)
        whole.insert(0, std::size_t(minDigits) - whole.size(), '0');

    // The whole part is filled from the right; the leftmost position takes every digit
    // that is left, so a number wider than the pattern is shown in full.
    QString out;
    std::size_t taken = 0;
    // Callers check that a digit is left. The comma goes in just before the fourth, seventh and so
    // on, so none stands in front of the number.
    const auto takeDigit = [&] {
        if (grouping && taken > 0 && taken % 3 == 0)
            out.prepend(u',');
        out.prepend(QChar::fromLatin1(whole[whole.size() - 1 - taken]));
        ++taken;
    };
    // With no whole digit position the whole part still shows, next to the point: 12.5 with ".00"
    // gives "12.50".
    if (first < 0) {
        while (taken < whole.size())
            takeDigit();
    }
    // 1234.5 with "$#,##0.00" takes 4, 3 and 2, skips the pattern's comma, then at the leftmost
    // position adds "," and 1, and last the "$": "$1,234".
    for (qsizetype i = wholeEnd - 1; i >= 0; --i) {
        const QChar c = pattern[i];
        if (isDigitPosition(c)) {
            if (i == first) {
                while (taken < whole.size())
                    takeDigit();
            } else if (taken < whole.size()) {
                takeDigit();
            }
        } else if (!isGroupComma(i)) {
            out.prepend(c);
        }
    }

    if (point >= 0) {
        // Trailing "#" positions drop their zeros; a "0" position stops the drop.
        std::size_t shown = fracPositions.size();
        while (shown > 0 && fracPositions[shown - 1] == u'#' && frac[shown - 1] == '0')
            --shown;
        out += u'.';
        std::size_t j = 0;
        for (qsizetype i = point + 1; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            if (isDigitPosition(c)) {
                if (j < shown)
                    out += QChar::fromLatin1(frac[j]);
                // Counts dropped positions too, so that j stays in step with frac.
                ++j;
            } else {
                out += c;
            }
        }
    }

    if (negative)
        out.prepend(u'-');
    return out;
}

QString formatRight(const Decimal &d, QStringView pattern)
{
    QString effective = pattern.toString();
    // Tested before rounding: 0.001 with "#.##" shows ".00", while a true zero yields "." and so a
    // blank.
    if (!d.isZero() && effective.endsWith(u".##")) {
        effective.chop(2);
        effective += u"00";
    }
    QString s = format(d, effective);
    if (s == u".")
        s.clear();
    // Negative when the result is wider than the pattern; then nothing is padded.
    const qsizetype pad = std::min<qsizetype>(pattern.size() - s.size(), 20);
    if (pad > 0)
        s.prepend(QString(pad, u' '));
    return s;
}

} // namespace

QString FormatNumber(core::Money value, QStringView pattern)
{
    return format(fromInteger(value.units(), 4), pattern);
}

QString FormatNumber(double value, QStringView pattern)
{
    return format(fromDouble(value), pattern);
}

QString FormatNumber(long long value, QStringView pattern)
{
    return format(fromInteger(value, 0), pattern);
}

QString FormatRight(core::Money value, QStringView pattern)
{
    return formatRight(fromInteger(value.units(), 4), pattern);
}

QString FormatRight(double value, QStringView pattern)
{
    return formatRight(fromDouble(value), pattern);
}

QString FormatRight(long long value, QStringView pattern)
{
    return formatRight(fromInteger(value, 0), pattern);
}

QString FormatPct(double fraction, QStringView pattern)
{
    QString s = FormatNumber(fraction, pattern);
    // format() writes the point even when every decimal is dropped, so 0.05 arrives here as "5.%".
    if (s.endsWith(u".%")) {
        s.chop(2);
        s += u'%';
    }
    return s;
}

db::Value NullToEmpty(const db::Value &value)
{
    return value.isNull() ? db::Value(QString()) : value;
}

db::Value NullToZero(const db::Value &value)
{
    return value.isNull() ? db::Value(0) : value;
}

QString ProperCase(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    QString out;
    out.reserve(end - begin);
    bool wordStart = true;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text[i];
        out += wordStart ? c.toUpper() : c.toLower();
        // Hyphens and tabs start no word: "SMITH-JONES" gives "Smith-jones".
        wordStart = c == u' ';
    }
    return out;
}

int CountDelimiters(QStringView text, QStringView delimiter)
{
    // An empty delimiter would match at the same place forever.
    if (delimiter.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, at + delimiter.size()))
        ++count;
    return count;
}

QString DesktopPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}
