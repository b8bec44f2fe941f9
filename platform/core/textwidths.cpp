/*
 * Learns the declared width of each text column from the database catalog over ODBC and refuses a
 * longer bound text before its statement runs. Loading fills a map from table to column to width,
 * through information_schema on a server and SQLColumns otherwise. After a CREATE, ALTER or RENAME
 * has run, the one table it names is read again. The check finds a statement's limits in a cache
 * keyed by its text, and a version counter that each load raises makes old entries be worked out
 * afresh.
 */
#include "textwidths.h"
#include "odbc.h"
#include "statementtargets.h"
#include "storabletext.h"

#include <QRegularExpression>

#include <sqlext.h>

namespace db {

QString tooLongMessage(const QString &column, int width)
{
    return QStringLiteral("The %1 text is longer than the %2 characters it can hold. Nothing was written.")
        .arg(column)
        .arg(width);
}

namespace {

// Map keys and lookups both go through here, so "Parcel" in a statement finds "PARCEL" from the
// catalog.
QString folded(const QString &name)
{
    return name.toLower();
}

/// Runs a catalog call on a statement of its own and adds each row's table, column and
/// width (result columns 1 to 3, or those named) to tables; a failure adds nothing.
template <typename Call>
void readCatalog(void *dbc, QHash<QString, QHash<QString, int>> &tables, const QString &only, Call call,
                 SQLUSMALLINT tableColumn, SQLUSMALLINT nameColumn, SQLUSMALLINT widthColumn,
                 SQLUSMALLINT typeColumn = 0)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st)))
        return;
    if (SQL_SUCCEEDED(call(st))) {
        SQLCHAR tableName[256] = {}, columnName[256] = {}, typeName[256] = {};
        SQLINTEGER width = 0;
        SQLLEN tableInd = 0, columnInd = 0, widthInd = 0, typeInd = 0;
        // The driver writes each fetched row into these locals through the bound addresses, so
        // they have to stay in scope until the last fetch.
        SQLBindCol(st, tableColumn, SQL_C_CHAR, tableName, sizeof tableName, &tableInd);
        SQLBindCol(st, nameColumn, SQL_C_CHAR, columnName, sizeof columnName, &columnInd);
        SQLBindCol(st, widthColumn, SQL_C_SLONG, &width, 0, &widthInd);
        if (typeColumn)
            SQLBindCol(st, typeColumn, SQL_C_CHAR, typeName, sizeof typeName, &typeInd);
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            // The indicators come first: a null leaves its buffer as the row before filled it.
            // Dropping widths of 0 or less lets width() use 0 for "none".
            if (tableInd == SQL_NULL_DATA || columnInd == SQL_NULL_DATA || widthInd == SQL_NULL_DATA || width <= 0)
                continue;
            // SQLite names the declared type as written: only a text type with a width counts.
            if (typeColumn) {
                const QString type = QString::fromUtf8(reinterpret_cast<const char *>(typeName)).toUpper();
                // "varchar(50)" passes; "TEXT" has no parenthesis and "DECIMAL(10,2)" no CHAR, so
                // both are skipped.
                if (typeInd == SQL_NULL_DATA || !type.contains(u'(') || !type.contains(QLatin1String("CHAR")))
                    continue;
            }
            const QString t = folded(QString::fromUtf8(reinterpret_cast<const char *>(tableName)));
            // A pattern's "_" matches any character: only the table asked for counts.
            if (!only.isEmpty() && t != folded(only))
                continue;
            tables[t].insert(folded(QString::fromUtf8(reinterpret_cast<const char *>(columnName))), int(width));
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
}

} // namespace

void TextWidths::load(void *dbc, bool server, const QString &table)
{
    // Raised before the read, so limits worked out from the old widths are dropped even when the
    // catalog cannot be read.
    ++m_version;
    // The reading only adds or overwrites, so a column that has lost its width would stay known if
    // its table were not removed first.
    if (table.isEmpty())
        m_tables.clear();
    else
        m_tables.remove(folded(table));
    if (server) {
        // The driver reports an unbounded VARCHAR with a width of its own (255): the
        // standard catalog names none for it.
        QByteArray sql("SELECT table_name, column_name, character_maximum_length FROM information_schema.columns "
                       "WHERE table_schema = current_schema() AND character_maximum_length IS NOT NULL");
        // SQLBindParameter keeps the addresses of the name and its length, and the driver reads
        // them at SQLExecDirect. Both therefore live outside the lambda.
        QByteArray name = folded(table).toUtf8();
        SQLLEN nameInd = name.size();
        if (!table.isEmpty())
            sql += " AND table_name = ?";
        readCatalog(
            dbc, m_tables, table,
            [&](SQLHSTMT st) {
                if (!table.isEmpty())
                    SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(name.size()), 0,
                                     name.data(), name.size(), &nameInd);
                return SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(sql.data()), SQLINTEGER(sql.size()));
            },
            1, 2, 3);
        return;
    }
    QByteArray pattern = table.isEmpty() ? QByteArray("%") : table.toUtf8();
    QByteArray all("%");
    // SQLColumns gives the table name in column 3, the column name in 4, the type name in 6 and
    // the size in 7. Naming the type column turns on the filter by declared type.
    readCatalog(
        dbc, m_tables, table,
        [&](SQLHSTMT st) {
            return SQLColumns(st, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR *>(pattern.data()), SQL_NTS,
                              reinterpret_cast<SQLCHAR *>(all.data()), SQL_NTS);
        },
        3, 4, 7, 6);
}

