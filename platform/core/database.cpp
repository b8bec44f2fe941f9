#include "database.h"
#include "odbc.h"

#include "storabletext.h"
#include "textwidths.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <clocale>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace db {

using odbc::check;
using odbc::diagnostics;
using odbc::fail;
using odbc::fetchAll;

namespace {

SQLHENV environment()
{
    static SQLHENV env = [] {
        // The drivers turn numbers into text and back through the C library, in the
        // locale Qt took from the desk at start-up: under a decimal comma the server's
        // driver hands "100,05" for 100.05. Numbers stay in C's locale.
        std::setlocale(LC_NUMERIC, "C");
        SQLHENV e = SQL_NULL_HENV;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e);
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

/// A statement handle's bindings when a binding failed part way.
constexpr size_t UnknownBound = size_t(-1);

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

QStringList parameterColumns(const QString &sql);

/// A text holding a NUL or another control character is refused before anything is
/// bound, naming its column where the statement says it: PostgreSQL's driver stops at a
/// NUL on the way in, SQLite's keeps it and stops at it on the way back. Tab and line
/// breaks pass (the comment box takes them).
void refuseUnstorableText(const Params &params, const QString &sql)
{
    for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].kind() != Value::Kind::Text)
            continue;
        const QString text = params[i].toString();
        const qsizetype at = core::unstorableCharacter(text, true);
        if (at < 0)
            continue;
        const QStringList columns = parameterColumns(sql);
        const QString what = qsizetype(i) < columns.size() ? QStringLiteral("The %1 text").arg(columns[qsizetype(i)])
                                                           : QStringLiteral("A text");
        throw DbError(QStringLiteral("%1 holds a control character (code %2), which cannot be stored. Nothing was "
                                     "written.")
                          .arg(what)
                          .arg(text[at].unicode()),
                      {});
    }
}

/// Binds every parameter afresh; reset first drops the bindings of an earlier run (a
/// statement run again with as many parameters overwrites them, which spares the driver
/// growing its parameter list one by one again).
void bindParams(SQLHSTMT stmt, const Params &params, BoundParams &b, const QString &sql, bool reset)
{
    refuseUnstorableText(params, sql);
    const size_t n = params.size();
    b.texts.reserve(n);
    b.ints.reserve(n);
    b.doubles.reserve(n);
    b.dates.reserve(n);
    b.stamps.reserve(n);
    b.indicators.assign(n, 0);
    if (reset)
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

} // namespace

// --- Row -------------------------------------------------------------------------

namespace {

// Names equal without regard to case are as long as each other (QString's case-blind
// comparison folds code unit by code unit): the length first, then plain letters
// folded here, spare most comparisons; a name with another character is compared whole.
bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const auto fold = [](char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

} // namespace

Row &Row::set(const QString &column, Value value)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (sameName(columns[i], column)) {
            values[size_t(i)] = std::move(value);
            return *this;
        }
    }
    columns << column;
    values.push_back(std::move(value));
    return *this;
}

Row Row::of(const Recordset &rs)
{
    Row r;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        r.columns << rs.fieldName(i);
        r.values.push_back(rs.field(i));
    }
    return r;
}

const Value *Row::find(QStringView column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (sameName(columns[i], column))
            return &values[size_t(i)];
    return nullptr;
}

// --- Connection ----------------------------------------------------------------

struct KeptStatements
{
    /// More texts than the program's windows run again and again: past it, the oldest go.
    static constexpr qsizetype Most = 64;
    QHash<QString, std::shared_ptr<PreparedStatement>> statements;
    std::deque<QString> order; ///< the texts, oldest first
};

Connection::Connection() : m_textWidths(std::make_unique<TextWidths>()) {}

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
    m_unknownCommits.clear(); // another database's commits cannot be looked up here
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
    openDataSource(dsn, QString(), password);
}

