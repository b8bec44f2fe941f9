#pragma once

// The print system's queues, through its own library (the one Qt's print support runs
// on): the printable area a queue gives for a paper, and the hand-over of a finished
// PDF as a job that names its paper and orientation and asks for no scaling.

#include "drawingsurface.h"

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace print {

/// The job options every document goes with: its paper, its orientation, no scaling.
QList<QPair<QByteArray, QByteArray>> jobOptions(Paper paper, PageOrientation orientation);

/// The unprintable edges of a paper on a queue, in twips, as the sheet is fed (portrait),
/// from the queue's own description of its media. None when the description does not
/// offer that paper; all 0 when it gives no edges, or when the queue cannot be asked.
std::optional<QMarginsF> queueEdges(const QString &queue, Paper paper);

/// The printable area of a paper on a printer, in twips from the paper's top-left corner
/// as a document in that orientation lies on it (landscape pages turn a quarter
/// counter-clockwise onto the sheet). "PDF File" prints the whole paper. None when the
/// printer does not offer the paper.
std::optional<QRectF> printableArea(const QString &deviceName, Paper paper, PageOrientation orientation);

/// The share of its size a drawing of the given extent is printed at on the paper of a
/// printer: 1 when it fits the printable area (moved into it at most), less when it is
/// fitted whole into it; none when the printer does not offer the paper.
std::optional<double> printedScale(const QString &deviceName, Paper paper, PageOrientation orientation,
                                   QSizeF extent);

/// One job as it is handed to a queue.
struct QueueJob
{
    QString queue;
    QString file;
    QString title;
    QList<QPair<QByteArray, QByteArray>> options;
};

/// Hands a PDF file to a queue with the job options of its paper and orientation and
/// returns the job's number. A refusal is a PrintError that names the queue.
int submitToQueue(const QString &queue, const QString &file, const QString &title, Paper paper,
                  PageOrientation orientation);

/// Tests: stands in for the print system. edges answers queueEdges (without it every
/// queue prints the whole of every paper); submit takes each job (the file is removed
/// after it returns) and returns its number or throws (without it every job is refused).
struct QueueSystem
{
    std::function<std::optional<QMarginsF>(const QString &queue, Paper paper)> edges;
    std::function<int(const QueueJob &job)> submit;
};
/// std::nullopt: the real print system again.
void setQueueSystemForTesting(std::optional<QueueSystem> system);

} // namespace print
