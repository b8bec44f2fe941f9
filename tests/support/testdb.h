#pragma once

#include "connection.h"

#include <QDate>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

namespace test {

/// Whether the test databases are on a PostgreSQL server: TAX_TEST_PG names it as
/// the driver's own attributes ("Servername=127.0.0.1;Port=5432;Username=tax").
/// Without it they are SQLite files.
bool serverEngine();

/// Skips the current test on a server engine: it is about SQLite itself (its file,
/// its triggers, its pragmas), and why goes into the skip message.
#define TAX_SQLITE_ONLY(why)                                                                                           \
    do {                                                                                                               \
        if (::test::serverEngine())                                                                                    \
            GTEST_SKIP() << "about SQLite itself: " << (why);                                                          \
    } while (0)

/// A fresh tax-year database under a user data source of its own (ODBCINI points at
/// a private file): a SQLite file in a temporary folder, reached through the SQLite
/// ODBC driver, or on a server engine a database of its own made from a template that
/// holds the schema, dropped again at the end.
class TestDatabase
{
public:
    /// dsn: the data source to define; withSchema: create every table.
    explicit TestDatabase(const QString &dsn = QStringLiteral("BrelMerovin2022-2"), bool withSchema = true);
    ~TestDatabase();

    /// The SQLite file (a name that does not exist on a server engine).
    QString path() const { return m_path; }
    QString dsn() const { return m_dsn; }
    /// The data source's Database: the file, or the server's database.
    QString database() const { return m_serverDatabase.isEmpty() ? m_path : m_serverDatabase; }
    QString folder() const { return m_dir.path(); }
    /// "DSN=<dsn>; PASSWORD=test", the start-up form.
    QString connectionString() const;
    /// A connection of its own, opened on the data source.
    db::Connection &connection() { return m_conn; }
    /// The data source definition's lines after its [name] line: another name for the
    /// same database (a second workstation's data source).
    QString definition() const { return m_definition; }

    /// The rows every form needs: the county and district rows of Millfile for 2022,
    /// tbl_District 01/1, tbl_Twpboro, tbl_County and the four counters.
    void seedMinimal();

    /// Inserts one row given as column/value pairs.
    void insert(const QString &table, std::initializer_list<std::pair<const char *, db::Value>> values);

private:
    QTemporaryDir m_dir;
    QString m_dsn;
    QString m_path;
    QString m_serverDatabase; ///< on a server engine, the database made for this test
    QString m_definition;
    QByteArray m_oldOdbcIni;
    db::Connection m_conn;
};

} // namespace test
