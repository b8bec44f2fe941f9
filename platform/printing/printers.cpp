#include "printers.h"

#include "painter_surface.h"

#include <QCoreApplication>
#include <QPrinterInfo>

#include <memory>

namespace print {

namespace {

std::optional<QStringList> testQueues;
DrawingSurface *testSurface = nullptr;
std::unique_ptr<PrinterSurface> printer;

QString defaultPrinterName()
{
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    if (!systemDefault.isEmpty() && installedPrinters().contains(systemDefault))
        return systemDefault;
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
        qAddPostRoutine(releasePrinter);
    }
    return *printer;
}

} // namespace

QStringList installedPrinters()
{
    QStringList names = testQueues ? *testQueues : QPrinterInfo::availablePrinterNames();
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
    for (const QString &name : installedPrinters()) {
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
    testQueues = std::move(queues);
    // A new printer object: nothing a test drew leaks into the next.
    if (printer)
        printer = std::make_unique<PrinterSurface>(defaultPrinterName());
}

void setPrinterSurfaceForTesting(DrawingSurface *surface)
{
    testSurface = surface;
}

} // namespace print
