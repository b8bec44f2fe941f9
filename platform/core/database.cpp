#include "connection.h"
#include "connectionstate.h"
#include "lockwatch.h"
#include "preparedstatement.h"
#include "odbc.h"

#include "statementtargets.h"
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

/// A write whose lock waits used up its busy wait, as the server's lock timeout says it.
DbError busyWaitRanOut(const QString &context)
{
    return DbError(context, {{QStringLiteral("55P03"), 0, QStringLiteral("The busy wait ran out.")}});
}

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

/// A text holding a NUL or another control character, or a lone half of a surrogate
/// pair, is refused before anything is bound, naming its column where the statement says
/// it: PostgreSQL's driver stops at a NUL on the way in, SQLite's keeps it and stops at
/// it on the way back, and both write a lone half as "?". Tab and line breaks pass (the
/// comment box takes them).
void refuseUnstorableText(const Params &params, const QString &sql)
{
    for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].kind() != Value::Kind::Text)
            continue;
        const QString text = params[i].toString();
        const qsizetype at = core::unstorableCharacter(text, true);
        if (at < 0)
            continue;
        const QString column = statementTargets(sql).columnOf(i);
        const QString what = column.isEmpty() ? QStringLiteral("A text") : QStringLiteral("The %1 text").arg(column);
        const QString character =
            text[at].isSurrogate() ? QStringLiteral("a broken character") : QStringLiteral("a control character");
        throw DbError(QStringLiteral("%1 holds %2 (code %3), which cannot be stored. Nothing was written.")
                          .arg(what, character)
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
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.ints.back(), 0, ind);
            break;
        case Value::Kind::Number:
        case Value::Kind::Money:
            b.doubles.push_back(v.toDouble());
            rc =
                SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.doubles.back(), 0, ind);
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
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &b.dates.back(), 0,
                                  ind);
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

namespace {

/// What the server says became of a write whose commit lost its answer.
enum class CommitStatus { Committed, Aborted, InProgress };

/// Asks the server about transaction xid (txid_status); throws DbError when it cannot be
/// asked. One too old for the server to remember counts as aborted; one in progress is
/// of a session the server has not yet seen go.
CommitStatus commitStatus(Connection &c, const Value &xid)
{
    const QString status = c.scalar(QStringLiteral("SELECT txid_status(?)"), {xid}).toString();
    if (status == u"committed")
        return CommitStatus::Committed;
    if (status == u"in progress")
        return CommitStatus::InProgress;
    return CommitStatus::Aborted;
}

/// The failure of a commit whose outcome is not known (08007), with the loss that hid it.
DbError commitNotKnown(const DbError &lost)
{
    return DbError(QStringLiteral("The connection was lost while a transaction was being committed; whether it was "
                                  "committed is not known."),
                   {{QStringLiteral("08007"), 0, lost.text()}});
}

} // namespace

Connection::Connection() : d(std::make_unique<State>(*this)) {}

Connection::~Connection()
{
    close();
}

bool Connection::isOpen() const
{
    return d->dbc != nullptr;
}

bool Connection::isLost() const
{
    return d->lost;
}

Connection::Engine Connection::engine() const
{
    return d->engine;
}

bool Connection::isFileEngine() const
{
    return d->engine == Engine::SQLite;
}

std::chrono::milliseconds Connection::busyWait() const
{
    return d->busyWait;
}

QString Connection::connectionString() const
{
    return d->connectionString;
}

bool Connection::inTransaction() const
{
    return d->depth > 0;
}

void Connection::open(const QString &connectionString)
{
    const State::RulesKept rules{*d};
    close();
    d->unknownCommits.clear(); // another database's commits cannot be looked up here
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
        fail(QStringLiteral("Allocating a connection"), SQL_HANDLE_ENV, environment());
    QByteArray cs = connectionString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(cs.data()), SQL_NTS, out,
                                          sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        auto diag = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        // The password is never part of the message.
        throw DbError(QStringLiteral("Opening the data source"), diag);
    }
    d->connectionString = connectionString;
    d->dsn.clear();
    d->password.clear();
    d->connected(dbc);
}

void Connection::openDataSource(const QString &dsn, const QString &password)
{
    openDataSource(dsn, QString(), password);
}

