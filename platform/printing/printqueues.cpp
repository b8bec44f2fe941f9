#include "printqueues.h"

#include "painter_surface.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <mutex>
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
Response queueAttributes(const QString &queue, const std::vector<const char *> &names)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(names.size()), nullptr,
                  names.data());
    Response response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), &ippDelete);
    if (response && ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        response.reset();
    return response;
}

QueueState systemState(const QString &queue)
{
    QueueState out;
    const Response r = queueAttributes(queue, {"printer-state", "printer-state-message", "printer-state-reasons",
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

QList<QPair<QByteArray, QString>> systemDefaults(const QString &queue)
{
    QList<QPair<QByteArray, QString>> out;
    const Response r = queueAttributes(queue, {"printer-defaults"});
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

JobStatus systemJob(int job)
{
    JobStatus out;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const names[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, names);
    const Response r(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), &ippDelete);
    if (!r || ippGetStatusCode(r.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        // A job the system no longer knows is one it has done with long ago; one it
        // cannot be asked about stays where it was (processing) until the wait runs out.
        out.state = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? JobStatus::State::Completed
                                                                   : JobStatus::State::Processing;
        out.message = QString::fromUtf8(cupsLastErrorString());
        return out;
    }
    if (ipp_attribute_t *a = ippFindAttribute(r.get(), "job-state", IPP_TAG_ENUM)) {
        switch (ippGetInteger(a, 0)) {
        case IPP_JSTATE_PENDING: out.state = JobStatus::State::Pending; break;
        case IPP_JSTATE_HELD: out.state = JobStatus::State::Held; break;
        case IPP_JSTATE_PROCESSING: out.state = JobStatus::State::Processing; break;
        case IPP_JSTATE_STOPPED: out.state = JobStatus::State::Stopped; break;
        case IPP_JSTATE_CANCELED: out.state = JobStatus::State::Canceled; break;
        case IPP_JSTATE_ABORTED: out.state = JobStatus::State::Aborted; break;
        default: out.state = JobStatus::State::Completed; break;
        }
    }
    out.message = text(r.get(), "job-printer-state-message");
    out.reasons = keywords(ippFindAttribute(r.get(), "job-state-reasons", IPP_TAG_ZERO));
    return out;
}

/// One printer's edges from its own description of its media.
std::optional<QMarginsF> systemEdges(const QString &queue, Paper paper)
{
    // A queue the library cannot describe is taken to print the whole paper: only a
    // description that lacks the paper says it is not offered.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    if (!dest)
        return QMarginsF();
    std::optional<QMarginsF> out = QMarginsF();
    if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        cups_size_t size{};
        if (cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, mediaName(paper), CUPS_MEDIA_FLAGS_DEFAULT, &size)
            != 0) {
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

int systemSubmit(const QueueJob &job)
{
    std::vector<cups_option_t> options;
    for (const auto &[name, value] : job.options)
        options.push_back({const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    const int id = cupsPrintFile(job.queue.toUtf8().constData(), QFile::encodeName(job.file).constData(),
                                 job.title.toUtf8().constData(), int(options.size()), options.data());
    if (id == 0)
        throw PrintError("The printer " + job.queue.toStdString() + " refused the document: "
                         + cupsLastErrorString());
    return id;
}

std::optional<QMarginsF> printerEdges(const std::optional<QueueSystem> &test, const QString &queue, Paper paper)
{
    if (test)
        return test->edges ? test->edges(queue, paper) : QMarginsF();
    return systemEdges(queue, paper);
}

QueueState stateOf(const std::optional<QueueSystem> &test, const QString &queue)
{
    if (test)
        return test->state ? test->state(queue) : QueueState();
    return systemState(queue);
}

/// A queue's state; a pool counts as stopped once every member has stopped.
QueueState effectiveState(const std::optional<QueueSystem> &test, const QString &queue)
{
    QueueState state = stateOf(test, queue);
    if (state.stopped || !state.pool || state.members.isEmpty())
        return state;
    QStringList why;
    for (const QString &member : state.members) {
        const QueueState m = stateOf(test, member);
        if (!m.stopped)
            return state;
        why << member + QStringLiteral(": ") + m.reason();
    }
    state.stopped = true;
    state.message = why.join(QStringLiteral("; "));
    return state;
}

std::optional<QMarginsF> edgesOf(const std::optional<QueueSystem> &test, const QString &queue, Paper paper,
                                 int depth)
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
        if (base.startsWith(u"cups-") || base.startsWith(u"com.") || base == u"paused" || base == u"moving-to-paused"
            || base == u"other")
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
    return systemDefaults(queue);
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
        // A default page range, two-sided printing, copies or banner sheets would drop
        // pages, put two taxpayers on one sheet, repeat a run or add a cover: the
        // program's own copies are its own pages or jobs.
        {"page-ranges", QByteArray("1-") + QByteArray::number(std::max(pages, 1))},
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
                  PageOrientation orientation, int pages)
{
    const QueueJob job{queue, file, title, jobOptions(paper, orientation, pages)};
    const std::optional<QueueSystem> test = testSystemCopy();
    if (test) {
        if (!test->submit)
            throw PrintError("The printer " + queue.toStdString() + " refused the document: no print system in tests");
        return test->submit(job);
    }
    return systemSubmit(job);
}

JobEnd followJob(const QString &queue, int job, int waitMs)
{
    const std::optional<QueueSystem> test = testSystemCopy();
    JobEnd end;
    const auto wait = [&] {
        QElapsedTimer clock;
        clock.start();
        for (int poll = 50;; poll = std::min(poll * 2, 250)) {
            const JobStatus status = test ? (test->job ? test->job(queue, job) : JobStatus()) : systemJob(job);
            const auto reason = [&](const QString &fallback) {
                if (!status.message.isEmpty())
                    return withoutFullStop(status.message);
                if (!status.reasons.isEmpty())
                    return status.reasons.join(QStringLiteral(", "));
                return fallback;
            };
            switch (status.state) {
            case JobStatus::State::Completed:
                end = {JobEnd::Kind::Completed, {}};
                return;
            case JobStatus::State::Stopped:
            case JobStatus::State::Aborted:
            case JobStatus::State::Canceled:
                end = {JobEnd::Kind::Failed, reason(QStringLiteral("the queue gave no reason"))};
                return;
            case JobStatus::State::Held:
                end = {JobEnd::Kind::Held, reason(QStringLiteral("it waits to be released"))};
                return;
            case JobStatus::State::Pending:
            case JobStatus::State::Processing:
                break;
            }
            // A job waiting on a printer that has stopped prints once it is started.
            const QueueState printer = effectiveState(test, queue);
            if (printer.stopped) {
                end = {JobEnd::Kind::Waiting, printer.reason()};
                return;
            }
            if (clock.elapsed() >= waitMs) {
                end = {JobEnd::Kind::Unfinished, status.state == JobStatus::State::Pending
                                                     ? QStringLiteral("it waits behind other jobs")
                                                     : QStringLiteral("it is still printing")};
                return;
            }
            QThread::msleep(ulong(poll));
        }
    };
    if (jobWaiter)
        jobWaiter(wait);
    else
        wait();
    return end;
}

void setJobWaiter(std::function<void(const std::function<void()> &wait)> waiter)
{
    jobWaiter = std::move(waiter);
}

void setQueueSystemForTesting(std::optional<QueueSystem> system)
{
    const std::lock_guard<std::mutex> lock(testMutex);
    testSystem = std::move(system);
}

void setQueueDefaultsForTesting(std::function<QList<QPair<QByteArray, QString>>(const QString &queue)> defaults)
{
    const std::lock_guard<std::mutex> lock(testMutex);
    testDefaults = std::move(defaults);
}

} // namespace print
