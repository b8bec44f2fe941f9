#pragma once

// A recorded document as plain text, for golden-file tests and dump commands: one line
// per drawing call, in drawing order.
//
//     1 text 6150.0 2250.0 "Arial" 12 "Receipt #: 2022-10-03-0057"
//     1 text 500.0 4410.0 "Arial" 10 bold underline "TOTAL"
//     1 box 500.0 250.0 11050.0 1876.0 width=10
//     2 newpage
//
// The first field is the page the call was drawn on. Positions are twips with one
// decimal, sizes in points without trailing zeros, fonts by the name the report asked
// for (never the face the system resolved it to), so a dump reads the same on every
// machine whose fonts measure the same. Texts are quoted; a quote or a backslash in
// them is escaped with a backslash. Black and transparent text, black lines and
// one-pixel pens are the defaults and are not written.

#include "drawingsurface.h"

#include <QList>
#include <QString>

namespace print {

/// One line of the dump, without its line end.
QString dumpLine(const DrawCommand &command);
/// Every command's line, each ending in "\n".
QString textDump(const QList<DrawCommand> &commands);

} // namespace print
