#pragma once

// A failed database call and the driver's diagnostics that came with it.

#include <QList>
#include <QString>

#include <stdexcept>
#include <string>

namespace db {

/// One ODBC diagnostic record.
struct Diagnostic
{
    QString state; ///< the five-character SQLSTATE
    int nativeError = 0;
    QString text;
};

/// A failed database call, with the driver's diagnostics.
class DbError : public std::runtime_error
{
public:
    DbError(const QString &context, QList<Diagnostic> diagnostics);
    /// The SQLSTATE of the first diagnostic, or empty text.
    QString state() const;
    /// The driver's message texts, one per line.
    QString text() const;
    /// Whether the call gave up waiting for another connection's lock: SQLite's
    /// "database is locked" (SQLITE_BUSY), the timeout state HYT00 of other drivers, or
    /// PostgreSQL's lock timeout (55P03, also a write whose lock waits used up the busy
    /// wait), deadlock (40P01) and serialization failure (40001), each of which rolled the
    /// transaction back. A statement's own work is never busy.
    bool isBusy() const;
    /// Whether a server stopped a statement at its own limit on a statement's time
    /// (PostgreSQL's statement_timeout setting, 57014), which the program never sets.
    bool isStatementTimeout() const;
    /// Whether a text was longer than its column holds (22001; SQLite stores it). The
    /// context then names the column and its width, in the words a window shows.
    bool isTooLong() const;
    /// Whether the connection to the database went (a server stopped or restarted, the
    /// network dropped, or it could not be opened again): an ODBC connection state
    /// (class 08) or PostgreSQL's shutdown states 57P01 to 57P03. A transaction that was
    /// open went with it; nothing of it was written, unless isCommitUnknown().
    bool isConnectionLost() const;
    /// Whether the disk of the database is full: SQLite's SQLITE_FULL ("database or disk
    /// is full"), PostgreSQL's disk_full (53100).
    bool isDiskFull() const;
    /// Whether reading or writing the database's disk failed: SQLITE_IOERR ("disk I/O
    /// error"), PostgreSQL's io_error (58030).
    bool isDiskError() const;
    /// Whether the engine may not write the database: SQLITE_READONLY ("attempt to write
    /// a readonly database"), PostgreSQL's read_only_sql_transaction (25006).
    bool isReadOnly() const;
    /// Whether the engine ran out of memory (SQLITE_NOMEM, PostgreSQL's 53200).
    bool isOutOfMemory() const;
    /// What kept the engine from writing a file, in the words a window shows ("no space
    /// is left on the disk", ...), for a full disk, a disk error or a file that may not
    /// be written; empty text for any other failure.
    QString diskReason() const;
    /// The folder of the database file, or the server's name, when the connection knew
    /// it: where the database lies, for the words a window shows.
    const QString &place() const { return m_place; }
    /// Whether place() names a server rather than a folder.
    bool placeIsServer() const { return m_placeIsServer; }
    void setPlace(const QString &place, bool server);
    /// Whether the connection went while a commit was on its way, and whether the work
    /// was committed could not be found out (08007).
    bool isCommitUnknown() const;
    /// What the program was doing (the statement), without the driver's diagnostics.
    const QString &context() const { return m_context; }
    const QList<Diagnostic> &diagnostics() const { return m_diagnostics; }
    const char *what() const noexcept override { return m_what.c_str(); }
    /// Adds the lost connection's own state (08S01) to a failure whose driver named
    /// another (PostgreSQL's "internal SAVEPOINT failed" is HY000) where the connection
    /// says it is gone: isConnectionLost() holds from then on.
    void markConnectionLost();

private:
    QString m_context;
    QString m_place;
    bool m_placeIsServer = false;
    QList<Diagnostic> m_diagnostics;
    std::string m_what;
};

} // namespace db
