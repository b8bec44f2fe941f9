#pragma once

// The print system's queues, through its own library (the one Qt's print support runs
// on): a queue's state and its members when it is a pool, the printable area it gives
// for a paper, the hand-over of a finished PDF as a job that names everything that
// decides where its ink lands, and the job followed to its end without holding the desk.

#include "drawingsurface.h"

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace print {

/// The job options every document goes with: its paper, its orientation, no scaling,
/// one page a sheet, no page border, no mirror, the page where it is drawn, all of its
/// pages (1 to pages, odd and even) in their order, one-sided, one copy and no banner sheets.
QList<QPair<QByteArray, QByteArray>> jobOptions(Paper paper, PageOrientation orientation, int pages);

/// What the print system says of a queue.
struct QueueState
{
    bool accepting = true; ///< takes jobs
    bool stopped = false;  ///< prints nothing until it is started again
    QString message;       ///< the queue's own words on its state (may be stale while it prints)
    QStringList reasons;   ///< its state keywords, "none" left out
    /// A printer pool (a class): the printers it hands its jobs to. Empty for a printer.
    QStringList members;
    bool pool = false;

    /// The queue's reason for its state: its message, else its keywords, else a plain word.
    QString reason() const;
    /// The printer's own conditions in words ("no paper", "paper jam", "offline", "toner
    /// low"), from its keywords at any severity; the print server's own keywords and
    /// "paused" (its state says that) are left out, others are given as they stand.
    QStringList conditions() const;
    /// Whether the printer says it has no paper (media-empty or media-needed).
    bool outOfPaper() const;
    /// Why the print server cannot reach the printer, by its words ("may not be
    /// connected", "may not exist or is unavailable") or its keywords (connecting-to-device,
    /// offline, timed-out, shutdown), as a followed job's printer is judged; empty when
    /// neither says so.
    QString unreachable() const;
};

/// "<who> cannot be reached: <why>. Nothing was sent to it. Switch it on and connect it,
/// then print again, or choose another in Select Printer."
QString unreachableText(const QString &who, const QString &why);

/// A queue's state; a queue the print system does not describe is taken as ready.
QueueState queueState(const QString &queue);

/// The print system's queues (printers and pools) in its order, and its default (the
/// user's own, else the server's; empty: none).
struct SystemQueues
{
    QStringList names;
    QString defaultName;
};
SystemQueues systemQueues();

/// "ready", "stopped: <reason>", "not accepting jobs: <reason>", followed by the
/// printer's conditions in brackets when it gives any ("ready (no paper)").
QString stateText(const QueueState &state);

/// A queue's defaults (its "...-default" attributes, named without the suffix), as text.
QList<QPair<QByteArray, QString>> queueDefaults(const QString &queue);

/// The defaults of a queue that would change what comes out were a job not to name its
/// own (its page range, page set, output order, sides, copies, banner sheets, paper,
/// orientation, scaling, pages a sheet, border, mirror, position), in words: "pages 1",
/// "page set even", "output order reverse", "two-sided", "2 copies", "banner sheets
/// standard, none". Empty for "PDF File".
QStringList overriddenDefaults(const QString &queue);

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

/// The unprintable edges of a paper on a queue, in twips, as the sheet is fed (portrait),
/// from the queue's own description of its media; a pool's are the widest of its
/// members' on each side, so that whichever member prints, nothing is cut. None when the
/// description does not offer that paper (for a pool: when one of its members does not,
/// or it has none); all 0 when it gives no edges, or when the queue cannot be asked.
std::optional<QMarginsF> queueEdges(const QString &queue, Paper paper);

/// The printable area of a paper on a printer, in twips from the paper's top-left corner
/// as a document in that orientation lies on it (landscape pages turn a quarter
/// counter-clockwise onto the sheet). "PDF File" prints the whole paper. None when the
/// printer does not offer the paper.
std::optional<QRectF> printableArea(const QString &deviceName, Paper paper, PageOrientation orientation);

/// The share of its size a drawing of the given extent is printed at on the paper of a
/// printer: 1 when it fits the printable area (moved into it at most), less when it is
/// fitted whole into it; none when the printer does not offer the paper.
std::optional<double> printedScale(const QString &deviceName, Paper paper, PageOrientation orientation, QSizeF extent);

/// One job as it is handed to a queue.
struct QueueJob
{
    QString queue;
    QString file;
    QString title;
    QList<QPair<QByteArray, QByteArray>> options;
};

/// Hands a PDF file of pages pages to a queue with the job options of its paper and
/// orientation and returns the job's number. A refusal is a PrintError that names the queue.
int submitToQueue(const QString &queue, const QString &file, const QString &title, Paper paper,
                  PageOrientation orientation, int pages);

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
/// The longest a job is followed, and the first wait between looks (tests shorten them).
void setJobFollowTimes(int followMs, int firstLookMs);
/// How long a call to the print server is waited for (tests shorten it).
void setServerAnswerLimit(int ms);
/// The longest a followed job waits or prints while its printer cannot be reached (tests shorten it).
void setUnreachableJobLimit(int ms);

/// The program's way of telling the end of a followed job (a message box). Without one it
/// is not told.
void setJobTeller(std::function<void(const SentJob &job, const QString &text)> teller);

/// The program's way of waiting while a job is handed to a queue: runs wait, which blocks
/// until the queue has taken or refused it, while the collector sees that it prints.
/// Without one the wait runs as it is.
void setJobWaiter(std::function<void(const std::function<void()> &wait)> waiter);
/// Runs wait (a print's calls to the print server) through the job waiter, or as it is.
void waitForQueue(const std::function<void()> &wait);

/// Every call to the print server (each function here that asks it) runs on a thread of
/// its own over a connection of its own and is waited for a few seconds at most (setServerAnswerLimit); one
/// that gets no answer in time, or finds no server, throws ServerSilent (printerror.h),
/// which names the queue. The window's thread takes its events while it waits.
///
/// Tests: stands in for the print system. edges answers for one printer (a pool's
/// members are each asked; without it every printer prints the whole of every paper);
/// submit takes each job (the file is removed after it returns) and returns its number or
/// throws (without it every job is refused); state answers queueState (without it every
/// queue is a ready printer); job answers where a job stands (without it every job has
/// completed). Each may be called from a thread of its own while the program waits.
struct QueueSystem
{
    std::function<std::optional<QMarginsF>(const QString &queue, Paper paper)> edges;
    std::function<int(const QueueJob &job)> submit;
    std::function<QueueState(const QString &queue)> state;
    std::function<JobStatus(const QString &queue, int job)> job;
};
/// std::nullopt: the real print system again. The jobs followed so far are no longer followed.
void setQueueSystemForTesting(std::optional<QueueSystem> system);

/// Tests: answers queueDefaults while a stand-in print system is set (without it, or
/// with an empty one, a queue there has no defaults).
void setQueueDefaultsForTesting(std::function<QList<QPair<QByteArray, QString>>(const QString &queue)> defaults);

} // namespace print
