#include "database.h"

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <cstring>
#include <utility>

namespace db {

namespace {

SQLHENV environment()
{
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e);
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

QList<Diagnostic> diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QList<Diagnostic> out;
    if (!handle)
        return out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[1024] = {};
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len);
        if (!SQL_SUCCEEDED(rc))
            break;
        out.append({QString::fromUtf8(reinterpret_cast<char *>(state)), int(native),
                    QString::fromUtf8(reinterpret_cast<char *>(text))});
    }
    return out;
}

[[noreturn]] void fail(const QString &context, SQLSMALLINT type, SQLHANDLE handle)
{
    throw DbError(context, diagnostics(type, handle));
}

void check(SQLRETURN rc, const QString &context, SQLSMALLINT type, SQLHANDLE handle)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail(context, type, handle);
}

// The same for the fetch loop, where the message is built only when it is needed.
void checkColumn(SQLRETURN rc, SQLUSMALLINT col, const QString &sql, SQLHSTMT stmt)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail(QStringLiteral("Reading column %1 of: %2").arg(col).arg(sql), SQL_HANDLE_STMT, stmt);
}

// Storage that keeps bound parameter buffers alive until the statement has run.
struct BoundParams
{
    std::vector<QByteArray> texts;
    std::vector<SQLBIGINT> ints;
    std::vector<double> doubles;
    std::vector<SQL_DATE_STRUCT> dates;
    std::vector<SQL_TIMESTAMP_STRUCT> stamps;
    std::vector<SQLLEN> indicators;
};

void bindParams(SQLHSTMT stmt, const Params &params, BoundParams &b, const QString &sql)
{
    const size_t n = params.size();
    b.texts.reserve(n);
    b.ints.reserve(n);
    b.doubles.reserve(n);
    b.dates.reserve(n);
    b.stamps.reserve(n);
    b.indicators.assign(n, 0);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    for (size_t i = 0; i < n; ++i) {
        const Value &v = params[i];
        const SQLUSMALLINT no = SQLUSMALLINT(i + 1);
        SQLLEN *ind = &b.indicators[i];
        SQLRETURN rc = SQL_SUCCESS;
        switch (v.kind()) {
        case Value::Kind::Null:
            *ind = SQL_NULL_DATA;
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, ind);
            break;
        case Value::Kind::Integer:
            b.ints.push_back(v.toInt());
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                  &b.ints.back(), 0, ind);
            break;
        case Value::Kind::Number:
        case Value::Kind::Money:
            b.doubles.push_back(v.toDouble());
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                  &b.doubles.back(), 0, ind);
            break;
        case Value::Kind::Text: {
            b.texts.push_back(v.toString().toUtf8());
            QByteArray &t = b.texts.back();
            *ind = t.size();
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  SQLULEN(std::max<qsizetype>(1, t.size())), 0, t.data(), t.size(), ind);
            break;
        }
        case Value::Kind::Date: {
            const QDate d = v.toDate();
            b.dates.push_back({SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())});
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0,
                                  &b.dates.back(), 0, ind);
            break;
        }
        case Value::Kind::DateTime: {
            const QDateTime dt = v.toDateTime();
            const QDate d = dt.date();
            const QTime t = dt.time();
            b.stamps.push_back({SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()),
                                SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()), 0});
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                                  &b.stamps.back(), 0, ind);
            break;
        }
        }
        if (!SQL_SUCCEEDED(rc))
            fail(QStringLiteral("Binding parameter %1 of: %2").arg(i + 1).arg(sql), SQL_HANDLE_STMT, stmt);
    }
}

enum class Fetch { Integer, Number, Date, Stamp, Text };

Fetch fetchKind(SQLSMALLINT type)
{
    switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
        return Fetch::Integer;
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return Fetch::Number;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Fetch::Date;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return Fetch::Stamp;
    default:
        return Fetch::Text;
    }
}

Value readText(SQLHSTMT stmt, SQLUSMALLINT col, const QString &sql)
{
    QByteArray data;
    char buf[4096];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(stmt, col, SQL_C_CHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA)
            break;
        checkColumn(rc, col, sql, stmt);
        if (ind == SQL_NULL_DATA)
            return Value();
        if (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf)) {
            data.append(buf, sizeof buf - 1);
            if (rc == SQL_SUCCESS)
                break;
            continue;
        }
        data.append(buf, ind);
        break;
    }
    return Value(QString::fromUtf8(data));
}

