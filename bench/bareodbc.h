#pragma once

// The benchmarks' bare side through ODBC: the driver the program uses, called straight,
// without the program's layers. Its calls are shaped as the sqlite3 library's, so a bare
// side reads the same as one written against sqlite3 would:
//
//     bare::Db *db = nullptr;
//     bare::open(bench::connectionString(path), &db);
//     bare::Stmt *s = nullptr;
//     bare::prepare_v2(db, "SELECT Name FROM ZRMaster WHERE BillNo = ?", -1, &s, nullptr);
//     bare::bind_text(s, 1, bill, -1, bare::TRANSIENT);
//     while (bare::step(s) == bare::ROW)
//         use(bare::column_text(s, 0));
//     bare::finalize(s);
//     bare::close(db);
//
// A statement is prepared once (SQLPrepare) and run with its bound values (SQLExecute);
// every field of a row is read as text with SQLGetData when the row is fetched, as the
// bare ODBC loop of bench_scan does, and numbers are read from that text. Bound values
// stay bound across reset, as in sqlite3. BEGIN (DEFERRED, IMMEDIATE or EXCLUSIVE alike:
// the first write takes the lock), COMMIT and ROLLBACK turn the connection's autocommit
// off and end its transaction, as the program's layer does. On SQLite the connection
// writes with synchronous FULL and keeps 8 MB of pages, as the program's does.

#include "value.h"

#include <QString>

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace bare {

enum { OK = 0, ERROR = 1, ROW = 100, DONE = 101 };
enum { INTEGER = 1, FLOAT = 2, TEXT = 3, BLOB = 4, NULL_TYPE = 5 };
/// Only for the shape of bind_text: a value is always copied.
inline constexpr void (*TRANSIENT)(void *) = nullptr;

// The handles live apart, so that argument-dependent lookup never brings this
// namespace's exec or step to calls of a benchmark's own helpers of those names.
namespace handles {

struct Db
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    bool inTransaction = false;
    long long changes = 0;
    std::string error;
};

struct Stmt
{
    struct Param
    {
        SQLSMALLINT cType = SQL_C_CHAR;
        std::string text;
        SQLBIGINT integer = 0;
        double number = 0;
        SQLLEN indicator = 0;
    };
    Db *db = nullptr;
    SQLHSTMT h = SQL_NULL_HSTMT;
    std::string sql;
    std::vector<Param> params;
    bool executed = false;
    bool hasRows = false;
    bool transaction = false; ///< BEGIN, COMMIT or ROLLBACK: run as exec runs them
    std::vector<std::string> names;
    std::vector<int> types;
    std::vector<std::string> fields;
    std::vector<bool> nulls;
    std::vector<char> buffer;
};

} // namespace handles

using Db = handles::Db;
using Stmt = handles::Stmt;

/// Opens an ODBC connection string ("DRIVER=...;Database=..."); OK or ERROR.
int open(const QString &connectionString, Db **db);
void close(Db *db);
const char *errmsg(Db *db);
/// Rows the last statement run to its end changed.
long long changes64(Db *db);
/// Runs a statement that returns no rows (or whose rows are left unread).
int exec(Db *db, const char *sql, void * = nullptr, void * = nullptr, char **error = nullptr);
/// Frees an error text exec gave.
void free(void *p);

int prepare_v2(Db *db, const char *sql, int bytes, Stmt **stmt, const char **tail);
int finalize(Stmt *s);
int reset(Stmt *s);
int step(Stmt *s);
Db *db_handle(Stmt *s);

int bind_text(Stmt *s, int no, const char *text, int bytes, void (*)(void *));
int bind_int(Stmt *s, int no, int v);
int bind_int64(Stmt *s, int no, long long v);
int bind_double(Stmt *s, int no, double v);
int bind_null(Stmt *s, int no);
int bind_parameter_count(Stmt *s);
/// A value bound as the program's layer binds it: text as text, whole numbers as
/// integers, numbers and money as doubles, null as null, and dates (which the layer binds
/// as dates, stored by the driver as "yyyy-mm-dd") as that text.
int bind_value(Stmt *s, int no, const db::Value &v);
/// Field i of from's row, bound by its column's type (sqlite3's bind_value of a column).
int bind_column(Stmt *s, int no, Stmt *from, int i);

int column_count(Stmt *s);
const char *column_name(Stmt *s, int i);
int column_type(Stmt *s, int i);
/// The field as text, or nullptr when it is null.
const unsigned char *column_text(Stmt *s, int i);
int column_bytes(Stmt *s, int i);
double column_double(Stmt *s, int i);
int column_int(Stmt *s, int i);
long long column_int64(Stmt *s, int i);

} // namespace bare
