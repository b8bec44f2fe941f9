#pragma once

#include "value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace db {

using Params = std::vector<Value>;

/// One ODBC diagnostic record.
struct Diagnostic
{
    QString state;   ///< the five-character SQLSTATE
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
    /// PostgreSQL's lock timeout (55P03), statement timeout (57014: a write's statements
    /// have the busy wait in all), deadlock (40P01) and serialization failure (40001),
    /// each of which rolled the transaction back.
    bool isBusy() const;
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

/// One row of a recordset: its fields in column order (a view into the recordset's rows).
class RowView
{
public:
    RowView(const Value *first, size_t count) : m_first(first), m_count(count) {}
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Value &operator[](size_t i) const { return m_first[i]; }
    /// Throws std::out_of_range past the last field.
    const Value &at(size_t i) const;
    const Value &front() const { return m_first[0]; }
    const Value &back() const { return m_first[m_count - 1]; }
    const Value *begin() const { return m_first; }
    const Value *end() const { return m_first + m_count; }

private:
    const Value *m_first;
    size_t m_count;
};

/// The rows of a recordset, every row as wide as the column list. Rows are stored in
/// chunks of whole rows, each twice the size of the one before (1, 2, 4, ... rows), so
/// a row's chunk follows from the bits of its index, a large result is a few large
/// allocations rather than one per row, and no field moves once it is stored.
class RowList
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag; // rows are made on the way
        using value_type = RowView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RowView;

        const_iterator() = default;
        const_iterator(const RowList *list, size_t row) : m_list(list), m_row(row) {}
        RowView operator*() const { return (*m_list)[m_row]; }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_row;
            return old;
        }
        bool operator==(const const_iterator &o) const { return m_row == o.m_row; }

    private:
        const RowList *m_list = nullptr;
        size_t m_row = 0;
    };

    RowList() = default;
    /// An empty list of rows of that many columns, to be filled with add().
    explicit RowList(size_t columns) : m_columns(columns) {}
    /// The given rows; a shorter row is completed with nulls, a longer one cut.
    RowList(size_t columns, const std::vector<std::vector<Value>> &rows);
    RowList(const RowList &other);
    RowList(RowList &&other) noexcept;
    RowList &operator=(RowList other) noexcept;
    ~RowList() { clear(); }

    size_t size() const { return m_rows; }
    bool empty() const { return m_rows == 0; }
    size_t columnCount() const { return m_columns; }
    RowView operator[](size_t row) const
    {
        if (m_columns == 0)
            return RowView(nullptr, 0);
        const unsigned k = chunkOf(row);
        return RowView(m_chunks[k] + (row + 1 - (size_t(1) << k)) * m_columns, m_columns);
    }
    /// Throws std::out_of_range past the last row.
    RowView at(size_t row) const;
    RowView front() const { return (*this)[0]; }
    RowView back() const { return (*this)[m_rows - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_rows); }

    /// Appends the next field of the row being built, made in place from args; the
    /// row is complete, and counted, once it has a field for every column.
    template <typename... Args> void add(Args &&...args)
    {
        if (m_next == m_end)
            addChunk();
        new (m_next) Value(std::forward<Args>(args)...);
        ++m_next;
        if (++m_inRow == m_columns) {
            m_inRow = 0;
            ++m_rows;
        }
    }
    /// Drops every row.
    void clear() noexcept;

private:
    /// Chunk k holds rows 2^k - 1 to 2^(k+1) - 2.
    static unsigned chunkOf(size_t row) { return unsigned(std::bit_width(row + 1) - 1); }
    static size_t chunkRows(size_t k) { return size_t(1) << k; }
    void addChunk();

    size_t m_columns = 0;
    size_t m_rows = 0;
    size_t m_inRow = 0; ///< fields of the row being built
    std::vector<Value *> m_chunks;
    Value *m_next = nullptr; ///< where the next field goes
    Value *m_end = nullptr;  ///< the end of the last chunk
};

