#include "painter_surface.h"

#include "code39.h"
#include "files.h"
#include "pdfdeflate.h"
#include "printqueues.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include <unistd.h>

namespace print {

/// Writes the "PDF File" printer's document into its temporary file and keeps the
/// first refusal in the system's words: Qt's PDF engine neither checks its writes nor
/// says at its end that one failed.
class PdfFileDevice : public QIODevice
{
public:
    explicit PdfFileDevice(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    /// Writes what is still held and flushes the file to the disk; the system's reason
    /// of the first failure, or empty text.
    QString finish()
    {
        flushHeld();
        if (m_failure.isEmpty() && ::fsync(m_fd) != 0)
            m_failure = core::systemReason(errno);
        return m_failure;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_failure.isEmpty())
            return -1;
        m_held.append(data, size);
        if (m_held.size() >= HeldBytes)
            flushHeld();
        return m_failure.isEmpty() ? size : -1;
    }

private:
    static constexpr qsizetype HeldBytes = 1 << 16;

    void flushHeld()
    {
        if (m_failure.isEmpty() && !m_held.isEmpty())
            m_failure = core::writeAll(m_fd, m_held);
        m_held.clear();
    }

    int m_fd;
    QByteArray m_held;
    QString m_failure;
};

namespace {

std::function<void(const QString &)> printNotice;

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

/// The name a PDF of the document takes in folder, without ".pdf": its name and the time
/// its document began.
QString pdfStem(const QString &folder, const QString &documentName)
{
    return QDir(folder).filePath(fileNamePart(documentName) + u' '
                                 + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hhmmss")));
}

/// The temporaries of "PDF File"'s documents, in the PDF folder.
const QString PdfPartPrefix = QStringLiteral(".pdf-");
const QString PdfPartSuffix = QStringLiteral(".part");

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

LayoutPlacement placeLayout(const QRectF &extent, const QRectF &printable, PagePlacement placement)
{
    const bool mayShrink = placement == PagePlacement::Printable;
    LayoutPlacement out;
    out.transform = placementInto(extent, printable, mayShrink);
    out.cut = !mayShrink && (extent.width() > printable.width() + 0.5 || extent.height() > printable.height() + 0.5);
    return out;
}

QString paperWord(Paper paper)
{
    return paper == Paper::Legal ? QStringLiteral("legal") : QStringLiteral("letter");
}

QString cutNotice(const QString &who, const QString &document, Paper paper, const QRectF &extent,
                  const QRectF &printable, PagePlacement placement)
{
    if (!placeLayout(extent, printable, placement).cut)
        return QString();
    const auto inches = [](double twips) { return QString::number(twips / 1440, 'f', 2); };
    QStringList lost;
    if (extent.width() > printable.width() + 0.5)
        lost << QStringLiteral("%1 in at each side").arg(inches((extent.width() - printable.width()) / 2));
    if (extent.height() > printable.height() + 0.5)
        lost << QStringLiteral("%1 in at the top and the foot").arg(inches((extent.height() - printable.height()) / 2));
    return QStringLiteral("%1 cannot print %2 whole: its %3 paper prints %4 x %5 in of the %6 x %7 in it needs, so "
                          "%8 is cut.")
        .arg(who, document, paperWord(paper), inches(printable.width()), inches(printable.height()),
             inches(extent.width()), inches(extent.height()), lost.join(QStringLiteral(" and ")));
}

void setPrintNotice(std::function<void(const QString &text)> notice)
{
    printNotice = std::move(notice);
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
    m_ink = QRectF();
    m_sheets = 1;
    m_lastPlacement = QTransform();
    if (isPdfPrinter()) {
        const QString folder = core::settings::pdfFolder();
        m_outputFile = pdfStem(folder, m_title);
        // Written under a name of its own until it is whole; what a killed one left goes.
        core::removeLeftovers(folder, PdfPartPrefix, PdfPartSuffix);
        m_pdfFile = std::make_unique<core::OwnTemporary>();
        if (const QString reason = m_pdfFile->create(folder, PdfPartPrefix, PdfPartSuffix, core::Access::UserAlone);
            !reason.isEmpty())
            throwUnwritten(reason);
        m_pdfDevice = std::make_unique<PdfFileDevice>(m_pdfFile->handle());
    } else {
        // Nothing starts on a queue that would not print it, or not on its paper.
        const QueueState state = queueState(m_deviceName);
        if (state.stopped)
            throw PrintError("The printer " + m_deviceName.toStdString() + " has stopped: "
                             + state.reason().toStdString() + ".");
        if (!state.accepting)
            throw PrintError("The printer " + m_deviceName.toStdString() + " is not accepting jobs: "
                             + state.reason().toStdString() + ".");
        if (state.outOfPaper())
            throw PrintError(QStringLiteral("The printer %1 has no paper (%2). Load paper in it, or choose another in "
                                            "Select Printer.")
                                 .arg(m_deviceName, state.reasons.join(QStringLiteral(", ")))
                                 .toStdString());
        const std::optional<QRectF> area = printableArea(m_deviceName, PaperSize(), Orientation());
        if (!area)
            throw PrintError(QStringLiteral("The printer %1 has no %2 paper, which the document \"%3\" is laid out for. "
                                            "Choose one in Select Printer.")
                                 .arg(m_deviceName, paperWord(PaperSize()), m_title)
                                 .toStdString());
        m_printable = *area;
        m_holding = m_printable != QRectF(QPointF(), paperTwips(PaperSize(), Orientation()));
        // A name of its own, taken at once: other programs print through the same folder.
        QTemporaryFile job(QDir(QDir::tempPath()).filePath(QStringLiteral("print-job-XXXXXX.pdf")));
        job.setAutoRemove(false);
        if (!job.open())
            throw PrintError("The printer " + m_deviceName.toStdString() + " cannot start a document in "
                             + QDir::tempPath().toStdString() + ": " + job.errorString().toStdString());
        m_outputFile = job.fileName();
    }
    if (m_holding) {
        // The user's alone, and gone with the document.
        auto hold = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("print-hold-XXXXXX")));
        if (!hold->open()) {
            QFile::remove(std::exchange(m_outputFile, QString()));
            throw PrintError("The printer " + m_deviceName.toStdString() + " cannot hold a document in "
                             + QDir::tempPath().toStdString() + ": " + hold->errorString().toStdString());
        }
        m_hold = std::move(hold);
        m_codec.clear();
    }

