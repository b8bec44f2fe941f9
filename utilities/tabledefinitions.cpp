/*
 * Rewrites SQLite tables so that their text and number columns are NOT NULL with a default, by
 * filling a new copy, dropping the old table and renaming the copy. tightenTableDefinitions opens
 * the file on a Handle of its own, lists the tables and passes them to tightenTable, one
 * transaction per table. There the columns are read, columnKind and the skip rules settle what
 * they should become, and columnDefinitions writes the new column list. Engine errors travel up as
 * SqliteError and become the failure text; the first one ends the run, while tables committed
 * before it stay changed.
 */
#include "tabledefinitions.h"

#include "connection.h"
#include "databasefile.h"

#include <QFile>
#include <QRegularExpression>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>

namespace utilities {

namespace {

/// A statement that failed, with the engine's words.
struct SqliteError : std::runtime_error
{
    SqliteError(const char *what, int result) : std::runtime_error(what), code(result) {}
    int code; ///< the engine's primary result code
};

/// The database file on a handle of its own, closed when it goes.
class Handle
{
public:
    explicit Handle(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail();
    }
    // sqlite3_close refuses to close while a statement is unfinalized, which is why rows finalizes
    // its own before it throws or returns.
    ~Handle() { sqlite3_close(m_db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    sqlite3 *get() const { return m_db; }
    // The mask reduces an extended result code to its primary one, so that the caller can compare
    // with SQLITE_BUSY: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff gives 5, which is SQLITE_BUSY.
    [[noreturn]] void fail() const { throw SqliteError(sqlite3_errmsg(m_db), sqlite3_errcode(m_db) & 0xff); }

    void exec(const QString &sql)
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    /// Every row of a query with its texts bound, each field as text, a whole number or null.
    QList<QVariantList> rows(const QString &sql, const QStringList &params = {})
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail();
        for (int i = 0; i < params.size(); ++i) {
            // The bytes live for one pass of the loop only, so SQLITE_TRANSIENT has SQLite take
            // its own copy. Parameters count from 1 in SQLite and from 0 in the list.
            const QByteArray text = params.at(i).toUtf8();
            if (sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
                sqlite3_finalize(stmt);
                fail();
            }
        }
        QList<QVariantList> out;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL:
                    row << QVariant();
                    break;
                case SQLITE_INTEGER:
                    row << QVariant(qint64(sqlite3_column_int64(stmt, i)));
                    break;
                // Reals and blobs come through here too and are handed on as text.
                default:
                    row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
                    break;
                }
            }
            out << row;
        }
        sqlite3_finalize(stmt);
        // The loop also ends on an error such as a lock, so anything but SQLITE_DONE means the
        // rows gathered are incomplete and must not be returned.
        if (rc != SQLITE_DONE)
            fail();
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Makes a name usable as an SQL identifier whatever it contains: a"b becomes "a""b". Names cannot
// be bound as parameters, so they go through here before they are put into a statement.
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

/// A column as the table defines it, and as the step leaves it.
struct Column
{
    QString name, type, collation;
    bool notNull = false;
    std::optional<QString> defaultValue; ///< the default's text, as declared
    int pk = 0;                          ///< its place in the primary key, from 1; 0: not in it
    bool autoIncrement = false;
    bool taken = false; ///< counted, shown and tightened (not left out)
    ColumnKind kind = ColumnKind::Other;

    bool wantNotNull = false;
    std::optional<QString> wantDefault;

