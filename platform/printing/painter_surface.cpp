#include "painter_surface.h"

#include "code39.h"
#include "printqueues.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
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

QTransform placementInto(const QRectF &ink, const QRectF &printable, bool mayShrink)
{
    if (ink.isEmpty() || printable.contains(ink))
        return QTransform();
    if (mayShrink && (ink.width() > printable.width() || ink.height() > printable.height())) {
        const double scale = std::min(printable.width() / ink.width(), printable.height() / ink.height());
        QTransform t;
        t.translate(printable.left(), printable.top());
        t.scale(scale, scale);
        t.translate(-ink.left(), -ink.top());
        return t;
    }
    // The least move: an edge outside comes onto the area's edge, nothing else moves.
    const auto shift = [](double low, double high, double areaLow, double areaHigh) {
        if (high - low > areaHigh - areaLow)
            return (areaLow + areaHigh) / 2 - (low + high) / 2;
        if (low < areaLow)
            return areaLow - low;
        if (high > areaHigh)
            return areaHigh - high;
        return 0.0;
    };
    return QTransform::fromTranslate(shift(ink.left(), ink.right(), printable.left(), printable.right()),
                                     shift(ink.top(), ink.bottom(), printable.top(), printable.bottom()));
}

PrinterSurface::PrinterSurface(const QString &deviceName)
    : m_deviceName(deviceName)
{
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
}

double PrinterSurface::ScaleWidth() const { return paperTwips(PaperSize(), Orientation()).width(); }
double PrinterSurface::ScaleHeight() const { return paperTwips(PaperSize(), Orientation()).height(); }

void PrinterSurface::setOrientation(PageOrientation orientation)
{
    DrawingSurface::setOrientation(orientation);
    if (m_printer)
        m_printer->setPageOrientation(qtOrientation(orientation)); // from the next page on
}

void PrinterSurface::setPaperSize(Paper size)
{
    DrawingSurface::setPaperSize(size);
    if (m_printer)
        m_printer->setPageSize(qtPageSize(size));
}

void PrinterSurface::startDocument()
{
    m_title = DocumentName().isEmpty() ? QCoreApplication::applicationName() : DocumentName();
    m_jobPaper = PaperSize();
    m_jobOrientation = Orientation();
    m_jobPlacement = Placement();
    m_holding = false;
    m_held.clear();
    if (isPdfPrinter()) {
        m_outputFile = uniquePdfPath(core::settings::pdfFolder(), m_title);
    } else {
        m_outputFile = uniquePdfPath(QDir::tempPath(), QStringLiteral("print-job"));
        // A queue that offers no such paper, or gives no edges, prints the page as drawn.
        const QRectF page(QPointF(), paperTwips(PaperSize(), Orientation()));
        m_printable = printableArea(m_deviceName, PaperSize(), Orientation()).value_or(page);
        m_holding = m_printable != page;
    }

    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setResolution(1440); // a device unit is a twip
    m_printer->setDocName(m_title);
    m_printer->setCreator(QCoreApplication::applicationName());
    m_printer->setPageSize(qtPageSize(PaperSize()));
    m_printer->setPageOrientation(qtOrientation(Orientation()));
    // The painter's origin is the paper's corner on every printer.
    m_printer->setFullPage(true);
    m_printer->setPageMargins(QMarginsF(), QPageLayout::Point);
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
    if (m_holding)
        m_held.append({PaperSize(), Orientation(), {}});
}

void PrinterSurface::startPendingPages()
{
    for (; m_pendingPages > 0; --m_pendingPages) {
        if (m_holding)
            m_held.append({PaperSize(), Orientation(), {}});
        else
            m_printer->newPage();
    }
}

void PrinterSurface::drawCommand(const DrawCommand &command)
{
    if (!documentOpen())
        startDocument();
    startPendingPages();
    if (m_holding)
        m_held.last().commands.append(command);
    else
        paintCommand(*m_painter, command);
}

void PrinterSurface::paintHeldPages()
{
    QRectF ink;
    for (const HeldPage &page : std::as_const(m_held))
        for (const DrawCommand &c : page.commands)
            ink |= commandInk(c);
    // Bills, notices, letters and labels move only off the edges, never shrink.
    const QTransform placement = placementInto(ink, m_printable, m_jobPlacement == PagePlacement::Printable);
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        const HeldPage &page = m_held.at(i);
        if (i > 0) {
            m_printer->setPageSize(qtPageSize(page.paper));
            m_printer->setPageOrientation(qtOrientation(page.orientation));
            m_printer->newPage();
        }
        m_painter->setTransform(placement);
        for (const DrawCommand &c : page.commands)
            paintCommand(*m_painter, c);
    }
    m_held.clear();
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
    m_held.clear();
    m_holding = false;
}

void PrinterSurface::endDocumentState()
{
    m_page = 1;
    m_pendingPages = 0;
    restoreDocumentDefaults();
    DrawingSurface::setOrientation(PageOrientation::Portrait);
    DrawingSurface::setPaperSize(Paper::Letter);
}

void PrinterSurface::EndDoc()
{
    const bool open = documentOpen();
    endDocumentState();
    if (!open)
        return;
    if (m_holding) {
        try {
            paintHeldPages();
        } catch (...) {
            closeDocument();
            QFile::remove(std::exchange(m_outputFile, QString()));
            throw;
        }
    }
    closeDocument();
    const QString file = std::exchange(m_outputFile, QString());
    if (isPdfPrinter()) {
        m_lastFile = file;
        return;
    }
    try {
        m_lastJob = submitToQueue(m_deviceName, file, m_title, m_jobPaper, m_jobOrientation);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
    QFile::remove(file);
}

void PrinterSurface::KillDoc()
{
    const bool open = documentOpen();
    endDocumentState();
    if (!open)
        return;
    closeDocument();
    QFile::remove(std::exchange(m_outputFile, QString()));
}

} // namespace print
