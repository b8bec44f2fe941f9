#include "printjustified.h"

#include "drawingsurface.h"
#include "publicfunctions.h"

#include <QStringList>

#include <cmath>

namespace {

// To a whole twip, halves to even (the default rounding mode).
double wholeUnit(double value)
{
    return std::nearbyint(value);
}

} // namespace

void PrintJustified(DrawingSurface &surface, const QString &text, double width)
{
    const double x0 = wholeUnit(surface.CurrentX());
    const double y0 = wholeUnit(surface.CurrentY());
    surface.setFontTransparent(true);
    if (text.isEmpty())
        return;

    const QStringList words = text.split(u' '); // two spaces in a row give an empty word
    const double extra = wholeUnit(width - surface.TextWidth(text));
    const int spaces = CountDelimiters(text, u" ");
    const double spaceWidth = surface.TextWidth(QStringLiteral(" "));
    const double gap = spaces == 0 ? spaceWidth : wholeUnit(spaceWidth + extra / spaces);

    double x = x0;
    for (const QString &word : words) {
        surface.setCurrentY(y0);
        surface.setCurrentX(x);
        surface.PrintLine(word);
        x = wholeUnit(surface.TextWidth(word) + x + gap);
    }
}
