#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace print {

/// A printer that cannot be opened or has no paper for a document, a job the print
/// system refused, or a job that did not print to its end. A job's failure keeps the
/// queue and the queue's own reason, so that a window can tell it of its document.
class PrintError : public std::runtime_error
{
public:
    enum class Kind {
        Other,     ///< the text says it all (refused, cannot start, no paper, not ready)
        Failed,    ///< the queue stopped, aborted or cancelled the job
        Waiting,   ///< the job waits on a printer that has stopped
        Held,      ///< the job is held on the queue
        Unknown,   ///< the job completed, but whether it printed is not known
        Unwritten, ///< the document's file could not be written whole: nothing of it is left
    };

    explicit PrintError(const std::string &text) : std::runtime_error(text) {}
    /// A job's failure; what() tells it of the document by its name. For Unwritten,
    /// queue is the folder the file was to be written to and reason the program's words
    /// for why it could not be ("no space is left on the disk").
    PrintError(Kind kind, const QString &queue, const QString &reason, const QString &document);

    Kind kind() const { return m_kind; }
    /// The queue; for Unwritten the folder.
    const QString &queue() const { return m_queue; }
    const QString &reason() const { return m_reason; }

    /// The failure told of a document: subject is how the sentence names it ("The
    /// receipt for receipt 202203010001"). A failure of kind Other names no document:
    /// subject + " did not print: " + what().
    QString told(const QString &subject) const;

private:
    static std::string compose(Kind kind, const QString &subject, const QString &queue, const QString &reason);

    Kind m_kind = Kind::Other;
    QString m_queue;
    QString m_reason;
};

/// The print server gave no answer within its time limit, or takes no connections:
/// nothing was sent to the printer it names.
class ServerSilent : public PrintError
{
public:
    /// waitedMs: how long it was waited for; 0 when it took no connection.
    ServerSilent(const QString &printer, int waitedMs);
    /// The same words naming another printer.
    QString about(const QString &printer) const;

private:
    int m_waitedMs = 0;
};

/// "The print server on this computer does not answer: it gave no answer within N
/// seconds." (waitedMs 0: "...: it takes no connections.")
QString serverSilentReason(int waitedMs);
/// The reason, then "Nothing was sent to <printer>. Try again in a moment, or choose
/// another printer in Select Printer."
QString serverSilentText(const QString &printer, int waitedMs);

} // namespace print
