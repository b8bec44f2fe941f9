#include "painter_surface.h"

#include "code39.h"
#include "files.h"
#include "pdfdeflate.h"
#include "pdfjoin.h"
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
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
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
    // Each thread its own: a font resolved on one thread is not for another.
    thread_local std::deque<Entry> cache; // references stay valid as it grows
    thread_local size_t last = 0;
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
        p.fillRect(QRectF(topLeft, QSizeF(surfaceTextWidth(c.font, c.text), surfaceTextHeight(c.font))), Qt::white);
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
    return QDir(folder).filePath(fileNamePart(documentName) + u' ' +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hhmmss")));
}

/// The temporaries of "PDF File"'s documents, in the PDF folder.
const QString PdfPartPrefix = QStringLiteral(".pdf-");
const QString PdfPartSuffix = QStringLiteral(".part");

/// The pages a worker takes in a row: a bill's pages stay together, and every worker
/// has pages soon.
constexpr int FarmBatch = 8;
/// Runs handed to a worker and not yet painted, at most: the drawing waits beyond.
constexpr size_t FarmQueued = 2;
/// Parts at most: each its own writer, fonts and pages in flight.
constexpr int FarmParts = 8;

} // namespace

/// A document's pages painted on several threads: the pages go in runs of FarmBatch
/// to one worker after another, each painting its own part on its own PDF writer (the
/// first part into the document's own file), started as its first page comes, so a
/// document of a few pages has one. finish() waits for every part to be whole.
class PageFarm
{
public:
    struct Page
    {
        Paper paper = Paper::Letter;
        PageOrientation orientation = PageOrientation::Portrait;
        std::vector<DrawCommand> commands;
    };
    /// Makes the file of a part past the first: empty reason, or the system's.
    using MakePart = std::function<QString(core::OwnTemporary &file)>;

    PageFarm(const QString &title, int workers, std::unique_ptr<core::OwnTemporary> first, MakePart makePart)
        : m_title(title), m_makePart(std::move(makePart)), m_workers(size_t(std::max(1, workers)))
    {
        m_workers[0].file = std::move(first);
    }
    ~PageFarm() { stop(true); }
    PageFarm(const PageFarm &) = delete;
    PageFarm &operator=(const PageFarm &) = delete;

    /// The document's first page begins: its paper and orientation.
    void begin(Paper paper, PageOrientation orientation) { m_current = {paper, orientation, {}}; }
    /// A call on the page being drawn.
    void draw(const DrawCommand &command) { m_current.commands.push_back(command); }
    /// The page being drawn is handed on; the next begins.
    void nextPage(Paper paper, PageOrientation orientation)
    {
        add(std::exchange(m_current, Page{paper, orientation, {}}));
    }

    struct Parts
    {
        std::vector<std::unique_ptr<core::OwnTemporary>> files; ///< the parts that have pages
        QList<PartPage> order;                                  ///< every page's place in them
        QString failure;                                        ///< the first part's failure
    };
    /// Hands on the last page, waits for every worker to end its part, and gives the parts.
    Parts finish()
    {
        add(std::exchange(m_current, Page{}));
        handOn();
        stop(false);
        Parts out;
        out.order = m_order;
        for (Worker &w : m_workers) {
            if (w.added == 0)
                continue;
            if (out.failure.isEmpty())
                out.failure = w.failure;
            out.files.push_back(std::move(w.file));
        }
        return out;
    }

private:
    /// Gathers a page for its worker (starting the worker with its first page); the run
    /// gathered goes on once a page is another worker's.
    void add(Page page)
    {
        const size_t k = size_t(m_pages / FarmBatch) % m_workers.size();
        Worker &w = m_workers[k];
        if (!w.thread.joinable()) {
            if (!w.file) {
                w.file = std::make_unique<core::OwnTemporary>();
                w.failure = m_makePart(*w.file);
            }
            w.thread = std::thread([this, &w] { paint(w); });
        }
        m_order.append({int(k), w.added++});
        ++m_pages;
        if (!m_run.empty() && m_runWorker != k)
            handOn();
        m_runWorker = k;
        m_run.push_back(std::move(page));
    }

    /// Hands the run of pages gathered to its worker, waiting while that one has
    /// FarmQueued runs to paint: one wake-up a run, not a page.
    void handOn()
    {
        if (m_run.empty())
            return;
        Worker &w = m_workers[m_runWorker];
        std::unique_lock lock(w.mutex);
        w.room.wait(lock, [&w] { return w.queue.size() < FarmQueued; });
        w.queue.push_back(std::exchange(m_run, {}));
        w.work.notify_one();
    }

