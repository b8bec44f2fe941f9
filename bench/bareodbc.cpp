/*
 * Carries calls shaped like sqlite3's over to the ODBC driver manager. A Db holds the environment
 * and connection handles, the last error text and the last row count; a Stmt holds its SQL, the
 * values bound so far and the texts of the current row. Binding only stores a value; the first
 * step after prepare_v2 or reset hands the stored values to the driver and executes, and that step
 * and the later ones fetch a row each for the column calls to read. The transaction words that
 * isTransaction knows do not reach the driver as SQL: exec turns them into autocommit and
 * end-of-transaction calls. Each Stmt points at its Db, so finalize the statements before close.
 */
#include "bareodbc.h"

#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <strings.h>

namespace bare {

namespace {

// Keeps the first diagnostic record as the state, a space and the message. It has to run before
// the handle is used or freed again, because the next ODBC call on a handle discards its records.
void keepError(Db *db, SQLSMALLINT type, SQLHANDLE h)
{
    SQLCHAR state[6] = {}, text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    db->error = SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len))
                    ? std::string(reinterpret_cast<char *>(state)) + " " + reinterpret_cast<char *>(text)
                    : std::string("unknown error");
}

// Matches a whole statement without regard to case, allowing blanks before it and blanks or
// semicolons after it: " commit ;" is COMMIT, while "COMMIT x" stops at the x and is not.
bool is(const char *sql, const char *word)
{
    while (*sql == ' ')
        ++sql;
    const size_t n = std::strlen(word);
    if (strncasecmp(sql, word, n) != 0)
        return false;
    for (sql += n; *sql == ' ' || *sql == ';'; ++sql) {
    }
    return *sql == '\0';
}

// Exact decimals count as FLOAT too, so bind_column passes them on as doubles. A type not listed,
// such as a date or a binary column, is TEXT.
int typeOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
        return INTEGER;
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return FLOAT;
    default:
        return TEXT;
    }
}

// Parameter numbers start at 1. Binding number 3 first grows the list to three slots, the first
// two holding empty text. The reference holds only until the list grows again.
Stmt::Param &param(Stmt *s, int no)
{
    if (size_t(no) > s->params.size())
        s->params.resize(size_t(no));
    return s->params[size_t(no - 1)];
}

// BEGIN, with or without DEFERRED, IMMEDIATE or EXCLUSIVE and TRANSACTION.
bool isBegin(const char *sql)
{
    for (const char *kind : {"", " DEFERRED", " IMMEDIATE", " EXCLUSIVE"})
        for (const char *word : {"", " TRANSACTION"})
            if (is(sql, (std::string("BEGIN") + kind + word).c_str()))
                return true;
    return false;
}

bool isTransaction(const char *sql)
{
    return isBegin(sql) || is(sql, "COMMIT") || is(sql, "END") || is(sql, "ROLLBACK");
}

// The names and types of the columns, once.
void describe(Stmt *s)
{
    if (!s->names.empty())
        return;
    SQLSMALLINT cols = 0;
    SQLNumResultCols(s->h, &cols);
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(s->h, c, name, sizeof name, &len, &type, &size, &digits, &nullable);
        s->names.emplace_back(reinterpret_cast<char *>(name));
        s->types.push_back(typeOf(type));
    }
    s->fields.assign(s->names.size(), std::string());
    // Until the first row is fetched every field reads as null.
    s->nulls.assign(s->names.size(), true);
    s->buffer.resize(4096);
}

