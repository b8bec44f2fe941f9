/*
 * Gives a test its own database behind an ODBC data source, as a copied SQLite file or as a
 * PostgreSQL database cloned from a template. The constructor makes the database, writes a private
 * odbc.ini, points ODBCINI at it and only then opens the connection, because the driver manager
 * finds the data source through that variable. The schema is built once and copied afterwards, so
 * a test does not pay for creating every table. The destructor undoes this in reverse, closing the
 * connection, restoring ODBCINI and dropping the server database. All server-side creating and
 * dropping runs over one shared admin connection.
 */
#include "testdb.h"

#include "dberror.h"
#include "schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <odbcinst.h>

#include <stdexcept>

namespace test {

namespace {

/// The server's attributes from TAX_TEST_PG, as data source lines.
QStringList serverAttributes()
{
    QStringList lines;
    for (const QString &part : QString::fromLocal8Bit(qgetenv("TAX_TEST_PG")).split(u';', Qt::SkipEmptyParts))
        lines << part.trimmed();
    return lines;
}

const QString ServerDriver = QStringLiteral("PostgreSQL Unicode");

/// One connection per test program to the server's maintenance database, for making
/// and dropping the tests' databases.
db::Connection &serverAdmin()
{
    // Opened at first use and kept until the program ends. It stays on the postgres database
    // because PostgreSQL cannot drop or rename the database a session is connected to.
    static db::Connection admin;
    if (!admin.isOpen())
        admin.open(QStringLiteral("Driver={%1};%2;Database=postgres").arg(ServerDriver, serverAttributes().join(u';')));
    return admin;
}

bool databaseExists(const QString &name)
{
    return !serverAdmin().query(QStringLiteral("SELECT datname FROM pg_database WHERE datname = ?"), {name}).eof();
}

/// The template that holds the collation and the schema, made once for each version of
/// the schema: built under a name of its own and renamed when complete, so test programs
/// running side by side never copy half a template.
QString schemaTemplate()
{
    // Remembered for the whole process, so the digest and the lookup run once however many
    // databases the tests make.
    static QString name;
    if (!name.isEmpty())
        return name;
    // The digest covers the text of every statement that builds the schema, so changing one of
    // them gives a new template name and an outdated template is no longer picked up.
    const QByteArray digest =
        QCryptographicHash::hash((data::engineStatements(serverAdmin()) + data::schemaStatements() +
                                  data::searchIndexStatements(serverAdmin()) + data::programTableStatements())
                                     .join(u'\n')
                                     .toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    // The name is all lower case, as toHex gives lower-case digits. PostgreSQL folds unquoted
    // names to lower case, while databaseExists compares the string exactly, so a capital letter
    // here would make the lookup miss.
    const QString wanted = QStringLiteral("tax_template_") + QString::fromLatin1(digest);
    if (!databaseExists(wanted)) {
        // The process id keeps two programs that build at the same time apart, each in a database
        // of its own.
        const QString building = QStringLiteral("%1_%2").arg(wanted).arg(QCoreApplication::applicationPid());
        serverAdmin().execute(QStringLiteral("CREATE DATABASE %1").arg(building));
        {
            // The block ends this connection before the rename below, which PostgreSQL refuses
            // while a session is still connected to the database.
            db::Connection c;
            c.open(QStringLiteral("Driver={%1};%2;Database=%3")
                       .arg(ServerDriver, serverAttributes().join(u';'), building));
            data::createSchema(c);
        }
        try {
            serverAdmin().execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, wanted));
        } catch (const db::DbError &) {
            // Another test program finished the same template first.
            serverAdmin().execute(QStringLiteral("DROP DATABASE %1").arg(building));
        }
    }
    // Set only once the template is in place. If a step above throws, the name stays empty and the
    // next call tries again.
    name = wanted;
    return name;
}

/// The SQLite file that holds the schema, made once for each test program (its schema is
/// the one this program was built with) and copied for every test database.
QString sqliteSchemaTemplate()
{
    // The folder is static, so the template file outlives every test that copies it and is removed
    // when the program ends.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString file = dir.filePath(QStringLiteral("schema.db"));
        {
            // The connection's scope ends before the path is handed out, so the file is not copied
            // while it is still open for building.
            db::Connection c;
            c.open(QStringLiteral("Driver=SQLite3;Database=%1").arg(file));
            data::createSchema(c);
        }
        path = file;
    }
    return path;
}

} // namespace

bool serverEngine()
{
    return !qEnvironmentVariableIsEmpty("TAX_TEST_PG");
}

