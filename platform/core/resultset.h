#pragma once

// A result a window keeps while it shows its rows, read one of two ways:
// - open: the statement's rows fetched once (shared, never copied);
// - openPaged: the rows read from the engine a block at a time in an order the engine
//   gives them, as they are asked for; only the last few blocks are kept, so a result
//   of any size costs a few blocks of memory. The rows from the place opened at come
//   first; they are counted, with those below the place, on a connection and a thread
//   of the result's own, so the rows shown do not wait for a count of the whole.
// Either way it has a current row that moves, a forward search and a re-run of the
// statement.
//
// The position runs from -1 (before the first row) to recordCount() (past the last);
// bof() and eof() say when it stands there. Rows are shared with the recordsets
// current() hands out, so reading a row costs no copy.

#include "dbfwd.h"
#include "rows.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

struct AtOrAbove;
struct KeyCondition;

/// Compares two fields as the database compares them: null first, numbers by value,
/// dates by date, text without regard to case.
int compareFields(const Value &a, const Value &b);

class ResultSet : public QObject
{
    Q_OBJECT
public:
    ResultSet();
    ~ResultSet() override;

    /// Rows a block of a paged result holds.
    static constexpr int BlockRows = 250;
    /// Blocks a paged result keeps, the last read.
    static constexpr int KeptBlocks = 4;

    /// Runs the statement on c and keeps every row; the first row is current.
    void open(Connection &c, const QString &sql, const Params &params = {});
    /// Reads the statement's rows from the engine a block at a time, as they are asked
    /// for, instead of keeping them all: in the order of the columns named, each
    /// ascending with nulls first, texts by code point once their ASCII letters are
    /// folded to lower case (as compareFields compares them) on every engine; those
    /// columns tell every two rows apart, so blocks read at different times fit
    /// together. It stands
    /// where findFirst(column, at) would (column is the first of the order): the block
    /// from that place is read at once, so the rows about it come without the engine
    /// ordering all those before it; the rows and those below the place are counted
    /// meanwhile (counted()).
    void openPaged(Connection &c, const QString &sql, const QStringList &order, const QString &column, const Value &at,
                   const Params &params = {});

    /// One SELECT of a statement that is the UNION ALL of several, no row of one alike
    /// to a row of another, given in parts so that the paged reads go by key: each
    /// block is read from the row next to a block kept (or from the place found), each
    /// part sought in its order and only the block's rows read. The count reads the
    /// part's tables and condition alone.
    struct Arm
    {
        QString select; ///< "SELECT ...": every column named as the statement names it
        QString tables; ///< "ZRMaster INNER JOIN ...": the tables that give its rows
        QString joins;  ///< joins that add columns to those rows and no rows
        QString where;  ///< its condition, or empty
        /// The expression of each of the order's columns in this part, empty where the
        /// part gives that column as null.
        QStringList keys;
    };
    /// openPaged over the statement sql, which is the UNION ALL of arms (without
    /// values); the rows the same.
    void openPaged(Connection &c, const QString &sql, const QList<Arm> &arms, const QStringList &order,
                   const QString &column, const Value &at);
    bool isOpen() const { return m_connection != nullptr; }
    bool isPaged() const { return m_paged; }
    /// Runs the same statement again on the same connection, the same way; the first
    /// row is current, or for a paged result the place it was opened at.
    void requery();
    QString statement() const { return m_sql; }

    /// From the first row, the first row whose column is at or above value
    /// (compareFields; a null field never is). When none is, the result stands past its
    /// last row and false comes back. A paged result asks the engine, which compares the
    /// same way (column is then the first of its order), unless it is
    /// standing by that column and value since it was last read; the rows are then
    /// counted again, as at openPaged.
    bool findFirst(const QString &column, const Value &value);

    /// The rows; for a paged result not yet counted, those known so far: the place
    /// opened at is then row 0 and the rows from it on, up to a block, follow.
    int recordCount() const { return m_paged ? m_count : m_rows.recordCount(); }
    /// Whether recordCount() and the places are the whole result's. A paged result is
    /// counted once its count comes in (recounted()), or when a move, or settle(), needs
    /// the count: every place then moves by the rows found below the place opened at.
    bool counted() const { return m_counted; }
    /// Waits for the count (counting on this connection when the result's own could not)
    /// and takes it in; throws DbError when that count fails.
    void settle();
    int position() const { return m_pos; }
    bool bof() const { return m_pos < 0 || recordCount() == 0; }
    bool eof() const { return m_pos >= recordCount(); }
    /// Whether a row follows the current one; may wait for the count.
    bool hasNext();
    // The moves past the rows known wait for the count first.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    /// Moves to the row at that place (clamped to -1 .. recordCount()); a place beyond
    /// the rows known waits for the count, and counts from where row 0 stood.
    void move(int row);

