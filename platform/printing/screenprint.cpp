#include "screenprint.h"

#include "printers.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace print {

void printScreen(QWidget &window)
{
    const QImage image = window.grab().toImage();
    if (image.isNull() || image.width() == 0)
        return;
    DrawingSurface &printer = currentPrinter();
    // Its own name, whatever printed before; the caller may have set the page.
    printer.setDocumentName(window.windowTitle());
    const double scale = std::min(printer.ScaleWidth() / image.width(), printer.ScaleHeight() / image.height());
    printer.PaintPicture(image, 0, 0, image.width() * scale, image.height() * scale);
    printer.EndDoc();
}

} // namespace print
