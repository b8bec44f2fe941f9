#include "painter_surface.h"

#include "code39.h"
#include "files.h"
#include "pagefarm.h"
#include "pdfdeflate.h"
#include "pdfjoin.h"
#include "printjobs.h"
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
#include <QThread>

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace print {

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
/// A queue's job files and held pages, in the temporary folder.
const QString JobPrefix = QStringLiteral("print-job-");
const QString JobSuffix = QStringLiteral(".pdf");
const QString HoldPrefix = QStringLiteral("print-hold-");

/// Where a document, or a part of it, is written: for "PDF File" in the PDF folder, for
/// a queue its job file in the temporary folder; the user's alone, under a name of its own.
struct DocumentFiles
{
    QString folder, prefix, suffix;

    /// Empty reason, or the system's.
    QString create(core::OwnTemporary &file) const
    {
        return file.create(folder, prefix, suffix, core::Access::UserAlone);
    }
};

DocumentFiles documentFiles(bool pdfPrinter)
{
    if (pdfPrinter)
        return {core::settings::pdfFolder(), PdfPartPrefix, PdfPartSuffix};
    return {QDir::tempPath(), JobPrefix, JobSuffix};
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
        m_pdfStem = pdfStem(folder, m_title);
        // Written under a name of its own until it is whole; what a killed one left goes.
        core::removeLeftovers(folder, PdfPartPrefix, PdfPartSuffix);
        startFarm();
        return;
    }
    // Nothing starts on a queue that would not print it, or not on its paper. The print
    // server is asked under the job waiter, as a print waits.
    QueueState state;
    std::optional<QRectF> area;
    const Paper paper = PaperSize();
    const PageOrientation orientation = Orientation();
    waitForQueue([&] {
        state = queueState(m_deviceName);
        if (!state.stopped && state.accepting && !state.outOfPaper() && state.unreachable().isEmpty())
            area = printableArea(m_deviceName, paper, orientation);
    });
    if (state.stopped)
        throw PrintError("The printer " + m_deviceName.toStdString() + " has stopped: " + state.reason().toStdString() +
                         ".");
    if (!state.accepting)
        throw PrintError("The printer " + m_deviceName.toStdString() +
                         " is not accepting jobs: " + state.reason().toStdString() + ".");
    if (state.outOfPaper())
        throw PrintError(QStringLiteral("The printer %1 has no paper (%2). Load paper in it, or choose another in "
                                        "Select Printer.")
                             .arg(m_deviceName, state.reasons.join(QStringLiteral(", ")))
                             .toStdString());
    // A printer the print server cannot reach prints nothing, whatever paper its
    // description offers (it may offer none).
    if (const QString away = state.unreachable(); !away.isEmpty())
        throw PrintError(unreachableText(QStringLiteral("The printer ") + m_deviceName, away).toStdString());
    if (!area)
        throw PrintError(QStringLiteral("The printer %1 has no %2 paper, which the document \"%3\" is laid out for. "
                                        "Choose one in Select Printer.")
                             .arg(m_deviceName, paperWord(PaperSize()), m_title)
                             .toStdString());
    m_printable = *area;
    // What prints killed half-way left goes; a living one holds its files.
    core::removeLeftovers(QDir::tempPath(), JobPrefix, JobSuffix);
    core::removeLeftovers(QDir::tempPath(), HoldPrefix, QString());
    if (m_printable == QRectF(QPointF(), paperTwips(PaperSize(), Orientation())))
        startFarm();
    else
        startHeldDocument();
}

void PrinterSurface::startFarm()
{
    // Painted as drawn: the pages are painted on several threads, each part a PDF of
    // its own in the folder the document goes to, joined at the end.
    const DocumentFiles files = documentFiles(isPdfPrinter());
    auto first = std::make_unique<core::OwnTemporary>();
    if (const QString reason = files.create(*first); !reason.isEmpty()) {
        if (isPdfPrinter())
            throwUnwritten(reason);
        throw PrintError("The printer " + m_deviceName.toStdString() + " cannot start a document in " +
                         files.folder.toStdString() + ": " + reason.toStdString());
    }
    m_farm =
        std::make_unique<PageFarm>(m_title, std::clamp(QThread::idealThreadCount(), 1, FarmParts), std::move(first),
                                   [files](core::OwnTemporary &file) { return files.create(file); });
    m_farm->begin(PaperSize(), Orientation());
    m_pendingPages = m_page - 1;
}

