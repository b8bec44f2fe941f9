#include "printjobs.h"
#include "printserver.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

namespace print {

using namespace detail;

namespace {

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

bool saysNotPrinted(const QString &reason)
{
    const QString base = reasonBase(reason);
    return reason == u"job-completed-with-errors" || reason.endsWith(u"-error") || base == u"media-empty" ||
           base == u"media-needed";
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

} // namespace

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
        // On its way to the stop, its printer not yet showing why: not ended yet.
        if (status.reasons.contains(u"processing-to-stop-point") ||
            status.printerReasons.contains(u"processing-to-stop-point"))
            break;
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

void setJobFollowTimes(int followMs, int firstLookMs)
{
    followLimitMs = followMs;
    firstLookWaitMs = firstLookMs;
}

void setUnreachableJobLimit(int ms)
{
    unreachableLimitMs = ms;
}

void setJobTeller(std::function<void(const SentJob &job, const QString &text)> teller)
{
    jobTeller = std::move(teller);
}

void detail::stopFollowingJobs()
{
    JobFollower::instance().clear();
}

} // namespace print
