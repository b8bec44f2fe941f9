#include "printqueues.h"

#include "painter_surface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace print {

namespace {

// The test stand-in is read from the thread that waits for a job as well.
std::mutex testMutex;
std::optional<QueueSystem> testSystem;
std::function<void(const std::function<void()> &)> jobWaiter;
std::function<QList<QPair<QByteArray, QString>>(const QString &)> testDefaults;

std::optional<QueueSystem> testSystemCopy()
{
    const std::lock_guard<std::mutex> lock(testMutex);
    return testSystem;
}

std::atomic<int> answerLimitMs{5000};
/// How long the window's thread blocks on a call before it takes its events meanwhile.
constexpr int BlockMs = 30;

/// Thrown by a call whose request got no answer (the connection failed or timed out).
struct NoAnswer
{
};

/// One call to the print server, on a thread of its own over a connection of its own,
/// waited for limitMs at most: a call that has not answered by then is given up (its
/// connection shut) and ServerSilent names printer. The window's thread takes its events
/// while it waits. connect: the call needs the server (test stand-ins do not).
template <class T>
T askServer(const QString &printer, bool connect, std::function<T(http_t *)> call, int limitMs = answerLimitMs)
{
    struct Asked
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        bool silent = false;
        bool connected = false;
        bool abandoned = false;
        int fd = -1;
        QEventLoop *loop = nullptr;
        std::optional<T> answer;
        std::exception_ptr failure;
    };
    const auto asked = std::make_shared<Asked>();
    std::thread([asked, connect, call = std::move(call), limitMs] {
        http_t *http = nullptr;
        bool silent = false;
        if (connect) {
            http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, limitMs, nullptr);
            silent = http == nullptr;
            if (http) {
                // Each wait for the server ends after the limit.
                httpSetTimeout(http, limitMs / 1000.0, nullptr, nullptr);
                const std::lock_guard<std::mutex> lock(asked->mutex);
                asked->fd = httpGetFd(http);
                silent = asked->abandoned;
            }
        }
        const bool connected = !connect || http != nullptr;
        std::optional<T> answer;
        std::exception_ptr failure;
        if (!silent) {
            try {
                answer.emplace(call(http));
            } catch (const NoAnswer &) {
                silent = true;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        {
            const std::lock_guard<std::mutex> lock(asked->mutex);
            asked->fd = -1;
        }
        if (http)
            httpClose(http);
        const std::lock_guard<std::mutex> lock(asked->mutex);
        asked->done = true;
        asked->silent = silent;
        asked->connected = connected;
        asked->answer = std::move(answer);
        asked->failure = failure;
        if (asked->loop)
            QMetaObject::invokeMethod(asked->loop, &QEventLoop::quit, Qt::QueuedConnection);
        asked->cv.notify_all();
    }).detach();

    QElapsedTimer clock;
    clock.start();
    const QCoreApplication *app = QCoreApplication::instance();
    const bool window = app && QThread::currentThread() == app->thread();
    std::unique_lock<std::mutex> lock(asked->mutex);
    asked->cv.wait_for(lock, std::chrono::milliseconds(window ? std::min(BlockMs, limitMs) : limitMs),
                       [&] { return asked->done; });
    if (!asked->done && window) {
        // The window keeps painting and its timers keep running; the keyboard and mouse wait.
        QEventLoop loop;
        asked->loop = &loop;
        lock.unlock();
        QTimer::singleShot(int(std::max<qint64>(0, limitMs - clock.elapsed())), &loop, &QEventLoop::quit);
        {
            const std::lock_guard<std::mutex> check(asked->mutex);
            if (asked->done)
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        lock.lock();
        asked->loop = nullptr;
    }
    if (!asked->done) {
        // Given up: its connection is shut, so that nothing it sent goes on.
        asked->abandoned = true;
        if (asked->fd >= 0)
            ::shutdown(asked->fd, SHUT_RDWR);
        throw ServerSilent(printer, limitMs);
    }
    if (asked->silent)
        throw ServerSilent(printer, asked->connected ? limitMs : 0);
    if (asked->failure)
        std::rethrow_exception(asked->failure);
    return std::move(*asked->answer);
}

/// Whether a failed call failed for want of the server rather than by its answer.
bool serverFailed(http_t *http)
{
    const ipp_status_t e = cupsLastError();
    return e == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || (e == IPP_STATUS_ERROR_INTERNAL && httpError(http) != 0);
}

/// The standard media name of a paper, as the print system's media lists spell it.
const char *mediaName(Paper paper)
{
    return paper == Paper::Legal ? "na_legal_8.5x14in" : "na_letter_8.5x11in";
}

QStringList keywords(ipp_attribute_t *attr)
{
    QStringList out;
    for (int i = 0; attr && i < ippGetCount(attr); ++i) {
        const QString word = QString::fromUtf8(ippGetString(attr, i, nullptr));
        if (!word.isEmpty() && word != u"none")
            out << word;
    }
    return out;
}

QString text(ipp_t *response, const char *name)
{
    ipp_attribute_t *attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attr ? QString::fromUtf8(ippGetString(attr, 0, nullptr)).trimmed() : QString();
}

using Response = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

/// One request for the named attributes of a queue (a printer or a pool).
Response queueAttributes(http_t *http, const QString &queue, const std::vector<const char *> &names)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(names.size()), nullptr,
                  names.data());
    Response response(cupsDoRequest(http, request, "/"), &ippDelete);
    if (!response)
        throw NoAnswer();
    if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        response.reset();
    return response;
}