    if (isPdfPrinter()) {
        auto writer = std::make_unique<QPdfWriter>(m_pdfDevice.get());
        writer->setResolution(1440); // a device unit is a twip
        writer->setTitle(m_title);
        writer->setCreator(QCoreApplication::applicationName());
        m_printer = std::move(writer);
    } else {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(1440); // a device unit is a twip
        printer->setDocName(m_title);
        printer->setCreator(QCoreApplication::applicationName());
        // The painter's origin is the paper's corner on every printer.
        printer->setFullPage(true);
        printer->setOutputFileName(m_outputFile);
        m_printer = std::move(printer);
    }
    m_printer->setPageSize(qtPageSize(PaperSize()));
    m_printer->setPageOrientation(qtOrientation(Orientation()));
    m_printer->setPageMargins(QMarginsF(), QPageLayout::Point);

    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        m_printer.reset();
        m_hold.reset();
        m_pdfDevice.reset();
        m_pdfFile.reset();
        const QString file = std::exchange(m_outputFile, QString());
        if (!isPdfPrinter())
            QFile::remove(file);
        throw PrintError("The printer " + m_deviceName.toStdString() + " cannot start a document in "
                         + file.toStdString());
    }
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_pendingPages = m_page - 1;
    if (m_holding)
        holdPage();
}

void PrinterSurface::holdPage()
{
    m_held.append({PaperSize(), Orientation()});
    m_pageBytes.clear();
    m_codec.startBlock();
}

void PrinterSurface::writeHeldPage()
{
    HeldPage &page = m_held.last();
    const QByteArray packed = qCompress(m_pageBytes);
    page.offset = m_hold->pos();
    page.bytes = packed.size();
    if (m_hold->write(packed) != packed.size())
        throw PrintError("The printer " + m_deviceName.toStdString() + " cannot hold a document: "
                         + m_hold->errorString().toStdString());
    m_pageBytes.clear();
}

void PrinterSurface::startPendingPages()
{
    for (; m_pendingPages > 0; --m_pendingPages) {
        ++m_sheets;
        if (m_holding) {
            writeHeldPage();
            holdPage();
        } else {
            newPrinterPage();
        }
    }
}

void PrinterSurface::drawCommand(const DrawCommand &command)
{
    if (!documentOpen())
        startDocument();
    startPendingPages();
    if (m_holding) {
        m_ink |= commandInk(command);
        m_codec.encode(m_pageBytes, command);
        ++m_held.last().count;
    } else {
        paintCommand(*m_painter, command);
    }
}