    struct Worker
    {
        std::thread thread;
        std::mutex mutex;
        std::condition_variable work, room;
        std::deque<std::vector<Page>> queue; ///< runs of pages
        bool closing = false, dropping = false;
        std::unique_ptr<core::OwnTemporary> file;
        QString failure; ///< why its part is not whole: the system's reason, or the writer's
        int added = 0;   ///< pages handed to it
    };

    void stop(bool drop)
    {
        for (Worker &w : m_workers) {
            if (!w.thread.joinable())
                continue;
            {
                const std::lock_guard lock(w.mutex);
                w.closing = true;
                w.dropping = drop;
            }
            w.work.notify_one();
            w.thread.join();
        }
    }

    /// A part's writer, made with its first page.
    struct PartWriter
    {
        std::unique_ptr<PdfFileDevice> device;
        std::unique_ptr<QPdfWriter> writer;
        QPainter painter;
    };

    /// Paints a page as the part's next; false, with the failure said, when it cannot.
    bool paintPage(Worker &w, PartWriter &part, const Page &page)
    {
        try {
            if (!part.writer) {
                part.device = std::make_unique<PdfFileDevice>(w.file->handle());
                part.writer = std::make_unique<QPdfWriter>(part.device.get());
                part.writer->setResolution(1440); // a device unit is a twip
                part.writer->setTitle(m_title);
                part.writer->setCreator(QCoreApplication::applicationName());
                part.writer->setPageSize(qtPageSize(page.paper));
                part.writer->setPageOrientation(qtOrientation(page.orientation));
                part.writer->setPageMargins(QMarginsF(), QPageLayout::Point);
                if (!part.painter.begin(part.writer.get())) {
                    w.failure = QStringLiteral("its PDF writer would not start");
                    return false;
                }
                part.painter.setRenderHint(QPainter::Antialiasing);
            } else {
                part.writer->setPageSize(qtPageSize(page.paper));
                part.writer->setPageOrientation(qtOrientation(page.orientation));
                part.writer->newPage();
            }
            for (const DrawCommand &c : page.commands)
                paintCommand(part.painter, c);
            return true;
        } catch (const std::exception &e) {
            w.failure = QString::fromLocal8Bit(e.what());
            return false;
        }
    }

    /// A worker's thread: its part's pages on a writer of its own, the fonts of this
    /// thread's own.
    void paint(Worker &w)
    {
        const FastPdfDeflate fast;
        PartWriter part;
        bool painting = w.failure.isEmpty();
        for (;;) {
            std::vector<Page> run;
            {
                std::unique_lock lock(w.mutex);
                w.work.wait(lock, [&w] { return !w.queue.empty() || w.closing; });
                if (w.dropping || (w.queue.empty() && w.closing))
                    break;
                run = std::move(w.queue.front());
                w.queue.pop_front();
                w.room.notify_one();
            }
            // A part that cannot be whole takes its pages on and paints none.
            for (const Page &page : run)
                painting = painting && paintPage(w, part, page);
        }
        if (w.dropping)
            return; // its file goes with it
        if (part.painter.isActive())
            part.painter.end();
        part.writer.reset();
        if (part.device && w.failure.isEmpty())
            w.failure = part.device->finish();
    }

    QString m_title;
    MakePart m_makePart;
    std::vector<Worker> m_workers;
    QList<PartPage> m_order;
    qint64 m_pages = 0;
    Page m_current;
    std::vector<Page> m_run; ///< pages gathered for m_runWorker
    size_t m_runWorker = 0;
};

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

PrinterSurface::PrinterSurface(const QString &deviceName) : m_deviceName(deviceName) {}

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