/// A client-side cursor: every row is fetched when it opens and the statement is
/// closed at once, so a kept recordset holds no lock. Field names match without
/// regard to case, as the database matches them.
///
/// The rows never change once fetched, so copies share them: a copy costs a
/// reference count and keeps its own position.
class Recordset
{
public:
    Recordset();

    bool eof() const { return m_pos >= rowCount(); }
    bool bof() const { return m_pos < 0 || rowCount() == 0; }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = rowCount() - 1; }
    void moveNext() { if (m_pos < rowCount()) ++m_pos; }
    void movePrevious() { if (m_pos >= 0) --m_pos; }
    /// Moves to a row by its index (0 = first).
    void move(int row) { m_pos = std::clamp(row, -1, rowCount()); }
    int recordCount() const { return rowCount(); }
    int position() const { return m_pos; }

    int fieldCount() const { return int(m_data->columns->names.size()); }
    QString fieldName(int index) const { return m_data->columns->names.at(index); }
    /// The column index of a name, or -1; allocates nothing.
    int indexOf(QStringView name) const;
    int indexOf(QLatin1StringView name) const;
    bool hasField(QStringView name) const { return indexOf(name) >= 0; }
    bool hasField(QLatin1StringView name) const { return indexOf(name) >= 0; }

    /// The current row's field; throws DbError at BOF/EOF or for an unknown name.
    const Value &field(QStringView name) const;
    const Value &field(QLatin1StringView name) const;
    const Value &field(int index) const
    {
        if (m_pos < 0 || m_pos >= rowCount() || index < 0 || index >= fieldCount())
            throwBadField(index);
        return m_data->rows[size_t(m_pos)][size_t(index)];
    }
    const Value &operator[](QStringView name) const { return field(name); }
    const Value &operator[](const char *name) const { return field(QLatin1StringView(name)); }

    /// The column names of a result with their lookup table: built once, then only read,
    /// and shared by the recordsets of a statement run again with the same columns.
    struct Columns
    {
        QStringList names;
        /// Open addressing on the case-folded hash of a name: column index + 1, 0 empty.
        std::vector<int> nameTable;
    };
    static std::shared_ptr<const Columns> columnsOf(const QStringList &names);

    /// A recordset built from column names and rows (tests); a row is as wide as names.
    static Recordset fromParts(const QStringList &names, const std::vector<std::vector<Value>> &rows);
    /// The same from rows already laid out (the fetch).
    static Recordset fromRows(const QStringList &names, RowList rows);
    static Recordset fromRows(std::shared_ptr<const Columns> columns, RowList rows);

    /// All rows, for code that walks them directly.
    const RowList &rows() const { return m_data->rows; }

private:
    /// The columns and the rows: built once, then only read.
    struct Data
    {
        std::shared_ptr<const Columns> columns;
        RowList rows;
    };
    explicit Recordset(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}
    static const std::shared_ptr<const Data> &emptyData();
    int rowCount() const { return int(m_data->rows.size()); }
    template <typename Name> int lookUp(Name name) const;
    [[noreturn]] void throwBadField(int index) const;
    [[noreturn]] static void throwUnknownName(const QString &name);

    std::shared_ptr<const Data> m_data;
    int m_pos = 0;
};

class PreparedStatement;
struct KeptStatements;
namespace odbc {
struct KeptResult;
}
class TextWidths;

/// Column names with their values, in order: the shape of an insert.
struct Row
{
    QStringList columns;
    Params values;

    /// Sets a column's value, adding the column when it is new (names match without case).
    Row &set(const QString &column, Value value);
    /// Appends a column the row does not hold yet (a row built column by column).
    Row &add(const QString &column, Value value)
    {
        columns << column;
        values.push_back(std::move(value));
        return *this;
    }
    /// The value of a column, or nullptr.
    const Value *find(QStringView column) const;
    Value get(QStringView column) const { const Value *v = find(column); return v ? *v : Value(); }