void Connection::openDataSource(const QString &dsn, const QString &user, const QString &password)
{
    close();
    m_unknownCommits.clear(); // another database's commits cannot be looked up here
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
        fail(QStringLiteral("Allocating a connection"), SQL_HANDLE_ENV, environment());
    QByteArray name = dsn.toUtf8(), uid = user.toUtf8(), pwd = password.toUtf8();
    const SQLRETURN rc =
        SQLConnect(dbc, reinterpret_cast<SQLCHAR *>(name.data()), SQL_NTS,
                   user.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR *>(uid.data()), user.isEmpty() ? 0 : SQL_NTS,
                   reinterpret_cast<SQLCHAR *>(pwd.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        auto d = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw DbError(QStringLiteral("Opening the data source %1").arg(dsn), d);
    }
    m_connectionString.clear();
    m_dsn = dsn;
    m_user = user;
    m_password = password;
    connected(dbc);
}

void Connection::connected(void *dbc)
{
    m_dbc = dbc;
    m_depth = 0;
    m_rollbackOnly = false;
    m_engineEnded = false;
    m_endedBy.reset();
    m_waitCounted = false;
    m_lost = false;
    ++m_generation;
    // What SQLGetData may do beside bound columns decides how rows are fetched.
    SQLUINTEGER extensions = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)))
        extensions = 0;
    m_getDataExtensions = extensions;

    const QString engine = engineName();
    m_engine = engine == u"SQLite"       ? Engine::SQLite
               : engine == u"PostgreSQL" ? Engine::PostgreSQL
                                         : Engine::Other;
    try {
        // First, so that a failure of what follows names where the database lies.
        findPlace();
        // SQLite's driver runs with synchronous NORMAL unless told otherwise: a power cut
        // could then lose a committed payment or damage the file.
        if (m_engine == Engine::SQLite)
            execute(QStringLiteral("PRAGMA synchronous = FULL"));
        // The pages a search reads (an index's count, the rows about the name) stay
        // between one search and the next on a database of any size: the driver's
        // default of 2 MB lets a large tax year's evict one another.
        if (m_engine == Engine::SQLite)
            execute(QStringLiteral("PRAGMA cache_size = -8192"));
        applyBusyWait();
        // Write-ahead logging: a report's read transaction reads one snapshot while other
        // workstations commit (a rollback journal would hold their commits until the
        // report ends). The mode is stored in the file; a file that is not there or is
        // empty is left as it is (setting the mode would write it). The pragma answers
        // with a row, which the driver steps to only when it is fetched.
        if (m_engine == Engine::SQLite
            && scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(u"wal", Qt::CaseInsensitive) != 0
            && scalar(QStringLiteral("PRAGMA page_count")).toInt() > 0)
            scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
        m_textWidths->load(dbc, m_engine == Engine::PostgreSQL);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::findPlace()
{
    m_placeIsServer = m_engine != Engine::SQLite;
    if (m_engine == Engine::SQLite) {
        for (Recordset files = query(QStringLiteral("PRAGMA database_list")); !files.eof(); files.moveNext())
            if (files.field(u"name").toString() == u"main")
                m_place = QFileInfo(files.field(u"file").toString()).absolutePath();
        return;
    }
    SQLCHAR name[256] = {};
    SQLSMALLINT len = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_SERVER_NAME, name, sizeof name, &len)))
        m_place = QString::fromUtf8(reinterpret_cast<const char *>(name));
}

int Connection::textWidth(const QString &table, const QString &column) const
{
    return m_textWidths->width(table, column);
}

void Connection::setBusyWait(std::chrono::milliseconds wait)
{
    m_busyWait = wait;
    if (m_dbc)
        applyBusyWait();
}