double PrinterSurface::ScaleWidth() const
{
    return paperTwips(PaperSize(), Orientation()).width();
}
double PrinterSurface::ScaleHeight() const
{
    return paperTwips(PaperSize(), Orientation()).height();
}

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
    } else {
        // Nothing starts on a queue that would not print it, or not on its paper. The
        // print server is asked under the job waiter, as a print waits.
        QueueState state;
        std::optional<QRectF> area;
        const Paper paper = PaperSize();
        const PageOrientation orientation = Orientation();
        waitForQueue([&] {
            state = queueState(m_deviceName);
            if (!state.stopped && state.accepting && !state.outOfPaper())
                area = printableArea(m_deviceName, paper, orientation);
        });
        if (state.stopped)
            throw PrintError("The printer " + m_deviceName.toStdString() +
                             " has stopped: " + state.reason().toStdString() + ".");
        if (!state.accepting)
            throw PrintError("The printer " + m_deviceName.toStdString() +
                             " is not accepting jobs: " + state.reason().toStdString() + ".");
        if (state.outOfPaper())
            throw PrintError(QStringLiteral("The printer %1 has no paper (%2). Load paper in it, or choose another in "
                                            "Select Printer.")
                                 .arg(m_deviceName, state.reasons.join(QStringLiteral(", ")))
                                 .toStdString());
        if (!area)
            throw PrintError(
                QStringLiteral("The printer %1 has no %2 paper, which the document \"%3\" is laid out for. "
                               "Choose one in Select Printer.")
                    .arg(m_deviceName, paperWord(PaperSize()), m_title)
                    .toStdString());
        m_printable = *area;
        m_holding = m_printable != QRectF(QPointF(), paperTwips(PaperSize(), Orientation()));
    }
    if (!m_holding) {
        // Painted as drawn: the pages are painted on several threads, each part a PDF of
        // its own in the folder the document goes to, joined at the end.
        const QString folder = isPdfPrinter() ? core::settings::pdfFolder() : QDir::tempPath();
        const QString prefix = isPdfPrinter() ? PdfPartPrefix : QStringLiteral("print-job-");
        const QString suffix = isPdfPrinter() ? PdfPartSuffix : QStringLiteral(".pdf");
        std::unique_ptr<core::OwnTemporary> first = std::move(m_pdfFile);
        if (!first) {
            first = std::make_unique<core::OwnTemporary>();
            if (const QString reason = first->create(folder, prefix, suffix, core::Access::UserAlone);
                !reason.isEmpty())
                throw PrintError("The printer " + m_deviceName.toStdString() + " cannot start a document in " +
                                 folder.toStdString() + ": " + reason.toStdString());
        }
        m_farm = std::make_unique<PageFarm>(m_title, std::clamp(QThread::idealThreadCount(), 1, FarmParts),
                                            std::move(first), [folder, prefix, suffix](core::OwnTemporary &file) {
                                                return file.create(folder, prefix, suffix, core::Access::UserAlone);
                                            });
        m_farm->begin(PaperSize(), Orientation());
        m_pendingPages = m_page - 1;
        return;
    }
    if (isPdfPrinter()) {
        m_pdfDevice = std::make_unique<PdfFileDevice>(m_pdfFile->handle());
    } else {
        // A name of its own, taken at once: other programs print through the same folder.
        QTemporaryFile job(QDir(QDir::tempPath()).filePath(QStringLiteral("print-job-XXXXXX.pdf")));
        job.setAutoRemove(false);
        if (!job.open())
            throw PrintError("The printer " + m_deviceName.toStdString() + " cannot start a document in " +
                             QDir::tempPath().toStdString() + ": " + job.errorString().toStdString());
        m_outputFile = job.fileName();
    }
    if (m_holding) {
        // The user's alone, and gone with the document.
        auto hold =
            std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("print-hold-XXXXXX")));
        if (!hold->open()) {
            QFile::remove(std::exchange(m_outputFile, QString()));
            throw PrintError("The printer " + m_deviceName.toStdString() + " cannot hold a document in " +
                             QDir::tempPath().toStdString() + ": " + hold->errorString().toStdString());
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
        // A PDF writer rather than a printer object, which would ask the print server
        // for its default printer on the window's thread. The painter's origin is the
        // paper's corner on every printer (no margins, set below).
        auto writer = std::make_unique<QPdfWriter>(m_outputFile);
        writer->setResolution(1440); // a device unit is a twip
        writer->setTitle(m_title);
        writer->setCreator(QCoreApplication::applicationName());
        m_printer = std::move(writer);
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
        throw PrintError("The printer " + m_deviceName.toStdString() + " cannot start a document in " +
                         file.toStdString());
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
        throw PrintError("The printer " + m_deviceName.toStdString() +
                         " cannot hold a document: " + m_hold->errorString().toStdString());
    m_pageBytes.clear();
}

