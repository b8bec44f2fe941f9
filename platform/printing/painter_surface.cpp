#include "painter_surface.h"

#include "code39.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <deque>
#include <utility>

namespace print {

namespace {

QPen penFor(const DrawCommand &c)
{
    return QPen(c.color, c.penTwips, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The Qt font of a surface font, made once: a page sets the same few fonts over and over.
const QFont &cachedQtFont(const SurfaceFont &font)
{
    struct Entry
    {
        SurfaceFont font;
        QFont qt;
    };
    static std::deque<Entry> cache; // references stay valid as it grows
    static size_t last = 0;
    if (last < cache.size() && cache[last].font == font)
        return cache[last].qt;
    for (size_t i = 0; i < cache.size(); ++i) {
        if (cache[i].font == font) {
            last = i;
            return cache[i].qt;
        }
    }
    cache.push_back({font, qtFontFor(font)});
    last = cache.size() - 1;
    return cache[last].qt;
}

void paintText(QPainter &p, const DrawCommand &c, const QPointF &topLeft)
{
    if (!c.transparent) {
        p.fillRect(QRectF(topLeft, QSizeF(surfaceTextWidth(c.font, c.text), surfaceTextHeight(c.font))),
                   Qt::white);
    }
    if (code39::isBarcodeFont(c.font.name)) {
        // All bars in one filled path: one fill on the page rather than one per bar.
        QPainterPath bars;
        for (const QRectF &bar : code39::bars(c.text, topLeft.x(), topLeft.y(), c.font.size))
            bars.addRect(bar);
        p.fillPath(bars, c.color);
        return;
    }
    const QFont &font = cachedQtFont(c.font);
    if (p.font() != font)
        p.setFont(font);
    if (p.pen() != QPen(c.color))
        p.setPen(c.color);
    p.drawText(QPointF(topLeft.x(), topLeft.y() + surfaceTextAscent(c.font)), c.text);
}

QPageSize qtPageSize(Paper paper)
{
    return QPageSize(paper == Paper::Legal ? QPageSize::Legal : QPageSize::Letter);
}

QPageLayout::Orientation qtOrientation(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The queue's unprintable edges for a paper and orientation, in points.
QMarginsF queueMargins(const QString &queue, Paper paper, PageOrientation orientation)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    if (info.isNull())
        return QMarginsF();
    QPrinter native(info);
    native.setPageSize(qtPageSize(paper));
    native.setPageOrientation(qtOrientation(orientation));
    return native.pageLayout().margins(QPageLayout::Point);
}

QString fileNamePart(const QString &documentName)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9 ._-]"));
    QString name = documentName.trimmed();
    name.replace(unsafe, QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("Document") : name;
}

QString uniquePdfPath(const QString &folder, const QString &documentName)
{
    const QString stem = QDir(folder).filePath(
        fileNamePart(documentName) + u' '
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hhmmss")));
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2; QFile::exists(path); ++n)
        path = stem + QStringLiteral(" (%1).pdf").arg(n);
    return path;
}

// Hands a finished PDF to a print queue through the print system's own library, the
// one Qt's print support runs on.
void submitToQueue(const QString &queue, const QString &file, const QString &title)
{
    QLibrary cups(QStringLiteral("cups"), 2);
    using PrintFile = int (*)(const char *, const char *, const char *, int, void *);
    using LastError = const char *(*)();
    const auto printFile = reinterpret_cast<PrintFile>(cups.resolve("cupsPrintFile"));
    if (!printFile)
        throw PrintError("The print system cannot be reached: " + cups.errorString().toStdString());
    if (printFile(queue.toUtf8().constData(), QFile::encodeName(file).constData(),
                  title.toUtf8().constData(), 0, nullptr) == 0) {
        const auto lastError = reinterpret_cast<LastError>(cups.resolve("cupsLastErrorString"));
        throw PrintError("The printer " + queue.toStdString() + " refused the document: "
                         + (lastError ? lastError() : "unknown error"));
    }
}

} // namespace

void paintCommand(QPainter &p, const DrawCommand &c)
{
    switch (c.kind) {
    case DrawCommand::Kind::Text:
        paintText(p, c, QPointF(c.x1, c.y1));
        break;
    case DrawCommand::Kind::RotatedText:
        p.save();
        p.translate(c.x1, c.y1);
        p.rotate(-c.angle); // counter-clockwise on a page whose y runs down
        paintText(p, c, QPointF(0, 0));
        p.restore();
        break;
    case DrawCommand::Kind::Line:
        p.setPen(penFor(c));
        p.drawLine(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2));
        break;
    case DrawCommand::Kind::Box:
    case DrawCommand::Kind::FilledBox:
        p.setPen(penFor(c));
        p.setBrush(c.kind == DrawCommand::Kind::FilledBox ? QBrush(c.color) : QBrush(Qt::NoBrush));
        p.drawRect(QRectF(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2)).normalized());
        p.setBrush(Qt::NoBrush);
        break;
    case DrawCommand::Kind::Picture:
        p.drawImage(QRectF(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2)), c.picture);
        break;
    case DrawCommand::Kind::NewPage:
        break;
    }
}