    // Defaults are compared as declared text, not as values: a number column with DEFAULT 0.0
    // differs from the wanted 0 and causes a rebuild, after which the text reads 0 and the next
    // run finds nothing to do.
    bool asWanted() const
    {
        return !taken || kind == ColumnKind::Other || (notNull == wantNotNull && defaultValue == wantDefault);
    }
};

/// The definition of a table's column list, with the step's changes.
QString columnDefinitions(const QList<Column> &columns, const QList<QStringList> &uniques)
{
    QStringList parts, key;
    QList<const Column *> keyColumns;
    for (const Column &c : columns)
        if (c.pk > 0)
            keyColumns << &c;
    // The key's order can differ from the column order. With BillNo declared before Year and
    // PRIMARY KEY (Year, BillNo), pk is 2 for BillNo and 1 for Year; unsorted, the rebuilt key
    // would begin with the wrong column.
    std::sort(keyColumns.begin(), keyColumns.end(), [](const Column *a, const Column *b) { return a->pk < b->pk; });
    // SQLite accepts AUTOINCREMENT only directly on a single key column, so that case is written
    // inline and the separate PRIMARY KEY clause below is left out. Writing both would declare two
    // primary keys.
    const bool autoKey = keyColumns.size() == 1 && keyColumns.front()->autoIncrement;
    for (const Column &c : columns) {
        QString def = quoted(c.name);
        if (!c.type.isEmpty())
            def += u' ' + c.type;
        if (autoKey && c.pk > 0)
            def += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        if (!c.collation.isEmpty() && c.collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
            def += QStringLiteral(" COLLATE ") + c.collation;
        // Skipped columns and those of kind Other keep their own NOT NULL and default; the want
        // fields count only for the rest.
        const bool changed = c.taken && c.kind != ColumnKind::Other;
        if (changed ? c.wantNotNull : c.notNull)
            def += QStringLiteral(" NOT NULL");
        // The program writes an empty field as null: outside the key such a write stores the default.
        if (changed && c.wantNotNull && c.wantDefault && c.pk == 0)
            def += QStringLiteral(" ON CONFLICT REPLACE");
        if (const std::optional<QString> &d = changed ? c.wantDefault : c.defaultValue)
            def += QStringLiteral(" DEFAULT ") + *d;
        parts << def;
    }
    if (!keyColumns.isEmpty() && !autoKey) {
        for (const Column *c : keyColumns)
            key << quoted(c->name);
        parts << QStringLiteral("PRIMARY KEY (") + key.join(QStringLiteral(", ")) + u')';
    }
    for (const QStringList &unique : uniques) {
        QStringList names;
        for (const QString &n : unique)
            names << quoted(n);
        parts << QStringLiteral("UNIQUE (") + names.join(QStringLiteral(", ")) + u')';
    }
    return parts.join(QStringLiteral(", "));
}

/// Tightens one table inside the transaction its caller opened; whether it was rebuilt.
bool tightenTable(Handle &h, const QString &table, const QString &createSql, const DefinitionSteps &steps,
                  QStringList &invalid, QList<QStringList> &statements)
{
    // The definitions are read and judged first, and nothing is written until a column is found
    // that differs. The caller must hold the write lock, since the null checks on dates have to
    // remain true until the rows are copied.
    const QString t = quoted(table);
    QList<Column> columns;
    for (const QVariantList &r : h.rows(QStringLiteral("PRAGMA table_info(%1)").arg(t))) {
        Column c;
        c.name = r.at(1).toString();
        c.type = r.at(2).toString();
        c.notNull = r.at(3).toLongLong() != 0;
        if (!r.at(4).isNull())
            c.defaultValue = r.at(4).toString();
        c.pk = int(r.at(5).toLongLong());
        const char *collation = nullptr;
        int autoInc = 0;
        if (sqlite3_table_column_metadata(h.get(), "main", table.toUtf8().constData(), c.name.toUtf8().constData(),
                                          nullptr, &collation, nullptr, nullptr, &autoInc) != SQLITE_OK)
            h.fail();
        c.collation = QString::fromUtf8(collation);
        c.autoIncrement = autoInc != 0;
        columns << c;
    }

    // The loop goes through to the end even when a rebuild is already certain: the column
    // callback, the list of invalid types and columnDefinitions need the result for the later
    // columns as well.
    bool rebuild = false;
    for (Column &c : columns) {
        // A skipped column stays in the list with taken false, so a rebuild prompted by another
        // column still copies it with its data.
        if (isSkippedColumn(c.name))
            continue;
        c.taken = true;
        if (steps.column)
            steps.column(c.name);
        c.kind = columnKind(c.type);
        switch (c.kind) {
        case ColumnKind::Text:
            c.wantNotNull = true;
            c.wantDefault = QStringLiteral("''");
            break;
        case ColumnKind::WholeNumber:
        case ColumnKind::Number:
            c.wantNotNull = true;
            c.wantDefault = QStringLiteral("0");
            break;
        // wantDefault stays unset, so a default declared on a date column is dropped, and an
        // optional date declared NOT NULL becomes nullable. In an empty table the query finds no
        // null, so a date that is not optional becomes required.
        case ColumnKind::Date:
            // No date is made up: required only where every row has one.
            c.wantNotNull =
                !isOptionalDate(table, c.name) &&
                h.rows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(t, quoted(c.name))).isEmpty();
            break;
        case ColumnKind::Other:
            invalid << c.name;
            break;
        }
        rebuild = rebuild || !c.asWanted();
    }
    // By now invalid is filled, so columns of unknown type are told even for a table that is left
    // alone.
    if (!rebuild)
        return false;

    // Keys made by UNIQUE constraints have no statement of their own: they go into the definition.
    QList<QStringList> uniques;
    for (const QVariantList &index : h.rows(QStringLiteral("PRAGMA index_list(%1)").arg(t))) {
        // Field 3 is the index's origin. Those marked "c" come from CREATE INDEX and are remade
        // from their own statement, and "pk" is covered by the key clause; taking either here
        // would define it twice.
        if (index.at(3).toString() != u"u")
            continue;
        QStringList names;
        for (const QVariantList &part :
             h.rows(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(index.at(1).toString()))))
            names << part.at(2).toString();
        uniques << names;
    }
    // Must be read before the DROP, which removes the table's indexes and triggers from
    // sqlite_master. Automatic indexes of keys have a null sql and are left out.
    QStringList remade;
    for (const QVariantList &r : h.rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN "
                                                       "(?, ?) AND sql IS NOT NULL ORDER BY rowid"),
                                        {table, QStringLiteral("index"), QStringLiteral("trigger")}))
        remade << r.at(0).toString();

    static const QRegularExpression withoutRowid(QStringLiteral("\\bWITHOUT\\s+ROWID\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // A WITHOUT ROWID table has no rowid to select, and the clause has to be repeated in the new
    // definition, or the table would change its storage form.
    const bool hasRowid = !withoutRowid.match(createSql).hasMatch();
    // An INTEGER PRIMARY KEY column is the rowid itself and is copied as such.
    const bool rowidColumn =
        std::count_if(columns.cbegin(), columns.cend(), [](const Column &c) { return c.pk > 0; }) == 1 &&
        std::any_of(columns.cbegin(), columns.cend(), [](const Column &c) {
            return c.pk > 0 && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        });

    // The working name must be free in any letter case: for Receipt it is Receipt_rebuilt, and if
    // that exists, Receipt_rebuilt_ and so on.
    QString fresh = table + QStringLiteral("_rebuilt");
    while (!h.rows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {fresh}).isEmpty())
        fresh += u'_';
    QStringList names, values;
    // Naming the rowid keeps the stored numbers. Otherwise SQLite would assign new ones, and rows
    // 1, 2 and 5 could become 1, 2 and 3.
    if (hasRowid && !rowidColumn) {
        names << QStringLiteral("rowid");
        values << QStringLiteral("rowid");
    }
    for (const Column &c : columns) {
        names << quoted(c.name);
        // Only text and numbers have a value to put in place of null. Dates are copied as they
        // are; a date column was made required only after no null was found in it, so the copy
        // cannot break that rule.
        const bool tightened = c.taken && (c.kind == ColumnKind::Text || c.kind == ColumnKind::WholeNumber ||
                                           c.kind == ColumnKind::Number);
        values << (tightened ? QStringLiteral("COALESCE(%1, %2)").arg(quoted(c.name), *c.wantDefault) : quoted(c.name));
    }
    QStringList sqls{QStringLiteral("CREATE TABLE %1 (%2)%3")
                         .arg(quoted(fresh), columnDefinitions(columns, uniques),
                              hasRowid ? QString() : QStringLiteral(" WITHOUT ROWID")),
                     QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                         .arg(quoted(fresh), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), t),
                     QStringLiteral("DROP TABLE %1").arg(t),
                     QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(fresh), t)};
    // These go last: index names are unique in the whole database, so the old ones must be gone,
    // and the statements name the original table, which exists again only after the rename.
    sqls << remade;
    for (const QString &sql : sqls)
        h.exec(sql);
    statements.append(sqls);
    return true;
}

} // namespace

