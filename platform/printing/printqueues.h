#pragma once

// The print system's queues, through its own library (the one Qt's print support runs
// on): a queue's state and its members when it is a pool, its defaults, the printable
// area it gives for a paper, and the hand-over of a finished PDF as a job that names
// everything that decides where its ink lands. Its jobs: printjobs.h.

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

/// Runs wait (a print's calls to the print server) through the job waiter, or as it is.
void waitForQueue(const std::function<void()> &wait);

// Every call to the print server (each function here and in printjobs.h that asks it)
// runs on a thread of its own over a connection of its own and is waited for a few seconds
// at most (setServerAnswerLimit); one that gets no answer in time, or finds no server,
// throws ServerSilent (printerror.h), which names the queue. The window's thread takes its
// events while it waits.

} // namespace print