void PrinterSurface::paintHeldPages()
{
    writeHeldPage();
    // Bills, notices, letters and labels move only off the edges, never shrink; what
    // that cuts is said before the document goes to the queue.
    const bool mayShrink = m_jobPlacement == PagePlacement::Printable;
    const QTransform placement = placementInto(m_ink, m_printable, mayShrink);
    m_lastPlacement = placement;
    if (!mayShrink && printNotice) {
        const QString notice = cutNotice(QStringLiteral("The printer ") + m_deviceName,
                                         QStringLiteral("the document \"%1\"").arg(m_title), m_jobPaper, m_ink,
                                         m_printable, m_jobPlacement);
        if (!notice.isEmpty())
            printNotice(notice);
    }
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        const HeldPage &page = m_held.at(i);
        if (i > 0) {
            m_printer->setPageSize(qtPageSize(page.paper));
            m_printer->setPageOrientation(qtOrientation(page.orientation));
            newPrinterPage();
        }
        m_painter->setTransform(placement);
        m_hold->seek(page.offset);
        const QByteArray bytes = qUncompress(m_hold->read(page.bytes));
        m_codec.decode(bytes, page.count, [&](qsizetype, const DrawCommand &c) { paintCommand(*m_painter, c); });
    }
}

void PrinterSurface::NewPage()
{
    ++m_page;
    if (documentOpen())
        ++m_pendingPages;
    setCurrentX(0);
    setCurrentY(0);
}

void PrinterSurface::newPrinterPage()
{
    // Qt finishes the page before as the next begins, and the last one at the end.
    const FastPdfDeflate fast;
    m_printer->newPage();
}

void PrinterSurface::closeDocument()
{
    {
        const FastPdfDeflate fast;
        m_painter->end();
    }
    m_painter.reset();
    m_printer.reset();
    m_hold.reset();
    m_held.clear();
    m_pageBytes.clear();
    m_codec.clear();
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
    if (!open) {
        // Nothing was drawn: no job, and no earlier job's state or notice left behind.
        m_again.clear();
        m_printed.clear();
        m_lastFollowed = false;
        return;
    }
    // The document takes what was set for it.
    const QString again = std::exchange(m_again, QString());
    const QString printed = std::exchange(m_printed, QString());
    m_lastFollowed = false;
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
    if (isPdfPrinter()) {
        finishPdfFile();
        return;
    }
    const QString file = std::exchange(m_outputFile, QString());
    try {
        sendDocument(file, again, printed);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
    QFile::remove(file);
}

void PrinterSurface::finishPdfFile()
{
    const QString stem = std::exchange(m_outputFile, QString());
    if (const QString reason = m_pdfDevice->finish(); !reason.isEmpty())
        throwUnwritten(reason);
    m_pdfDevice.reset();
    // Its name only now that it is whole: the first the document's name and time leave free.
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2;; ++n) {
        const QString reason = m_pdfFile->renameToFree(path, core::Access::Usual);
        if (reason.isEmpty())
            break;
        if (reason != core::systemReason(EEXIST) || n > 1000)
            throwUnwritten(reason);
        path = stem + QStringLiteral(" (%1).pdf").arg(n);
    }
    m_pdfFile.reset();
    m_lastFile = path;
}

void PrinterSurface::throwUnwritten(const QString &systemReason)
{
    // Nothing of it is left under any name.
    m_pdfDevice.reset();
    m_pdfFile.reset();
    m_outputFile.clear();
    throw PrintError(PrintError::Kind::Unwritten, core::settings::pdfFolder(), core::writeFailureWords(systemReason),
                     m_title);
}

void PrinterSurface::sendDocument(const QString &file, const QString &again, const QString &printed)
{
    // The desk waits for the queue to take or refuse the job and one look at it; what
    // becomes of it afterwards is followed without holding anything.
    const TakenJob taken = handToQueue(m_deviceName, file, m_title, m_jobPaper, m_jobOrientation, m_sheets);
    m_lastJob = taken.job;
    const auto kind = [&] {
        switch (taken.first.kind) {
        case JobEnd::Kind::Failed: return PrintError::Kind::Failed;
        case JobEnd::Kind::Waiting: return PrintError::Kind::Waiting;
        case JobEnd::Kind::Held: return PrintError::Kind::Held;
        case JobEnd::Kind::Unknown: return PrintError::Kind::Unknown;
        case JobEnd::Kind::Completed:
        case JobEnd::Kind::Going: break;
        }
        return PrintError::Kind::Other;
    }();
    if (kind != PrintError::Kind::Other)
        throw PrintError(kind, m_deviceName, taken.first.reason, m_title);
    if (taken.first.kind == JobEnd::Kind::Going) {
        followJobLater({m_deviceName, m_lastJob, m_title,
                        again.isEmpty() ? QStringLiteral("Print it again from the window that printed it.") : again,
                        printed});
        m_lastFollowed = true;
    }
}

void PrinterSurface::KillDoc()
{
    m_again.clear();
    m_printed.clear();
    const bool open = documentOpen();
    endDocumentState();
    if (!open)
        return;
    closeDocument();
    m_pdfDevice.reset();
    m_pdfFile.reset(); // "PDF File"'s goes with its temporary name
    const QString file = std::exchange(m_outputFile, QString());
    if (!isPdfPrinter())
        QFile::remove(file);
}

} // namespace print