void Connection::applyBusyWait()
{
    m_beginText.clear();
    // Neither statement takes a parameter: the number is the program's, never input.
    if (m_engine == Engine::SQLite) {
        // SQLite's own wait for a lock, in place of the driver's handler. The trap: the
        // driver runs a statement that comes back busy once more, prepared afresh, and
        // again until its data source's Timeout has passed. With a Timeout no longer than
        // half the wait (the demo's is 1 ms) that is exactly two runs, so each waits half:
        // one wait of m_busyWait in all.
        execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(qint64((m_busyWait.count() + 1) / 2)));
    } else if (m_engine == Engine::PostgreSQL) {
        // A server waits for a row lock without end unless told; the session keeps it.
        execute(QStringLiteral("SET lock_timeout = %1").arg(qint64(m_busyWait.count())));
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
        m_engineEnded = false;
        m_xid = Value();
    }
    m_afterCommit.clear();
    // The kept statements go with the connection (freed first, while it is there).
    m_kept.reset();
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = nullptr;
    m_engine = Engine::None;
    m_lost = false;
}

void Connection::reopen()
{
    const QString cs = m_connectionString, dsn = m_dsn, user = m_user, password = m_password;
    // The same database again: its commits of unknown outcome can be looked up there.
    auto unknown = std::exchange(m_unknownCommits, {});
    close();
    try {
        if (!dsn.isEmpty())
            openDataSource(dsn, user, password);
        else
            open(cs);
    } catch (...) {
        m_unknownCommits = std::move(unknown);
        throw;
    }
    m_unknownCommits = std::move(unknown);
}

void Connection::reopenIfLost()
{
    // Inside a transaction the loss took its earlier statements: the next one fails with
    // the driver's own lost state, and the transaction unwinds.
    if (!m_lost || m_depth > 0)
        return;
    try {
        reopen();
    } catch (DbError &e) {
        m_lost = true; // the next call tries again
        e.setPlace(m_place, m_placeIsServer);
        throw;
    } catch (...) {
        m_lost = true;
        throw;
    }
    settleUnknownCommits();
}

void Connection::settleUnknownCommits()
{
    auto unknown = std::exchange(m_unknownCommits, {});
    for (size_t i = 0; i < unknown.size(); ++i) {
        QString status;
        try {
            status = scalar(QStringLiteral("SELECT txid_status(?)"), {unknown[i].xid}).toString();
        } catch (...) {
            // Lost again: asked at the next open.
            for (; i < unknown.size(); ++i)
                m_unknownCommits.push_back(std::move(unknown[i]));
            throw;
        }
        if (status == u"committed") {
            for (const auto &f : unknown[i].pending)
                f();
        } else if (status == u"in progress") {
            // The server has not yet seen the old session go.
            m_unknownCommits.push_back(std::move(unknown[i]));
        }
        // Aborted (or too old for the server to say): what waited for it is dropped.
    }
}

bool Connection::connectionDead() const noexcept
{
    if (!m_dbc)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE;
}

void Connection::noteFailure(DbError &e) noexcept
{
    if (e.place().isEmpty())
        e.setPlace(m_place, m_placeIsServer);
    if (!m_dbc)
        return;
    // SQLite rolls the whole transaction back by itself at a full disk, a disk error or
    // no memory, also from a statement inside it; its driver does not hear of it, and
    // would run every later statement of the transaction on its own.
    if (m_depth > 0 && m_engine == Engine::SQLite && (e.isDiskFull() || e.isDiskError() || e.isOutOfMemory())) {
        m_rollbackOnly = true;
        m_engineEnded = true;
        try {
            m_endedBy = std::make_unique<DbError>(e);
        } catch (...) {
        }
    }
    // The driver's state code does not always say so (a loss inside a transaction can
    // come as psqlODBC's HY000 "internal SAVEPOINT failed"); the connection's does.
    if (!e.isConnectionLost()) {
        if (!connectionDead())
            return;
        try {
            e.markConnectionLost();
        } catch (...) {
            return;
        }
    }
    m_lost = true;
    // The server ended the open transaction with the session: nothing of it stands (but a
    // commit on its way is looked up first, with what waits for it).
    if (m_depth > 0)
        m_rollbackOnly = true;
}

void Connection::refuseEnded() const
{
    // Nothing more of a transaction the engine has ended runs: it would be written alone.
    if (m_engineEnded && m_depth > 0)
        throw m_endedBy ? DbError(*m_endedBy) : DbError(QStringLiteral("The transaction was rolled back."), {});
}

