#pragma once

// The installed printers and the program's current printer.
//
// The installed printers are the system's print queues in the order the system lists
// them, followed by the built-in "PDF File" printer. The program has one current
// printer for the whole run: the system's default queue at first, else "PDF File";
// selectPrinter changes it and the choice lasts until the next selection. Page
// settings and fonts stay as the last print left them.
//
//     if (!print::selectPrinter(deviceName)) { /* stays on the printer it had */ }
//     DrawingSurface &printer = print::currentPrinter();
//     printer.setOrientation(PageOrientation::Landscape);
//     printer.PrintLine(QStringLiteral("Hello")); // the document starts here
//     printer.EndDoc();                           // and is printed here

#include "drawingsurface.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace print {

/// Device names of the installed printers: the system's queues, then "PDF File".
QStringList installedPrinters();

/// The current printer.
DrawingSurface &currentPrinter();
/// Its device name.
QString currentPrinterName();

/// Makes the first installed printer whose device name equals deviceName (exactly,
/// letter case included) the current printer and returns true; returns false and
/// leaves the current printer as it was when none matches. An open document on the
/// previous printer is ended first.
bool selectPrinter(const QString &deviceName);

/// The name the current printer gives its next document (queue title, PDF file name).
void setDocumentName(const QString &name);

/// Tests: replaces the system's queues by a list of names ("PDF File" still follows);
/// std::nullopt brings the system's back. Either way the current printer goes back
/// to the default.
void setInstalledPrintersForTesting(std::optional<QStringList> queues);
/// Tests: makes currentPrinter() return surface (nullptr: the real printer again).
/// Selection still works on the device names.
void setPrinterSurfaceForTesting(DrawingSurface *surface);

} // namespace print