void PrinterSurface::startPendingPages()
{
    for (; m_pendingPages > 0; --m_pendingPages) {
        ++m_sheets;
        if (m_holding) {
            writeHeldPage();
            holdPage();
        } else if (m_farm) {
            m_farm->nextPage(PaperSize(), Orientation());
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
    } else if (m_farm) {
        m_farm->draw(command);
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
        const QString notice =
            cutNotice(QStringLiteral("The printer ") + m_deviceName, QStringLiteral("the document \"%1\"").arg(m_title),
                      m_jobPaper, m_ink, m_printable, m_jobPlacement);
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
    if (m_farm) {
        std::unique_ptr<core::OwnTemporary> whole = finishFarm();
        if (isPdfPrinter()) {
            m_pdfFile = std::move(whole);
            finishPdfFile();
            return;
        }
        sendDocument(whole->path(), again, printed); // the file goes with whole
        return;
    }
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
    if (m_pdfDevice) {
        if (const QString reason = m_pdfDevice->finish(); !reason.isEmpty())
            throwUnwritten(reason);
    }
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

std::unique_ptr<core::OwnTemporary> PrinterSurface::finishFarm()
{
    PageFarm::Parts parts = std::exchange(m_farm, nullptr)->finish();
    if (!parts.failure.isEmpty())
        throwUnfinished(parts.failure);
    if (parts.files.size() == 1)
        return std::move(parts.files.front());
    // The parts go once joined, or when the join fails: no half file is left.
    const QString folder = isPdfPrinter() ? core::settings::pdfFolder() : QDir::tempPath();
    auto whole = std::make_unique<core::OwnTemporary>();
    if (const QString reason =
            whole->create(folder, isPdfPrinter() ? PdfPartPrefix : QStringLiteral("print-job-"),
                          isPdfPrinter() ? PdfPartSuffix : QStringLiteral(".pdf"), core::Access::UserAlone);
        !reason.isEmpty())
        throwUnfinished(reason);
    QStringList paths;
    for (const auto &file : parts.files)
        paths << file->path();
    QString refusal;
    QString reason;
    {
        PdfFileDevice device(whole->handle());
        refusal = joinPdfParts(paths, parts.order, device);
        reason = device.finish();
    }
    if (!reason.isEmpty())
        throwUnfinished(reason);
    if (!refusal.isEmpty())
        throw PrintError(QStringLiteral("The printer %1 cannot join the pages of the document \"%2\": %3.")
                             .arg(m_deviceName, m_title, refusal)
                             .toStdString());
    return whole;
}

void PrinterSurface::throwUnfinished(const QString &systemReason)
{
    if (isPdfPrinter())
        throwUnwritten(systemReason);
    m_outputFile.clear();
    throw PrintError(PrintError::Kind::Unwritten, QDir::tempPath(), core::writeFailureWords(systemReason), m_title);
}

void PrinterSurface::throwUnwritten(const QString &systemReason)
{
    // Nothing of it is left under any name.
    m_farm.reset();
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
        case JobEnd::Kind::Failed:
            return PrintError::Kind::Failed;
        case JobEnd::Kind::Waiting:
            return PrintError::Kind::Waiting;
        case JobEnd::Kind::Held:
            return PrintError::Kind::Held;
        case JobEnd::Kind::Unknown:
            return PrintError::Kind::Unknown;
        case JobEnd::Kind::Canceled:
            // Cancelled once its printer had it: it may have come out.
            return taken.first.started ? PrintError::Kind::Unknown : PrintError::Kind::Failed;
        case JobEnd::Kind::Completed:
        case JobEnd::Kind::Going:
        case JobEnd::Kind::Unreachable:
            break;
        }
        return PrintError::Kind::Other;
    }();
    if (kind != PrintError::Kind::Other)
        throw PrintError(kind, m_deviceName,
                         taken.first.kind == JobEnd::Kind::Canceled
                             ? QStringLiteral("it was cancelled %1").arg(taken.first.reason)
                             : taken.first.reason,
                         m_title);
    if (taken.first.kind == JobEnd::Kind::Going || taken.first.kind == JobEnd::Kind::Unreachable) {
        followJobLater({m_deviceName, m_lastJob, m_title,
                        again.isEmpty() ? QStringLiteral("Print it again from the window that printed it.") : again,
                        printed, m_sheets});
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
    if (m_farm) {
        m_farm.reset(); // its parts go with it
        m_outputFile.clear();
        return;
    }
    closeDocument();
    m_pdfDevice.reset();
    m_pdfFile.reset(); // "PDF File"'s goes with its temporary name
    const QString file = std::exchange(m_outputFile, QString());
    if (!isPdfPrinter())
        QFile::remove(file);
}

} // namespace print