int TextWidths::width(const QString &table, const QString &column) const
{
    const auto t = m_tables.constFind(folded(table));
    return t == m_tables.constEnd() ? 0 : t->value(folded(column), 0);
}

// The reference points into the cache, so it must be used before the next call, which may insert
// or clear.
const TextWidths::Limits &TextWidths::limitsOf(const QString &sql)
{
    auto it = m_limits.find(sql);
    if (it == m_limits.end()) {
        // Statements are the program's own texts (values are bound), so the cache stays
        // small; a program that made them up would only empty it now and then.
        if (m_limits.size() > 4096)
            m_limits.clear();
        // Version 0 never equals the counter, which starts at 1, so a new entry goes straight on
        // to be worked out.
        it = m_limits.insert(sql, Limits{0, {}});
    }
    if (it->version != m_version) {
        it->limits.clear();
        const StatementTargets targets = statementTargets(sql);
        const auto table = m_tables.constFind(folded(targets.table));
        if (table != m_tables.constEnd())
            for (const StatementTargets::Target &target : targets.columns)
                if (const int width = table->value(folded(target.column), 0); target.written && width > 0)
                    it->limits.push_back({target.param, target.column, width});
        // Set even when no limit was found: a read or a table without widths keeps its empty list
        // and is not parsed again.
        it->version = m_version;
    }
    return *it;
}

void TextWidths::check(const QString &sql, const Params &params)
{
    // The cheap exits come before the cache lookup, which has to hash the whole statement text.
    if (m_tables.isEmpty())
        return;
    // Most statements bind no text at all, or are reads.
    bool anyText = false;
    for (const Value &v : params)
        anyText = anyText || v.kind() == Value::Kind::Text;
    if (!anyText)
        return;
    for (const Limits::Limit &limit : limitsOf(sql).limits) {
        // A statement may have more marks than values given, and a null or a number has no length
        // to check.
        if (limit.param >= params.size() || params[limit.param].kind() != Value::Kind::Text)
            continue;
        const QString text = params[limit.param].toString();
        // UTF-16 units are never fewer than characters, so the quick size test spares most texts
        // the count. For a width of 50, 49 letters and one emoji are 51 units but 50 characters,
        // and pass.
        if (text.size() > limit.width && core::characterCount(text) > limit.width) {
            const QString message = tooLongMessage(limit.column, limit.width);
            throw DbError(message, {{QStringLiteral("22001"), 0, message}});
        }
    }
}

void TextWidths::ran(void *dbc, bool server, const QString &sql)
{
    // Group 1 is the verb and group 2 the table: "CREATE TABLE IF NOT EXISTS Parcel (" gives
    // CREATE and Parcel. The anchor keeps out statements that merely contain such words later on.
    static const QRegularExpression ddl(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\s+TABLE\\s+(?:IF\\s+(?:NOT\\s+)?EXISTS\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    // TO must follow RENAME directly, so "RENAME COLUMN a TO b" does not match and the table is
    // reloaded under its own name.
    static const QRegularExpression renamed(QStringLiteral("\\bRENAME\\s+TO\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = ddl.match(sql);
    if (!m.hasMatch())
        return;
    const QString table = m.captured(2);
    if (m.captured(1).compare(u"DROP", Qt::CaseInsensitive) == 0) {
        m_tables.remove(folded(table));
        return;
    }
    if (const QRegularExpressionMatch r = renamed.match(sql); r.hasMatch()) {
        // Loading the new name forgets only that name, so the old one is removed here.
        m_tables.remove(folded(table));
        load(dbc, server, r.captured(1));
        return;
    }
    load(dbc, server, table);
}

} // namespace db