void Connection::openDataSource(const QString &dsn, const QString &user, const QString &password)
{
    const State::RulesKept rules{*d};
    close();
    d->unknownCommits.clear(); // another database's commits cannot be looked up here
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
        fail(QStringLiteral("Allocating a connection"), SQL_HANDLE_ENV, environment());
    QByteArray name = dsn.toUtf8(), uid = user.toUtf8(), pwd = password.toUtf8();
    const SQLRETURN rc = SQLConnect(dbc, reinterpret_cast<SQLCHAR *>(name.data()), SQL_NTS,
                                    user.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR *>(uid.data()),
                                    user.isEmpty() ? 0 : SQL_NTS, reinterpret_cast<SQLCHAR *>(pwd.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        auto diag = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw DbError(QStringLiteral("Opening the data source %1").arg(dsn), diag);
    }
    d->connectionString.clear();
    d->dsn = dsn;
    d->user = user;
    d->password = password;
    d->connected(dbc);
}

void Connection::State::connected(void *handle)
{
    dbc = handle;
    depth = 0;
    rollbackOnly = false;
    engineEnded = false;
    endedBy.reset();
    waitCounted = false;
    lost = false;
    ++generation;
    // What SQLGetData may do beside bound columns decides how rows are fetched.
    SQLUINTEGER extensions = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)))
        extensions = 0;
    getDataExtensions = extensions;

    const QString name = q.engineName();
    engine = name == u"SQLite" ? Engine::SQLite : name == u"PostgreSQL" ? Engine::PostgreSQL : Engine::Other;
    try {
        // First, so that a failure of what follows names where the database lies.
        findPlace();
        // SQLite's driver runs with synchronous NORMAL unless told otherwise: a power cut
        // could then lose a committed payment or damage the file.
        if (engine == Engine::SQLite)
            q.execute(QStringLiteral("PRAGMA synchronous = FULL"));
        // The pages a search reads (an index's count, the rows about the name) stay
        // between one search and the next on a database of any size: the driver's
        // default of 2 MB lets a large tax year's evict one another.
        if (engine == Engine::SQLite)
            q.execute(QStringLiteral("PRAGMA cache_size = -8192"));
        applyBusyWait();
        // Write-ahead logging: a report's read transaction reads one snapshot while other
        // workstations commit (a rollback journal would hold their commits until the
        // report ends). The mode is stored in the file; a file that is not there or is
        // empty is left as it is (setting the mode would write it). The pragma answers
        // with a row, which the driver steps to only when it is fetched.
        if (engine == Engine::SQLite &&
            q.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(u"wal", Qt::CaseInsensitive) != 0 &&
            q.scalar(QStringLiteral("PRAGMA page_count")).toInt() > 0)
            q.scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
        textWidths->load(dbc, engine == Engine::PostgreSQL);
    } catch (...) {
        q.close();
        throw;
    }
}

void Connection::State::findPlace()
{
    placeIsServer = engine != Engine::SQLite;
    if (engine == Engine::SQLite) {
        for (Recordset files = q.query(QStringLiteral("PRAGMA database_list")); !files.eof(); files.moveNext())
            if (files.field(u"name").toString() == u"main")
                place = QFileInfo(files.field(u"file").toString()).absolutePath();
        return;
    }
    SQLCHAR name[256] = {};
    SQLSMALLINT len = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_SERVER_NAME, name, sizeof name, &len)))
        place = QString::fromUtf8(reinterpret_cast<const char *>(name));
}

int Connection::textWidth(const QString &table, const QString &column) const
{
    return d->textWidths->width(table, column);
}

void Connection::setBusyWait(std::chrono::milliseconds wait)
{
    const State::RulesKept rules{*d};
    d->busyWait = wait;
    if (d->dbc)
        d->applyBusyWait();
}

void Connection::State::applyBusyWait()
{
    beginText.clear();
    // Neither statement takes a parameter: the number is the program's, never input.
    if (engine == Engine::SQLite) {
        // SQLite's own wait for a lock, in place of the driver's handler. The trap: the
        // driver runs a statement that comes back busy once more, prepared afresh, and
        // again until its data source's Timeout has passed. With a Timeout no longer than
        // half the wait (the demo's is 1 ms) that is exactly two runs, so each waits half:
        // one wait of busyWait in all.
        q.execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(qint64((busyWait.count() + 1) / 2)));
    } else if (engine == Engine::PostgreSQL) {
        // A server waits for a row lock without end unless told; the session keeps it.
        q.execute(QStringLiteral("SET lock_timeout = %1").arg(qint64(busyWait.count())));
    }
}

