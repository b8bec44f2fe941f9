/*
 * Guards a write by comparing two readings of the same rows. rowsShown turns a row and its counts
 * into comparable text, rowsNow reads them afresh in the same form, and checkedSave sets the two
 * side by side under the lock.
 */
#include "checkedsave.h"
#include "transaction.h"

namespace data {

namespace {

bool listed(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

RowsShown rowsShown(const CheckedRows &rows, const db::Recordset &row, const QList<qint64> &counts)
{
    RowsShown out;
    out.counts = counts;
    // With no row the columns stay empty, so a row deleted since it was shown compares unequal.
    if (row.eof())
        return out;
    if (!rows.columns.isEmpty()) {
        for (const QString &column : rows.columns)
            out.columns << column + QLatin1Char('=') + row.field(column).toString();
        return out;
    }
    for (int i = 0; i < row.fieldCount(); ++i)
        if (!listed(rows.ignored, row.fieldName(i)))
            out.columns << row.fieldName(i) + QLatin1Char('=') + row.field(i).toString();
    return out;
}

RowsShown rowsNow(db::Connection &c, const CheckedRows &rows, const db::Value &key)
{
    QList<qint64> counts;
    for (const QString &table : rows.counted)
        counts << c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, rows.key), {key}).toInt();
    return rowsShown(rows, c.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(rows.table, rows.key), {key}),
                     counts);
}

bool checkedSave(db::Connection &c, const CheckedRows &rows, const db::Value &key, const RowsShown &shown,
                 const std::function<void()> &write)
{
    db::Transaction tx(c);
    // Must come before the reading below, or another write could slip in between comparison and
    // write.
    c.execute(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3 = ?").arg(rows.table, rows.lockColumn, rows.key), {key});
    if (!(rowsNow(c, rows, key) == shown))
        return false;
    write();
    tx.commit();
    return true;
}

} // namespace data
