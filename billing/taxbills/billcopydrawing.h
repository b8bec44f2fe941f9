#pragma once

// The drawing both kinds of bill copy share (billcopy.cpp), and each kind's own
// (billcopyrealestate.cpp, billcopypercapita.cpp). Not part of the interface:
// billcopy.h and billcopyrows.h are.

#include "billcopyrows.h"
#include "billstate.h"

#include <QString>

#include <initializer_list>

class DrawingSurface;

namespace taxbills::drawing {

inline const QString Arial = QStringLiteral("ARIAL");
inline const QString ArialNarrow = QStringLiteral("ARIAL NARROW");

/// Positions the sections hand on are whole twips, halves to even.
int whole(double value);
void setFont(DrawingSurface &p, const QString &name, double size, bool bold);
/// Prints text ending the line with its right edge at x, on the line at y.
void printRight(DrawingSurface &p, const QString &s, double x, double y);
void printAt(DrawingSurface &p, const QString &s, double x, double y);
/// Prints text at x on the current line and ends it.
void printLineAt(DrawingSurface &p, const QString &s, double x);

/// The frame of the amounts table with its headings and dates, bodyHeight high below them.
void printFrame(DrawingSurface &p, BillRunState &state, const BillCopy &copy, int bodyHeight);
/// The mailing date and the discount and penalty rate lines beside the table.
void printRateLines(DrawingSurface &p, BillRunState &state, const BillCopy &copy);
/// Prints one row at state.lineY and adds its amounts to the totals.
void printLevyRow(DrawingSurface &p, BillRunState &state, const LevyRow &row);
void printTotal(DrawingSurface &p, BillRunState &state, double y, double labelX);
/// "TAXPAYER ..." in the page's upper half, else "TAX COLLECTOR COPY".
QString copyLabel(const DrawingSurface &p, const BillRunState &state, double labelLineY);
/// The address lines at x that are not blank once trimmed, then the city line; returns
/// how many were left out.
int printAddress(DrawingSurface &p, std::initializer_list<QString> lines, const QString &cityLine, double x);
/// The label at y, the return instruction and the acknowledgement line below it.
void printLabelAndReturn(DrawingSurface &p, BillRunState &state, const QString &label, int y);

/// The table's rows, the property block, the addressee and the terms of each kind, below
/// the heading.
void printRealEstateCopy(DrawingSurface &p, BillRunState &state, const BillCopy &copy);
void printPerCapitaCopy(DrawingSurface &p, BillRunState &state, const BillCopy &copy);

} // namespace taxbills::drawing
