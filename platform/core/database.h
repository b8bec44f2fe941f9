#pragma once

#include "value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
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
    const QList<Diagnostic> &diagnostics() const { return m_diagnostics; }

private:
    QList<Diagnostic> m_diagnostics;
};

/// A client-side cursor: every row is fetched when it opens and the statement is
/// closed at once, so a kept recordset holds no lock. Field names match without
/// regard to case, as the database matches them.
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

    int fieldCount() const { return int(m_columns->names.size()); }
    QString fieldName(int index) const { return m_columns->names.at(index); }
    /// The column index of a name, or -1.
    int indexOf(QStringView name) const;
    bool hasField(QStringView name) const { return indexOf(name) >= 0; }

    /// The current row's field; throws DbError at BOF/EOF or for an unknown name.
    const Value &field(QStringView name) const;
    const Value &field(int index) const;
    const Value &operator[](QStringView name) const { return field(name); }
    const Value &operator[](const char *name) const { return field(QString::fromLatin1(name)); }

    /// A recordset built from column names and rows (the fetch, and tests).
    static Recordset fromParts(const QStringList &names, std::vector<std::vector<Value>> rows);

    /// All rows, for code that walks them directly.
    const std::vector<std::vector<Value>> &rows() const { return m_rows; }

private:
    friend class Connection;
    friend class PreparedStatement;
    struct Columns
    {
        QStringList names;
        QHash<QString, int> byLowerName;
    };
    int rowCount() const { return int(m_rows.size()); }

    std::shared_ptr<Columns> m_columns;
    std::vector<std::vector<Value>> m_rows;
    int m_pos = 0;
};

class PreparedStatement;

/// Column names with their values, in order: the shape of an insert.
struct Row
{
    QStringList columns;
    Params values;

    /// Sets a column's value, adding the column when it is new (names match without case).
    Row &set(const QString &column, Value value);
    /// The value of a column, or nullptr.
    const Value *find(QStringView column) const;
    Value get(QStringView column) const { const Value *v = find(column); return v ? *v : Value(); }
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
    /// Closes; never throws. An open transaction is rolled back.
    void close() noexcept;
    /// Closes and opens again the way it was last opened.
    void reopen();
    /// The engine behind the data source, as the driver names it ("SQLite", ...).
    QString engineName() const;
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
    /// A statement prepared once and run many times with new parameters.
    PreparedStatement prepare(const QString &sql);

    void begin();
    /// Commits the outermost level; throws when an inner level rolled back.
    void commit();
    /// Rolls the whole transaction back, never throws.
    void rollback() noexcept;
    bool inTransaction() const { return m_depth > 0; }
    /// Runs f once the outermost transaction has committed, or at once when none is
    /// open; a rollback or a close drops it. What others must hear of a write waits
    /// here until the write stands.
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

    void *m_dbc = nullptr;
    QString m_connectionString;
    QString m_dsn, m_password; ///< when opened by name
    int m_depth = 0;
    bool m_rollbackOnly = false;
    std::vector<std::function<void()>> m_afterCommit;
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
    Connection *m_connection = nullptr;
    void *m_stmt = nullptr;
    QString m_sql;
};

/// Scope guard: rolls back unless commit() was called.
class Transaction
{
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.begin(); }
    ~Transaction() { if (!m_done) m_c.rollback(); }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit() { m_c.commit(); m_done = true; }

private:
    Connection &m_c;
    bool m_done = false;
};

} // namespace db
