#pragma once

// A job on the print system's queues: where it stands, judged as printed, failed, waiting
// or out of reach, the hand-over that looks at it once, and the job followed to its end
// without holding the desk, told in the collector's words.

#include "drawingsurface.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace print {

/// Where a job stands, as the print system says.
struct JobStatus
{
    enum class State { Pending, Held, Processing, Stopped, Canceled, Aborted, Completed, Unknown };
    State state = State::Completed;
    QString message;     ///< the printer's words while it had the job
    QStringList reasons; ///< the job's state keywords
    /// The printer's state keywords and words as the job ended (while it prints: as they are).
    QStringList printerReasons;
    QString printerMessage;
    /// The pages the print server counted printed (job-impressions-completed), if it says.
    std::optional<int> pagesPrinted = std::nullopt;
    int pagesSent = 0; ///< the pages the program sent in it (0: not known)
    /// The print server had begun to hand the job to its printer (its time at processing
    /// is set): a job cancelled since may have come out in part or whole.
    bool started = false;
};

/// What a look at a job finds.
struct JobEnd
{
    enum class Kind {
        Completed, ///< printed: completed, and no reason of the job's or the printer's says otherwise
        Failed,    ///< stopped, aborted, cancelled, or completed with a reason that says it did not print
        Unknown,   ///< completed, but whether it printed is not known (the printer kept no record of it)
        Waiting,   ///< the job waits on a printer that has stopped
        Held,      ///< the job is held and waits to be released
        Going,     ///< waiting its turn or printing: not a fault
        Canceled,  ///< cancelled at the print server or the printer
        /// Waiting its turn or printing while its printer cannot be reached (no answer,
        /// offline, not connected): not a fault until it lasts.
        Unreachable,
    };
    Kind kind = Kind::Completed;
    /// The printer's own words, for all but Completed and Going; for Canceled, where it
    /// was cancelled ("at the print server", "at the printer").
    QString reason;
    /// Canceled: the printer had been handed the job, so some or all of it may have come out.
    bool started = false;
};

/// A job's end by its state and its and its printer's reasons: a completed job counts as
/// printed only when neither says it failed (job-completed-with-errors, media-empty,
/// media-needed, any -error reason); one the server counted none of its pages sent printed
/// did not print; cups-ipp-missing-job-history alone leaves it unknown.
/// A cancelled job is told by where it was cancelled, never by the printer's state.
/// printerStopped: the queue has stopped (a job not yet done then waits on it). A job not
/// yet done whose printer's reasons or words say it cannot be reached (connecting-to-device,
/// offline, timed-out, shutdown; "may not be connected", "not responding", "may not exist or
/// is unavailable") is Unreachable.
JobEnd judgeJob(const JobStatus &status, bool printerStopped, const QString &printerReason);

/// One look at a job of pages pages (0: not known) on a queue, without waiting.
JobEnd lookAtJob(const QString &queue, int job, int pages = 0);

/// A job a queue took, and how it stood at once.
struct TakenJob
{
    int job = 0;
    JobEnd first;
};
/// Hands a PDF file of pages pages to a queue (submitToQueue) and looks at the job once
/// (lookAtJob), through the job waiter: the desk waits for that alone. A refusal is a PrintError.
TakenJob handToQueue(const QString &queue, const QString &file, const QString &title, Paper paper,
                     PageOrientation orientation, int pages);

/// A job a queue took, followed to its end after its print has returned.
struct SentJob
{
    QString queue;
    int job = 0;
    QString document; ///< its document name
    QString again;    ///< how the collector prints it again ("Print it again from Reprint Receipt.")
    QString printed;  ///< told once it has printed ("Receipt Printed"); empty: nothing
    int pages = 0;    ///< the pages sent in it (0: not known)
};

/// What the collector is told of a job that ended this way (empty for Completed, Going
/// and Unreachable).
QString jobEndText(const SentJob &job, const JobEnd &end);

/// What the collector is told of a job the program stops following before it is known
/// printed: "Whether the document ... printed on <queue> is not known: <why>. If it did not
/// come out, print it again from ...".
QString notFollowedText(const SentJob &job, const QString &why);

/// What the collector is told as the program closes of the jobs still followed, one
/// paragraph each ("The document ... is still printing on <queue>. If it does not come
/// out, print it again from ..."); empty when none is followed.
QString stillPrintingText();

/// Follows a job without holding anything: a timer of the window's thread looks at it now
/// and then until it has printed, failed or been cancelled, and tells through the job
/// teller what it must (a failure, a cancel, a printer that stopped with it, an end not
/// known, and its printed text once it has printed). A follow that runs out (hours), or a
/// job whose printer cannot be reached for minutes, is told as not known and no longer followed.
void followJobLater(const SentJob &job);
/// The jobs followed now.
int followedJobs();

} // namespace print
