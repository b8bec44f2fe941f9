#include "schema.h"
#include "dberror.h"
#include "transaction.h"

#include <QFile>

namespace data {

QStringList schemaStatements()
{
    QFile f(QStringLiteral(":/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("The schema resource is missing."), {});
    QStringList statements;
    QString current;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    return statements;
}

bool isServerEngine(const db::Connection &c)
{
    return c.engine() == db::Connection::Engine::PostgreSQL;
}

QStringList engineStatements(const db::Connection &c)
{
    if (!isServerEngine(c))
        return {};
    // NOCASE, as the schema spells it, is SQLite's own collation; on PostgreSQL it is an
    // ICU collation of that name that compares letters without regard to case.
    return {QStringLiteral("CREATE COLLATION IF NOT EXISTS nocase "
                           "(provider = icu, locale = 'und-u-ks-level2', deterministic = false)")};
}

QStringList searchIndexStatements(bool server)
{
    const struct
    {
        const char *name, *table, *columns;
        bool ordered;    ///< in the grids' order (else for the address rows' join to their bill)
        bool serverOnly; ///< SQLite orders by another index of the same columns
    } indexes[] = {{"ZRMaster_NameKey", "ZRMaster", "Name, BillNo, Control", true, false},
                   {"ZRAddress_NameKey", "ZRAddress", "Name, BillNo, Control, AddrID", true, false},
                   {"PCMaster_NameKey", "PCMaster", "Name, BillNo, Control", true, false},
                   {"PCAddress_NameKey", "PCAddress", "Name, BillNo, Control", true, false},
                   {"ZRMaster_BillKey", "ZRMaster", "BillNo, Control, Name", false, false},
                   {"ZRMaster_BillOrder", "ZRMaster", "BillNo, Control, Name", true, true},
                   {"ZRAddress_BillOrder", "ZRAddress", "BillNo, Control, Name, AddrID", true, false},
                   {"PCMaster_BillOrder", "PCMaster", "BillNo, Control, Name", true, true},
                   {"PCAddress_BillOrder", "PCAddress", "BillNo, Control, Name", true, false},
                   {"ZRMaster_ControlKey", "ZRMaster", "Control, BillNo, Name", true, false},
                   {"ZRAddress_ControlKey", "ZRAddress", "Control, BillNo, Name, AddrID", true, false},
                   {"PCMaster_ControlKey", "PCMaster", "Control, BillNo, Name", true, false},
                   {"PCAddress_ControlKey", "PCAddress", "Control, BillNo, Name", true, false},
                   {"ZRMaster_MapKey", "ZRMaster", "Map, Name, BillNo, Control", true, false},
                   {"ZRAddress_MapKey", "ZRAddress", "Map, Name, BillNo, Control, AddrID", true, false},
                   {"ZRMaster_SitusKey", "ZRMaster", "SitusStreet, SitusDesc1, Name, BillNo, Control", true, false}};
    QStringList out;
    for (const auto &i : indexes) {
        if (i.serverOnly && !server)
            continue;
        QStringList columns;
        for (const QString &column : QString::fromLatin1(i.columns).split(QStringLiteral(", ")))
            columns << (!server || !i.ordered ? column
                        : column != u"AddrID" ? caseBlind(true, column) + QStringLiteral(" NULLS FIRST")
                                              : column + QStringLiteral(" NULLS FIRST"));
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(QLatin1StringView(i.name), QLatin1StringView(i.table), columns.join(QStringLiteral(", ")));
    }
    return out;
}

QStringList searchIndexStatements(const db::Connection &c)
{
    return searchIndexStatements(isServerEngine(c));
}

namespace {

/// Runs those of statements ("CREATE <kind> IF NOT EXISTS <name> ...") whose object the
/// engine's catalogue (found, asked by the name) does not hold, in one transaction.
/// False when the database refuses; a lost connection is thrown.
bool makeMissing(db::Connection &c, const QStringList &statements, const QString &found)
{
    try {
        QStringList missing;
        for (const QString &s : statements) {
            const QString name = s.section(u' ', 5, 5);
            if (c.scalar(found, {isServerEngine(c) ? name.toLower() : name}).toInt() == 0)
                missing << s;
        }
        if (missing.isEmpty())
            return true;
        db::Transaction tx(c);
        for (const QString &s : missing)
            c.execute(s);
        tx.commit();
        return true;
    } catch (const db::DbError &e) {
        if (e.isConnectionLost())
            throw;
        return false;
    }
}

} // namespace

bool ensureSearchIndexes(db::Connection &c)
{
    // Looked up first: making an index, even one that exists, waits on a server for the
    // writes of other workstations to the table.
    return makeMissing(c, searchIndexStatements(c),
                       isServerEngine(c)
                           ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = ?")
                           : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"));
}

QStringList programTableStatements()
{
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS DistributionRunMark (Token VARCHAR(32) NOT NULL PRIMARY KEY, "
                           "DisbType VARCHAR(2) NOT NULL, CTS VARCHAR(1) NOT NULL, Disbnum INTEGER NOT NULL)")};
}

bool ensureProgramTables(db::Connection &c)
{
    return makeMissing(c, programTableStatements(),
                       isServerEngine(c)
                           ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = ?")
                           : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
}

QString caseBlind(const db::Connection &c, const QString &expression)
{
    return caseBlind(isServerEngine(c), expression);
}

QString caseBlind(bool server, const QString &expression)
{
    // On PostgreSQL lower() under the C collation folds ASCII letters alone, and the C
    // collation orders by code point: SQLite's NOCASE exactly.
    if (server)
        return QStringLiteral("lower(%1 COLLATE \"C\")").arg(expression);
    return expression + QStringLiteral(" COLLATE NOCASE");
}

QString caseBlindValue(const QString &value)
{
    QString out = value;
    for (QChar &ch : out)
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + 32);
    return out;
}

void lockTableDefinition(db::Connection &c, const QString &table)
{
    if (isServerEngine(c))
        c.execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
    else
        c.execute(QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(table));
}

void createSchema(db::Connection &c)
{
    db::Transaction tx(c);
    for (const QString &s : engineStatements(c))
        c.execute(s);
    for (const QString &s : schemaStatements())
        c.execute(s);
    for (const QString &s : searchIndexStatements(c))
        c.execute(s);
    for (const QString &s : programTableStatements())
        c.execute(s);
    tx.commit();
}

} // namespace data
