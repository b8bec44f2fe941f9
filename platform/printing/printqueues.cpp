#include "printqueues.h"
#include "printhooks.h"
#include "printserver.h"

#include "painter_surface.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <iterator>
#include <vector>

namespace print {

namespace {

// The test stand-in is read from the thread that waits for a job as well.
std::mutex testMutex;
// When set, its functions answer in place of CUPS; when empty, the real server is asked. Guarded
// by testMutex.
std::optional<QueueSystem> testSystem;
// Empty means waitForQueue runs the wait directly in its caller.
std::function<void(const std::function<void()> &)> jobWaiter;
// Consulted by queueDefaults only while testSystem is set; guarded by testMutex.
std::function<QList<QPair<QByteArray, QString>>(const QString &)> testDefaults;

// Milliseconds. Atomic, so it is read and set without taking testMutex.
std::atomic<int> answerLimitMs{5000};

} // namespace

namespace detail {

std::optional<QueueSystem> testSystemCopy()
{
    const std::lock_guard<std::mutex> lock(testMutex);
    return testSystem;
}

int serverAnswerLimit()
{
    return answerLimitMs;
}

// Collects the values of a keyword attribute. "none" is how IPP says there is nothing to report,
// so it is dropped, and an empty list means no reasons. A null attribute, as ippFindAttribute
// gives when it finds nothing, also yields an empty list.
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
    // IPP_TAG_ZERO matches a value of any type, so the attribute is found however the server
    // tagged it. Only its first value is used.
    ipp_attribute_t *attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attr ? QString::fromUtf8(ippGetString(attr, 0, nullptr)).trimmed() : QString();
}

} // namespace detail

using namespace detail;

namespace {

/// Whether a failed call failed for want of the server rather than by its answer.
bool serverFailed(http_t *http)
{
    // cupsLastError tells of the last CUPS call on this thread, so this must be asked straight
    // after the failed call, before another one overwrites it. An internal error counts as a
    // server failure only when the connection itself also reports an error.
    const ipp_status_t e = cupsLastError();
    return e == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || (e == IPP_STATUS_ERROR_INTERNAL && httpError(http) != 0);
}

/// The standard media name of a paper, as the print system's media lists spell it.
const char *mediaName(Paper paper)
{
    // The same spelling goes into the job's media option, the lookup of the margins and the
    // comparison with a queue's default paper, so the three agree. Whatever is not Legal is named
    // as letter.
    return paper == Paper::Legal ? "na_legal_8.5x14in" : "na_letter_8.5x11in";
}

/// One request for the named attributes of a queue (a printer or a pool).
Response queueAttributes(http_t *http, const QString &queue, const std::vector<const char *> &names)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    // The coding flag escapes characters in the queue name that a URI cannot hold. The host in the
    // URI only names the queue; the request travels over the connection in http.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(names.size()), nullptr,
                  names.data());
    // cupsDoRequest frees the request whether it succeeds or not, so it must not be deleted here.
    // The response is ours and is released by ippDelete.
    Response response(cupsDoRequest(http, request, "/"), &ippDelete);
    if (!response)
        throw NoAnswer();
    // Two failures are kept apart: no response at all throws NoAnswer, while an answer with an
    // error status, such as for a queue the server does not know, comes back as an empty Response.
    // Callers must test for that before reading attributes.
    if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        response.reset();
    return response;
}

// Reads one queue's own state. A refused request gives a default QueueState, and an attribute
// absent from the answer leaves its field at the default.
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
    // printer-type is a set of bits, so the class bit is masked out rather than the whole value
    // compared.
    if (ipp_attribute_t *a = ippFindAttribute(r.get(), "printer-type", IPP_TAG_ENUM))
        out.pool = (ippGetInteger(a, 0) & CUPS_PRINTER_CLASS) != 0;
    out.message = text(r.get(), "printer-state-message");
    out.reasons = keywords(ippFindAttribute(r.get(), "printer-state-reasons", IPP_TAG_ZERO));
    ipp_attribute_t *members = ippFindAttribute(r.get(), "member-names", IPP_TAG_ZERO);
    for (int i = 0; members && i < ippGetCount(members); ++i)
        out.members << QString::fromUtf8(ippGetString(members, i, nullptr));
    // Either sign is enough to make the queue a pool: the class bit or a list of members.
    out.pool = out.pool || !out.members.isEmpty();
    return out;
}

