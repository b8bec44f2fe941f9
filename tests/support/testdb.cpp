#include "testdb.h"

#include "schema.h"

#include <QFile>

#include <odbcinst.h>

namespace test {

TestDatabase::TestDatabase(const QString &dsn, bool withSchema) : m_dsn(dsn)
{
    m_path = m_dir.filePath(QStringLiteral("taxyear.db"));
    m_oldOdbcIni = qgetenv("ODBCINI");
    const QString ini = m_dir.filePath(QStringLiteral("odbc.ini"));
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\nTimeout=2000\nStepAPI=1\n").arg(dsn, m_path).toUtf8());
        f.close();
    }
    qputenv("ODBCINI", ini.toUtf8());
    // Writing through odbcinst also clears its cache of earlier definitions.
    SQLWritePrivateProfileString(dsn.toUtf8().constData(), "Database", m_path.toUtf8().constData(), "odbc.ini");
    m_conn.open(connectionString());
    if (withSchema)
        data::createSchema(m_conn);
}

TestDatabase::~TestDatabase()
{
    m_conn.close();
    if (m_oldOdbcIni.isEmpty())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", m_oldOdbcIni);
}

QString TestDatabase::connectionString() const
{
    return QStringLiteral("DSN=%1; PASSWORD=test").arg(m_dsn);
}

void TestDatabase::insert(const QString &table, std::initializer_list<std::pair<const char *, db::Value>> values)
{
    db::Row row;
    for (const auto &[column, value] : values)
        row.set(QString::fromLatin1(column), value);
    m_conn.insert(table, row);
}

void TestDatabase::seedMinimal()
{
    const QDate disc(2022, 4, 30), pen(2022, 7, 1);
    insert(QStringLiteral("Millfile"),
           {{"District", QStringLiteral("00")}, {"Ward", QStringLiteral("0")}, {"TaxYear", QStringLiteral("2022")},
            {"SMR", 4.5}, {"S1MR", 0.5}, {"S1TaxName", QStringLiteral("DEBT")}, {"SD", 2.0}, {"SP", 10.0},
            {"DiscDate", disc}, {"PenDate", pen}, {"PCDiscDate", disc}, {"PCPenDate", pen},
            {"BillCounty", QStringLiteral("E")}, {"BillCountyPC", QStringLiteral("E")}});
    insert(QStringLiteral("Millfile"),
           {{"District", QStringLiteral("01")}, {"Ward", QStringLiteral("1")}, {"TaxYear", QStringLiteral("2022")},
            {"SMR", 20.0}, {"TMR", 1.5}, {"LMR", 0.25}, {"SD", 2.0}, {"SP", 10.0}, {"TD", 2.0}, {"TP", 10.0},
            {"DiscDate", disc}, {"PenDate", pen}, {"LateDiscDate", QDate(2022, 10, 31)},
            {"LatePenDate", QDate(2023, 1, 1)}, {"BillTwp", QStringLiteral("E")},
            {"BillSchool", QStringLiteral("E")}, {"BillCounty", QStringLiteral("E")}, {"Tolerance", 1.0}});
    insert(QStringLiteral("tbl_District"), {{"District", QStringLiteral("01")}, {"Ward", QStringLiteral("1")}});
    insert(QStringLiteral("tbl_Twpboro"),
           {{"District", QStringLiteral("01")}, {"Ward", QStringLiteral("1")},
            {"Twpboro", QStringLiteral("Test Township")}, {"BTFlag", QStringLiteral("T")},
            {"SchoolName", QStringLiteral("Test Area School District")}, {"SchoolID", QStringLiteral("01")}});
    insert(QStringLiteral("tbl_County"), {{"County", QStringLiteral("Brelwick")}});
    for (const char *t : {"ZRBillNum", "PCBillNum"})
        insert(QString::fromLatin1(t), {{"BillNum", 1}});
    for (const char *t : {"ZRReceiptNum", "PCReceiptNum"})
        insert(QString::fromLatin1(t), {{"ReceiptNum", 1}});
}

} // namespace test