    /// The current row of a recordset, every column in its order.
    static Row of(const Recordset &rs);
};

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
    /// Whether the connection was lost (DbError::isConnectionLost). The next statement,
    /// begin or prepare outside a transaction opens it again first, once: when that
    /// fails it throws the reason, and the one after tries again. On a server a commit
    /// that the loss interrupted is looked up once the connection is open again: commit()
    /// returns when the work stands, and throws a lost connection when it does not, or
    /// isCommitUnknown() when the server cannot be reached to say.
    bool isLost() const { return m_lost; }
    /// The engine behind the data source, as the driver names it ("SQLite", ...).
    QString engineName() const;
    enum class Engine { None, SQLite, PostgreSQL, Other };
    /// The engine, as the driver named it when the connection opened.
    Engine engine() const { return m_engine; }
    /// The width a text column declares (VARCHAR(n)), as the catalog gave it when the
    /// connection opened: 0 for a column without one (TEXT, a number) or not known.
    int textWidth(const QString &table, const QString &column) const;
    /// Whether the database is a file the driver opens (SQLite), not a server's.
    bool isFileEngine() const { return m_engine == Engine::SQLite; }

    /// How long a statement waits for another connection's write lock before it fails
    /// busy (DbError::isBusy). Set on the connection now and on every later open.
    void setBusyWait(std::chrono::milliseconds wait);
    std::chrono::milliseconds busyWait() const { return m_busyWait; }
    /// Long enough for a payment to outwait a distribution run at another workstation.
    static constexpr std::chrono::milliseconds DefaultBusyWait{30000};
    bool isOpen() const;
    QString connectionString() const { return m_connectionString; }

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
    /// for the connection's life (a close, or the reopening of a lost connection, drops
    /// them all). For the statements a window runs again and again with new values; sql
    /// is the program's text, never built from input.
    PreparedStatement &prepared(const QString &sql);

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
    bool inTransaction() const { return m_depth > 0; }
    /// Runs f once the outermost transaction has committed, or at once when none is
    /// open; a rollback or a close drops it. What others must hear of a write waits
    /// here until the write stands. A commit whose outcome is not known (isCommitUnknown)
    /// keeps it until the connection is open again and the server says: committed, it
    /// runs then; not committed, it is dropped.
    void afterCommit(std::function<void()> f);
    /// Rolls back whatever is open, at every level (the error report of a handler).
    void rollbackAll() noexcept;

    /// The database file named by a data source's definition (its Database attribute).
    static QString dataSourceDatabase(const QString &dsn);
    /// Whether a data source of that name is defined.
    static bool dataSourceExists(const QString &dsn);