ColumnKind columnKind(const QString &declaredType)
{
    // The name without its size: "VARCHAR(6)" is "VARCHAR", "DOUBLE PRECISION" stays.
    const QString type = declaredType.section(u'(', 0, 0).simplified().toUpper();
    if (type == u"DATE" || type == u"DATETIME" || type == u"TIMESTAMP")
        return ColumnKind::Date;
    // The ending takes in CHAR, VARCHAR and NVARCHAR alike, while CHARACTER and CHARACTER VARYING
    // do not end in CHAR and are named separately.
    if (type == u"TEXT" || type.endsWith(QLatin1String("CHAR")) || type == u"CHARACTER VARYING" || type == u"CHARACTER")
        return ColumnKind::Text;
    // Whole names are compared, not SQLite's type affinity: SMALLINT falls through to Other, is
    // left unchanged and is told as an invalid type.
    if (type == u"INTEGER" || type == u"INT" || type == u"BIGINT")
        return ColumnKind::WholeNumber;
    if (type == u"DOUBLE PRECISION" || type == u"DOUBLE" || type == u"REAL" || type == u"FLOAT" || type == u"NUMERIC" ||
        type == u"DECIMAL")
        return ColumnKind::Number;
    return ColumnKind::Other;
}

bool isSkippedTable(const QString &name)
{
    // SQLite reserves names beginning with sqlite_ for its own tables, such as sqlite_sequence,
    // and does not let them be dropped, so a rebuild of one would fail.
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("MSys"), Qt::CaseInsensitive);
}