// Executes with the bound values; false on a failure (kept as the error).
bool execute(Stmt *s)
{
    // The driver reads the bound addresses during SQLExecute, and param may move the slots when
    // the list grows, so each run binds all of them afresh.
    for (size_t i = 0; i < s->params.size(); ++i) {
        Stmt::Param &p = s->params[i];
        const SQLUSMALLINT no = SQLUSMALLINT(i + 1);
        SQLRETURN rc = SQL_SUCCESS;
        switch (p.cType) {
        case SQL_C_SBIGINT:
            rc = SQLBindParameter(s->h, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &p.integer, 0,
                                  &p.indicator);
            break;
        case SQL_C_DOUBLE:
            rc = SQLBindParameter(s->h, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &p.number, 0,
                                  &p.indicator);
            break;
        default:
            // The null mark set by bind_null must survive; for other text the indicator becomes
            // its length in bytes.
            p.indicator = p.indicator == SQL_NULL_DATA ? SQL_NULL_DATA : SQLLEN(p.text.size());
            rc = SQLBindParameter(s->h, no, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  SQLULEN(std::max<size_t>(1, p.text.size())), 0, p.text.data(), SQLLEN(p.text.size()),
                                  &p.indicator);
            break;
        }
        if (!SQL_SUCCEEDED(rc)) {
            keepError(s->db, SQL_HANDLE_STMT, s->h);
            return false;
        }
    }
    const SQLRETURN rc = SQLExecute(s->h);
    // A searched UPDATE or DELETE that touches no row reports SQL_NO_DATA, which is a success with
    // a count of 0.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        keepError(s->db, SQL_HANDLE_STMT, s->h);
        return false;
    }
    SQLSMALLINT cols = 0;
    SQLNumResultCols(s->h, &cols);
    s->hasRows = cols > 0;
    if (!s->hasRows) {
        SQLLEN n = 0;
        SQLRowCount(s->h, &n);
        s->db->changes = n;
    } else {
        describe(s);
    }
    return true;
}

} // namespace

// The Db is handed out before anything can fail, so after ERROR the caller can still read errmsg
// and must still call close.
int open(const QString &connectionString, Db **out)
{
    Db *db = new Db;
    *out = db;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &db->env);
    // The ODBC version has to be set before a connection handle can be allocated from the
    // environment.
    SQLSetEnvAttr(db->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, db->env, &db->dbc);
    QByteArray cs = connectionString.toUtf8();
    db->connected = SQL_SUCCEEDED(SQLDriverConnect(db->dbc, nullptr, reinterpret_cast<SQLCHAR *>(cs.data()), SQL_NTS,
                                                   nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    if (!db->connected) {
        keepError(db, SQL_HANDLE_DBC, db->dbc);
        return ERROR;
    }
    // The program's connection writes with synchronous FULL on SQLite and keeps 8 MB of
    // pages; so does this one.
    SQLCHAR name[64] = {};
    SQLSMALLINT len = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(db->dbc, SQL_DBMS_NAME, name, sizeof name, &len)) &&
        qstrcmp(reinterpret_cast<char *>(name), "SQLite") == 0) {
        const int rc = exec(db, "PRAGMA synchronous = FULL");
        // A negative cache_size counts KiB: 8192 KiB are 8 MB.
        return rc == OK ? exec(db, "PRAGMA cache_size = -8192") : rc;
    }
    return OK;
}

// Takes null as nothing to do. An open transaction is rolled back first, since ODBC refuses to
// disconnect inside one, and the connection handle goes before the environment it came from.
void close(Db *db)
{
    if (!db)
        return;
    if (db->connected) {
        if (db->inTransaction)
            SQLEndTran(SQL_HANDLE_DBC, db->dbc, SQL_ROLLBACK);
        SQLDisconnect(db->dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, db->dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, db->env);
    delete db;
}

// The text stays from the last failure even after later successes, and the pointer holds until the
// next failure or close.
const char *errmsg(Db *db)
{
    return db->error.c_str();
}

long long changes64(Db *db)
{
    return db->changes;
}

int exec(Db *db, const char *sql, void *, void *, char **error)
{
    SQLRETURN rc = SQL_SUCCESS;
    if (isBegin(sql)) {
        // ODBC has no call to begin a transaction: with autocommit off, the next statement starts
        // one.
        rc = SQLSetConnectAttr(db->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        db->inTransaction = SQL_SUCCEEDED(rc);
    } else if (is(sql, "COMMIT") || is(sql, "END") || is(sql, "ROLLBACK")) {
        rc = SQLEndTran(SQL_HANDLE_DBC, db->dbc, is(sql, "ROLLBACK") ? SQL_ROLLBACK : SQL_COMMIT);
        // Without autocommit back on, the next statement would silently start another transaction.
        SQLSetConnectAttr(db->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        db->inTransaction = false;
    } else {
        SQLHSTMT h = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, db->dbc, &h);
        rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql)), SQL_NTS);
        if (SQL_SUCCEEDED(rc)) {
            SQLLEN n = 0;
            SQLRowCount(h, &n);
            db->changes = n;
        } else if (rc != SQL_NO_DATA) {
            keepError(db, SQL_HANDLE_STMT, h);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        if (rc == SQL_NO_DATA)
            rc = SQL_SUCCESS;
    }
    if (SQL_SUCCEEDED(rc))
        return OK;
    // Only a failure writes to *error, and the caller gives the copy back through bare::free.
    if (error)
        *error = strdup(db->error.c_str());
    return ERROR;
}