private:
    friend class PreparedStatement;
    void connected(void *dbc);
    void applyBusyWait();
    /// Runs f on the connection, opening a lost one again first; notes a loss f meets.
    template <typename F> auto guarded(F &&f) -> decltype(f());
    class WaitClock;
    friend class WaitClock;
    /// Sets what is left of a write's busy wait as its lock and statement timeout, or
    /// throws busy when nothing is left.
    void setWaitLeft();
    /// Notes where the database lies (m_place), once the connection is open.
    void findPlace();
    /// Throws the failure that ended the open transaction on the engine's side.
    void refuseEnded() const;
    void reopenIfLost();
    /// Notes a loss a failure shows, or that the connection's own state shows (the
    /// failure is then marked as one).
    void noteFailure(DbError &e) noexcept;
    /// Whether the driver says the connection is gone (SQL_ATTR_CONNECTION_DEAD).
    bool connectionDead() const noexcept;
    /// Looks up the commits whose outcome was not known, on the connection just opened
    /// again: runs what waited for those that committed, drops those that did not.
    void settleUnknownCommits();
    /// The commit of transaction xid lost its connection: returns when the server says it
    /// committed (what waited for it runs), else throws.
    void resolveLostCommit(const Value &xid, const DbError &lost);

    void *m_dbc = nullptr;
    unsigned m_getDataExtensions = 0; ///< the driver's SQL_GETDATA_EXTENSIONS
    Engine m_engine = Engine::None;
    QString m_connectionString;
    QString m_dsn, m_user, m_password; ///< when opened by name
    /// The folder of the database file, or the server's name: kept past a close, for the
    /// failure of the next open.
    QString m_place;
    bool m_placeIsServer = false;
    std::chrono::milliseconds m_busyWait = DefaultBusyWait;
    /// A write's BEGIN exchange on a server, made for the busy wait.
    QByteArray m_beginText;
    /// The open write's busy wait on a server: what is left, and what the server was told.
    bool m_waitCounted = false;
    std::chrono::milliseconds m_waitLeft{0}, m_waitSet{0};
    int m_depth = 0;
    bool m_rollbackOnly = false;
    /// The engine may have ended the open transaction by itself (a failed commit, or
    /// SQLite's own rollback at a full disk): its rollback opens the connection again.
    bool m_engineEnded = false;
    /// The failure that ended it, told again to a statement that would follow.
    std::unique_ptr<DbError> m_endedBy;
    /// The open write transaction's id on a server (null on a file, or for a read).
    Value m_xid;
    bool m_lost = false;
    /// Counts the opens: a statement prepared on an earlier one is gone with it.
    unsigned m_generation = 0;
    std::vector<std::function<void()>> m_afterCommit;
    /// Commits whose answer was lost, with what waits for them.
    struct UnknownCommit
    {
        Value xid;
        std::vector<std::function<void()>> pending;
    };
    std::vector<UnknownCommit> m_unknownCommits;
    /// prepared(): the statements by their text.
    std::unique_ptr<KeptStatements> m_kept;
    /// The widths of the text columns, checked before a statement writes (textwidths.h).
    std::unique_ptr<TextWidths> m_textWidths;
};

class PreparedStatement
{
public:
    PreparedStatement(PreparedStatement &&) noexcept;
    PreparedStatement &operator=(PreparedStatement &&) noexcept;
    ~PreparedStatement();

    long long execute(const Params &params);
    Recordset query(const Params &params);

private:
    friend class Connection;
    PreparedStatement(Connection &c, void *stmt, QString sql);
    /// Throws a lost connection when the statement's connection was opened again since.
    void checkCurrent() const;
    void release() noexcept;
    Connection *m_connection = nullptr;
    void *m_stmt = nullptr;
    unsigned m_generation = 0;
    QString m_sql;
    size_t m_bound = 0; ///< parameters the statement has bound from its last run
    struct KeptResultDeleter
    {
        void operator()(odbc::KeptResult *r) const noexcept;
    };
    /// The columns of the last query run, bound to the statement for the next one.
    std::unique_ptr<odbc::KeptResult, KeptResultDeleter> m_result;
};

/// Scope guard of a write: rolls back unless commit() was called.
class Transaction
{
public:
    explicit Transaction(Connection &c) : m_c(c), m_unwinding(std::uncaught_exceptions())
    {
        // A begin that fails is the write's first failure (on a server its first
        // statement): a write failed, whichever step of it did.
        try {
            m_c.begin();
        } catch (...) {
            ++s_failedWrites;
            throw;
        }
    }
    ~Transaction()
    {
        if (m_done)
            return;
        m_c.rollback();
        if (std::uncaught_exceptions() > m_unwinding)
            ++s_failedWrites;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit() { m_c.commit(); m_done = true; }

    /// How many writes an error has rolled back on this thread, so far: an error report
    /// tells a failed write (nothing was written) from a failed read by it.
    static long long failedWrites() { return s_failedWrites; }

private:
    Connection &m_c;
    int m_unwinding;
    bool m_done = false;
    static inline thread_local long long s_failedWrites = 0;
};

} // namespace db