QString Connection::engineName() const
{
    if (!d->dbc)
        return {};
    SQLCHAR name[128] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(d->dbc, SQL_DBMS_NAME, name, sizeof name, &len)))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(name));
}

void Connection::close() noexcept
{
    const State::RulesKept rules{*d};
    if (!d->dbc)
        return;
    if (d->depth > 0) {
        SQLEndTran(SQL_HANDLE_DBC, d->dbc, SQL_ROLLBACK);
        d->depth = 0;
        d->rollbackOnly = false;
        d->engineEnded = false;
        d->endedBy.reset();
        d->xid = Value();
        d->waitCounted = false;
    }
    d->afterCommit.clear();
    // The kept statements go with the connection (freed first, while it is there).
    d->kept.reset();
    d->lockWatch.reset();
    SQLDisconnect(d->dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, d->dbc);
    d->dbc = nullptr;
    d->engine = Engine::None;
    d->lost = false;
}

void Connection::reopen()
{
    const State::RulesKept rules{*d};
    const QString cs = d->connectionString, dsn = d->dsn, user = d->user, password = d->password;
    // The same database again: its commits of unknown outcome can be looked up there.
    auto unknown = std::exchange(d->unknownCommits, {});
    close();
    try {
        if (!dsn.isEmpty())
            openDataSource(dsn, user, password);
        else
            open(cs);
    } catch (...) {
        d->unknownCommits = std::move(unknown);
        throw;
    }
    d->unknownCommits = std::move(unknown);
}

Connection::Opening Connection::opening() const
{
    return {d->connectionString, d->dsn, d->user, d->password, d->busyWait, d->generation};
}

void Connection::openLike(const Opening &how)
{
    setBusyWait(how.busyWait);
    if (!how.dsn.isEmpty())
        openDataSource(how.dsn, how.user, how.password);
    else
        open(how.connectionString);
}

void Connection::State::reopenIfLost()
{
    // Inside a transaction the loss took its earlier statements: the next one fails with
    // the driver's own lost state, and the transaction unwinds.
    if (!lost || depth > 0)
        return;
    try {
        q.reopen();
    } catch (DbError &e) {
        lost = true; // the next call tries again
        e.setPlace(place, placeIsServer);
        throw;
    } catch (...) {
        lost = true;
        throw;
    }
    settleUnknownCommits();
}

void Connection::State::settleUnknownCommits()
{
    auto unknown = std::exchange(unknownCommits, {});
    for (size_t i = 0; i < unknown.size(); ++i) {
        CommitStatus status = CommitStatus::InProgress;
        try {
            status = commitStatus(q, unknown[i].xid);
        } catch (...) {
            // Lost again: asked at the next open.
            for (; i < unknown.size(); ++i)
                unknownCommits.push_back(std::move(unknown[i]));
            throw;
        }
        if (status == CommitStatus::Committed) {
            for (const Pending &p : unknown[i].pending)
                p.committed();
        } else if (status == CommitStatus::InProgress) {
            unknownCommits.push_back(std::move(unknown[i]));
        } else {
            for (const Pending &p : unknown[i].pending)
                if (p.aborted)
                    p.aborted();
        }
    }
}

bool Connection::State::connectionDead() const noexcept
{
    if (!dbc)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE;
}

