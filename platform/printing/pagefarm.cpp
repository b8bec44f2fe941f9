#include "pagefarm.h"

#include "painter_surface.h"
#include "pdfdeflate.h"

#include <QCoreApplication>
#include <QPdfWriter>

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace print {

namespace {

/// The pages a worker takes in a row: a bill's pages stay together, and every worker
/// has pages soon.
constexpr int FarmBatch = 8;
/// Runs handed to a worker and not yet painted, at most: the drawing waits beyond.
constexpr size_t FarmQueued = 2;

} // namespace

QPageSize qtPageSize(Paper paper)
{
    return QPageSize(paper == Paper::Legal ? QPageSize::Legal : QPageSize::Letter);
}

QPageLayout::Orientation qtOrientation(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

PdfFileDevice::PdfFileDevice(int fd) : m_fd(fd)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QString PdfFileDevice::finish()
{
    flushHeld();
    if (m_failure.isEmpty() && ::fsync(m_fd) != 0)
        m_failure = core::systemReason(errno);
    return m_failure;
}

qint64 PdfFileDevice::writeData(const char *data, qint64 size)
{
    static constexpr qsizetype HeldBytes = 1 << 16;
    if (!m_failure.isEmpty())
        return -1;
    m_held.append(data, size);
    if (m_held.size() >= HeldBytes)
        flushHeld();
    return m_failure.isEmpty() ? size : -1;
}

void PdfFileDevice::flushHeld()
{
    if (m_failure.isEmpty() && !m_held.isEmpty())
        m_failure = core::writeAll(m_fd, m_held);
    m_held.clear();
}

PageFarm::PartWriter::PartWriter() = default;
PageFarm::PartWriter::~PartWriter() = default;

PageFarm::PageFarm(const QString &title, int workers, std::unique_ptr<core::OwnTemporary> first, MakePart makePart)
    : m_title(title), m_makePart(std::move(makePart)), m_workers(size_t(std::max(1, workers)))
{
    m_workers[0].file = std::move(first);
}

PageFarm::~PageFarm()
{
    stop(true);
}

void PageFarm::nextPage(Paper paper, PageOrientation orientation)
{
    add(std::exchange(m_current, Page{paper, orientation, {}}));
}

PageFarm::Parts PageFarm::finish()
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

/// Gathers a page for its worker (starting the worker with its first page); the run
/// gathered goes on once it is a batch long or a page is another worker's, so that one
/// worker alone paints as the pages come.
void PageFarm::add(Page page)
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
    if (!m_run.empty() && (m_runWorker != k || m_run.size() >= size_t(FarmBatch)))
        handOn();
    m_runWorker = k;
    m_run.push_back(std::move(page));
}

/// Hands the run of pages gathered to its worker, waiting while that one has
/// FarmQueued runs to paint: one wake-up a run, not a page.
void PageFarm::handOn()
{
    if (m_run.empty())
        return;
    Worker &w = m_workers[m_runWorker];
    std::unique_lock lock(w.mutex);
    w.room.wait(lock, [&w] { return w.queue.size() < FarmQueued; });
    w.queue.push_back(std::exchange(m_run, {}));
    w.work.notify_one();
}

void PageFarm::stop(bool drop)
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

/// Paints a page as the part's next; false, with the failure said, when it cannot.
bool PageFarm::paintPage(Worker &w, PartWriter &part, const Page &page)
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
void PageFarm::paint(Worker &w)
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

} // namespace print
