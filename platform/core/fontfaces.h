#pragma once

#include <QStringView>

namespace core {

/// The face that draws "MS Sans Serif", the forms' own font, on screen and on every
/// drawing surface. The original was a bitmap font no free system ships; of the free
/// faces Debian packages, FreeSans (fonts-freefont-ttf) comes closest to its widths at
/// 8.25 points: over the program's captions it runs 1.5 per cent wider in all, 2.2 per
/// cent off on average (Liberation Sans: 3.4 and 3.7, DejaVu Sans: 15 and 14).
inline constexpr QStringView FormsFace = u"FreeSans";
/// The name the forms ask for.
inline constexpr QStringView FormsFontName = u"MS Sans Serif";
/// The forms' size where a form gives none.
inline constexpr double FormsPointSize = 8.25;

} // namespace core
