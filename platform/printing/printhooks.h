#pragma once

// How printing is set by the program and by its tests, in one place: the program's ways
// of telling a followed job's end and of waiting while a job is handed over, the time
// limits, and the stand-in print system of tests.

#include "printjobs.h"
#include "printqueues.h"

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace print {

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
