#pragma once

// What a query hands back: the rows of a result (RowList, RowView), the client-side
// cursor over them (Recordset), and the column-and-value shape of an insert (Row).

#include "value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace db {

using Params = std::vector<Value>;

/// One row of a recordset: its fields in column order (a view into the recordset's rows).
class RowView
{
public:
    RowView(const Value *first, size_t count) : m_first(first), m_count(count) {}
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Value &operator[](size_t i) const { return m_first[i]; }
    /// Throws std::out_of_range past the last field.
    const Value &at(size_t i) const;
    const Value &front() const { return m_first[0]; }
    const Value &back() const { return m_first[m_count - 1]; }
    const Value *begin() const { return m_first; }
    const Value *end() const { return m_first + m_count; }

private:
    const Value *m_first;
    size_t m_count;
};

/// The rows of a recordset, every row as wide as the column list. Rows are stored in
/// chunks of whole rows, each twice the size of the one before (1, 2, 4, ... rows), so
/// a row's chunk follows from the bits of its index, a large result is a few large
/// allocations rather than one per row, and no field moves once it is stored.
class RowList
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag; // rows are made on the way
        using value_type = RowView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RowView;

        const_iterator() = default;
        const_iterator(const RowList *list, size_t row) : m_list(list), m_row(row) {}
        RowView operator*() const { return (*m_list)[m_row]; }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_row;
            return old;
        }
        bool operator==(const const_iterator &o) const { return m_row == o.m_row; }

    private:
        const RowList *m_list = nullptr;
        size_t m_row = 0;
    };

    RowList() = default;
    /// An empty list of rows of that many columns, to be filled with add().
    explicit RowList(size_t columns) : m_columns(columns) {}
    /// The given rows; a shorter row is completed with nulls, a longer one cut.
    RowList(size_t columns, const std::vector<std::vector<Value>> &rows);
    RowList(const RowList &other);
    RowList(RowList &&other) noexcept;
    RowList &operator=(RowList other) noexcept;
    ~RowList() { clear(); }

    size_t size() const { return m_rows; }
    bool empty() const { return m_rows == 0; }
    size_t columnCount() const { return m_columns; }
    RowView operator[](size_t row) const
    {
        if (m_columns == 0)
            return RowView(nullptr, 0);
        const unsigned k = chunkOf(row);
        return RowView(m_chunks[k] + (row + 1 - (size_t(1) << k)) * m_columns, m_columns);
    }
    /// Throws std::out_of_range past the last row.
    RowView at(size_t row) const;
    RowView front() const { return (*this)[0]; }
    RowView back() const { return (*this)[m_rows - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_rows); }

    /// Appends the next field of the row being built, made in place from args; the
    /// row is complete, and counted, once it has a field for every column.
    template <typename... Args> void add(Args &&...args)
    {
        if (m_next == m_end)
            addChunk();
        new (m_next) Value(std::forward<Args>(args)...);
        ++m_next;
        if (++m_inRow == m_columns) {
            m_inRow = 0;
            ++m_rows;
        }
    }
    /// Drops every row.
    void clear() noexcept;

private:
    /// Chunk k holds rows 2^k - 1 to 2^(k+1) - 2.
    static unsigned chunkOf(size_t row) { return unsigned(std::bit_width(row + 1) - 1); }
    static size_t chunkRows(size_t k) { return size_t(1) << k; }
    void addChunk();

    size_t m_columns = 0;
    size_t m_rows = 0;
    size_t m_inRow = 0; ///< fields of the row being built
    std::vector<Value *> m_chunks;
    Value *m_next = nullptr; ///< where the next field goes
    Value *m_end = nullptr;  ///< the end of the last chunk
};

/// A client-side cursor: every row is fetched when it opens and the statement is
/// closed at once, so a kept recordset holds no lock. Field names match without
/// regard to case, as the database matches them.
///
/// The rows never change once fetched, so copies share them: a copy costs a
/// reference count and keeps its own position.
class Recordset
{
public:
    Recordset();

    bool eof() const { return m_pos >= rowCount(); }
    bool bof() const { return m_pos < 0 || rowCount() == 0; }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = rowCount() - 1; }
    void moveNext()
    {
        if (m_pos < rowCount())
            ++m_pos;
    }
    void movePrevious()
    {
        if (m_pos >= 0)
            --m_pos;
    }
    /// Moves to a row by its index (0 = first).
    void move(int row) { m_pos = std::clamp(row, -1, rowCount()); }
    int recordCount() const { return rowCount(); }
    int position() const { return m_pos; }

    int fieldCount() const { return int(m_data->columns->names.size()); }
    QString fieldName(int index) const { return m_data->columns->names.at(index); }
    /// The column index of a name, or -1; allocates nothing.
    int indexOf(QStringView name) const;
    int indexOf(QLatin1StringView name) const;
    bool hasField(QStringView name) const { return indexOf(name) >= 0; }
    bool hasField(QLatin1StringView name) const { return indexOf(name) >= 0; }

    /// The current row's field; throws DbError at BOF/EOF or for an unknown name.
    const Value &field(QStringView name) const;
    const Value &field(QLatin1StringView name) const;
    const Value &field(int index) const
    {
        if (m_pos < 0 || m_pos >= rowCount() || index < 0 || index >= fieldCount())
            throwBadField(index);
        return m_data->rows[size_t(m_pos)][size_t(index)];
    }
    const Value &operator[](QStringView name) const { return field(name); }
    const Value &operator[](const char *name) const { return field(QLatin1StringView(name)); }

    /// The column names of a result with their lookup table: built once, then only read,
    /// and shared by the recordsets of a statement run again with the same columns.
    struct Columns
    {
        QStringList names;
        /// Open addressing on the case-folded hash of a name: column index + 1, 0 empty.
        std::vector<int> nameTable;
    };
    static std::shared_ptr<const Columns> columnsOf(const QStringList &names);

    /// A recordset built from column names and rows (tests); a row is as wide as names.
    static Recordset fromParts(const QStringList &names, const std::vector<std::vector<Value>> &rows);
    /// The same from rows already laid out (the fetch).
    static Recordset fromRows(const QStringList &names, RowList rows);
    static Recordset fromRows(std::shared_ptr<const Columns> columns, RowList rows);

    /// All rows, for code that walks them directly.
    const RowList &rows() const { return m_data->rows; }

private:
    /// The columns and the rows: built once, then only read.
    struct Data
    {
        std::shared_ptr<const Columns> columns;
        RowList rows;
    };
    explicit Recordset(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}
    static const std::shared_ptr<const Data> &emptyData();
    int rowCount() const { return int(m_data->rows.size()); }
    template <typename Name> int lookUp(Name name) const;
    [[noreturn]] void throwBadField(int index) const;
    [[noreturn]] static void throwUnknownName(const QString &name);

    std::shared_ptr<const Data> m_data;
    int m_pos = 0;
};

/// Column names with their values, in order: the shape of an insert.
struct Row
{
    QStringList columns;
    Params values;

    /// Sets a column's value, adding the column when it is new (names match without case).
    Row &set(const QString &column, Value value);
    /// Appends a column the row does not hold yet (a row built column by column).
    Row &add(const QString &column, Value value)
    {
        columns << column;
        values.push_back(std::move(value));
        return *this;
    }
    /// The value of a column, or nullptr.
    const Value *find(QStringView column) const;
    Value get(QStringView column) const
    {
        const Value *v = find(column);
        return v ? *v : Value();
    }

    /// The current row of a recordset, every column in its order.
    static Row of(const Recordset &rs);
};

} // namespace db
