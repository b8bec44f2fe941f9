#pragma once

// A client-side result a window keeps while it shows its rows: the statement's rows
// fetched once (shared, never copied), an order of its own laid over them by a sort,
// a current row that moves, a forward search and a re-run of the statement.
//
// The position runs from -1 (before the first row) to recordCount() (past the last);
// bof() and eof() say when it stands there. Rows are shared with the recordsets
// current() hands out, so reading a row costs no copy.

#include "database.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {

/// Compares two fields as the database compares them: null first, numbers by value,
/// dates by date, text without regard to case.
int compareFields(const Value &a, const Value &b);

class ResultSet : public QObject
{
    Q_OBJECT
public:
    ResultSet() = default;

    /// Runs the statement on c and keeps every row; the first row is current.
    void open(Connection &c, const QString &sql, const Params &params = {});
    bool isOpen() const { return m_connection != nullptr; }
    /// Runs the same statement again on the same connection and keeps the sort; the
    /// first row is current.
    void requery();
    QString statement() const { return m_sql; }

    /// Orders the rows by the columns named, each ascending (compareFields); rows that
    /// tie keep the statement's order. The first row is current. Unknown names throw.
    void sort(const QStringList &columns);
    QStringList sortColumns() const { return m_sort; }

    /// From the first row, the first row whose column is at or above value
    /// (compareFields; a null field never is). When none is, the result stands past its
    /// last row and false comes back.
    bool findFirst(const QString &column, const Value &value);

    int recordCount() const { return int(m_order.size()); }
    int position() const { return m_pos; }
    bool bof() const { return m_pos < 0 || m_order.empty(); }
    bool eof() const { return m_pos >= recordCount(); }
    void moveFirst() { setPosition(0); }
    void moveLast() { setPosition(recordCount() - 1); }
    void moveNext() { if (m_pos < recordCount()) setPosition(m_pos + 1); }
    void movePrevious() { if (m_pos >= 0) setPosition(m_pos - 1); }
    /// Moves to the row at that place of the order (clamped to -1 .. recordCount()).
    void move(int row);

    int indexOf(QStringView name) const { return m_rows.indexOf(name); }
    QStringList fieldNames() const;
    /// The field of the row at a place of the order; null outside the rows.
    const Value &value(int row, int column) const;
    /// The current row's field by name; throws DbError at BOF/EOF or for an unknown name.
    const Value &field(QStringView name) const;
    /// A recordset standing on the current row (sharing the rows), for routines that
    /// read a bill row; it stands past its end when no row is current.
    Recordset current() const;

signals:
    /// The current row changed.
    void moved();
    /// The rows or their order changed (open, re-run, sort).
    void reset();

private:
    void setPosition(int pos);
    void applySort();

    Connection *m_connection = nullptr;
    QString m_sql;
    Params m_params;
    Recordset m_rows;
    QStringList m_sort;
    std::vector<int> m_order; ///< the place of each row of the order in m_rows
    int m_pos = 0;
};

} // namespace db