template <typename F> auto Connection::guarded(F &&f) -> decltype(f())
{
    reopenIfLost();
    refuseEnded();
    try {
        return f();
    } catch (DbError &e) {
        noteFailure(e);
        throw;
    }
}

void Connection::resolveLostCommit(const Value &xid, const DbError &lost)
{
    m_depth = 0;
    m_rollbackOnly = false;
    m_engineEnded = false;
    const auto pending = std::exchange(m_afterCommit, {});
    QString status;
    try {
        reopen();
        status = scalar(QStringLiteral("SELECT txid_status(?)"), {xid}).toString();
        settleUnknownCommits(); // earlier ones, on the connection open again
    } catch (const DbError &) {
        m_lost = true;
        // Asked again once the connection opens.
        m_unknownCommits.push_back({xid, pending});
        throw DbError(QStringLiteral("The connection was lost while a transaction was being committed; whether it "
                                     "was committed is not known."),
                      {{QStringLiteral("08007"), 0, lost.text()}});
    }
    if (status == u"committed") {
        for (const auto &f : pending)
            f();
        return;
    }
    if (status == u"aborted" || status.isEmpty())
        throw DbError(QStringLiteral("Committing a transaction"), lost.diagnostics());
    // Still in progress: the server has not yet seen the old session go.
    m_unknownCommits.push_back({xid, pending});
    throw DbError(QStringLiteral("The connection was lost while a transaction was being committed; whether it was "
                                 "committed is not known."),
                  {{QStringLiteral("08007"), 0, lost.text()}});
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

/// The columns a statement's parameters go to, in the order of its marks, where the
/// statement says: an insert's column list, else every "column = ?".
QStringList parameterColumns(const QString &sql)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\\w+\\s*\\(([^)]*)\\)\\s*VALUES"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression assignment(QStringLiteral("(\\w+)\\s*=\\s*\\?"));
    QStringList names;
    if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch()) {
        for (const QString &name : m.captured(1).split(u','))
            names << name.trimmed();
        return names;
    }
    for (auto it = assignment.globalMatch(sql); it.hasNext();)
        names << it.next().captured(1);
    // A mark elsewhere (in an expression) leaves the order unknown.
    return names.size() == sql.count(u'?') ? names : QStringList();
}

/// A text longer than its column (a server refuses it, where SQLite stores it) as the
/// words a window shows: the column and how many characters it holds.
[[noreturn]] void failTooLong(const QString &sql, const Params &params, QList<Diagnostic> d)
{
    // PostgreSQL names the type: "value too long for type character varying(50)".
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    int n = 0;
    for (const Diagnostic &x : d)
        if (const QRegularExpressionMatch m = width.match(x.text); m.hasMatch() && n == 0)
            n = m.captured(1).toInt();
    const QStringList columns = parameterColumns(sql);
    QString column;
    for (size_t i = 0; i < params.size() && column.isEmpty(); ++i)
        if (params[i].kind() == Value::Kind::Text && params[i].toString().size() > n && qsizetype(i) < columns.size())
            column = columns[qsizetype(i)];
    if (!column.isEmpty() && n > 0)
        throw DbError(tooLongMessage(column, n), std::move(d));
    const QString holds = n > 0 ? QStringLiteral("the %1 characters it can hold").arg(n) : QStringLiteral("its box");
    throw DbError(column.isEmpty()
                      ? QStringLiteral("A text is longer than %1. Nothing was written.").arg(holds)
                      : QStringLiteral("The %1 text is longer than %2. Nothing was written.").arg(column, holds),
                  std::move(d));
}

/// Runs a statement: prepared, the statement's own text again, else sql directly.
/// bound is how many parameters the handle has bound from its last run (none for a new
/// one), and then how many it has now; a failed binding leaves it unknown.
void run(SQLHSTMT h, const QString &sql, const Params &params, bool prepared, size_t *bound = nullptr)
{
    BoundParams b;
    const bool reset = bound && *bound != params.size();
    if (bound)
        *bound = UnknownBound;
    bindParams(h, params, b, sql, reset);
    if (bound)
        *bound = params.size();
    SQLRETURN rc;
    if (prepared) {
        rc = SQLExecute(h);
    } else {
        QByteArray text = sql.toUtf8();
        rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
    }
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        QList<Diagnostic> d = diagnostics(SQL_HANDLE_STMT, h);
        if (DbError(QString(), d).isTooLong())
            failTooLong(sql, params, std::move(d));
        throw DbError(sql, std::move(d));
    }
}