// Lists the defaults saved on a queue under their option names: "sides-default" with the value
// "one-sided" becomes the pair "sides", "one-sided".
QList<QPair<QByteArray, QString>> systemDefaults(http_t *http, const QString &queue)
{
    QList<QPair<QByteArray, QString>> out;
    const Response r = queueAttributes(http, queue, {"printer-defaults"});
    if (!r)
        return out;
    static const QByteArray suffix = QByteArrayLiteral("-default");
    for (ipp_attribute_t *a = ippFirstAttribute(r.get()); a; a = ippNextAttribute(r.get())) {
        // The separators between attribute groups have no name; they become an empty name here,
        // which the suffix test then skips.
        const QByteArray name = ippGetName(a) ? QByteArray(ippGetName(a)) : QByteArray();
        if (!name.endsWith(suffix) || ippGetValueTag(a) == IPP_TAG_NOVALUE)
            continue;
        char value[1024];
        // Renders a value of any type as text, so an enum may arrive as a word:
        // orientation-requested 3 reads "portrait". Text longer than the buffer is cut.
        ippAttributeString(a, value, sizeof value);
        out.append({name.chopped(suffix.size()), QString::fromUtf8(value)});
    }
    return out;
}

/// One printer's edges from its own description of its media.
std::optional<QMarginsF> systemEdges(http_t *http, const QString &queue, Paper paper)
{
    // A queue the library cannot describe is taken to print the whole paper: only a
    // description that lacks the paper says it is not offered.
    cups_dest_t *dest = cupsGetNamedDest(http, queue.toUtf8().constData(), nullptr);
    // No description can mean that the server failed, which is thrown, or that the library does
    // not know the queue, which counts as zero margins.
    if (!dest) {
        if (serverFailed(http))
            throw NoAnswer();
        return QMarginsF();
    }
    // Three outcomes leave here: zero margins when there is no media description, the real margins
    // when the paper is found, and no value when the description lacks the paper.
    std::optional<QMarginsF> out = QMarginsF();
    cups_dinfo_t *info = cupsCopyDestInfo(http, dest);
    // The destination is plain C memory that nothing releases on a throw, so it is freed first.
    if (!info && serverFailed(http)) {
        cupsFreeDests(1, dest);
        throw NoAnswer();
    }
    if (info) {
        cups_size_t size{};
        if (cupsGetDestMediaByName(http, dest, info, mediaName(paper), CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0) {
            // Hundredths of a millimetre to twips.
            const auto twips = [](int v) { return v / 2540.0 * 1440.0; };
            // An inch is 2540 hundredths of a millimetre and 1440 twips: a margin of 635 becomes
            // 635 / 2540 * 1440 = 360 twips, a quarter inch.
            out = QMarginsF(twips(size.left), twips(size.top), twips(size.right), twips(size.bottom));
        } else {
            out.reset();
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return out;
}

// Returns the job's number, which is above zero once the server has taken the file.
int systemSubmit(http_t *http, const QueueJob &job)
{
    std::vector<cups_option_t> options;
    // The option entries only point into the byte arrays held by job, so job must outlive the
    // print call. The casts are there because the library's struct has non-const pointers.
    for (const auto &[name, value] : job.options)
        options.push_back({const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    const int id = cupsPrintFile2(http, job.queue.toUtf8().constData(), QFile::encodeName(job.file).constData(),
                                  job.title.toUtf8().constData(), int(options.size()), options.data());
    // Zero means the job was not created. A server failure is sorted out first, so that PrintError
    // is left for an actual refusal and carries the library's words for it.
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

/// A state keyword in the collector's words, where there are plain ones.
QString reasonWords(const QString &reason)
{
    // Matching ignores the severity, so "media-empty-error" also reads "out of paper". A keyword
    // with no plain words is returned whole, severity included.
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
    // Fragments are matched anywhere in the message, whatever the case. "not connected" and "not
    // be connected" are both needed, since "may not be connected" does not contain the first.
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

} // namespace

namespace detail {

// The queue's own state as reported, without looking at a pool's members. effectiveState and
// edgesOf build on it.
QueueState stateOf(const std::optional<QueueSystem> &test, const QString &queue)
{
    return askServer<QueueState>(queue, !test, [test, queue](http_t *http) {
        if (test)
            return test->state ? test->state(queue) : QueueState();
        return systemState(http, queue);
    });
}

namespace {

bool isPaperReason(const QString &keyword)
{
    const QString base = reasonBase(keyword);
    return base == u"media-empty" || base == u"media-needed";
}

} // namespace

// Gives a pool the state its members add up to: stopped when all of them are, out of paper only
// when all of them are. A plain printer, or a pool that names no members, keeps the state it
// reported.
QueueState effectiveState(const std::optional<QueueSystem> &test, const QString &queue)
{
    QueueState state = stateOf(test, queue);
    if (!state.pool || state.members.isEmpty())
        return state;
    QStringList why, paper;
    // Both start true and are narrowed by each member. The early return above guarantees at least
    // one member, so neither can stay true merely because the loop did not run.
    bool everyStopped = true, everyEmpty = true;
    for (const QString &member : state.members) {
        const QueueState m = stateOf(test, member);
        everyStopped = everyStopped && m.stopped;
        everyEmpty = everyEmpty && m.outOfPaper();
        if (m.stopped)
            why << member + QStringLiteral(": ") + m.reason();
        // Paper keywords are gathered from every member but used only if all are empty. Duplicates
        // are judged on the full keyword, so two severities of the same reason are both kept.
        for (const QString &keyword : m.reasons)
            if (isPaperReason(keyword) && !paper.contains(keyword))
                paper << keyword;
    }
    // The pool's own paper reasons are dropped in favour of its members'. With one member at
    // "media-empty" and another loaded, the pool shows no paper reason, because the loaded one can
    // still print.
    state.reasons.removeIf(isPaperReason);
    if (everyEmpty)
        state.reasons = paper + state.reasons;
    // A pool that is itself stopped keeps its own message. Otherwise the members' reasons are
    // joined, as in "front: Paused; back: Paper jam".
    if (!state.stopped && everyStopped) {
        state.stopped = true;
        state.message = why.join(QStringLiteral("; "));
    }
    return state;
}

// Prepares a printer's message for use inside a longer sentence that brings its own punctuation;
// several trailing stops all go.
QString withoutFullStop(QString text)
{
    text = text.trimmed();
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

/// A printer reason without its severity ("media-empty-report" is "media-empty").
QString reasonBase(const QString &reason)
{
    // At most one suffix is removed. "job-completed-with-errors" ends in "-errors", not "-error",
    // so it stays whole, and reasonWords relies on that.
    for (const QStringView suffix : {u"-report", u"-warning", u"-error"})
        if (reason.endsWith(suffix))
            return reason.chopped(suffix.size());
    return reason;
}

// Duplicates are removed after translation, not before: "toner-empty" and
// "marker-supply-empty-error" both read "out of toner" and are told once.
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
    // The message wins if it speaks of an unreachable printer. Otherwise only the keywords that
    // say so are put into words: "offline-report" and "media-empty" with the message "Ready" give
    // just "offline".
    const QString words = withoutFullStop(message);
    if (saysUnreachable(words))
        return words;
    QStringList away;
    for (const QString &r : reasons)
        if (isUnreachableReason(r))
            away << r;
    return wordsOf(away);
}

} // namespace detail

namespace {

// Walks a pool down to its printers. The depth grows by one at each level, so pools that contain
// each other end in no value instead of recursing for ever.
std::optional<QMarginsF> edgesOf(const std::optional<QueueSystem> &test, const QString &queue, Paper paper, int depth)
{
    const QueueState state = stateOf(test, queue);
    if (!state.pool)
        return printerEdges(test, queue, paper);
    // A pool hands a job to whichever member is free: its paper is what every member
    // offers, its printable area what every member prints.
    if (state.members.isEmpty() || depth > 4)
        return std::nullopt;
    // Starts at zero and takes the larger margin on each side separately: left margins of 180 and
    // 360 give 360, even if the top margin comes from the other member.
    QMarginsF widest;
    for (const QString &member : state.members) {
        const std::optional<QMarginsF> m = edgesOf(test, member, paper, depth + 1);
        // One member without the paper rules it out for the whole pool, since the job could land
        // on that member.
        if (!m)
            return std::nullopt;
        widest = QMarginsF(std::max(widest.left(), m->left()), std::max(widest.top(), m->top()),
                           std::max(widest.right(), m->right()), std::max(widest.bottom(), m->bottom()));
    }
    return widest;
}

} // namespace

// Prefers the printer's message, then its raw keywords with their severity, then a fixed phrase.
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
    // Keys are keywords without severity, because they are compared with what reasonBase returns.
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
        const QString base = reasonBase(keyword);
        // The server's own keywords say nothing of the printer; its state says "paused".
        if (base.startsWith(u"cups-") || base.startsWith(u"com.") || base == u"paused" || base == u"moving-to-paused" ||
            base == u"other")
            continue;
        // Starts as the full keyword, so a reason missing from the table is still shown, in the
        // printer's own spelling.
        QString word = keyword;
        for (const auto &[name, text] : words)
            if (name == base)
                word = text;
        // Different keywords can share words: "media-empty" and "media-needed" both become "no
        // paper", shown once.
        if (!out.contains(word))
            out << word;
    }
    return out;
}

// Severity is ignored and "media-low" does not count. effectiveState asks this of each member to
// decide whether a whole pool is empty.
bool QueueState::outOfPaper() const
{
    return std::any_of(reasons.begin(), reasons.end(), [](const QString &keyword) {
        const QString base = reasonBase(keyword);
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
            // A default may carry an instance, a saved set of options for the queue, and is then
            // written as "office/draft". Such a name does not equal the plain queue name in the
            // list.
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
    // The PDF printer is the program's own and no queue of the server, so it gets a default state
    // without a question being asked.
    if (queue == pdfPrinterName)
        return QueueState();
    return effectiveState(testSystemCopy(), queue);
}

// Stopped takes precedence over not accepting, and the conditions follow in brackets in each case,
// as in "stopped: Paused (no paper, door open)".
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
        // The lock stays held while testDefaults runs, and the mutex is not recursive, so that
        // function must not call back into anything that takes testMutex.
        const std::lock_guard<std::mutex> lock(testMutex);
        return testDefaults ? testDefaults(queue) : QList<QPair<QByteArray, QString>>();
    }
    return askServer<QList<QPair<QByteArray, QString>>>(queue, true,
                                                        [queue](http_t *http) { return systemDefaults(http, queue); });
}

// Names, in plain words, the queue defaults that jobOptions overrides on every job. The option
// names here match the ones set there, so a change to one list needs the same change in the other.
// Neutral values are left out: "number-up" 1 adds nothing, while 2 gives "2 pages a sheet".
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

// The options sent with every job, whatever the queue's defaults. For orientation-requested, 3 is
// portrait and 4 is landscape in IPP. The page range runs from 1 to pages, so 12 gives "1-12" and
// 0 gives "1-1"; pages must therefore be the file's real count, or later pages are left out.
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

// The area in twips, measured from the page's top left corner in its own orientation. No value
// means the queue, or some member of the pool, does not offer the paper.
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
    // For a landscape page of 15840 by 12240 twips and sheet margins of left 360, top 240, right
    // 360 and bottom 720, the page's margins become left 720, top 360, right 240 and bottom 360.
    // The area then starts at 720, 360 and measures 14880 by 11520.
    return QRectF(QPointF(), page).marginsRemoved(m);
}

std::optional<double> printedScale(const QString &deviceName, Paper paper, PageOrientation orientation, QSizeF extent)
{
    const std::optional<QRectF> area = printableArea(deviceName, paper, orientation);
    if (!area)
        return std::nullopt;
    // Uses placementInto to fit the extent into the printable area and reads the horizontal scale
    // from the result: 0.95 means it comes out at 95 percent of its size.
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
    // With the limit at 5000 ms, a file of 25,000,000 bytes adds 2500 and may take 7500 ms. The
    // addition is capped at 600000 ms, ten minutes.
    return askServer<int>(
        queue, !test,
        [test, job](http_t *http) {
            if (test)
                return test->submit(job);
            return systemSubmit(http, job);
        },
        limitMs);
}

// Hands the wait to the installed waiter, which decides how it is run, or runs it here when there
// is none.
void waitForQueue(const std::function<void()> &wait)
{
    if (jobWaiter)
        jobWaiter(wait);
    else
        wait();
}

// Empty when neither the message nor the keywords say the printer is out of reach, so the result
// serves both as the test and as the text to show.
QString QueueState::unreachable() const
{
    return unreachableWhy(reasons, message);
}

// The reason should come without its full stop, as unreachableWhy gives it, because the sentence
// adds one. Both values are filled in by a single arg call, so a "%2" inside a name is not
// replaced.
QString unreachableText(const QString &who, const QString &why)
{
    return QStringLiteral("%1 cannot be reached: %2. Nothing was sent to it. Switch it on and connect it, then print "
                          "again, or choose another in Select Printer.")
        .arg(who, why);
}

void setServerAnswerLimit(int ms)
{
    answerLimitMs = ms;
}

// An empty function removes the waiter, and waits run directly again.
void setJobWaiter(std::function<void(const std::function<void()> &wait)> waiter)
{
    jobWaiter = std::move(waiter);
}

void setQueueSystemForTesting(std::optional<QueueSystem> system)
{
    // The jobs of the system before are not followed on the next.
    stopFollowingJobs();
    const std::lock_guard<std::mutex> lock(testMutex);
    // No value returns to the real server. Calls already running keep the copy they took.
    testSystem = std::move(system);
}

void setQueueDefaultsForTesting(std::function<QList<QPair<QByteArray, QString>>(const QString &queue)> defaults)
{
    const std::lock_guard<std::mutex> lock(testMutex);
    testDefaults = std::move(defaults);
}

} // namespace print
