/*
 * Holds the one current printer and the list it is chosen from. The printer object is made on
 * first use, and a selection changes the device name on that same object. Document settings go
 * through currentPrinter(), which a test surface can replace, while names and selection stay with
 * the real object.
 */
#include "printers.h"

#include "painter_surface.h"
#include "printqueues.h"

#include <QCoreApplication>

#include <memory>

namespace print {

namespace {

std::optional<QStringList> testQueues;
DrawingSurface *testSurface = nullptr;
std::unique_ptr<PrinterSurface> printer;

QString defaultPrinterName()
{
    // An empty test list counts as set too: the system is not asked.
    if (testQueues)
        return pdfPrinterName.toString();
    try {
        const SystemQueues system = systemQueues();
        // Taken only if it is also listed, so that the printer starts on a name selectPrinter can
        // find.
        if (!system.defaultName.isEmpty() && system.names.contains(system.defaultName))
            return system.defaultName;
    } catch (const ServerSilent &) {
        // A print server that does not answer names no default.
    }
    return pdfPrinterName.toString();
}

// Ends an open document while Qt is still there to write it.
void releasePrinter()
{
    printer.reset();
}

PrinterSurface &printerSurface()
{
    if (!printer) {
        printer = std::make_unique<PrinterSurface>(defaultPrinterName());
        // The routine resets whichever object is held at exit, so one put in its place later needs
        // no registration of its own.
        qAddPostRoutine(releasePrinter);
    }
    return *printer;
}

} // namespace

QStringList installedPrinters()
{
    // ServerSilent is not caught here: it passes through selectPrinter to its caller before the
    // selection is touched.
    QStringList names = testQueues ? *testQueues : systemQueues().names;
    names.append(pdfPrinterName.toString());
    return names;
}

DrawingSurface &currentPrinter()
{
    if (testSurface)
        return *testSurface;
    return printerSurface();
}

QString currentPrinterName()
{
    return printerSurface().DeviceName();
}

bool selectPrinter(const QString &deviceName)
{
    // "PDF File" is always there: the print server is not asked.
    const QStringList names = deviceName == pdfPrinterName ? QStringList{deviceName} : installedPrinters();
    for (const QString &name : names) {
        if (name == deviceName) {
            printerSurface().setDeviceName(name);
            return true;
        }
    }
    return false;
}

void setDocumentName(const QString &name)
{
    currentPrinter().setDocumentName(name);
}

void setReprintPlace(const QString &again)
{
    // On a test surface of another type the cast gives null and the call does nothing.
    if (auto *surface = dynamic_cast<PrinterSurface *>(&currentPrinter()))
        surface->setReprintPlace(again);
}

void setPrintedNotice(const QString &printed)
{
    if (auto *surface = dynamic_cast<PrinterSurface *>(&currentPrinter()))
        surface->setPrintedNotice(printed);
}

bool lastJobFollowed()
{
    auto *surface = dynamic_cast<PrinterSurface *>(&currentPrinter());
    return surface && surface->lastJobFollowed();
}

void beginDocument(const QString &name, PageOrientation orientation, Paper paper, PagePlacement placement)
{
    DrawingSurface &printer = currentPrinter();
    printer.setDocumentName(name);
    printer.setOrientation(orientation);
    printer.setPaperSize(paper);
    printer.setPlacement(placement);
}

void setInstalledPrintersForTesting(std::optional<QStringList> queues)
{
    // Set before the new printer is made, because defaultPrinterName() reads it. With no printer
    // yet, the first use reads it.
    testQueues = std::move(queues);
    // A new printer object: nothing a test drew leaks into the next.
    if (printer)
        printer = std::make_unique<PrinterSurface>(defaultPrinterName());
}

void setPrinterSurfaceForTesting(DrawingSurface *surface)
{
    // Only borrowed: the surface must outlive its use here, until another or nullptr is set.
    testSurface = surface;
}

} // namespace print
