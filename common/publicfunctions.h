#pragma once

// Free procedures every window uses: number patterns, null handling, proper case,
// the desktop folder. None keeps state, shows a message or catches an error.

#include "value.h"
#include "money.h"
#include "value.h"

#include <QString>
#include <QStringView>

#include <concepts>

/// Formats a number with a pattern of "0", "#", ".", ",", "%", "$", "(", ")":
/// "0" always shows a digit, "#" only a significant one (a whole part of zero shows
/// nothing, trailing zeros after the point are dropped), "." is always shown and sets
/// the decimals (rounded half away from zero), "," between digit positions groups by
/// thousands, "%" multiplies by 100; other characters are shown as they stand.
/// A whole part wider than the pattern is shown in full. A negative number gets "-"
/// in front of the whole result; one that rounds to zero gets none.
/// "$###,###,###.00" gives "$.00" for zero, "$###,###,##0.00" gives "$0.00".
QString FormatNumber(core::Money value, QStringView pattern);
/// As above for a double, read as its 15-significant-digit decimal text, so 2.4445
/// with "###.000" gives "2.445". A NaN or infinity formats as zero.
QString FormatNumber(double value, QStringView pattern);
/// As above for a whole number, exactly.
QString FormatNumber(long long value, QStringView pattern);
template <std::integral T> QString FormatNumber(T value, QStringView pattern)
{
    return FormatNumber(static_cast<long long>(value), pattern);
}

/// A number right-justified in the pattern's width: a non-zero value shows ".00"
/// where the pattern ends in ".##", a result of just "." becomes blank, and the text
/// is padded on the left (by at most 20 spaces) to the pattern's length. A result
/// wider than the pattern comes back whole, never cut.
QString FormatRight(core::Money value, QStringView pattern);
QString FormatRight(double value, QStringView pattern);
QString FormatRight(long long value, QStringView pattern);
template <std::integral T> QString FormatRight(T value, QStringView pattern)
{
    return FormatRight(static_cast<long long>(value), pattern);
}

/// A fraction (0.05 is five per cent) formatted with a "%" pattern; a result ending
/// in ".%" ends in "%" instead: 0.05 with "#0.##%" gives "5%".
QString FormatPct(double fraction, QStringView pattern);

/// Empty text for a null value, otherwise the value unchanged.
db::Value NullToEmpty(const db::Value &value);
/// The integer 0 for a null value, otherwise the value unchanged, type kept.
db::Value NullToZero(const db::Value &value);

/// The text without leading and trailing spaces, with the first character and every
/// character after a space upper-cased and all others lower-cased. Only a space
/// separates words ("O'BRIEN" gives "O'brien"); inner runs of spaces stay.
QString ProperCase(QStringView text);

/// The number of non-overlapping, case-sensitive occurrences of delimiter in text;
/// 0 for an empty delimiter.
int CountDelimiters(QStringView text, QStringView delimiter);

/// The user's desktop folder (XDG's, through QStandardPaths), or empty text when the
/// system names none. The folder is not created.
QString DesktopPath();
