#pragma once

#include <QString>

class DrawingSurface;

/// Prints text as one fully justified line from the surface's current position
/// (X0, Y0, each rounded to a whole twip, halves to even), about width twips long:
/// the words, split at every single space, are printed each at Y0, the spaces widened
/// evenly so that the last word ends near X0 + width. Text background is made
/// transparent. Afterwards the position is at the start of the next line (X 0, one
/// line below Y0). An empty text prints nothing and leaves the position as it was.
void PrintJustified(DrawingSurface &surface, const QString &text, double width);
