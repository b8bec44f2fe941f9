#pragma once

// Writing files so that a failure gives the system's own reason ("No space left on
// device", "File too large"): Qt's file classes report a write cut short by a full
// disk as "Unknown error", because the error comes on a second write they never try.

#include <QByteArrayView>
#include <QString>

namespace core {

/// The system's words for an error number.
QString systemReason(int error);

/// Writes all of data to an open file descriptor, writing the rest again after a
/// write cut short, until it is all written or the system refuses; the reason of the
/// refusal, or empty text.
QString writeAll(int fd, QByteArrayView data);

/// Creates a folder and the folders above it that are missing; the reason it cannot
/// be made (a file of that name, no permission), or empty text.
QString makeFolder(const QString &path);

/// A file written in full beside its name (as name + ".part") and given its name only
/// when commit() is called, so that readers see the old file or the whole new one and
/// a step between the two can still be called off. What is not committed is removed
/// when the object goes.
class PendingFile
{
public:
    explicit PendingFile(QString path);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    /// Writes data to the new file, flushed to the disk, and closes it; the system's
    /// reason of a failure (the new file is then removed), or empty text.
    QString prepare(QByteArrayView data);
    /// Renames the prepared file over its name in one step and flushes the folder; the
    /// reason of a failure (the prepared file is then kept), or empty text.
    QString commit();

    const QString &path() const { return m_path; }
    QString preparedPath() const { return m_path + QStringLiteral(".part"); }

private:
    QString m_path;
    bool m_prepared = false;
    bool m_committed = false;
    bool m_keep = false;
};

} // namespace core