QueueState systemState(http_t *http, const QString &queue)
{
    QueueState out;
    const Response r = queueAttributes(http, queue,
                                       {"printer-state", "printer-state-message", "printer-state-reasons",
                                        "printer-is-accepting-jobs", "printer-type", "member-names"});
    if (!r)
        return out;
    if (ipp_attribute_t *a = ippFindAttribute(r.get(), "printer-state", IPP_TAG_ENUM))
        out.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t *a = ippFindAttribute(r.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        out.accepting = ippGetBoolean(a, 0) != 0;
    if (ipp_attribute_t *a = ippFindAttribute(r.get(), "printer-type", IPP_TAG_ENUM))
        out.pool = (ippGetInteger(a, 0) & CUPS_PRINTER_CLASS) != 0;
    out.message = text(r.get(), "printer-state-message");
    out.reasons = keywords(ippFindAttribute(r.get(), "printer-state-reasons", IPP_TAG_ZERO));
    ipp_attribute_t *members = ippFindAttribute(r.get(), "member-names", IPP_TAG_ZERO);
    for (int i = 0; members && i < ippGetCount(members); ++i)
        out.members << QString::fromUtf8(ippGetString(members, i, nullptr));
    out.pool = out.pool || !out.members.isEmpty();
    return out;
}

QList<QPair<QByteArray, QString>> systemDefaults(http_t *http, const QString &queue)
{
    QList<QPair<QByteArray, QString>> out;
    const Response r = queueAttributes(http, queue, {"printer-defaults"});
    if (!r)
        return out;
    static const QByteArray suffix = QByteArrayLiteral("-default");
    for (ipp_attribute_t *a = ippFirstAttribute(r.get()); a; a = ippNextAttribute(r.get())) {
        const QByteArray name = ippGetName(a) ? QByteArray(ippGetName(a)) : QByteArray();
        if (!name.endsWith(suffix) || ippGetValueTag(a) == IPP_TAG_NOVALUE)
            continue;
        char value[1024];
        ippAttributeString(a, value, sizeof value);
        out.append({name.chopped(suffix.size()), QString::fromUtf8(value)});
    }
    return out;
}

/// A keyword without its severity.
QString condition(QString keyword)
{
    for (const QString &severity : {QStringLiteral("-error"), QStringLiteral("-warning"), QStringLiteral("-report")})
        if (keyword.endsWith(severity))
            return keyword.chopped(severity.size());
    return keyword;
}

JobStatus systemJob(http_t *http, int job)
{
    JobStatus out;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const names[] = {"job-state",
                                        "job-state-reasons",
                                        "job-printer-state-message",
                                        "job-printer-state-reasons",
                                        "job-impressions-completed",
                                        "job-media-sheets-completed",
                                        "time-at-processing"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(names)), nullptr,
                  names);
    const Response r(cupsDoRequest(http, request, "/"), &ippDelete);
    if (!r)
        throw NoAnswer();
    if (ippGetStatusCode(r.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        // A job the system no longer knows has left no word of how it ended; one it
        // cannot be asked about stays where it was (processing) until it can.
        out.state =
            cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? JobStatus::State::Unknown : JobStatus::State::Processing;
        out.message = QString::fromUtf8(cupsLastErrorString());
        return out;
    }
    if (ipp_attribute_t *a = ippFindAttribute(r.get(), "job-state", IPP_TAG_ENUM)) {
        switch (ippGetInteger(a, 0)) {
        case IPP_JSTATE_PENDING:
            out.state = JobStatus::State::Pending;
            break;
        case IPP_JSTATE_HELD:
            out.state = JobStatus::State::Held;
            break;
        case IPP_JSTATE_PROCESSING:
            out.state = JobStatus::State::Processing;
            break;
        case IPP_JSTATE_STOPPED:
            out.state = JobStatus::State::Stopped;
            break;
        case IPP_JSTATE_CANCELED:
            out.state = JobStatus::State::Canceled;
            break;
        case IPP_JSTATE_ABORTED:
            out.state = JobStatus::State::Aborted;
            break;
        default:
            out.state = JobStatus::State::Completed;
            break;
        }
    }
    out.message = text(r.get(), "job-printer-state-message");
    out.reasons = keywords(ippFindAttribute(r.get(), "job-state-reasons", IPP_TAG_ZERO));
    // No value until the server first hands the job to its printer.
    if (ipp_attribute_t *a = ippFindAttribute(r.get(), "time-at-processing", IPP_TAG_INTEGER))
        out.started = ippGetInteger(a, 0) > 0;
    // The server keeps the printer's reasons as the job ended; the printer's message it
    // keeps as the job's own.
    if (ipp_attribute_t *a = ippFindAttribute(r.get(), "job-printer-state-reasons", IPP_TAG_ZERO)) {
        out.printerReasons = keywords(a);
        out.printerMessage = out.message;
    }
    // The pages the server counted printed (its sheets where it gives no impressions).
    for (const char *count : {"job-impressions-completed", "job-media-sheets-completed"})
        if (ipp_attribute_t *a = ippFindAttribute(r.get(), count, IPP_TAG_INTEGER); a && !out.pagesPrinted)
            out.pagesPrinted = ippGetInteger(a, 0);
    return out;
}

/// One printer's edges from its own description of its media.
std::optional<QMarginsF> systemEdges(http_t *http, const QString &queue, Paper paper)
{
    // A queue the library cannot describe is taken to print the whole paper: only a
    // description that lacks the paper says it is not offered.
    cups_dest_t *dest = cupsGetNamedDest(http, queue.toUtf8().constData(), nullptr);
    if (!dest) {
        if (serverFailed(http))
            throw NoAnswer();
        return QMarginsF();
    }
    std::optional<QMarginsF> out = QMarginsF();
    cups_dinfo_t *info = cupsCopyDestInfo(http, dest);
    if (!info && serverFailed(http)) {
        cupsFreeDests(1, dest);
        throw NoAnswer();
    }
    if (info) {
        cups_size_t size{};
        if (cupsGetDestMediaByName(http, dest, info, mediaName(paper), CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0) {
            // Hundredths of a millimetre to twips.
            const auto twips = [](int v) { return v / 2540.0 * 1440.0; };
            out = QMarginsF(twips(size.left), twips(size.top), twips(size.right), twips(size.bottom));
        } else {
            out.reset();
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return out;
}

int systemSubmit(http_t *http, const QueueJob &job)
{
    std::vector<cups_option_t> options;
    for (const auto &[name, value] : job.options)
        options.push_back({const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    const int id = cupsPrintFile2(http, job.queue.toUtf8().constData(), QFile::encodeName(job.file).constData(),
                                  job.title.toUtf8().constData(), int(options.size()), options.data());
    if (id == 0 && serverFailed(http))
        throw NoAnswer();
    if (id == 0)
        throw PrintError("The printer " + job.queue.toStdString() + " refused the document: " + cupsLastErrorString());
    return id;
}

std::optional<QMarginsF> printerEdges(const std::optional<QueueSystem> &test, const QString &queue, Paper paper)
{
    return askServer<std::optional<QMarginsF>>(queue, !test, [test, queue, paper](http_t *http) {
        if (test)
            return test->edges ? test->edges(queue, paper) : std::optional<QMarginsF>(QMarginsF());
        return systemEdges(http, queue, paper);
    });
}

QueueState stateOf(const std::optional<QueueSystem> &test, const QString &queue)
{
    return askServer<QueueState>(queue, !test, [test, queue](http_t *http) {
        if (test)
            return test->state ? test->state(queue) : QueueState();
        return systemState(http, queue);
    });
}

bool isPaperReason(const QString &keyword)
{
    const QString base = condition(keyword);
    return base == u"media-empty" || base == u"media-needed";
}

/// A queue's state. A pool counts as stopped once every member has stopped, and as out
/// of paper once every member is (its members' no-paper keywords then its own).
QueueState effectiveState(const std::optional<QueueSystem> &test, const QString &queue)
{
    QueueState state = stateOf(test, queue);
    if (!state.pool || state.members.isEmpty())
        return state;
    QStringList why, paper;
    bool everyStopped = true, everyEmpty = true;
    for (const QString &member : state.members) {
        const QueueState m = stateOf(test, member);
        everyStopped = everyStopped && m.stopped;
        everyEmpty = everyEmpty && m.outOfPaper();
        if (m.stopped)
            why << member + QStringLiteral(": ") + m.reason();
        for (const QString &keyword : m.reasons)
            if (isPaperReason(keyword) && !paper.contains(keyword))
                paper << keyword;
    }
    state.reasons.removeIf(isPaperReason);
    if (everyEmpty)
        state.reasons = paper + state.reasons;
    if (!state.stopped && everyStopped) {
        state.stopped = true;
        state.message = why.join(QStringLiteral("; "));
    }
    return state;
}

std::optional<QMarginsF> edgesOf(const std::optional<QueueSystem> &test, const QString &queue, Paper paper, int depth)
{
    const QueueState state = stateOf(test, queue);
    if (!state.pool)
        return printerEdges(test, queue, paper);
    // A pool hands a job to whichever member is free: its paper is what every member
    // offers, its printable area what every member prints.
    if (state.members.isEmpty() || depth > 4)
        return std::nullopt;
    QMarginsF widest;
    for (const QString &member : state.members) {
        const std::optional<QMarginsF> m = edgesOf(test, member, paper, depth + 1);
        if (!m)
            return std::nullopt;
        widest = QMarginsF(std::max(widest.left(), m->left()), std::max(widest.top(), m->top()),
                           std::max(widest.right(), m->right()), std::max(widest.bottom(), m->bottom()));
    }
    return widest;
}

QString withoutFullStop(QString text)
{
    text = text.trimmed();
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

QString QueueState::reason() const
{
    if (!message.isEmpty())
        return withoutFullStop(message);
    if (!reasons.isEmpty())
        return reasons.join(QStringLiteral(", "));
    return QStringLiteral("no reason given");
}

QStringList QueueState::conditions() const
{
    static const QList<QPair<QString, QString>> words = {
        {QStringLiteral("media-empty"), QStringLiteral("no paper")},
        {QStringLiteral("media-needed"), QStringLiteral("no paper")},
        {QStringLiteral("media-low"), QStringLiteral("paper low")},
        {QStringLiteral("media-jam"), QStringLiteral("paper jam")},
        {QStringLiteral("input-tray-missing"), QStringLiteral("paper tray missing")},
        {QStringLiteral("output-area-full"), QStringLiteral("output tray full")},
        {QStringLiteral("offline"), QStringLiteral("offline")},
        {QStringLiteral("shutdown"), QStringLiteral("switched off")},
        {QStringLiteral("timed-out"), QStringLiteral("not answering")},
        {QStringLiteral("toner-empty"), QStringLiteral("no toner")},
        {QStringLiteral("toner-low"), QStringLiteral("toner low")},
        {QStringLiteral("marker-supply-empty"), QStringLiteral("no toner or ink")},
        {QStringLiteral("marker-supply-low"), QStringLiteral("toner or ink low")},
        {QStringLiteral("marker-waste-full"), QStringLiteral("waste toner full")},
        {QStringLiteral("door-open"), QStringLiteral("door open")},
        {QStringLiteral("cover-open"), QStringLiteral("cover open")},
    };
    QStringList out;
    for (const QString &keyword : reasons) {
        const QString base = condition(keyword);
        // The server's own keywords say nothing of the printer; its state says "paused".
        if (base.startsWith(u"cups-") || base.startsWith(u"com.") || base == u"paused" || base == u"moving-to-paused" ||
            base == u"other")
            continue;
        QString word = keyword;
        for (const auto &[name, text] : words)
            if (name == base)
                word = text;
        if (!out.contains(word))
            out << word;
    }
    return out;
}

bool QueueState::outOfPaper() const
{
    return std::any_of(reasons.begin(), reasons.end(), [](const QString &keyword) {
        const QString base = condition(keyword);
        return base == u"media-empty" || base == u"media-needed";
    });
}

SystemQueues systemQueues()
{
    return askServer<SystemQueues>(QString(), true, [](http_t *http) {
        SystemQueues out;
        ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
        static const char *const names[] = {"printer-name"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, names);
        const Response r(cupsDoRequest(http, request, "/"), &ippDelete);
        if (!r)
            throw NoAnswer();
        for (ipp_attribute_t *a = ippFindAttribute(r.get(), "printer-name", IPP_TAG_NAME); a;
             a = ippFindNextAttribute(r.get(), "printer-name", IPP_TAG_NAME))
            out.names << QString::fromUtf8(ippGetString(a, 0, nullptr));
        // The user's own default first (the library reads it), then the server's.
        if (cups_dest_t *dest = cupsGetNamedDest(http, nullptr, nullptr)) {
            out.defaultName = QString::fromUtf8(dest->name);
            if (dest->instance)
                out.defaultName += u'/' + QString::fromUtf8(dest->instance);
            cupsFreeDests(1, dest);
        }
        return out;
    });
}

QueueState queueState(const QString &queue)
{
    if (queue == pdfPrinterName)
        return QueueState();
    return effectiveState(testSystemCopy(), queue);
}

QString stateText(const QueueState &state)
{
    QString text = QStringLiteral("ready");
    if (state.stopped)
        text = QStringLiteral("stopped: ") + state.reason();
    else if (!state.accepting)
        text = QStringLiteral("not accepting jobs: ") + state.reason();
    const QStringList conditions = state.conditions();
    if (!conditions.isEmpty())
        text += QStringLiteral(" (") + conditions.join(QStringLiteral(", ")) + u')';
    return text;
}

QList<QPair<QByteArray, QString>> queueDefaults(const QString &queue)
{
    if (queue == pdfPrinterName)
        return {};
    if (testSystemCopy()) {
        const std::lock_guard<std::mutex> lock(testMutex);
        return testDefaults ? testDefaults(queue) : QList<QPair<QByteArray, QString>>();
    }
    return askServer<QList<QPair<QByteArray, QString>>>(queue, true,
                                                        [queue](http_t *http) { return systemDefaults(http, queue); });
}

QStringList overriddenDefaults(const QString &queue)
{
    QStringList out;
    for (const auto &[name, value] : queueDefaults(queue)) {
        const QString v = value.trimmed();
        if (v.isEmpty())
            continue;
        if (name == "page-ranges")
            out << QStringLiteral("pages ") + v;
        else if (name == "sides" && v != u"one-sided")
            out << (v.startsWith(u"two-sided") ? QStringLiteral("two-sided") : QStringLiteral("sides ") + v);
        else if (name == "copies" && v != u"1")
            out << v + QStringLiteral(" copies");
        else if (name == "job-sheets" && v != u"none" && v != u"none,none")
            out << QStringLiteral("banner sheets ") + QString(v).replace(u',', QStringLiteral(", "));
        else if (name == "media" && v != QString::fromLatin1(mediaName(Paper::Letter)))
            out << QStringLiteral("paper ") + v;
        else if (name == "orientation-requested" && v != u"portrait" && v != u"3")
            out << QStringLiteral("orientation ") + v;
        else if (name == "print-scaling" && v != u"none")
            out << QStringLiteral("scaling ") + v;
        else if (name == "fit-to-page" && v == u"true")
            out << QStringLiteral("fitted to the page");
        else if (name == "number-up" && v != u"1")
            out << v + QStringLiteral(" pages a sheet");
        else if (name == "page-border" && v != u"none")
            out << QStringLiteral("page border ") + v;
        else if (name == "mirror" && v == u"true")
            out << QStringLiteral("mirrored");
        else if (name == "position" && v != u"center")
            out << QStringLiteral("position ") + v;
        else if (name == "page-set" && v != u"all")
            out << QStringLiteral("page set ") + v;
        else if (name == "outputorder" && v != u"normal")
            out << QStringLiteral("output order ") + v;
    }
    return out;
}

QList<QPair<QByteArray, QByteArray>> jobOptions(Paper paper, PageOrientation orientation, int pages)
{
    return {
        {"media", mediaName(paper)},
        {"orientation-requested", orientation == PageOrientation::Landscape ? "4" : "3"},
        {"print-scaling", "none"},
        {"fit-to-page", "false"},
        // A queue's defaults for these would put two pages on a sheet, frame them,
        // mirror them or move them: every job names its own.
        {"number-up", "1"},
        {"page-border", "none"},
        {"mirror", "false"},
        {"position", "center"},
        // A default page range or page set (odd or even pages only), output order,
        // two-sided printing, copies or banner sheets would drop pages, print them last
        // first, put two taxpayers on one sheet, repeat a run or add a cover: the
        // program's own copies are its own pages or jobs.
        {"page-ranges", QByteArray("1-") + QByteArray::number(std::max(pages, 1))},
        {"page-set", "all"},
        {"outputorder", "normal"},
        {"sides", "one-sided"},
        {"copies", "1"},
        {"job-sheets", "none,none"},
    };
}

std::optional<QMarginsF> queueEdges(const QString &queue, Paper paper)
{
    return edgesOf(testSystemCopy(), queue, paper, 0);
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

std::optional<double> printedScale(const QString &deviceName, Paper paper, PageOrientation orientation, QSizeF extent)
{
    const std::optional<QRectF> area = printableArea(deviceName, paper, orientation);
    if (!area)
        return std::nullopt;
    const QTransform t = placementInto(QRectF(QPointF(), extent), *area);
    return t.m11();
}

int submitToQueue(const QString &queue, const QString &file, const QString &title, Paper paper,
                  PageOrientation orientation, int pages)
{
    const QueueJob job{queue, file, title, jobOptions(paper, orientation, pages)};
    const std::optional<QueueSystem> test = testSystemCopy();
    if (test && !test->submit)
        throw PrintError("The printer " + queue.toStdString() + " refused the document: no print system in tests");
    // A large file takes its time to go: a second more for each 10 MB.
    const int limitMs = answerLimitMs + int(std::min<qint64>(QFileInfo(file).size() / 10000, 600000));
    return askServer<int>(
        queue, !test,
        [test, job](http_t *http) {
            if (test)
                return test->submit(job);
            return systemSubmit(http, job);
        },
        limitMs);
}

TakenJob handToQueue(const QString &queue, const QString &file, const QString &title, Paper paper,
                     PageOrientation orientation, int pages)
{
    TakenJob out;
    waitForQueue([&] {
        out.job = submitToQueue(queue, file, title, paper, orientation, pages);
        try {
            out.first = lookAtJob(queue, out.job, pages);
        } catch (const ServerSilent &) {
            // Taken: a look that gets no answer is tried again while it is followed.
            out.first = {JobEnd::Kind::Going, {}};
        }
    });
    return out;
}

void waitForQueue(const std::function<void()> &wait)
{
    if (jobWaiter)
        jobWaiter(wait);
    else
        wait();
}

namespace {

/// A printer reason without its severity ("media-empty-report" is "media-empty").
QString reasonBase(const QString &reason)
{
    for (const QStringView suffix : {u"-report", u"-warning", u"-error"})
        if (reason.endsWith(suffix))
            return reason.chopped(suffix.size());
    return reason;
}

bool saysNotPrinted(const QString &reason)
{
    const QString base = reasonBase(reason);
    return reason == u"job-completed-with-errors" || reason.endsWith(u"-error") || base == u"media-empty" ||
           base == u"media-needed";
}

/// A state keyword in the collector's words, where there are plain ones.
QString reasonWords(const QString &reason)
{
    const QString base = reasonBase(reason);
    if (base == u"media-empty")
        return QStringLiteral("out of paper");
    if (base == u"media-needed")
        return QStringLiteral("paper needed");
    if (base == u"media-jam")
        return QStringLiteral("paper jam");
    if (base == u"toner-empty" || base == u"marker-supply-empty")
        return QStringLiteral("out of toner");
    if (base == u"offline")
        return QStringLiteral("offline");
    if (base == u"job-completed-with-errors")
        return QStringLiteral("the job completed with errors");
    if (base == u"cups-ipp-missing-job-history")
        return QStringLiteral("the printer kept no record of the job");
    if (base == u"connecting-to-device")
        return QStringLiteral("the print server cannot reach the printer");
    if (base == u"timed-out")
        return QStringLiteral("the printer does not answer");
    if (base == u"shutdown")
        return QStringLiteral("the printer is shut down");
    return reason;
}

/// Words of a printer the print server cannot reach, as its backend gives them.
bool saysUnreachable(const QString &message)
{
    static const QStringView words[] = {u"not connected",           u"not be connected", u"not responding",
                                        u"may not exist",           u"is unavailable",   u"unable to connect",
                                        u"unable to locate printer"};
    return std::any_of(std::begin(words), std::end(words),
                       [&](QStringView w) { return message.contains(w, Qt::CaseInsensitive); });
}

bool isUnreachableReason(const QString &reason)
{
    const QString base = reasonBase(reason);
    return base == u"connecting-to-device" || base == u"offline" || base == u"timed-out" || base == u"shutdown";
}

/// Where a job was cancelled, by its keywords.
QString cancelledWhere(const QStringList &reasons)
{
    if (reasons.contains(u"job-canceled-at-device"))
        return QStringLiteral("at the printer");
    if (reasons.contains(u"aborted-by-system"))
        return QStringLiteral("by the print server");
    return QStringLiteral("at the print server");
}

QString wordsOf(const QStringList &reasons)
{
    QStringList out;
    for (const QString &r : reasons) {
        const QString w = reasonWords(r);
        if (!out.contains(w))
            out << w;
    }
    return out.join(QStringLiteral(", "));
}

/// Why a printer cannot be reached, in its own words or else its keywords'; empty when
/// neither says so.
QString unreachableWhy(const QStringList &reasons, const QString &message)
{
    const QString words = withoutFullStop(message);
    if (saysUnreachable(words))
        return words;
    QStringList away;
    for (const QString &r : reasons)
        if (isUnreachableReason(r))
            away << r;
    return wordsOf(away);
}

} // namespace

QString QueueState::unreachable() const
{
    return unreachableWhy(reasons, message);
}

QString unreachableText(const QString &who, const QString &why)
{
    return QStringLiteral("%1 cannot be reached: %2. Nothing was sent to it. Switch it on and connect it, then print "
                          "again, or choose another in Select Printer.")
        .arg(who, why);
}

JobEnd judgeJob(const JobStatus &status, bool printerStopped, const QString &printerReason)
{
    // The printer's words first, then its keywords, then the job's.
    const auto reason = [&](const QStringList &keys, const QString &fallback) {
        if (!status.printerMessage.isEmpty())
            return withoutFullStop(status.printerMessage);
        if (!status.message.isEmpty())
            return withoutFullStop(status.message);
        if (!keys.isEmpty())
            return wordsOf(keys);
        return fallback;
    };
    switch (status.state) {
    case JobStatus::State::Completed: {
        QStringList bad;
        for (const QString &r : status.reasons + status.printerReasons)
            if (saysNotPrinted(r))
                bad << r;
        if (!bad.isEmpty())
            return {JobEnd::Kind::Failed, reason(bad, {})};
        // Completed with none of its pages printed (a queue that dropped every one).
        if (status.pagesSent > 0 && status.pagesPrinted == 0)
            return {JobEnd::Kind::Failed, status.pagesSent == 1
                                              ? QStringLiteral("its one page did not come out")
                                              : QStringLiteral("none of its %1 pages came out").arg(status.pagesSent)};
        const QString missing = QStringLiteral("cups-ipp-missing-job-history");
        if (status.reasons.contains(missing) || status.printerReasons.contains(missing))
            return {JobEnd::Kind::Unknown, wordsOf({missing})};
        return {JobEnd::Kind::Completed, {}};
    }
    case JobStatus::State::Unknown:
        return {JobEnd::Kind::Unknown, reason({}, QStringLiteral("the print server no longer knows the job"))};
    case JobStatus::State::Stopped:
        // Stopped with its printer: it goes on once the printer is started again.
        if (printerStopped)
            return {JobEnd::Kind::Waiting, printerReason};
        [[fallthrough]];
    case JobStatus::State::Aborted:
        return {JobEnd::Kind::Failed,
                reason(status.printerReasons + status.reasons, QStringLiteral("the queue gave no reason"))};
    case JobStatus::State::Canceled:
        // The printer's words then are of its state, not of the cancel.
        return {JobEnd::Kind::Canceled, cancelledWhere(status.reasons), status.started};
    case JobStatus::State::Held:
        return {JobEnd::Kind::Held, reason(status.reasons, QStringLiteral("it waits to be released"))};
    case JobStatus::State::Pending:
    case JobStatus::State::Processing:
        break;
    }
    // A job waiting on a printer that has stopped prints once it is started.
    if (printerStopped)
        return {JobEnd::Kind::Waiting, printerReason};
    if (const QString away = unreachableWhy(status.printerReasons,
                                            status.printerMessage.isEmpty() ? status.message : status.printerMessage);
        !away.isEmpty())
        return {JobEnd::Kind::Unreachable, away};
    return {JobEnd::Kind::Going, {}};
}

JobEnd lookAtJob(const QString &queue, int job, int pages)
{
    const std::optional<QueueSystem> test = testSystemCopy();
    JobStatus status = askServer<JobStatus>(queue, !test, [test, queue, job](http_t *http) {
        if (test)
            return test->job ? test->job(queue, job) : JobStatus();
        return systemJob(http, job);
    });
    if (pages > 0)
        status.pagesSent = pages;
    const bool done = status.state != JobStatus::State::Pending && status.state != JobStatus::State::Processing &&
                      status.state != JobStatus::State::Stopped;
    if (done && status.state != JobStatus::State::Unknown && status.printerReasons.isEmpty()) {
        // Without the printer's reasons at the job's end, the queue's as they are now.
        const QueueState printer = stateOf(test, queue);
        status.printerReasons = printer.reasons;
        if (status.printerMessage.isEmpty())
            status.printerMessage = printer.message;
    }
    if (done)
        return judgeJob(status, false, {});
    // While it waits or prints: the printer as it is now, beside what the job holds of it.
    const QueueState printer = effectiveState(test, queue);
    if (status.state != JobStatus::State::Stopped) {
        for (const QString &r : printer.reasons)
            if (!status.printerReasons.contains(r))
                status.printerReasons << r;
        if (status.printerMessage.isEmpty())
            status.printerMessage = printer.message;
    }
    return judgeJob(status, printer.stopped, printer.reason());
}

namespace {

QString againOf(const SentJob &job)
{
    return job.again.isEmpty() ? QStringLiteral("Print it again.") : job.again;
}

QString lowerFirst(const QString &text)
{
    return text.isEmpty() ? text : text.at(0).toLower() + text.mid(1);
}

/// A span of time in words: "4 hours", "3 minutes", "20 seconds".
QString spanWords(qint64 ms)
{
    const auto count = [](qint64 n, const char *unit) {
        return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(unit), n == 1 ? QString() : QStringLiteral("s"));
    };
    if (ms >= 3600000 && ms % 3600000 == 0)
        return count(ms / 3600000, "hour");
    if (ms >= 60000 && ms % 60000 == 0)
        return count(ms / 60000, "minute");
    return count(std::max<qint64>(1, (ms + 500) / 1000), "second");
}

} // namespace

QString notFollowedText(const SentJob &job, const QString &why)
{
    return QStringLiteral("Whether the document \"%1\" printed on %2 is not known: %3. If it did not come out, %4")
        .arg(job.document, job.queue, why, lowerFirst(againOf(job)));
}

QString jobEndText(const SentJob &job, const JobEnd &end)
{
    const QString subject = QStringLiteral("The document \"%1\"").arg(job.document);
    const QString again = againOf(job);
    switch (end.kind) {
    case JobEnd::Kind::Failed:
        return QStringLiteral("%1 did not print on %2: %3. %4").arg(subject, job.queue, end.reason, again);
    case JobEnd::Kind::Unknown:
        return notFollowedText(job, end.reason);
    case JobEnd::Kind::Canceled:
        // Once its printer had it, some or all of it may be out already.
        if (end.started)
            return QStringLiteral("%1 was cancelled %2 on %3 after its printer had taken it: some or all of it may "
                                  "have come out. If it did not come out, %4")
                .arg(subject, end.reason, job.queue, lowerFirst(again));
        return QStringLiteral("%1 was cancelled %2 on %3 before it printed. %4")
            .arg(subject, end.reason, job.queue, again);
    case JobEnd::Kind::Waiting:
        return QStringLiteral(
                   "%1 is waiting on %2, which has stopped: %3. It prints when the printer is started again.")
            .arg(subject, job.queue, end.reason);
    case JobEnd::Kind::Held:
        return QStringLiteral("%1 is held on %2: %3. It prints once the job is released.")
            .arg(subject, job.queue, end.reason);
    case JobEnd::Kind::Completed:
    case JobEnd::Kind::Going:
    case JobEnd::Kind::Unreachable:
        break;
    }
    return QString();
}

namespace {

std::function<void(const SentJob &, const QString &)> jobTeller;
int followLimitMs = 4 * 60 * 60 * 1000;
int firstLookWaitMs = 500;
int unreachableLimitMs = 3 * 60 * 1000;

/// The jobs followed after their prints returned: looked at on a thread of their own, the
/// answers taken on the window's thread.
class JobFollower : public QObject
{
public:
    struct Followed
    {
        SentJob job;
        QElapsedTimer since;
        qint64 nextLookMs = 0;
        int waitMs = 0;
        JobEnd::Kind told = JobEnd::Kind::Going; ///< what was last told, so a stop is told once
        qint64 unreachableSinceMs = -1;          ///< since when its printer cannot be reached
    };

    static JobFollower &instance()
    {
        static JobFollower *follower = new JobFollower(); // lives as long as the program
        return *follower;
    }

    void add(const SentJob &job)
    {
        Followed f{job, {}, 0, firstLookWaitMs, JobEnd::Kind::Going, -1};
        f.since.start();
        f.nextLookMs = f.waitMs;
        m_jobs.push_back(std::move(f));
        schedule();
    }

    int count() const { return int(m_jobs.size()); }
    QList<SentJob> jobs() const
    {
        QList<SentJob> out;
        for (const Followed &f : m_jobs)
            out << f.job;
        return out;
    }
    void clear()
    {
        m_jobs.clear();
        m_timer.stop();
        // A look under way answers for jobs no longer followed.
        ++m_generation;
        m_looking = false;
    }

private:
    JobFollower()
    {
        m_timer.setParent(this);
        if (QCoreApplication *app = QCoreApplication::instance())
            moveToThread(app->thread());
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
    }

    void schedule()
    {
        if (m_jobs.empty() || m_telling || m_looking)
            return;
        qint64 soonest = std::numeric_limits<qint64>::max();
        for (const Followed &f : m_jobs)
            soonest = std::min(soonest, f.nextLookMs - f.since.elapsed());
        m_timer.start(int(std::clamp<qint64>(soonest, 0, 60000)));
    }

    /// What a look found of a job: none when the print server gave no answer.
    struct Looked
    {
        QString queue;
        int job = 0;
        int pages = 0;
        std::optional<JobEnd> end;
    };

    /// Looks at the jobs due on a thread of its own: the window's thread never waits for
    /// the print server. The answers come back to it (answered).
    void look()
    {
        std::vector<Looked> due;
        for (const Followed &f : m_jobs)
            if (f.since.elapsed() >= f.nextLookMs)
                due.push_back({f.job.queue, f.job.job, f.job.pages, std::nullopt});
        if (due.empty()) {
            schedule();
            return;
        }
        m_looking = true;
        const quint64 generation = m_generation;
        std::thread([this, due = std::move(due), generation]() mutable {
            for (Looked &l : due) {
                try {
                    l.end = lookAtJob(l.queue, l.job, l.pages);
                } catch (...) {
                    l.end.reset(); // no answer: looked at again later
                }
            }
            QMetaObject::invokeMethod(
                this, [this, due = std::move(due), generation] { answered(due, generation); }, Qt::QueuedConnection);
        }).detach();
    }

    void answered(const std::vector<Looked> &looked, quint64 generation)
    {
        if (generation != m_generation)
            return;
        m_looking = false;
        std::vector<std::pair<SentJob, QString>> tell;
        for (auto it = m_jobs.begin(); it != m_jobs.end();) {
            Followed &f = *it;
            const auto found = std::find_if(looked.begin(), looked.end(), [&](const Looked &l) {
                return l.job == f.job.job && l.queue == f.job.queue;
            });
            if (found == looked.end()) {
                ++it;
                continue;
            }
            if (!found->end) {
                // The print server did not answer: tried again a while later, up to the
                // follow's limit.
                if (f.since.elapsed() >= followLimitMs) {
                    tell.emplace_back(f.job,
                                      notFollowedText(f.job, QStringLiteral("the program stopped following it after %1")
                                                                 .arg(spanWords(followLimitMs))));
                    it = m_jobs.erase(it);
                    continue;
                }
                f.waitMs = std::min(f.waitMs * 2, 2000);
                f.nextLookMs = f.since.elapsed() + f.waitMs;
                ++it;
                continue;
            }
            const JobEnd end = *found->end;
            bool over = end.kind == JobEnd::Kind::Completed || end.kind == JobEnd::Kind::Failed ||
                        end.kind == JobEnd::Kind::Unknown || end.kind == JobEnd::Kind::Canceled;
            if (end.kind == JobEnd::Kind::Completed && !f.job.printed.isEmpty())
                tell.emplace_back(f.job, f.job.printed);
            else if (end.kind != f.told && end.kind != JobEnd::Kind::Going && end.kind != JobEnd::Kind::Completed &&
                     end.kind != JobEnd::Kind::Unreachable)
                tell.emplace_back(f.job, jobEndText(f.job, end));
            f.told = end.kind;
            // A job whose printer stays out of reach, or one followed to the limit, is let
            // go as not known.
            const qint64 now = f.since.elapsed();
            if (end.kind != JobEnd::Kind::Unreachable)
                f.unreachableSinceMs = -1;
            else if (f.unreachableSinceMs < 0)
                f.unreachableSinceMs = now;
            if (!over && f.unreachableSinceMs >= 0 && now - f.unreachableSinceMs >= unreachableLimitMs) {
                tell.emplace_back(f.job, notFollowedText(f.job, QStringLiteral("its printer could not be reached for "
                                                                               "%1 (%2)")
                                                                    .arg(spanWords(unreachableLimitMs), end.reason)));
                over = true;
            }
            if (!over && now >= followLimitMs) {
                tell.emplace_back(f.job,
                                  notFollowedText(f.job, QStringLiteral("the program stopped following it after %1")
                                                             .arg(spanWords(followLimitMs))));
                over = true;
            }
            if (over) {
                it = m_jobs.erase(it);
                continue;
            }
            // A look a second or two apart at most: a long run is not looked at needlessly.
            f.waitMs = std::min(f.waitMs * 2, 2000);
            f.nextLookMs = f.since.elapsed() + f.waitMs;
            ++it;
        }
        if (jobTeller && !tell.empty()) {
            // A box waits for its answer: no look meanwhile, so no box opens over it.
            m_telling = true;
            for (const auto &[job, text] : tell)
                jobTeller(job, text);
            m_telling = false;
        }
        schedule();
    }

    QTimer m_timer;
    std::vector<Followed> m_jobs;
    bool m_telling = false;
    bool m_looking = false;   ///< a look is under way on its own thread
    quint64 m_generation = 0; ///< the follow's, so that a look for jobs since cleared is dropped
};

} // namespace

void followJobLater(const SentJob &job)
{
    JobFollower &follower = JobFollower::instance();
    // Followed on the follower's own thread, whichever thread printed.
    if (QThread::currentThread() != follower.thread())
        QMetaObject::invokeMethod(
            &follower, [job] { JobFollower::instance().add(job); }, Qt::QueuedConnection);
    else
        follower.add(job);
}

int followedJobs()
{
    return JobFollower::instance().count();
}

QString stillPrintingText()
{
    QStringList out;
    for (const SentJob &job : JobFollower::instance().jobs())
        out << QStringLiteral("The document \"%1\" is still printing on %2. If it does not come out, %3")
                   .arg(job.document, job.queue, lowerFirst(againOf(job)));
    return out.join(QStringLiteral("\n\n"));
}

void setJobFollowTimes(int followMs, int firstLookMs)
{
    followLimitMs = followMs;
    firstLookWaitMs = firstLookMs;
}

void setServerAnswerLimit(int ms)
{
    answerLimitMs = ms;
}

void setUnreachableJobLimit(int ms)
{
    unreachableLimitMs = ms;
}

void setJobTeller(std::function<void(const SentJob &job, const QString &text)> teller)
{
    jobTeller = std::move(teller);
}

void setJobWaiter(std::function<void(const std::function<void()> &wait)> waiter)
{
    jobWaiter = std::move(waiter);
}

void setQueueSystemForTesting(std::optional<QueueSystem> system)
{
    // The jobs of the system before are not followed on the next.
    JobFollower::instance().clear();
    const std::lock_guard<std::mutex> lock(testMutex);
    testSystem = std::move(system);
}

void setQueueDefaultsForTesting(std::function<QList<QPair<QByteArray, QString>>(const QString &queue)> defaults)
{
    const std::lock_guard<std::mutex> lock(testMutex);
    testDefaults = std::move(defaults);
}

} // namespace print
