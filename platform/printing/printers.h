#pragma once

// The installed printers and the program's current printer.
//
// The installed printers are the system's print queues in the order the system lists
// them, followed by the built-in "PDF File" printer. The program has one current
// printer for the whole run: the system's default queue at first, else "PDF File";
// selectPrinter changes it and the choice lasts until the next selection. Each
// document starts from the printer's default state: the end of the one before it
// put the page, the font, the colours and the name back.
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

/// Device names of the installed printers: the system's queues, then "PDF File". A
/// print server that does not answer throws ServerSilent.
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

/// How the collector prints the next document of the current printer again should its
/// job fail after the print has returned ("Print it again from Reprint Receipt.").
void setReprintPlace(const QString &again);
/// What is told once the next document's job has printed, should the print return before
/// the job has ended ("Receipt Printed").
void setPrintedNotice(const QString &printed);
/// The last document of the current printer was still printing when its print returned:
/// its printed notice is told once it has printed.
bool lastJobFollowed();

/// Sets up the current printer for the document a routine is about to print: its
/// name, orientation, paper and placement (on the paper's edges, bills, notices,
/// letters and labels keep their place; anything else may be moved into the
/// printable area).
void beginDocument(const QString &name, PageOrientation orientation, Paper paper,
                   PagePlacement placement = PagePlacement::Printable);

/// Tests: replaces the system's queues by a list of names ("PDF File" still follows);
/// std::nullopt brings the system's back. Either way the current printer starts again
/// as at start-up: the default printer in its default state.
void setInstalledPrintersForTesting(std::optional<QStringList> queues);
/// Tests: makes currentPrinter() return surface (nullptr: the real printer again).
/// Selection still works on the device names.
void setPrinterSurfaceForTesting(DrawingSurface *surface);

} // namespace print