Value readValue(SQLHSTMT stmt, SQLUSMALLINT col, Fetch kind, const QString &sql)
{
    SQLLEN ind = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (kind) {
    case Fetch::Integer: {
        SQLBIGINT v = 0;
        rc = SQLGetData(stmt, col, SQL_C_SBIGINT, &v, 0, &ind);
        checkColumn(rc, col, sql, stmt);
        return ind == SQL_NULL_DATA ? Value() : Value(static_cast<long long>(v));
    }
    case Fetch::Number: {
        double v = 0;
        rc = SQLGetData(stmt, col, SQL_C_DOUBLE, &v, 0, &ind);
        checkColumn(rc, col, sql, stmt);
        return ind == SQL_NULL_DATA ? Value() : Value(v);
    }
    case Fetch::Date: {
        SQL_DATE_STRUCT d{};
        rc = SQLGetData(stmt, col, SQL_C_TYPE_DATE, &d, 0, &ind);
        checkColumn(rc, col, sql, stmt);
        if (ind == SQL_NULL_DATA)
            return Value();
        const QDate date(d.year, d.month, d.day);
        return date.isValid() ? Value(date) : Value();
    }
    case Fetch::Stamp: {
        SQL_TIMESTAMP_STRUCT t{};
        rc = SQLGetData(stmt, col, SQL_C_TYPE_TIMESTAMP, &t, 0, &ind);
        checkColumn(rc, col, sql, stmt);
        if (ind == SQL_NULL_DATA)
            return Value();
        return Value(QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)));
    }
    case Fetch::Text:
        return readText(stmt, col, sql);
    }
    return Value();
}

// Reads every row of an executed statement, then closes its cursor.
Recordset fetchAll(SQLHSTMT stmt, const QString &sql);

} // namespace

// --- DbError -----------------------------------------------------------------

static std::string composeMessage(const QString &context, const QList<Diagnostic> &d)
{
    QString s = context;
    for (const Diagnostic &x : d)
        s += QStringLiteral("\n[%1] %2").arg(x.state, x.text);
    return s.toStdString();
}

DbError::DbError(const QString &context, QList<Diagnostic> diagnostics)
    : std::runtime_error(composeMessage(context, diagnostics)), m_diagnostics(std::move(diagnostics))
{
}

QString DbError::state() const
{
    return m_diagnostics.isEmpty() ? QString() : m_diagnostics.first().state;
}

QString DbError::text() const
{
    QStringList lines;
    for (const Diagnostic &d : m_diagnostics)
        lines << d.text;
    return lines.join(QLatin1Char('\n'));
}

// --- Recordset ---------------------------------------------------------------

Recordset::Recordset() : m_columns(std::make_shared<Columns>()) {}

int Recordset::indexOf(QStringView name) const
{
    return m_columns->byLowerName.value(name.toString().toLower(), -1);
}

const Value &Recordset::field(QStringView name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(name), {});
    return field(i);
}

const Value &Recordset::field(int index) const
{
    if (m_pos < 0 || m_pos >= rowCount())
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), {});
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(index), {});
    return m_rows[size_t(m_pos)][size_t(index)];
}

Recordset Recordset::fromParts(const QStringList &names, std::vector<std::vector<Value>> rows)
{
    Recordset rs;
    rs.m_columns->names = names;
    for (int i = 0; i < names.size(); ++i)
        if (!rs.m_columns->byLowerName.contains(names[i].toLower()))
            rs.m_columns->byLowerName.insert(names[i].toLower(), i);
    rs.m_rows = std::move(rows);
    rs.m_pos = 0;
    return rs;
}

namespace {

Recordset fetchAll(SQLHSTMT stmt, const QString &sql)
{
    SQLSMALLINT cols = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &cols)))
        fail(QStringLiteral("Reading columns of: %1").arg(sql), SQL_HANDLE_STMT, stmt);
    std::vector<Fetch> kinds;
    QStringList names;
    for (SQLUSMALLINT c = 1; c <= cols; ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeCol(stmt, c, name, sizeof name, &nameLen, &type, &size, &digits, &nullable)))
            fail(QStringLiteral("Describing columns of: %1").arg(sql), SQL_HANDLE_STMT, stmt);
        names << QString::fromUtf8(reinterpret_cast<char *>(name));
        kinds.push_back(fetchKind(type));
    }
    std::vector<std::vector<Value>> rows;
    for (;;) {
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            fail(QStringLiteral("Fetching rows of: %1").arg(sql), SQL_HANDLE_STMT, stmt);
        std::vector<Value> row;
        row.reserve(size_t(cols));
        for (SQLUSMALLINT c = 1; c <= cols; ++c)
            row.push_back(readValue(stmt, c, kinds[c - 1], sql));
        rows.push_back(std::move(row));
    }
    SQLCloseCursor(stmt);
    return Recordset::fromParts(names, std::move(rows));
}

} // namespace