PrinterSurface::PrinterSurface(const QString &deviceName)
    : m_deviceName(deviceName)
{
    updatePageLayout();
}

PrinterSurface::~PrinterSurface()
{
    if (documentOpen()) {
        try {
            EndDoc();
        } catch (const PrintError &e) {
            qWarning("%s", e.what());
        }
    }
}

bool PrinterSurface::isPdfPrinter() const
{
    return m_deviceName == pdfPrinterName;
}

void PrinterSurface::setDeviceName(const QString &deviceName)
{
    if (deviceName == m_deviceName)
        return;
    if (documentOpen())
        EndDoc();
    m_deviceName = deviceName;
    updatePageLayout();
}

double PrinterSurface::ScaleWidth() const { return m_printable.width(); }
double PrinterSurface::ScaleHeight() const { return m_printable.height(); }

void PrinterSurface::updatePageLayout()
{
    const QSizeF paper = paperTwips(PaperSize(), Orientation());
    if (isPdfPrinter()) {
        m_printable = paper;
        return;
    }
    const QMarginsF m = queueMargins(m_deviceName, PaperSize(), Orientation()) * 20.0;
    m_printable = QSizeF(paper.width() - m.left() - m.right(), paper.height() - m.top() - m.bottom());
}

void PrinterSurface::setOrientation(PageOrientation orientation)
{
    DrawingSurface::setOrientation(orientation);
    updatePageLayout();
    if (m_printer)
        m_printer->setPageOrientation(qtOrientation(orientation)); // from the next page on
}

void PrinterSurface::setPaperSize(Paper size)
{
    DrawingSurface::setPaperSize(size);
    updatePageLayout();
    if (m_printer)
        m_printer->setPageSize(qtPageSize(size));
}

void PrinterSurface::startDocument()
{
    const QString title = m_documentName.isEmpty() ? QCoreApplication::applicationName() : m_documentName;
    if (isPdfPrinter()) {
        m_outputFile = uniquePdfPath(core::settings::pdfFolder(), title);
    } else {
        m_outputFile = uniquePdfPath(QDir::tempPath(), QStringLiteral("print-job"));
    }

    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setResolution(1440); // a device unit is a twip
    m_printer->setDocName(title);
    m_printer->setCreator(QCoreApplication::applicationName());
    m_printer->setPageSize(qtPageSize(PaperSize()));
    m_printer->setPageOrientation(qtOrientation(Orientation()));
    if (isPdfPrinter()) {
        m_printer->setFullPage(true);
        m_printer->setPageMargins(QMarginsF(), QPageLayout::Point);
    } else {
        m_printer->setPageMargins(queueMargins(m_deviceName, PaperSize(), Orientation()), QPageLayout::Point);
    }
    m_printer->setOutputFileName(m_outputFile);

    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        m_printer.reset();
        throw PrintError("The printer " + m_deviceName.toStdString() + " cannot start a document in "
                         + m_outputFile.toStdString());
    }
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_pendingPages = m_page - 1;
}

void PrinterSurface::drawCommand(const DrawCommand &command)
{
    if (!documentOpen())
        startDocument();
    for (; m_pendingPages > 0; --m_pendingPages)
        m_printer->newPage();
    paintCommand(*m_painter, command);
}

void PrinterSurface::NewPage()
{
    ++m_page;
    if (documentOpen())
        ++m_pendingPages;
    setCurrentX(0);
    setCurrentY(0);
}

void PrinterSurface::closeDocument()
{
    m_painter->end();
    m_painter.reset();
    m_printer.reset();
}

void PrinterSurface::EndDoc()
{
    m_page = 1;
    m_pendingPages = 0;
    setCurrentX(0);
    setCurrentY(0);
    if (!documentOpen())
        return;
    closeDocument();
    const QString file = std::exchange(m_outputFile, QString());
    if (isPdfPrinter()) {
        m_lastFile = file;
        return;
    }
    const QString title = m_documentName.isEmpty() ? QCoreApplication::applicationName() : m_documentName;
    try {
        submitToQueue(m_deviceName, file, title);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
    QFile::remove(file);
}

void PrinterSurface::KillDoc()
{
    m_page = 1;
    m_pendingPages = 0;
    setCurrentX(0);
    setCurrentY(0);
    if (!documentOpen())
        return;
    closeDocument();
    QFile::remove(std::exchange(m_outputFile, QString()));
}

} // namespace print
