#pragma once

#include "database.h"

#include <QDate>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

namespace test {

/// A fresh tax-year database in a temporary folder, reached through the real SQLite
/// ODBC driver under a user data source of its own (ODBCINI points at a private file).
class TestDatabase
{
public:
    /// dsn: the data source to define; withSchema: create every table.
    explicit TestDatabase(const QString &dsn = QStringLiteral("BrelMerovin2022-2"), bool withSchema = true);
    ~TestDatabase();

    QString path() const { return m_path; }
    QString dsn() const { return m_dsn; }
    QString folder() const { return m_dir.path(); }
    /// "DSN=<dsn>; PASSWORD=test", the start-up form.
    QString connectionString() const;
    /// A connection of its own, opened on the data source.
    db::Connection &connection() { return m_conn; }

    /// The rows every form needs: the county and district rows of Millfile for 2022,
    /// tbl_District 01/1, tbl_Twpboro, tbl_County and the four counters.
    void seedMinimal();

    /// Inserts one row given as column/value pairs.
    void insert(const QString &table, std::initializer_list<std::pair<const char *, db::Value>> values);

private:
    QTemporaryDir m_dir;
    QString m_dsn;
    QString m_path;
    QByteArray m_oldOdbcIni;
    db::Connection m_conn;
};

} // namespace test