// --- Row -------------------------------------------------------------------------

Row &Row::set(const QString &column, Value value)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0) {
            values[size_t(i)] = std::move(value);
            return *this;
        }
    }
    columns << column;
    values.push_back(std::move(value));
    return *this;
}

const Value *Row::find(QStringView column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (QStringView(columns[i]).compare(column, Qt::CaseInsensitive) == 0)
            return &values[size_t(i)];
    return nullptr;
}

// --- Connection ----------------------------------------------------------------

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

bool Connection::isOpen() const
{
    return m_dbc != nullptr;
}

void Connection::open(const QString &connectionString)
{
    close();
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
        fail(QStringLiteral("Allocating a connection"), SQL_HANDLE_ENV, environment());
    QByteArray cs = connectionString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(cs.data()), SQL_NTS, out,
                                          sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        auto d = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        // The password is never part of the message.
        throw DbError(QStringLiteral("Opening the data source"), d);
    }
    m_connectionString = connectionString;
    m_dsn.clear();
    m_password.clear();
    connected(dbc);
}

void Connection::openDataSource(const QString &dsn, const QString &password)
{
    close();
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
        fail(QStringLiteral("Allocating a connection"), SQL_HANDLE_ENV, environment());
    QByteArray name = dsn.toUtf8(), pwd = password.toUtf8();
    const SQLRETURN rc = SQLConnect(dbc, reinterpret_cast<SQLCHAR *>(name.data()), SQL_NTS, nullptr, 0,
                                    reinterpret_cast<SQLCHAR *>(pwd.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        auto d = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw DbError(QStringLiteral("Opening the data source %1").arg(dsn), d);
    }
    m_connectionString.clear();
    m_dsn = dsn;
    m_password = password;
    connected(dbc);
}

void Connection::connected(void *dbc)
{
    m_dbc = dbc;
    m_depth = 0;
    m_rollbackOnly = false;
    // SQLite's driver runs with synchronous NORMAL unless told otherwise: a power cut
    // could then lose a committed payment or damage the file.
    if (engineName() == u"SQLite") {
        try {
            execute(QStringLiteral("PRAGMA synchronous = FULL"));
        } catch (...) {
            close();
            throw;
        }
    }
}

QString Connection::engineName() const
{
    if (!m_dbc)
        return {};
    SQLCHAR name[128] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof name, &len)))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(name));
}

void Connection::close() noexcept
{
    if (!m_dbc)
        return;
    if (m_depth > 0) {
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        m_depth = 0;
        m_rollbackOnly = false;
    }
    m_afterCommit.clear();
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = nullptr;
}

void Connection::reopen()
{
    const QString cs = m_connectionString, dsn = m_dsn, password = m_password;
    close();
    if (!dsn.isEmpty())
        openDataSource(dsn, password);
    else
        open(cs);
}

namespace {

struct Stmt
{
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Stmt() { if (h) SQLFreeHandle(SQL_HANDLE_STMT, h); }
};

SQLHSTMT allocStmt(void *dbc)
{
    if (!dbc)
        throw DbError(QStringLiteral("The database connection is not open."), {});
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h)))
        fail(QStringLiteral("Allocating a statement"), SQL_HANDLE_DBC, dbc);
    return h;
}

void run(SQLHSTMT h, const QString &sql, const Params &params, bool prepared)
{
    BoundParams b;
    bindParams(h, params, b, sql);
    SQLRETURN rc;
    if (prepared) {
        rc = SQLExecute(h);
    } else {
        QByteArray text = sql.toUtf8();
        rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
    }
    check(rc, sql, SQL_HANDLE_STMT, h);
}

long long affected(SQLHSTMT h)
{
    SQLLEN n = 0;
    SQLRowCount(h, &n);
    return n;
}

} // namespace

long long Connection::execute(const QString &sql, const Params &params)
{
    Stmt s{allocStmt(m_dbc)};
    run(s.h, sql, params, false);
    return affected(s.h);
}