void PrinterSurface::startHeldDocument()
{
    // The job file, and the held pages' calls beside it: the user's alone, and gone with
    // the document.
    const DocumentFiles files = documentFiles(false);
    auto job = std::make_unique<core::OwnTemporary>();
    if (const QString reason = files.create(*job); !reason.isEmpty())
        throw PrintError("The printer " + m_deviceName.toStdString() + " cannot start a document in " +
                         files.folder.toStdString() + ": " + reason.toStdString());
    auto holdFile = std::make_unique<core::OwnTemporary>();
    auto hold = std::make_unique<QFile>();
    if (const QString reason = holdFile->create(files.folder, HoldPrefix, QString(), core::Access::UserAlone);
        !reason.isEmpty() || !hold->open(holdFile->handle(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle))
        throw PrintError("The printer " + m_deviceName.toStdString() + " cannot hold a document in " +
                         files.folder.toStdString() + ": " +
                         (reason.isEmpty() ? hold->errorString() : reason).toStdString());

    // A PDF writer rather than a printer object, which would ask the print server for its
    // default printer on the window's thread. The painter's origin is the paper's corner
    // on every printer (no margins, set below).
    auto printer = std::make_unique<QPdfWriter>(job->path());
    printer->setResolution(1440); // a device unit is a twip
    printer->setTitle(m_title);
    printer->setCreator(QCoreApplication::applicationName());
    printer->setPageSize(qtPageSize(PaperSize()));
    printer->setPageOrientation(qtOrientation(Orientation()));
    printer->setPageMargins(QMarginsF(), QPageLayout::Point);

    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get()))
        throw PrintError("The printer " + m_deviceName.toStdString() + " cannot start a document in " +
                         job->path().toStdString());
    painter->setRenderHint(QPainter::Antialiasing);
    m_jobFile = std::move(job);
    m_holdFile = std::move(holdFile);
    m_hold = std::move(hold);
    m_printer = std::move(printer);
    m_painter = std::move(painter);
    m_codec.clear();
    m_holding = true;
    m_pendingPages = m_page - 1;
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
        } else {
            m_farm->nextPage(PaperSize(), Orientation());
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
        m_farm->draw(command);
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
    m_holdFile.reset();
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
            finishPdfFile(std::move(whole));
            return;
        }
        sendDocument(whole->path(), again, printed); // the file goes with whole
        return;
    }
    try {
        paintHeldPages();
    } catch (...) {
        closeDocument();
        m_jobFile.reset();
        throw;
    }
    closeDocument();
    const std::unique_ptr<core::OwnTemporary> job = std::move(m_jobFile);
    sendDocument(job->path(), again, printed); // the file goes with job
}

void PrinterSurface::finishPdfFile(std::unique_ptr<core::OwnTemporary> file)
{
    const QString stem = std::exchange(m_pdfStem, QString());
    // Its name only now that it is whole: the first the document's name and time leave free.
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2;; ++n) {
        const QString reason = file->renameToFree(path, core::Access::Usual);
        if (reason.isEmpty())
            break;
        if (reason != core::systemReason(EEXIST) || n > 1000)
            throwUnwritten(reason); // and the file goes
        path = stem + QStringLiteral(" (%1).pdf").arg(n);
    }
    m_lastFile = path;
}

std::unique_ptr<core::OwnTemporary> PrinterSurface::finishFarm()
{
    PageFarm::Parts parts = std::exchange(m_farm, nullptr)->finish();
    if (!parts.failure.isEmpty())
        throwUnfinished(parts.failure);
    if (parts.files.size() == 1)
        return std::move(parts.files.front());
    // The parts go once joined, or when the join fails: no half file is left. The joined
    // file's table is gathered in a file of its own beside it, gone with the parts.
    const DocumentFiles files = documentFiles(isPdfPrinter());
    auto whole = std::make_unique<core::OwnTemporary>();
    if (const QString reason = files.create(*whole); !reason.isEmpty())
        throwUnfinished(reason);
    core::OwnTemporary tableFile;
    QFile table;
    if (const QString reason = files.create(tableFile); !reason.isEmpty())
        throwUnfinished(reason);
    if (!table.open(tableFile.handle(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle))
        throwUnfinished(table.errorString());
    QStringList paths;
    for (const auto &file : parts.files)
        paths << file->path();
    QString refusal;
    QString reason;
    {
        PdfFileDevice device(whole->handle());
        refusal = joinPdfParts(paths, parts.order, device, table);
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
    throw PrintError(PrintError::Kind::Unwritten, QDir::tempPath(), core::writeFailureWords(systemReason), m_title);
}

void PrinterSurface::throwUnwritten(const QString &systemReason)
{
    // Nothing of it is left under any name.
    m_farm.reset();
    m_pdfStem.clear();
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
        m_pdfStem.clear();
        return;
    }
    closeDocument();
    m_jobFile.reset(); // the job file goes with its temporary name
}

} // namespace print