void Connection::State::noteFailure(DbError &e) noexcept
{
    // The watch cancelled a statement that waited out the write's busy wait for locks.
    if (std::exchange(lockWaitRanOut, false)) {
        try {
            e = busyWaitRanOut(e.context());
        } catch (...) {
        }
    }
    if (e.place().isEmpty())
        e.setPlace(place, placeIsServer);
    if (!dbc)
        return;
    // SQLite rolls the whole transaction back by itself at a full disk, a disk error or
    // no memory, also from a statement inside it; its driver does not hear of it, and
    // would run every later statement of the transaction on its own.
    if (depth > 0 && engine == Engine::SQLite && (e.isDiskFull() || e.isDiskError() || e.isOutOfMemory())) {
        rollbackOnly = true;
        engineEnded = true;
        try {
            endedBy = std::make_unique<DbError>(e);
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
    lost = true;
    // The server ended the open transaction with the session: nothing of it stands (but a
    // commit on its way is looked up first, with what waits for it).
    if (depth > 0)
        rollbackOnly = true;
    checkRules();
}

void Connection::State::refuseEnded() const
{
    // Nothing more of a transaction the engine has ended runs: it would be written alone.
    if (engineEnded && depth > 0)
        throw endedBy ? DbError(*endedBy) : DbError(QStringLiteral("The transaction was rolled back."), {});
}

template <typename F> auto Connection::State::guarded(F &&f) -> decltype(f())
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

void Connection::State::resolveLostCommit(const Value &id, const DbError &loss)
{
    depth = 0;
    rollbackOnly = false;
    engineEnded = false;
    endedBy.reset();
    const auto pending = std::exchange(afterCommit, {});
    CommitStatus status = CommitStatus::InProgress;
    try {
        q.reopen();
        status = commitStatus(q, id);
        settleUnknownCommits(); // earlier ones, on the connection open again
    } catch (const DbError &) {
        lost = true;
        // Asked again once the connection opens.
        unknownCommits.push_back({id, pending});
        throw commitNotKnown(loss);
    }
    if (status == CommitStatus::Committed) {
        for (const Pending &p : pending)
            p.committed();
        return;
    }
    if (status == CommitStatus::Aborted) {
        for (const Pending &p : pending)
            if (p.aborted)
                p.aborted();
        throw DbError(QStringLiteral("Committing a transaction"), loss.diagnostics());
    }
    unknownCommits.push_back({id, pending});
    throw commitNotKnown(loss);
}

namespace {

struct Stmt
{
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Stmt()
    {
        if (h)
            SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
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
    // Only a value written is measured against its column (a text compared is not).
    const StatementTargets targets = statementTargets(sql);
    QString column;
    for (size_t i = 0; i < params.size() && column.isEmpty(); ++i)
        if (params[i].kind() == Value::Kind::Text && params[i].toString().size() > n)
            column = targets.columnOf(i, true);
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

/// Counts the lock waits of a write's statements on a server against the write's busy
/// wait. The server counts each lock wait anew (lock_timeout), and a statement may wait
/// for one lock after another; so before a statement, once the write's earlier statements
/// have waited a noticeable part of the busy wait, the rest is set as the lock timeout for
/// the transaction, and while a statement runs long a watch from a connection of its own
/// counts the time it waits for a lock and cancels it when the rest is used up: the write
/// waits the busy wait in all. Its own work is not waiting and never counts.
class Connection::State::WaitClock
{
public:
    explicit WaitClock(State &s) : m_s(s.waitCounted && s.depth > 0 ? &s : nullptr)
    {
        s.lockWaitRanOut = false;
        if (!m_s)
            return;
        if (m_s->waitSet - m_s->waitLeft >= Slack)
            m_s->setWaitLeft();
        if (!m_s->lockWatch)
            m_s->lockWatch = std::make_unique<LockWatch>(m_s->connectionString, m_s->dsn, m_s->user, m_s->password);
        m_s->lockWatch->begin(m_s->backend, m_s->waitLeft);
    }
    ~WaitClock()
    {
        if (!m_s)
            return;
        bool cancelled = false;
        m_s->waitLeft -= m_s->lockWatch->end(&cancelled);
        m_s->lockWaitRanOut = cancelled;
    }
    WaitClock(const WaitClock &) = delete;
    WaitClock &operator=(const WaitClock &) = delete;

private:
    /// How far the wait set on the server may run ahead of what is left: most writes
    /// never come near it, and send nothing more.
    static constexpr std::chrono::milliseconds Slack{200};
    State *m_s;
};

void Connection::State::setWaitLeft()
{
    if (waitLeft <= std::chrono::milliseconds(0))
        throw busyWaitRanOut(QStringLiteral("The write waited its time for other workstations."));
    // The program's own number, no input: run directly, in one exchange.
    const QByteArray ms = QByteArray::number(qint64(waitLeft.count()));
    QByteArray text = QByteArrayLiteral("SELECT set_config('lock_timeout', '") + ms + QByteArrayLiteral("', true)");
    Stmt s{allocStmt(dbc)};
    check(SQLExecDirect(s.h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size())),
          QString::fromLatin1(text), SQL_HANDLE_STMT, s.h);
    waitSet = waitLeft;
}

long long Connection::execute(const QString &sql, const Params &params)
{
    const State::RulesKept rules{*d};
    return d->guarded([&] {
        const State::WaitClock clock(*d);
        d->textWidths->check(sql, params);
        Stmt s{allocStmt(d->dbc)};
        run(s.h, sql, params, false);
        d->textWidths->ran(d->dbc, d->engine == Engine::PostgreSQL, sql);
        return affected(s.h);
    });
}

Recordset Connection::query(const QString &sql, const Params &params)
{
    const State::RulesKept rules{*d};
    return d->guarded([&] {
        const State::WaitClock clock(*d);
        d->textWidths->check(sql, params);
        Stmt s{allocStmt(d->dbc)};
        const auto again = [&] { run(s.h, sql, params, false); };
        again();
        return fetchAll(s.h, sql, d->getDataExtensions, again);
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
    const State::RulesKept rules{*d};
    return d->guarded([&] {
        SQLHSTMT h = allocStmt(d->dbc);
        QByteArray text = sql.toUtf8();
        const SQLRETURN rc = SQLPrepare(h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
        if (!SQL_SUCCEEDED(rc)) {
            auto diag = diagnostics(SQL_HANDLE_STMT, h);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
            throw DbError(sql, diag);
        }
        return PreparedStatement(*this, h, sql);
    });
}

KeptStatement Connection::prepared(const QString &sql)
{
    const State::RulesKept rules{*d};
    // A lost connection is opened again first, which drops the statements it took.
    d->guarded([] {});
    if (!d->kept)
        d->kept = std::make_unique<KeptStatements>();
    auto &kept = d->kept->statements;
    if (const auto found = kept.constFind(sql); found != kept.constEnd())
        return KeptStatement(*found);
    auto statement = std::make_shared<PreparedStatement>(prepare(sql));
    if (kept.size() >= KeptStatements::Most) {
        kept.remove(d->kept->order.front());
        d->kept->order.pop_front();
    }
    d->kept->order.push_back(sql);
    return KeptStatement(*kept.insert(sql, std::move(statement)));
}

void Connection::begin(Access access)
{
    const State::RulesKept rules{*d};
    d->guarded([&] {
        if (!d->dbc)
            throw DbError(QStringLiteral("The database connection is not open."), {});
        if (d->depth == 0) {
            const SQLRETURN rc =
                SQLSetConnectAttr(d->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
            check(rc, QStringLiteral("Beginning a transaction"), SQL_HANDLE_DBC, d->dbc);
            d->rollbackOnly = false;
            d->engineEnded = false;
            d->endedBy.reset();
            d->xid = Value();
        }
        ++d->depth;
    });
    if (d->depth > 1 || access == Access::ReadOnly || d->engine != Engine::PostgreSQL)
        return;
    // A statement without parameters, run directly: the driver sends its BEGIN in the
    // same exchange.
    try {
        d->xid = d->guarded([&] {
            // The session's backend, for the watch of the write's lock waits (WaitClock).
            if (d->beginText.isEmpty())
                d->beginText = QByteArrayLiteral("SELECT txid_current(), pg_backend_pid()");
            const QString sql = QString::fromLatin1(d->beginText);
            Stmt s{allocStmt(d->dbc)};
            check(SQLExecDirect(s.h, reinterpret_cast<SQLCHAR *>(d->beginText.data()), SQLINTEGER(d->beginText.size())),
                  sql, SQL_HANDLE_STMT, s.h);
            check(SQLFetch(s.h), sql, SQL_HANDLE_STMT, s.h);
            SQLBIGINT xid = 0;
            SQLLEN ind = 0;
            check(SQLGetData(s.h, 1, SQL_C_SBIGINT, &xid, 0, &ind), sql, SQL_HANDLE_STMT, s.h);
            SQLINTEGER backend = 0;
            SQLLEN backendInd = 0;
            check(SQLGetData(s.h, 2, SQL_C_SLONG, &backend, 0, &backendInd), sql, SQL_HANDLE_STMT, s.h);
            d->backend = backendInd == SQL_NULL_DATA ? 0 : int(backend);
            return ind == SQL_NULL_DATA ? Value() : Value(qint64(xid));
        });
    } catch (...) {
        rollback();
        throw;
    }
    d->waitLeft = d->waitSet = d->busyWait;
    d->waitCounted = true;
}

void Connection::commit()
{
    const State::RulesKept rules{*d};
    if (d->depth == 0)
        throw DbError(QStringLiteral("No transaction is open."), {});
    if (d->depth > 1) {
        --d->depth;
        return;
    }
    if (d->rollbackOnly) {
        const bool lost = d->lost;
        std::unique_ptr<DbError> endedBy = std::move(d->endedBy);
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
    const Value xid = std::exchange(d->xid, Value());
    d->waitCounted = false;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, d->dbc, SQL_COMMIT);
    if (!SQL_SUCCEEDED(rc)) {
        DbError error(QStringLiteral("Committing a transaction"), diagnostics(SQL_HANDLE_DBC, d->dbc));
        d->noteFailure(error);
        if (error.isConnectionLost() && !xid.isNull()) {
            d->resolveLostCommit(xid, error);
            return;
        }
        // Whether the engine still holds the transaction is not known (SQLite has rolled
        // it back itself at a full disk, while its driver goes on as if it were open):
        // the connection is opened again, out of any transaction.
        d->rollbackOnly = true;
        d->engineEnded = true;
        rollback();
        throw error;
    }
    SQLSetConnectAttr(d->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    d->depth = 0;
    // The write stands: run what waited for it (a callback may begin a new transaction).
    const auto pending = std::exchange(d->afterCommit, {});
    d->checkRules();
    for (const State::Pending &p : pending)
        p.committed();
}

void Connection::afterCommit(std::function<void()> f, std::function<void()> ifNotCommitted)
{
    const State::RulesKept rules{*d};
    if (d->depth == 0)
        f();
    else
        d->afterCommit.push_back({std::move(f), std::move(ifNotCommitted)});
}

void Connection::rollback() noexcept
{
    const State::RulesKept rules{*d};
    if (d->depth == 0 || !d->dbc)
        return;
    if (d->depth > 1) {
        --d->depth;
        d->rollbackOnly = true;
        return;
    }
    d->waitCounted = false;
    const bool ended = !SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, d->dbc, SQL_ROLLBACK)) || d->engineEnded;
    SQLSetConnectAttr(d->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    d->depth = 0;
    d->rollbackOnly = false;
    d->engineEnded = false;
    d->endedBy.reset();
    d->xid = Value();
    d->afterCommit.clear();
    // A rollback that failed, or a transaction the engine ended by itself, leaves the
    // driver's idea of the transaction and the engine's apart: once apart, every later
    // statement commits on its own. Opened again, the connection is out of it for sure.
    // A lost connection opens again at its next call.
    if (ended && !d->lost) {
        try {
            reopen();
            d->settleUnknownCommits();
        } catch (...) {
            d->lost = true; // the next call tries again, and says why it cannot
        }
    }
}

void Connection::rollbackAll() noexcept
{
    const State::RulesKept rules{*d};
    if (d->depth == 0 || !d->dbc)
        return;
    d->depth = 1;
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
    : m_connection(&c), m_stmt(stmt), m_generation(c.d->generation), m_sql(std::move(sql))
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
    if (!m_connection->d->dbc || m_connection->d->generation != m_generation)
        throw DbError(m_sql,
                      {{QStringLiteral("08003"), 0, QStringLiteral("The connection of the statement is gone.")}});
}

void PreparedStatement::release() noexcept
{
    // A connection closed or opened again since took its statements with it.
    if (m_stmt && m_connection->d->dbc && m_connection->d->generation == m_generation)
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
    const Connection::State::RulesKept rules{*m_connection->d};
    checkCurrent();
    m_connection->d->refuseEnded();
    m_connection->d->textWidths->check(m_sql, params);
    try {
        const Connection::State::WaitClock clock(*m_connection->d);
        run(m_stmt, m_sql, params, true, &m_bound);
    } catch (DbError &e) {
        m_connection->d->noteFailure(e);
        throw;
    }
    const long long n = affected(m_stmt);
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    return n;
}

Recordset PreparedStatement::query(const Params &params)
{
    const Connection::State::RulesKept rules{*m_connection->d};
    checkCurrent();
    m_connection->d->refuseEnded();
    m_connection->d->textWidths->check(m_sql, params);
    try {
        const Connection::State::WaitClock clock(*m_connection->d);
        const auto again = [&] { run(m_stmt, m_sql, params, true, &m_bound); };
        again();
        if (!m_result) {
            m_result.reset(odbc::newKeptResult());
            // A server refuses to run a prepared statement whose result would change its
            // columns ("cached plan must not change result type"): the columns it described
            // once stand. SQLite's driver names the type of an expression by its value.
            odbc::setFixedColumns(*m_result, m_connection->d->engine == Connection::Engine::PostgreSQL);
        }
        return fetchAll(m_stmt, m_sql, m_connection->d->getDataExtensions, again, m_result.get());
    } catch (DbError &e) {
        m_connection->d->noteFailure(e);
        throw;
    }
}

} // namespace db
