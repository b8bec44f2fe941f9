#pragma once

// What the two Act 1 reports' pages share: texts placed at twips from the left, right-
// aligned or centred between 500 and 11000 by their widths on the surface drawn on (in
// whole twips), the rule of "-" characters, the first header lines, the loop over the
// bills with its page tests, and the name of a bill's latest address change.

#include "act1reports.h"
#include "drawingsurface.h"

#include <optional>

namespace act1 {

inline constexpr double LeftEdge = 500;
inline constexpr double RightEdge = 11000;

/// Prints text starting at x and stays on the line.
void printAt(DrawingSurface &s, double x, const QString &text);
/// Prints text with its right edge at right and stays on the line.
void printRight(DrawingSurface &s, double right, const QString &text);
/// Prints text centred between the edges and stays on the line.
void printCentred(DrawingSurface &s, const QString &text);
/// "-" characters from the left edge until the position reaches the right edge; ends
/// the line.
void printRule(DrawingSurface &s);
/// The right edge of a heading printed at x.
double headingEnd(const DrawingSurface &s, double x, const QString &heading);

/// Header line 2: "District dd-w" at the left edge, the title centred, "Page: n" right.
void printDistrictTitlePage(DrawingSurface &s, const PageHeading &h, const QString &title, int page);

/// A page test: a new page (header and headings drawn by header()) when the position
/// is less than margin twips above the surface's end.
bool pageFull(const DrawingSurface &s, double margin);

/// The pages of both reports on the frame, in the font it starts with: the first header
/// (header(frame, r, font) draws a page's header and headings), then for each of r's
/// bills the page test, the progress boxes with its master row and line(bill) for a
/// listed one; after the last, the test for 5500 twips and closing(). The last bill of
/// a run stopped by an integrity error ends the pages with that stop before its line.
template <class Report, class Line, class Closing>
report::DrawEnd drawBillPages(report::PageFrame &frame, const Report &r, const Progress &progress,
                              void (*header)(report::PageFrame &, const Report &, const SurfaceFont &),
                              const Line &line, const Closing &closing)
{
    DrawingSurface &s = frame.surface();
    const SurfaceFont font = s.font();
    header(frame, r, font);
    for (qsizetype i = 0; i < r.bills.size(); ++i) {
        const auto &b = r.bills[i];
        if (pageFull(s, 3000))
            header(frame, r, font);
        if (progress)
            progress(b.control, b.map, b.masterName);
        if (i == r.bills.size() - 1 && r.stop != data::Integrity::Ok)
            return r.stop;
        if (b.listed)
            line(b);
    }
    if (pageFull(s, 5500))
        header(frame, r, font);
    closing();
    return report::DrawEnd::Ok;
}

/// The name of a bill's latest address change, or nothing when it has none.
std::optional<QString> latestAddressName(db::Connection &c, const QString &billNo);

} // namespace act1