Recordset Connection::query(const QString &sql, const Params &params)
{
    Stmt s{allocStmt(m_dbc)};
    run(s.h, sql, params, false);
    return fetchAll(s.h, sql);
}

Value Connection::scalar(const QString &sql, const Params &params)
{
    Recordset rs = query(sql, params);
    if (rs.eof() || rs.fieldCount() == 0)
        return Value();
    return rs.field(0);
}

long long Connection::insert(const QString &table, const Row &row)
{
    QStringList marks;
    for (qsizetype i = 0; i < row.columns.size(); ++i)
        marks << QStringLiteral("?");
    return execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, row.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   row.values);
}

PreparedStatement Connection::prepare(const QString &sql)
{
    SQLHSTMT h = allocStmt(m_dbc);
    QByteArray text = sql.toUtf8();
    const SQLRETURN rc = SQLPrepare(h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
    if (!SQL_SUCCEEDED(rc)) {
        auto d = diagnostics(SQL_HANDLE_STMT, h);
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        throw DbError(sql, d);
    }
    return PreparedStatement(*this, h, sql);
}

void Connection::begin()
{
    if (!m_dbc)
        throw DbError(QStringLiteral("The database connection is not open."), {});
    if (m_depth == 0) {
        const SQLRETURN rc = SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                               reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        check(rc, QStringLiteral("Beginning a transaction"), SQL_HANDLE_DBC, m_dbc);
        m_rollbackOnly = false;
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("No transaction is open."), {});
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    if (m_rollbackOnly) {
        rollback();
        throw DbError(QStringLiteral("The transaction was rolled back."), {});
    }
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    if (!SQL_SUCCEEDED(rc)) {
        auto d = diagnostics(SQL_HANDLE_DBC, m_dbc);
        rollback();
        throw DbError(QStringLiteral("Committing a transaction"), d);
    }
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    m_depth = 0;
    // The write stands: run what waited for it (a callback may begin a new transaction).
    const auto pending = std::exchange(m_afterCommit, {});
    for (const auto &f : pending)
        f();
}

void Connection::afterCommit(std::function<void()> f)
{
    if (m_depth == 0)
        f();
    else
        m_afterCommit.push_back(std::move(f));
}

void Connection::rollback() noexcept
{
    if (m_depth == 0 || !m_dbc)
        return;
    if (m_depth > 1) {
        --m_depth;
        m_rollbackOnly = true;
        return;
    }
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    m_depth = 0;
    m_rollbackOnly = false;
    m_afterCommit.clear();
}

void Connection::rollbackAll() noexcept
{
    if (m_depth == 0 || !m_dbc)
        return;
    m_depth = 1;
    rollback();
}

QString Connection::dataSourceDatabase(const QString &dsn)
{
    char buf[4096] = {};
    const QByteArray name = dsn.toUtf8();
    SQLGetPrivateProfileString(name.constData(), "Database", "", buf, sizeof buf, "odbc.ini");
    return QString::fromUtf8(buf);
}

bool Connection::dataSourceExists(const QString &dsn)
{
    char buf[4096] = {};
    const QByteArray name = dsn.toUtf8();
    SQLGetPrivateProfileString(name.constData(), "Driver", "", buf, sizeof buf, "odbc.ini");
    return buf[0] != '\0';
}

// --- PreparedStatement -----------------------------------------------------------

PreparedStatement::PreparedStatement(Connection &c, void *stmt, QString sql)
    : m_connection(&c), m_stmt(stmt), m_sql(std::move(sql))
{
}

PreparedStatement::PreparedStatement(PreparedStatement &&o) noexcept
    : m_connection(o.m_connection), m_stmt(o.m_stmt), m_sql(std::move(o.m_sql))
{
    o.m_stmt = nullptr;
}

PreparedStatement &PreparedStatement::operator=(PreparedStatement &&o) noexcept
{
    if (this != &o) {
        if (m_stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_connection = o.m_connection;
        m_stmt = o.m_stmt;
        m_sql = std::move(o.m_sql);
        o.m_stmt = nullptr;
    }
    return *this;
}

PreparedStatement::~PreparedStatement()
{
    if (m_stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

long long PreparedStatement::execute(const Params &params)
{
    run(m_stmt, m_sql, params, true);
    const long long n = affected(m_stmt);
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    return n;
}

Recordset PreparedStatement::query(const Params &params)
{
    run(m_stmt, m_sql, params, true);
    return fetchAll(m_stmt, m_sql);
}

} // namespace db
