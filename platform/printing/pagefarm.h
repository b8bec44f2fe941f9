#pragma once

// A document's pages painted on several threads, each part a PDF of its own.

#include "drawingsurface.h"
#include "files.h"
#include "pdfjoin.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QPdfWriter;

namespace print {

QPageSize qtPageSize(Paper paper);
QPageLayout::Orientation qtOrientation(PageOrientation orientation);

/// Writes a PDF into a file's descriptor and keeps the first refusal in the system's
/// words: Qt's PDF engine neither checks its writes nor says at its end that one failed.
class PdfFileDevice : public QIODevice
{
public:
    explicit PdfFileDevice(int fd);

    /// Writes what is still held and flushes the file to the disk; the system's reason
    /// of the first failure, or empty text.
    QString finish();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    void flushHeld();

    int m_fd;
    QByteArray m_held;
    QString m_failure;
};

/// Parts a document is painted in at most: each its own writer, fonts and pages in flight.
inline constexpr int FarmParts = 8;

/// A document's pages painted on several threads: the pages go in runs of a few to one
/// worker after another, each painting its own part on its own PDF writer (the first part
/// into the document's own file), started as its first page comes, so a document of a
/// few pages has one. However many workers there are, a few runs each at most are drawn
/// and not yet painted: the drawing waits beyond. finish() waits for every part to be
/// whole.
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

    PageFarm(const QString &title, int workers, std::unique_ptr<core::OwnTemporary> first, MakePart makePart);
    ~PageFarm();
    PageFarm(const PageFarm &) = delete;
    PageFarm &operator=(const PageFarm &) = delete;

    /// The document's first page begins: its paper and orientation.
    void begin(Paper paper, PageOrientation orientation) { m_current = {paper, orientation, {}}; }
    /// A call on the page being drawn.
    void draw(const DrawCommand &command) { m_current.commands.push_back(command); }
    /// The page being drawn is handed on; the next begins.
    void nextPage(Paper paper, PageOrientation orientation);

    struct Parts
    {
        std::vector<std::unique_ptr<core::OwnTemporary>> files; ///< the parts that have pages
        QList<PartPage> order;                                  ///< every page's place in them
        QString failure;                                        ///< the first part's failure
    };
    /// Hands on the last page, waits for every worker to end its part, and gives the parts.
    Parts finish();

private:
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

    /// A part's writer, made with its first page.
    struct PartWriter
    {
        PartWriter();
        ~PartWriter();
        std::unique_ptr<PdfFileDevice> device;
        std::unique_ptr<QPdfWriter> writer;
        QPainter painter;
    };

    void add(Page page);
    void handOn();
    void stop(bool drop);
    bool paintPage(Worker &w, PartWriter &part, const Page &page);
    void paint(Worker &w);

    QString m_title;
    MakePart m_makePart;
    std::vector<Worker> m_workers;
    QList<PartPage> m_order;
    qint64 m_pages = 0;
    Page m_current;
    std::vector<Page> m_run; ///< pages gathered for m_runWorker
    size_t m_runWorker = 0;
};

} // namespace print