    int indexOf(QStringView name) const { return m_rows.indexOf(name); }
    QStringList fieldNames() const;
    /// The field of the row at a place; null outside the rows. A paged result reads the
    /// row's block first when it is not kept (and throws DbError when that read fails).
    Value value(int row, int column) const;
    /// The current row's field by name; throws DbError at BOF/EOF or for an unknown name.
    Value field(QStringView name) const;
    /// A recordset standing on the current row (sharing the rows), for routines that
    /// read a bill row; it stands past its end when no row is current.
    Recordset current() const;

    /// The rows of a paged result, and those below the place it was opened at.
    using Counts = std::pair<long long, long long>;
    /// A count's statements, run on a connection to the result's database.
    using CountJob = std::function<Counts(Connection &)>;
    /// For tests: runs on the counting thread before each count (nothing: counts at once).
    static void setBeforeCountForTests(std::function<void()> f);

signals:
    /// The current row changed.
    void moved();
    /// The rows changed (open, re-run).
    void reset();
    /// The count came in: every place moved by shift rows, the rows the same.
    void recounted(int shift);

private:
    class Counter;
    /// Block k of a paged result: the rows m_anchor + k * BlockRows to the next block's,
    /// read in the order, or against it for the rows before the anchor (k < 0).
    struct Block
    {
        int number = 0;
        int first = 0; ///< the place of the block's first row
        bool descending = false;
        Recordset rows;
        /// Where a row of the block is in rows.
        int indexOf(int row) const;
    };
    void setPosition(int pos);
    void read();
    /// Reads the count and the place of m_at (and which columns are texts); the blocks
    /// are read from there on.
    void place();
    /// The kept block of a row, read when it is not kept; nullptr outside the rows.
    const Block *blockOf(int row) const;
    /// Which of the order's columns are texts, where the engine needs to know.
    void readTexts();
    /// "q.Name": a column of source() by its name as read.
    QString column(const QString &name) const;
    /// The column as the paged reads order and compare it: texts case-blind.
    QString key(const QString &name) const;
    /// The rows at or above m_at by m_atColumn, and those below.
    AtOrAbove atOrAbove() const;
    /// "(statement) q": the statement as a table the paged reads select from.
    QString source() const;
    /// The statements that count the rows and those below m_at, read from the arms'
    /// tables, or from the statement's rows where it has no arms.
    CountJob countByArms() const;
    CountJob countRows() const;
    /// Takes a count in: the places move to where it puts the place opened at.
    void takeCount(const Counts &counts);
    /// The answer of count number came in from the counting thread.
    void countCameIn(unsigned number);
    /// A block read by key from the rows next to it; false when no block next to it
    /// is kept (nor the place found).
    bool readByKey(Block &b) const;
    /// Up to limit rows of the arms meeting a condition of each, in the order or against it.
    Recordset readArms(const std::vector<KeyCondition> &conditions, bool descending, int limit) const;
    /// An arm's column i as the reads order and compare it; empty where the arm gives null.
    QString armKey(const Arm &arm, int i) const;
    /// A value of the order's columns as the keys are compared with it.
    Value keyValue(const Value &v) const;
    /// An arm's column i as its nulls are found.
    QString nullTest(const Arm &arm, int i) const;
    /// The arm's rows after (or before) the row of the order's values v, from column
    /// from on, the columns before it alike.
    KeyCondition past(const Arm &arm, const std::vector<Value> &v, int from, bool descending) const;
    /// The parts of a read by key after (or before) a row, or from the place found
    /// (row null), each a condition of every arm.
    std::vector<std::vector<KeyCondition>> segments(const std::vector<Value> *row, bool descending) const;
    [[noreturn]] static void throwUnknownName(const QString &name);

    Connection *m_connection = nullptr;
    QString m_sql;
    Params m_params;
    /// Every row (open), or the column names alone (openPaged).
    Recordset m_rows;
    bool m_paged = false;
    QStringList m_order;
    QList<Arm> m_arms;         ///< empty: blocks read by their place alone
    std::vector<bool> m_texts; ///< per column: a text the order folds (PostgreSQL)
    /// The statement and the connection (as opened) whose column names m_names holds.
    struct Shape
    {
        QString sql;
        const Connection *connection = nullptr;
        unsigned opens = 0;
        bool operator==(const Shape &) const = default;
    };
    Shape m_shape;
    Recordset m_names;
    /// m_texts was read from a row of the shape's statement, in that order.
    bool m_textsRead = false;
    QStringList m_textsOrder;
    int m_count = 0;
    /// The place of the first row at or above m_at in m_order's first column: block k
    /// holds the rows from m_anchor + k * BlockRows on (k < 0: those before it).
    QString m_atColumn;
    Value m_at;
    int m_anchor = 0;
    mutable std::vector<Block> m_blocks; ///< the last read first
    int m_pos = 0;
    bool m_counted = true;
    CountJob m_countJob;        ///< the count on its way, run here when its own fails
    unsigned m_countNumber = 0; ///< the count the places wait for
    std::unique_ptr<Counter> m_counter;
};

} // namespace db