long long affected(SQLHSTMT h)
{
    SQLLEN n = 0;
    SQLRowCount(h, &n);
    return n;
}

} // namespace

/// Counts a statement of a write on a server against the write's busy wait. The server
/// counts each lock wait anew (lock_timeout), and a statement may wait for one lock after
/// another; so before a statement, once the write's earlier statements have taken a
/// noticeable part of the wait, the rest is set as both the lock and the statement timeout
/// for the transaction: the write waits the busy wait in all. Its own work counts as
/// waiting, which only shortens the wait of a write that is slow by itself.
class Connection::WaitClock
{
public:
    explicit WaitClock(Connection &c) : m_c(c.m_waitCounted && c.m_depth > 0 ? &c : nullptr)
    {
        if (!m_c)
            return;
        if (m_c->m_waitSet - m_c->m_waitLeft >= Slack)
            m_c->setWaitLeft();
        m_clock.start();
    }
    ~WaitClock()
    {
        if (m_c)
            m_c->m_waitLeft -= std::chrono::milliseconds(m_clock.elapsed());
    }
    WaitClock(const WaitClock &) = delete;
    WaitClock &operator=(const WaitClock &) = delete;

private:
    /// How far the wait set on the server may run ahead of what is left: most writes
    /// never come near it, and send nothing more.
    static constexpr std::chrono::milliseconds Slack{200};
    Connection *m_c;
    QElapsedTimer m_clock;
};

void Connection::setWaitLeft()
{
    if (m_waitLeft <= std::chrono::milliseconds(0))
        throw DbError(QStringLiteral("The write waited its time for other workstations."),
                      {{QStringLiteral("55P03"), 0, QStringLiteral("The busy wait ran out.")}});
    // The program's own number, no input: run directly, in one exchange.
    const QByteArray ms = QByteArray::number(qint64(m_waitLeft.count()));
    QByteArray text = QByteArrayLiteral("SELECT set_config('lock_timeout', '") + ms
                      + QByteArrayLiteral("', true), set_config('statement_timeout', '") + ms
                      + QByteArrayLiteral("', true)");
    Stmt s{allocStmt(m_dbc)};
    check(SQLExecDirect(s.h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size())),
          QString::fromLatin1(text), SQL_HANDLE_STMT, s.h);
    m_waitSet = m_waitLeft;
}

long long Connection::execute(const QString &sql, const Params &params)
{
    return guarded([&] {
        const WaitClock clock(*this);
        m_textWidths->check(sql, params);
        Stmt s{allocStmt(m_dbc)};
        run(s.h, sql, params, false);
        m_textWidths->ran(m_dbc, m_engine == Engine::PostgreSQL, sql);
        return affected(s.h);
    });
}

Recordset Connection::query(const QString &sql, const Params &params)
{
    return guarded([&] {
        const WaitClock clock(*this);
        m_textWidths->check(sql, params);
        Stmt s{allocStmt(m_dbc)};
        const auto again = [&] { run(s.h, sql, params, false); };
        again();
        return fetchAll(s.h, sql, m_getDataExtensions, again);
    });
}

Value Connection::scalar(const QString &sql, const Params &params)
{
    Recordset rs = query(sql, params);
    if (rs.eof() || rs.fieldCount() == 0)
        return Value();
    return rs.field(0);
}