void free(void *p)
{
    // strdup allocates with malloc, hence std::free; the bare name would find this function again
    // and recurse without end.
    std::free(p);
}

// A negative bytes means the text runs to its terminator. The Stmt is handed out even on ERROR, so
// the caller finalizes it in both cases. A transaction word is left unprepared and has no columns.
int prepare_v2(Db *db, const char *sql, int bytes, Stmt **out, const char **tail)
{
    if (tail)
        *tail = nullptr;
    Stmt *s = new Stmt;
    *out = s;
    s->db = db;
    s->sql = bytes < 0 ? std::string(sql) : std::string(sql, size_t(bytes));
    SQLAllocHandle(SQL_HANDLE_STMT, db->dbc, &s->h);
    s->transaction = isTransaction(s->sql.c_str());
    if (s->transaction)
        return OK;
    const SQLRETURN rc = SQLPrepare(s->h, reinterpret_cast<SQLCHAR *>(s->sql.data()), SQLINTEGER(s->sql.size()));
    if (!SQL_SUCCEEDED(rc)) {
        keepError(db, SQL_HANDLE_STMT, s->h);
        return ERROR;
    }
    // The columns are known once the statement is prepared, as sqlite3 knows them.
    describe(s);
    return OK;
}

int finalize(Stmt *s)
{
    if (!s)
        return OK;
    SQLFreeHandle(SQL_HANDLE_STMT, s->h);
    delete s;
    return OK;
}

// SQL_CLOSE drops only the open cursor and keeps the prepared statement. Without it the next
// SQLExecute would meet a cursor that is still open.
int reset(Stmt *s)
{
    if (s->executed)
        SQLFreeStmt(s->h, SQL_CLOSE);
    s->executed = false;
    return OK;
}

// Executes once, then fetches. A statement without columns gives DONE again on further steps and
// does not run twice until reset clears executed; a transaction word runs at every step.
int step(Stmt *s)
{
    if (s->transaction)
        return exec(s->db, s->sql.c_str()) == OK ? DONE : ERROR;
    if (!s->executed) {
        if (!execute(s))
            return ERROR;
        s->executed = true;
    }
    if (!s->hasRows)
        return DONE;
    const SQLRETURN rc = SQLFetch(s->h);
    if (rc == SQL_NO_DATA)
        return DONE;
    if (!SQL_SUCCEEDED(rc)) {
        keepError(s->db, SQL_HANDLE_STMT, s->h);
        return ERROR;
    }
    for (size_t c = 0; c < s->fields.size(); ++c) {
        std::string &f = s->fields[c];
        f.clear();
        SQLLEN ind = 0;
        // A long value comes in pieces, ind telling what was left before each call. With the
        // 4096-byte buffer, 10000 bytes arrive as 4095, 4095 and 1810, the last byte of a full
        // buffer being the terminator.
        for (;;) {
            const SQLRETURN r =
                SQLGetData(s->h, SQLUSMALLINT(c + 1), SQL_C_CHAR, s->buffer.data(), SQLLEN(s->buffer.size()), &ind);
            if (r == SQL_NO_DATA || !SQL_SUCCEEDED(r) || ind == SQL_NULL_DATA)
                break;
            if (r == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= SQLLEN(s->buffer.size()))) {
                f.append(s->buffer.data(), s->buffer.size() - 1);
                continue;
            }
            f.append(s->buffer.data(), size_t(ind));
            break;
        }
        s->nulls[c] = ind == SQL_NULL_DATA;
    }
    return ROW;
}

Db *db_handle(Stmt *s)
{
    return s->db;
}