bool isSkippedColumn(const QString &name)
{
    // The text may stand anywhere in the name: Taxes_Due is left out because it holds "s_", while
    // Tax_Year is taken.
    return name.contains(QLatin1String("s_"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("Gen_"), Qt::CaseInsensitive);
}

bool isOptionalDate(const QString &table, const QString &column)
{
    const QString t = table.toUpper(), c = column.toUpper();
    return t == u"MILLFILE" || c == u"BIRTHDATE" || (c == u"VDATE" && (t == u"PCRECEIPT" || t == u"ZRRECEIPT"));
}

Tightened tightenTableDefinitions(db::Connection &c, const DefinitionSteps &steps)
{
    Tightened out;
    if (!c.isFileEngine()) {
        out.failure =
            QStringLiteral("The table definitions of a %1 database cannot be changed here.").arg(c.engineName());
        return out;
    }
    // Stays empty until the loop takes its first table, which lets the handler below tell a
    // failure to open or list the file from one that belongs to a table.
    QString table;
    try {
        Handle h(databaseFilePath(c));
        // sqlite3_busy_timeout takes an int, so a longer wait is cut to INT_MAX instead of
        // overflowing.
        sqlite3_busy_timeout(h.get(), int(std::min<long long>(c.busyWait().count(), INT_MAX)));
        // Set before the first BEGIN, because SQLite does not change this setting inside a
        // transaction.
        h.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        // The table keeps its name, so views and triggers of other tables that name it
        // stay as they are while it is renamed.
        h.exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        // The names are gathered in full first, so no query on sqlite_master is still open while
        // tables are dropped and renamed.
        QStringList tables;
        for (const QVariantList &r :
             h.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? ORDER BY name COLLATE NOCASE"),
                    {QStringLiteral("table")}))
            if (!isSkippedTable(r.at(0).toString()))
                tables << r.at(0).toString();
        for (const QString &name : tables) {
            table = name;
            if (steps.table)
                steps.table(name);
            QStringList invalid;
            // The write lock first: nothing changes between the reads and the rebuild.
            h.exec(QStringLiteral("BEGIN IMMEDIATE"));
            try {
                const QList<QVariantList> create =
                    h.rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = ? AND name = ?"),
                           {QStringLiteral("table"), name});
                // A table dropped since the list was read is passed by.
                if (!create.isEmpty() &&
                    tightenTable(h, name, create.front().at(0).toString(), steps, invalid, out.statements))
                    out.rebuilt << name;
                // Also reached when the table needed no change; it then merely gives the write
                // lock back before the next table.
                h.exec(QStringLiteral("COMMIT"));
            } catch (...) {
                // Called directly and its result ignored, since h.exec could throw and hide the
                // error being handled. Exceptions from the callbacks are rolled back here too, but
                // pass on to the caller, as only SqliteError is caught below.
                sqlite3_exec(h.get(), "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            if (steps.invalidType)
                for (const QString &column : invalid)
                    steps.invalidType(name, column);
        }
    } catch (const SqliteError &e) {
        out.busy = e.code == SQLITE_BUSY || e.code == SQLITE_LOCKED;
        out.failure =
            table.isEmpty()
                ? QString::fromUtf8(e.what())
                : QStringLiteral("The table %1 could not be changed: %2").arg(table, QString::fromUtf8(e.what()));
    }
    return out;
}

} // namespace utilities