QString Connection::insertStatement(const QString &table, const QStringList &columns)
{
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (");
    sql.reserve(sql.size() + 3 * columns.size() + 1);
    for (qsizetype i = 0; i < columns.size(); ++i)
        sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return sql + u')';
}

long long Connection::insert(const QString &table, const Row &row)
{
    return execute(insertStatement(table, row.columns), row.values);
}

PreparedStatement Connection::prepare(const QString &sql)
{
    return guarded([&] {
        SQLHSTMT h = allocStmt(m_dbc);
        QByteArray text = sql.toUtf8();
        const SQLRETURN rc = SQLPrepare(h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
        if (!SQL_SUCCEEDED(rc)) {
            auto d = diagnostics(SQL_HANDLE_STMT, h);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
            throw DbError(sql, d);
        }
        return PreparedStatement(*this, h, sql);
    });
}

PreparedStatement &Connection::prepared(const QString &sql)
{
    // A lost connection is opened again first, which drops the statements it took.
    guarded([] {});
    if (!m_kept)
        m_kept = std::make_unique<KeptStatements>();
    auto &kept = m_kept->statements;
    if (const auto found = kept.constFind(sql); found != kept.constEnd())
        return **found;
    auto statement = std::make_shared<PreparedStatement>(prepare(sql));
    if (kept.size() >= KeptStatements::Most) {
        kept.remove(m_kept->order.front());
        m_kept->order.pop_front();
    }
    m_kept->order.push_back(sql);
    return **kept.insert(sql, std::move(statement));
}

void Connection::begin(Access access)
{
    guarded([&] {
        if (!m_dbc)
            throw DbError(QStringLiteral("The database connection is not open."), {});
        if (m_depth == 0) {
            const SQLRETURN rc = SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                                   reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
            check(rc, QStringLiteral("Beginning a transaction"), SQL_HANDLE_DBC, m_dbc);
            m_rollbackOnly = false;
            m_engineEnded = false;
            m_endedBy.reset();
            m_xid = Value();
        }
        ++m_depth;
    });
    if (m_depth > 1 || access == Access::ReadOnly || m_engine != Engine::PostgreSQL)
        return;
    // A statement without parameters, run directly: the driver sends its BEGIN in the
    // same exchange.
    try {
        m_xid = guarded([&] {
            // The write's statements have the busy wait in all (WaitClock): a statement
            // that waits for one lock after another is stopped at its end too.
            if (m_beginText.isEmpty())
                m_beginText = QByteArrayLiteral("SELECT txid_current(), set_config('statement_timeout', '")
                              + QByteArray::number(qint64(m_busyWait.count())) + QByteArrayLiteral("', true)");
            const QString sql = QString::fromLatin1(m_beginText);
            Stmt s{allocStmt(m_dbc)};
            check(SQLExecDirect(s.h, reinterpret_cast<SQLCHAR *>(m_beginText.data()), SQLINTEGER(m_beginText.size())),
                  sql, SQL_HANDLE_STMT, s.h);
            check(SQLFetch(s.h), sql, SQL_HANDLE_STMT, s.h);
            SQLBIGINT xid = 0;
            SQLLEN ind = 0;
            check(SQLGetData(s.h, 1, SQL_C_SBIGINT, &xid, 0, &ind), sql, SQL_HANDLE_STMT, s.h);
            return ind == SQL_NULL_DATA ? Value() : Value(qint64(xid));
        });
    } catch (...) {
        rollback();
        throw;
    }
    m_waitLeft = m_waitSet = m_busyWait;
    m_waitCounted = true;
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
        const bool lost = m_lost;
        std::unique_ptr<DbError> endedBy = std::move(m_endedBy);
        rollback();
        if (endedBy)
            throw DbError(*endedBy);
        if (lost)
            throw DbError(QStringLiteral("The transaction was rolled back: the connection was lost."),
                          {{QStringLiteral("08S01"), 0, QStringLiteral("The connection was lost.")}});
        throw DbError(QStringLiteral("The transaction was rolled back."), {});
    }
    // Should the connection go with the commit on its way, the server tells afterwards
    // whether the transaction of this id stands.
    const Value xid = std::exchange(m_xid, Value());
    m_waitCounted = false;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    if (!SQL_SUCCEEDED(rc)) {
        DbError error(QStringLiteral("Committing a transaction"), diagnostics(SQL_HANDLE_DBC, m_dbc));
        noteFailure(error);
        if (error.isConnectionLost() && !xid.isNull()) {
            resolveLostCommit(xid, error);
            return;
        }
        // Whether the engine still holds the transaction is not known (SQLite has rolled
        // it back itself at a full disk, while its driver goes on as if it were open):
        // the connection is opened again, out of any transaction.
        m_engineEnded = true;
        rollback();
        throw error;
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
    m_waitCounted = false;
    const bool ended = !SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK)) || m_engineEnded;
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    m_depth = 0;
    m_rollbackOnly = false;
    m_engineEnded = false;
    m_xid = Value();
    m_afterCommit.clear();
    // A rollback that failed, or a transaction the engine ended by itself, leaves the
    // driver's idea of the transaction and the engine's apart: once apart, every later
    // statement commits on its own. Opened again, the connection is out of it for sure.
    // A lost connection opens again at its next call.
    if (ended && !m_lost) {
        try {
            reopen();
            settleUnknownCommits();
        } catch (...) {
            m_lost = true; // the next call tries again, and says why it cannot
        }
    }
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
    : m_connection(&c), m_stmt(stmt), m_generation(c.m_generation), m_sql(std::move(sql))
{
}

PreparedStatement::PreparedStatement(PreparedStatement &&o) noexcept
    : m_connection(o.m_connection), m_stmt(o.m_stmt), m_generation(o.m_generation), m_sql(std::move(o.m_sql)),
      m_bound(o.m_bound), m_result(std::move(o.m_result))
{
    o.m_stmt = nullptr;
}

void PreparedStatement::checkCurrent() const
{
    if (!m_connection->m_dbc || m_connection->m_generation != m_generation)
        throw DbError(m_sql, {{QStringLiteral("08003"), 0, QStringLiteral("The connection of the statement is gone.")}});
}

void PreparedStatement::release() noexcept
{
    // A connection closed or opened again since took its statements with it.
    if (m_stmt && m_connection->m_dbc && m_connection->m_generation == m_generation)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    m_stmt = nullptr;
    m_result.reset(); // its buffers were bound to the statement
}

PreparedStatement &PreparedStatement::operator=(PreparedStatement &&o) noexcept
{
    if (this != &o) {
        release();
        m_connection = o.m_connection;
        m_stmt = o.m_stmt;
        m_generation = o.m_generation;
        m_sql = std::move(o.m_sql);
        m_bound = o.m_bound;
        m_result = std::move(o.m_result);
        o.m_stmt = nullptr;
    }
    return *this;
}

PreparedStatement::~PreparedStatement()
{
    release();
}

long long PreparedStatement::execute(const Params &params)
{
    checkCurrent();
    m_connection->refuseEnded();
    m_connection->m_textWidths->check(m_sql, params);
    try {
        const Connection::WaitClock clock(*m_connection);
        run(m_stmt, m_sql, params, true, &m_bound);
    } catch (DbError &e) {
        m_connection->noteFailure(e);
        throw;
    }
    const long long n = affected(m_stmt);
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    return n;
}

Recordset PreparedStatement::query(const Params &params)
{
    checkCurrent();
    m_connection->refuseEnded();
    m_connection->m_textWidths->check(m_sql, params);
    try {
        const Connection::WaitClock clock(*m_connection);
        const auto again = [&] { run(m_stmt, m_sql, params, true, &m_bound); };
        again();
        if (!m_result) {
            m_result.reset(odbc::newKeptResult());
            // A server refuses to run a prepared statement whose result would change its
            // columns ("cached plan must not change result type"): the columns it described
            // once stand. SQLite's driver names the type of an expression by its value.
            odbc::setFixedColumns(*m_result, m_connection->m_engine == Connection::Engine::PostgreSQL);
        }
        return fetchAll(m_stmt, m_sql, m_connection->m_getDataExtensions, again, m_result.get());
    } catch (DbError &e) {
        m_connection->noteFailure(e);
        throw;
    }
}

} // namespace db
