#pragma once

// The widths of a database's text columns and the check of the texts a statement
// writes into them. A server refuses a text longer than its VARCHAR(n) column; SQLite
// stores it whole. So the connection checks every text an INSERT or UPDATE binds to a
// column against the width the catalog declares, on every engine, before the statement
// runs: the same refusal, in the same words, and nothing written, whatever the engine.
//
// The widths are read from the catalog when the connection opens (outside any
// transaction: on SQLite a read inside one would take a snapshot before the write
// lock) and again for a table this connection creates or alters. A column another
// workstation adds meanwhile is not checked here until the next open; on a server the
// server still refuses, in the same words (failTooLong).

#include "rows.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace db {

/// "The Map text is longer than the 50 characters it can hold. Nothing was written."
QString tooLongMessage(const QString &column, int width);

class TextWidths
{
public:
    /// Reads the widths of every table (table empty) or of one, replacing what was
    /// known of it: from the standard catalog on a server, from the driver's column
    /// list on SQLite. A catalog that cannot be read leaves nothing known.
    void load(void *dbc, bool server, const QString &table = QString());
    void clear()
    {
        m_tables.clear();
        ++m_version;
    }
    /// The declared width of a column, 0 when it has none (TEXT, a number) or is unknown.
    int width(const QString &table, const QString &column) const;
    /// Throws DbError (state 22001, tooLongMessage) for the first text the statement
    /// would write into a column narrower than it.
    void check(const QString &sql, const Params &params);
    /// After a statement ran: a table it created, altered, renamed or dropped is read again.
    void ran(void *dbc, bool server, const QString &sql);

private:
    /// The columns of a statement's parameters that have a width, as the widths were
    /// when they were looked up (m_version).
    struct Limits
    {
        unsigned version = 0;
        struct Limit
        {
            size_t param;
            QString column;
            int width;
        };
        std::vector<Limit> limits;
    };
    const Limits &limitsOf(const QString &sql);

    /// Folded table name -> folded column name -> width.
    QHash<QString, QHash<QString, int>> m_tables;
    /// Counts the changes of m_tables: limits looked up before one are looked up again.
    unsigned m_version = 1;
    QHash<QString, Limits> m_limits;
};

} // namespace db
