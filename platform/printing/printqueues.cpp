#include "printqueues.h"

#include "painter_surface.h"

#include <QFile>
#include <QLibrary>

#include <vector>

namespace print {

namespace {

std::optional<QueueSystem> testSystem;

// The print system's own types, as its library lays them out.
struct CupsOption
{
    char *name;
    char *value;
};
struct CupsDest
{
    char *name;
    char *instance;
    int isDefault;
    int numOptions;
    CupsOption *options;
};
struct CupsSize
{
    char media[128];
    int width, length, bottom, left, right, top; // hundredths of a millimetre
};

/// The functions of the print system's library this layer uses, resolved once.
class Cups
{
public:
    static Cups &library()
    {
        static Cups cups;
        return cups;
    }

    bool loaded() const { return m_printFile != nullptr; }
    QString errorString() const { return m_lib.errorString(); }

    using PrintFile = int (*)(const char *, const char *, const char *, int, CupsOption *);
    using LastError = const char *(*)();
    using GetNamedDest = CupsDest *(*)(void *, const char *, const char *);
    using CopyDestInfo = void *(*)(void *, CupsDest *);
    using GetDestMediaByName = int (*)(void *, CupsDest *, void *, const char *, unsigned, CupsSize *);
    using FreeDestInfo = void (*)(void *);
    using FreeDests = void (*)(int, CupsDest *);

    PrintFile m_printFile = nullptr;
    LastError m_lastError = nullptr;
    GetNamedDest m_getNamedDest = nullptr;
    CopyDestInfo m_copyDestInfo = nullptr;
    GetDestMediaByName m_getDestMediaByName = nullptr;
    FreeDestInfo m_freeDestInfo = nullptr;
    FreeDests m_freeDests = nullptr;

    const char *lastError() const { return m_lastError ? m_lastError() : "unknown error"; }

private:
    Cups() : m_lib(QStringLiteral("cups"), 2)
    {
        m_printFile = reinterpret_cast<PrintFile>(m_lib.resolve("cupsPrintFile"));
        m_lastError = reinterpret_cast<LastError>(m_lib.resolve("cupsLastErrorString"));
        m_getNamedDest = reinterpret_cast<GetNamedDest>(m_lib.resolve("cupsGetNamedDest"));
        m_copyDestInfo = reinterpret_cast<CopyDestInfo>(m_lib.resolve("cupsCopyDestInfo"));
        m_getDestMediaByName = reinterpret_cast<GetDestMediaByName>(m_lib.resolve("cupsGetDestMediaByName"));
        m_freeDestInfo = reinterpret_cast<FreeDestInfo>(m_lib.resolve("cupsFreeDestInfo"));
        m_freeDests = reinterpret_cast<FreeDests>(m_lib.resolve("cupsFreeDests"));
    }

    QLibrary m_lib;
};

/// The standard media name of a paper, as the print system's media lists spell it.
const char *mediaName(Paper paper)
{
    return paper == Paper::Legal ? "na_legal_8.5x14in" : "na_letter_8.5x11in";
}

std::optional<QMarginsF> systemEdges(const QString &queue, Paper paper)
{
    Cups &cups = Cups::library();
    if (!cups.m_getNamedDest || !cups.m_copyDestInfo || !cups.m_getDestMediaByName || !cups.m_freeDestInfo
        || !cups.m_freeDests)
        return QMarginsF();
    // A queue the library cannot describe is taken to print the whole paper: only a
    // description that lacks the paper says it is not offered.
    CupsDest *dest = cups.m_getNamedDest(nullptr, queue.toUtf8().constData(), nullptr);
    if (!dest)
        return QMarginsF();
    std::optional<QMarginsF> out = QMarginsF();
    if (void *info = cups.m_copyDestInfo(nullptr, dest)) {
        CupsSize size{};
        if (cups.m_getDestMediaByName(nullptr, dest, info, mediaName(paper), 0, &size) != 0) {
            // Hundredths of a millimetre to twips.
            const auto twips = [](int v) { return v / 2540.0 * 1440.0; };
            out = QMarginsF(twips(size.left), twips(size.top), twips(size.right), twips(size.bottom));
        } else {
            out.reset();
        }
        cups.m_freeDestInfo(info);
    }
    cups.m_freeDests(1, dest);
    return out;
}

int systemSubmit(const QueueJob &job)
{
    Cups &cups = Cups::library();
    if (!cups.loaded())
        throw PrintError("The print system cannot be reached: " + cups.errorString().toStdString());
    std::vector<CupsOption> options;
    for (const auto &[name, value] : job.options)
        options.push_back({const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    const int id = cups.m_printFile(job.queue.toUtf8().constData(), QFile::encodeName(job.file).constData(),
                                    job.title.toUtf8().constData(), int(options.size()), options.data());
    if (id == 0)
        throw PrintError("The printer " + job.queue.toStdString() + " refused the document: " + cups.lastError());
    return id;
}

} // namespace

QList<QPair<QByteArray, QByteArray>> jobOptions(Paper paper, PageOrientation orientation)
{
    return {
        {"media", mediaName(paper)},
        {"orientation-requested", orientation == PageOrientation::Landscape ? "4" : "3"},
        {"print-scaling", "none"},
        {"fit-to-page", "false"},
    };
}

std::optional<QMarginsF> queueEdges(const QString &queue, Paper paper)
{
    if (testSystem)
        return testSystem->edges ? testSystem->edges(queue, paper) : QMarginsF();
    return systemEdges(queue, paper);
}

std::optional<QRectF> printableArea(const QString &deviceName, Paper paper, PageOrientation orientation)
{
    const QSizeF page = paperTwips(paper, orientation);
    if (deviceName == pdfPrinterName)
        return QRectF(QPointF(), page);
    const std::optional<QMarginsF> sheet = queueEdges(deviceName, paper);
    if (!sheet)
        return std::nullopt;
    // A landscape page lies turned a quarter counter-clockwise on the sheet: its top on
    // the sheet's left edge, its left on the sheet's bottom edge.
    const QMarginsF m = orientation == PageOrientation::Landscape
                            ? QMarginsF(sheet->bottom(), sheet->left(), sheet->top(), sheet->right())
                            : *sheet;
    return QRectF(QPointF(), page).marginsRemoved(m);
}

std::optional<double> printedScale(const QString &deviceName, Paper paper, PageOrientation orientation,
                                   QSizeF extent)
{
    const std::optional<QRectF> area = printableArea(deviceName, paper, orientation);
    if (!area)
        return std::nullopt;
    const QTransform t = placementInto(QRectF(QPointF(), extent), *area);
    return t.m11();
}

int submitToQueue(const QString &queue, const QString &file, const QString &title, Paper paper,
                  PageOrientation orientation)
{
    const QueueJob job{queue, file, title, jobOptions(paper, orientation)};
    if (testSystem) {
        if (!testSystem->submit)
            throw PrintError("The printer " + queue.toStdString() + " refused the document: no print system in tests");
        return testSystem->submit(job);
    }
    return systemSubmit(job);
}

void setQueueSystemForTesting(std::optional<QueueSystem> system)
{
    testSystem = std::move(system);
}

} // namespace print
