#pragma once

// One connection to the tax-year database over ODBC, with its transactions.

#include "rows.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class PreparedStatement;
class KeptStatement;

/// One ODBC connection (unixODBC's C API), with nested transactions: only the
/// outermost begin/commit reach the database; a rollback anywhere rolls back all.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// Opens with an ODBC connection string ("DSN=...; PASSWORD=..."); throws DbError.
    /// The program's own connection opens by name instead (openDataSource), so that
    /// no value can add a keyword to a string.
    void open(const QString &connectionString);
    /// Opens a data source by its name with a password, handed to the driver manager
    /// as separate values (no connection string is parsed); throws DbError.
    void openDataSource(const QString &dsn, const QString &password);
    /// The same with a user name (none: the data source's own).
    void openDataSource(const QString &dsn, const QString &user, const QString &password);
    /// Closes; never throws. An open transaction is rolled back.
    void close() noexcept;
    /// Closes and opens again the way it was last opened.
    void reopen();
    /// How a connection was last opened: another opens the same database with it
    /// (openLike). The password is held as the connection holds it, never shown.
    struct Opening
    {
        QString connectionString, dsn, user, password;
        std::chrono::milliseconds busyWait{DefaultBusyWait};
        unsigned opens = 0; ///< the source's opens so far: a later open is another
        bool operator==(const Opening &) const = default;
    };
    Opening opening() const;
    /// Opens the database another connection opened, as it was opened (its busy wait
    /// too); throws DbError.
    void openLike(const Opening &how);
    /// Whether the connection was lost (DbError::isConnectionLost). The next statement,
    /// begin or prepare outside a transaction opens it again first, once: when that
    /// fails it throws the reason, and the one after tries again. On a server a commit
    /// that the loss interrupted is looked up once the connection is open again: commit()
    /// returns when the work stands, and throws a lost connection when it does not, or
    /// isCommitUnknown() when the server cannot be reached to say.
    bool isLost() const;
    /// The engine behind the data source, as the driver names it ("SQLite", ...).
    QString engineName() const;
    enum class Engine { None, SQLite, PostgreSQL, Other };
    /// The engine, as the driver named it when the connection opened.
    Engine engine() const;
    /// The width a text column declares (VARCHAR(n)), as the catalog gave it when the
    /// connection opened: 0 for a column without one (TEXT, a number) or not known.
    int textWidth(const QString &table, const QString &column) const;
    /// Whether the database is a file the driver opens (SQLite), not a server's.
    bool isFileEngine() const;

    /// How long a statement waits for another connection's write lock before it fails
    /// busy (DbError::isBusy). Set on the connection now and on every later open.
    void setBusyWait(std::chrono::milliseconds wait);
    std::chrono::milliseconds busyWait() const;
    /// Long enough for a payment to outwait a distribution run at another workstation.
    static constexpr std::chrono::milliseconds DefaultBusyWait{30000};
    bool isOpen() const;
    QString connectionString() const;

    /// Runs a statement that returns no rows; the count of rows it changed.
    long long execute(const QString &sql, const Params &params = {});
    /// Runs a query and fetches every row.
    Recordset query(const QString &sql, const Params &params = {});
    /// The first field of the first row, or null when there is none.
    Value scalar(const QString &sql, const Params &params = {});
    /// Inserts a row; the table and column names come from the program, the values are bound.
    long long insert(const QString &table, const Row &row);
    /// The statement insert() runs for a row of these columns.
    static QString insertStatement(const QString &table, const QStringList &columns);
    /// A statement prepared once and run many times with new parameters.
    PreparedStatement prepare(const QString &sql);
    /// The connection's own prepared statement of sql, prepared at its first use and kept
    /// among the texts used last (past 64, the oldest goes; a close, or the reopening of
    /// a lost connection, drops them all). For the statements a window runs again and
    /// again with new values; sql is the program's text, never built from input. The
    /// handle shares the statement: one the connection has let go stays whole while it is
    /// held (and fails as gone once its connection closes or opens again).
    KeptStatement prepared(const QString &sql);

    /// A write: on a server the transaction's id is read as its first statement, sent
    /// with the driver's BEGIN in one exchange, so that a commit whose answer is lost can
    /// be looked up. A read (ReadTransaction) reads none and writes nothing.
    enum class Access { ReadWrite, ReadOnly };
    void begin(Access access = Access::ReadWrite);
    /// Commits the outermost level; throws when an inner level rolled back, or when the
    /// commit fails (the transaction is then rolled back, as rollback() does).
    void commit();
    /// Rolls the whole transaction back, never throws. Where the engine may have ended
    /// the transaction by itself (a commit that failed, a rollback that failed, SQLite's
    /// own rollback at a full disk), the connection is opened again, so that the next
    /// statement is out of it for sure; when that fails, isLost() holds and the next call
    /// tries again.
    void rollback() noexcept;
    bool inTransaction() const;
    /// Runs f once the outermost transaction has committed, or at once when none is
    /// open; a rollback or a close drops it. What others must hear of a write waits
    /// here until the write stands. A commit whose outcome is not known (isCommitUnknown)
    /// keeps it until the connection is open again and the server says: committed, it
    /// runs then; not committed, it is dropped and ifNotCommitted runs instead (only
    /// there: a rollback or a close drops both).
    void afterCommit(std::function<void()> f, std::function<void()> ifNotCommitted = {});
    /// Rolls back whatever is open, at every level (the error report of a handler).
    void rollbackAll() noexcept;

    /// The database file named by a data source's definition (its Database attribute).
    static QString dataSourceDatabase(const QString &dsn);
    /// Whether a data source of that name is defined.
    static bool dataSourceExists(const QString &dsn);

private:
    friend class PreparedStatement;

    /// Everything the connection holds, and its own steps (connectionstate.h): kept out of
    /// this header, so that a change to them rebuilds only this library.
    struct State;
    std::unique_ptr<State> d;
};

} // namespace db
