#pragma once

// Code 39 bars, drawn by the surfaces wherever a text is printed in the barcode font.
//
// Each character is nine elements, bar and space alternating and starting with a bar,
// three of them wide; a narrow space separates characters. The texts carry their own
// start and stop characters ("*"). Proportions follow the font size as a font would:
// the narrow element is 1/16 em (15 twips, about 1/96 inch, at 12 points), the wide
// one three narrow, so a character with its gap takes one em. Bars are one em high and
// a line of the barcode font is 1.5 em, leaving room under the bars.
//
// A character outside the 43 of Code 39 and the "*" draws nothing and takes no width.
// That covers the "(" the bill and receipt texts put after the start character: the
// scanner hands the scan form only the characters between "*(" and "*", so "(" must
// not become bars of its own.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>

namespace code39 {

/// The font name that selects the bars.
inline constexpr QStringView fontName = u"IDAutomationHC39M";
/// Whether a surface font name is the barcode font (letter case ignored).
bool isBarcodeFont(QStringView name);

/// The nine elements of one character as 'n' (narrow) and 'w' (wide), bar first;
/// empty for a character outside the table.
QString characterPattern(QChar c);
/// The elements of a whole text: the characters' patterns with the narrow gap between
/// characters written as 'g'. Characters outside the table are left out.
QString pattern(QStringView text);

/// Element widths in twips at a font size in points.
double narrowWidth(double fontSize);
double wideWidth(double fontSize);
double barHeight(double fontSize);
double lineHeight(double fontSize);

/// The printed width of a text, in twips.
double textWidth(QStringView text, double fontSize);
/// The bars of a text whose top-left corner is at (x, y).
QList<QRectF> bars(QStringView text, double x, double y, double fontSize);

} // namespace code39