TestDatabase::TestDatabase(const QString &dsn, bool withSchema) : m_dsn(dsn)
{
    m_path = m_dir.filePath(QStringLiteral("taxyear.db"));
    QString database = m_path;
    if (serverEngine()) {
        // Counts over the whole process, so a test holding two databases gets for example
        // tax_test_4711_1 and tax_test_4711_2.
        static int made = 0;
        m_serverDatabase = QStringLiteral("tax_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        // A run that was killed leaves its databases behind, and a later process can be given the
        // same id.
        serverAdmin().execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_serverDatabase));
        serverAdmin().execute(
            withSchema ? QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_serverDatabase, schemaTemplate())
                       : QStringLiteral("CREATE DATABASE %1").arg(m_serverDatabase));
        database = m_serverDatabase;
        m_definition = QStringLiteral("Driver=%1\n%2\nDatabase=%3\n")
                           .arg(ServerDriver, serverAttributes().join(u'\n'), m_serverDatabase);
    } else {
        m_definition = QStringLiteral("Driver=SQLite3\nDatabase=%1\nTimeout=2000\nStepAPI=1\n").arg(m_path);
        // QFile::copy does not overwrite, which suits the new temporary folder. Throwing here
        // stops the test at the cause instead of at the first missing table.
        if (withSchema && !QFile::copy(sqliteSchemaTemplate(), m_path))
            throw std::runtime_error("the schema template could not be copied");
    }
    // Must be read before ODBCINI is changed below. As each object restores the value it found,
    // objects that overlap have to be destroyed in reverse order of creation.
    m_oldOdbcIni = qgetenv("ODBCINI");
    const QString ini = m_dir.filePath(QStringLiteral("odbc.ini"));
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QStringLiteral("[%1]\n%2").arg(dsn, m_definition).toUtf8());
        f.close();
    }
    qputenv("ODBCINI", ini.toUtf8());
    // Writing through odbcinst also clears its cache of earlier definitions.
    SQLWritePrivateProfileString(dsn.toUtf8().constData(), "Database", database.toUtf8().constData(), "odbc.ini");
    m_conn.open(connectionString());
}

TestDatabase::~TestDatabase()
{
    m_conn.close();
    // An empty old value is treated like an unset one, so the variable is then removed.
    if (m_oldOdbcIni.isEmpty())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", m_oldOdbcIni);
    if (!m_serverDatabase.isEmpty()) {
        // An error must not leave the destructor, as that would end the whole test program. A
        // database that could not be dropped is left on the server.
        try {
            // Connections the test left open (the program's own) go with it.
            serverAdmin().execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
        } catch (const db::DbError &) {
        }
    }
}

QString TestDatabase::connectionString() const
{
    return QStringLiteral("DSN=%1; PASSWORD=test").arg(m_dsn);
}

void TestDatabase::insert(const QString &table, std::initializer_list<std::pair<const char *, db::Value>> values)
{
    // Columns that are not named are left out of the row, so the table's own defaults apply to
    // them.
    db::Row row;
    for (const auto &[column, value] : values)
        row.set(QString::fromLatin1(column), value);
    m_conn.insert(table, row);
}

void TestDatabase::seedMinimal()
{
    const QDate disc(2022, 4, 30), pen(2022, 7, 1);
    // Millfile gets two rows for 2022: district 00, ward 0 carries the county's rates and dates,
    // and district 01, ward 1 those of the municipality and the school.
    insert(QStringLiteral("Millfile"), {{"District", QStringLiteral("00")},
                                        {"Ward", QStringLiteral("0")},
                                        {"TaxYear", QStringLiteral("2022")},
                                        {"SMR", 4.5},
                                        {"S1MR", 0.5},
                                        {"S1TaxName", QStringLiteral("DEBT")},
                                        {"SD", 2.0},
                                        {"SP", 10.0},
                                        {"DiscDate", disc},
                                        {"PenDate", pen},
                                        {"PCDiscDate", disc},
                                        {"PCPenDate", pen},
                                        {"BillCounty", QStringLiteral("E")},
                                        {"BillCountyPC", QStringLiteral("E")}});
    insert(QStringLiteral("Millfile"), {{"District", QStringLiteral("01")},
                                        {"Ward", QStringLiteral("1")},
                                        {"TaxYear", QStringLiteral("2022")},
                                        {"SMR", 20.0},
                                        {"TMR", 1.5},
                                        {"LMR", 0.25},
                                        {"SD", 2.0},
                                        {"SP", 10.0},
                                        {"TD", 2.0},
                                        {"TP", 10.0},
                                        {"DiscDate", disc},
                                        {"PenDate", pen},
                                        {"LateDiscDate", QDate(2022, 10, 31)},
                                        {"LatePenDate", QDate(2023, 1, 1)},
                                        {"BillTwp", QStringLiteral("E")},
                                        {"BillSchool", QStringLiteral("E")},
                                        {"BillCounty", QStringLiteral("E")},
                                        {"Tolerance", 1.0}});
    insert(QStringLiteral("tbl_District"), {{"District", QStringLiteral("01")}, {"Ward", QStringLiteral("1")}});
    insert(QStringLiteral("tbl_Twpboro"), {{"District", QStringLiteral("01")},
                                           {"Ward", QStringLiteral("1")},
                                           {"Twpboro", QStringLiteral("Test Township")},
                                           {"BTFlag", QStringLiteral("T")},
                                           {"SchoolName", QStringLiteral("Test Area School District")},
                                           {"SchoolID", QStringLiteral("01")}});
    insert(QStringLiteral("tbl_County"), {{"County", QStringLiteral("Brelwick")}});
    // The bill and receipt counters of both kinds start at 1.
    for (const char *t : {"ZRBillNum", "PCBillNum"})
        insert(QString::fromLatin1(t), {{"BillNum", 1}});
    for (const char *t : {"ZRReceiptNum", "PCReceiptNum"})
        insert(QString::fromLatin1(t), {{"ReceiptNum", 1}});
}

} // namespace test
