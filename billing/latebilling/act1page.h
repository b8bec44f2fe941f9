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

/// The pages of both reports on the frame, in the font it starts with, from the reader's
/// one section: the first header (header(frame, head, font) draws a page's header and
/// headings), then for each bill given the page test, the progress boxes with its master
/// row and line(bill) for a listed one; after the last, the test for 5500 twips and
/// closing(head). A bill given with a fault ends the pages with it before its line.
template <class Head, class Bill, class Line, class Closing>
report::DrawEnd drawBillPages(report::PageFrame &frame, report::RowReader<Head, Bill> &bills, const Progress &progress,
                              void (*header)(report::PageFrame &, const Head &, const SurfaceFont &), const Line &line,
                              const Closing &closing)
{
    DrawingSurface &s = frame.surface();
    const SurfaceFont font = s.font();
    Head head{};
    bills.nextSection(head);
    header(frame, head, font);
    Bill b;
    while (bills.nextRow(b)) {
        if (pageFull(s, 3000))
            header(frame, head, font);
        if (progress)
            progress(b.control, b.map, b.masterName);
        if (b.integrity != data::Integrity::Ok)
            return b.integrity;
        if (b.listed)
            line(b);
    }
    if (pageFull(s, 5500))
        header(frame, head, font);
    closing(head);
    return report::DrawEnd::Ok;
}

/// The name of a bill's latest address change, or nothing when it has none.
std::optional<QString> latestAddressName(db::Connection &c, const QString &billNo);

} // namespace act1
