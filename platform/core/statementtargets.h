#pragma once

// Which column a statement's parameter goes to, read from the statement's text: for the
// width check of what a statement writes (textwidths.h) and for naming the column of a
// text the connection refuses.

#include <QString>

#include <cstddef>
#include <vector>

namespace db {

/// The parameters of a statement that stand for a column's value. Written: an INSERT's
/// VALUES marks by its column list, an UPDATE's "column = ?" assignments (never its
/// WHERE). Compared: any other "column = ?" (a WHERE, a read's condition). A mark inside
/// an expression ("TRIM(?)"), or a mark in a quoted text, is no column's.
struct StatementTargets
{
    struct Target
    {
        size_t param; ///< the parameter's index, counting the statement's marks
        QString column;
        bool written;
    };
    QString table;               ///< the table an INSERT or UPDATE writes, else empty
    std::vector<Target> columns; ///< in the order of their marks

    /// The column of a parameter, written or compared (written only, when asked); empty
    /// when the statement does not say.
    QString columnOf(size_t param, bool writtenOnly = false) const;
};
StatementTargets statementTargets(const QString &sql);

} // namespace db