int bind_text(Stmt *s, int no, const char *text, int bytes, void (*)(void *))
{
    Stmt::Param &p = param(s, no);
    p.cType = SQL_C_CHAR;
    // Clears the null mark an earlier bind_null may have left in this slot, which execute would
    // otherwise keep.
    p.indicator = 0;
    p.text = bytes < 0 ? std::string(text) : std::string(text, size_t(bytes));
    return OK;
}

int bind_int64(Stmt *s, int no, long long v)
{
    Stmt::Param &p = param(s, no);
    p.cType = SQL_C_SBIGINT;
    p.indicator = 0;
    p.integer = v;
    return OK;
}

int bind_int(Stmt *s, int no, int v)
{
    return bind_int64(s, no, v);
}

int bind_double(Stmt *s, int no, double v)
{
    Stmt::Param &p = param(s, no);
    p.cType = SQL_C_DOUBLE;
    p.indicator = 0;
    p.number = v;
    return OK;
}

int bind_null(Stmt *s, int no)
{
    Stmt::Param &p = param(s, no);
    // A null goes in as character data, the branch of execute that keeps the null mark.
    p.cType = SQL_C_CHAR;
    p.text.clear();
    p.indicator = SQL_NULL_DATA;
    return OK;
}

int bind_value(Stmt *s, int no, const db::Value &v)
{
    switch (v.kind()) {
    case db::Value::Kind::Null:
        return bind_null(s, no);
    case db::Value::Kind::Integer:
        return bind_int64(s, no, v.toInt());
    case db::Value::Kind::Number:
    case db::Value::Kind::Money:
        return bind_double(s, no, v.toDouble());
    case db::Value::Kind::Date: {
        const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
        return bind_text(s, no, t.constData(), int(t.size()), TRANSIENT);
    }
    case db::Value::Kind::DateTime: {
        const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
        return bind_text(s, no, t.constData(), int(t.size()), TRANSIENT);
    }
    case db::Value::Kind::Text:
        break;
    }
    const QByteArray t = v.toString().toUtf8();
    return bind_text(s, no, t.constData(), int(t.size()), TRANSIENT);
}

// Reads the current row of from, so from must have been stepped to a row.
int bind_column(Stmt *s, int no, Stmt *from, int i)
{
    switch (column_type(from, i)) {
    case NULL_TYPE:
        return bind_null(s, no);
    case INTEGER:
        return bind_int64(s, no, column_int64(from, i));
    case FLOAT:
        return bind_double(s, no, column_double(from, i));
    default:
        return bind_text(s, no, from->fields[size_t(i)].data(), column_bytes(from, i), TRANSIENT);
    }
}

int bind_parameter_count(Stmt *s)
{
    SQLSMALLINT n = 0;
    SQLNumParams(s->h, &n);
    return n;
}

int column_count(Stmt *s)
{
    return int(s->names.size());
}

const char *column_name(Stmt *s, int i)
{
    return s->names[size_t(i)].c_str();
}

int column_type(Stmt *s, int i)
{
    return s->nulls[size_t(i)] ? NULL_TYPE : s->types[size_t(i)];
}

// The pointer holds until the statement is stepped again or finalized.
const unsigned char *column_text(Stmt *s, int i)
{
    return s->nulls[size_t(i)] ? nullptr : reinterpret_cast<const unsigned char *>(s->fields[size_t(i)].c_str());
}

int column_bytes(Stmt *s, int i)
{
    return int(s->fields[size_t(i)].size());
}

double column_double(Stmt *s, int i)
{
    return s->nulls[size_t(i)] ? 0.0 : std::strtod(s->fields[size_t(i)].c_str(), nullptr);
}

long long column_int64(Stmt *s, int i)
{
    if (s->nulls[size_t(i)])
        return 0;
    const char *t = s->fields[size_t(i)].c_str();
    char *end = nullptr;
    // "12.50" stops at the point and is read again as a real, giving 12; "1e3" would stop at 1,
    // and the second reading makes it 1000.
    const long long v = std::strtoll(t, &end, 10);
    // A number stored as a real reads as its whole part, as sqlite3 gives it.
    return *end == '.' || *end == 'e' || *end == 'E' ? static_cast<long long>(std::strtod(t, nullptr)) : v;
}

int column_int(Stmt *s, int i)
{
    return int(column_int64(s, i));
}

} // namespace bare
