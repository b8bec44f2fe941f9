#pragma once

// A report as its rules library runs it, for its window and for the report dump alike:
// the request's refusal (the window's message; nothing is drawn), or the pages, drawn
// on a page frame by one function, which ends Ok or at the bill it stopped at.
//
//     const report::Pages pages = example::examplePages(c, district, request);
//     if (pages.refused()) ...show pages.refusal...
//     else if (const report::DrawEnd end = pages.draw(frame); end != report::DrawEnd::Ok)
//         ...stop with report::stopMessage(kind, preview, end)...

#include "billkind.h"
#include "rowreader.h"

#include <QString>

#include <functional>

namespace report {

class PageFrame;

struct Pages
{
    /// The refusal the window shows; empty when the pages may be drawn.
    QString refusal;
    /// Draws every page of one copy: Ok, or the fault of the bill the reading stopped at.
    std::function<DrawEnd(PageFrame &frame)> draw;

    bool refused() const { return !refusal.isEmpty(); }
    static Pages refuse(const QString &message) { return {message, {}}; }
};

/// The message of a report stopped at a damaged bill: the fault's own, but the
/// per-capita preview's words for a missing snapshot.
QString stopMessage(data::BillKind kind, bool preview, DrawEnd end);

} // namespace report
