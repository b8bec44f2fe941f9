#include "resultset.h"

#include <algorithm>

namespace db {

namespace {

bool isNumber(Value::Kind k)
{
    return k == Value::Kind::Integer || k == Value::Kind::Number || k == Value::Kind::Money;
}

template<class T>
int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int compareFields(const Value &a, const Value &b)
{
    const Value::Kind ka = a.kind(), kb = b.kind();
    if (ka == Value::Kind::Null || kb == Value::Kind::Null)
        return order(ka != Value::Kind::Null, kb != Value::Kind::Null);
    if (ka == Value::Kind::Integer && kb == Value::Kind::Integer)
        return order(a.toInt(), b.toInt());
    if (isNumber(ka) && isNumber(kb))
        return order(a.toMoney(), b.toMoney());
    if (ka == Value::Kind::Date || kb == Value::Kind::Date || ka == Value::Kind::DateTime
        || kb == Value::Kind::DateTime) {
        const QDateTime da = a.toDateTime(), dbt = b.toDateTime();
        if (da.isValid() && dbt.isValid())
            return order(da, dbt);
    }
    const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void ResultSet::open(Connection &c, const QString &sql, const Params &params)
{
    m_connection = &c;
    m_sql = sql;
    m_params = params;
    m_paged = false;
    m_order.clear();
    read();
}

void ResultSet::openPaged(Connection &c, const QString &sql, const QStringList &order, const QString &column,
                          const Value &at, const Params &params)
{
    m_connection = &c;
    m_sql = sql;
    m_params = params;
    m_paged = true;
    m_order = order;
    m_atColumn = column;
    m_at = at;
    read();
}

void ResultSet::requery()
{
    if (m_connection)
        read();
}

QString ResultSet::source() const
{
    return QStringLiteral("(") + m_sql + QStringLiteral(") q");
}

void ResultSet::read()
{
    m_blocks.clear();
    if (!m_paged) {
        m_rows = Recordset(); // the old rows go before the new ones come
        m_rows = m_connection->query(m_sql, m_params);
        m_pos = 0;
    } else {
        // The names from a read of no rows: the engine plans the statement and stops.
        m_rows = m_connection->query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(source()), m_params);
        for (const QString &name : std::as_const(m_order))
            if (m_rows.indexOf(name) < 0)
                throwUnknownName(name);
        if (m_order.isEmpty() || m_order.front().compare(m_atColumn, Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("A paged result stands by the first column of its order: %1").arg(m_atColumn),
                          {});
        place();
        m_pos = m_anchor;
    }
    emit reset();
}

/// "q.column >= ?" and its negation (a null below every value), and what they bind.
struct AtOrAbove
{
    QString above, below;
    Params params;
};

namespace {

/// column as it sorts: key, and at compared with it as bound.
AtOrAbove atOrAbove(const QString &column, const QString &key, const Value &at)
{
    // Null is below every value: every field that is not null is at or above it.
    if (at.isNull())
        return {QStringLiteral("%1 IS NOT NULL").arg(column), QStringLiteral("%1 IS NULL").arg(column), {}};
    return {QStringLiteral("%1 >= ?").arg(key), QStringLiteral("(%1 IS NULL OR %2 < ?)").arg(column, key), {at}};
}

/// A value compared with lower(... COLLATE "C"): its ASCII letters in lower case.
Value foldedAscii(const Value &v)
{
    if (v.kind() != Value::Kind::Text)
        return v;
    QString out = v.toString();
    for (QChar &ch : out)
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + 32);
    return Value(out);
}

Params joined(Params a, const Params &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

QString ResultSet::column(const QString &name) const
{
    return QStringLiteral("q.") + m_rows.fieldName(m_rows.indexOf(name));
}

QString ResultSet::key(const QString &name) const
{
    // Texts without regard to case, by code point once the ASCII letters are folded to
    // lower case, on every engine: SQLite's NOCASE (which leaves other values as they
    // are), lower() under the C collation on PostgreSQL.
    switch (m_connection->engine()) {
    case Connection::Engine::SQLite:
        return column(name) + QStringLiteral(" COLLATE NOCASE");
    case Connection::Engine::PostgreSQL:
        if (m_texts[size_t(m_rows.indexOf(name))])
            return QStringLiteral("lower(%1 COLLATE \"C\")").arg(column(name));
        return column(name);
    default:
        return column(name);
    }
}

void ResultSet::readTexts()
{
    m_texts.assign(size_t(m_rows.fieldCount()), false);
    if (m_connection->engine() != Connection::Engine::PostgreSQL)
        return;
    // The types of the order's columns, from a row of the statement: without a row
    // there is nothing to order.
    QStringList types;
    for (const QString &name : std::as_const(m_order))
        types << QStringLiteral("pg_typeof(%1)::text").arg(column(name));
    const Recordset row =
        m_connection->query(QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(types.join(QStringLiteral(", ")), source()),
                            m_params);
    if (row.recordCount() == 0)
        return;
    for (int i = 0; i < m_order.size(); ++i) {
        const QString type = row.field(i).toString();
        m_texts[size_t(m_rows.indexOf(m_order[i]))] =
            type == u"text" || type == u"character varying" || type == u"character";
    }
}

AtOrAbove ResultSet::atOrAbove() const
{
    const bool folded = m_connection->engine() == Connection::Engine::PostgreSQL;
    return db::atOrAbove(column(m_atColumn), key(m_atColumn), folded ? foldedAscii(m_at) : m_at);
}

void ResultSet::place()
{
    readTexts();
    const AtOrAbove at = atOrAbove();
    const Recordset found = m_connection->query(
        QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN %1 THEN 1 ELSE 0 END) FROM %2").arg(at.below, source()),
        joined(at.params, m_params));
    m_count = int(found.field(0).toInt());
    m_anchor = int(found.field(1).toInt());
}

void ResultSet::throwUnknownName(const QString &name)
{
    throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(name), {});
}

int ResultSet::Block::indexOf(int row) const
{
    return descending ? first + BlockRows - 1 - row : row - first;
}

const ResultSet::Block *ResultSet::blockOf(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    const int from = row - m_anchor;
    const int number = from >= 0 ? from / BlockRows : -((-from - 1) / BlockRows) - 1;
    const auto kept = std::find_if(m_blocks.begin(), m_blocks.end(), [&](const Block &b) { return b.number == number; });
    if (kept != m_blocks.end()) {
        std::rotate(m_blocks.begin(), kept, kept + 1);
        return &m_blocks.front();
    }
    // The rows from the place on come in the order, those before it against it: either
    // way the engine's sort keeps only the rows up to the block, never all before it.
    const bool after = number >= 0;
    QStringList keys;
    for (const QString &name : m_order)
        keys << key(name) + (after ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" DESC NULLS LAST"));
    const AtOrAbove at = atOrAbove();
    Params params = joined(m_params, at.params);
    params.emplace_back(BlockRows);
    params.emplace_back((after ? number : -number - 1) * BlockRows);
    Block b;
    b.number = number;
    b.first = m_anchor + number * BlockRows;
    b.descending = !after;
    b.rows = m_connection->query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT ? OFFSET ?")
                                     .arg(source(), after ? at.above : at.below, keys.join(QStringLiteral(", "))),
                                 params);
    if (int(m_blocks.size()) >= KeptBlocks)
        m_blocks.pop_back();
    m_blocks.insert(m_blocks.begin(), std::move(b));
    return &m_blocks.front();
}

bool ResultSet::findFirst(const QString &column, const Value &value)
{
    const int k = m_rows.indexOf(column);
    if (k < 0)
        throwUnknownName(column);
    if (m_paged) {
        if (m_order.front().compare(column, Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("A paged result finds by the first column of its order: %1").arg(column), {});
        // The place it stands by is that of the rows as read; another is read anew.
        if (column.compare(m_atColumn, Qt::CaseInsensitive) != 0 || !(value == m_at)) {
            m_atColumn = column;
            m_at = value;
            m_blocks.clear();
            place();
            emit reset();
        }
        setPosition(m_anchor);
        return m_anchor < m_count;
    }
    const RowList &rows = m_rows.rows();
    for (int i = 0; i < recordCount(); ++i) {
        const Value &f = rows[size_t(i)][size_t(k)];
        if (!f.isNull() && compareFields(f, value) >= 0) {
            setPosition(i);
            return true;
        }
    }
    setPosition(recordCount());
    return false;
}

void ResultSet::move(int row)
{
    setPosition(std::clamp(row, -1, recordCount()));
}

void ResultSet::setPosition(int pos)
{
    m_pos = pos;
    emit moved();
}

QStringList ResultSet::fieldNames() const
{
    QStringList out;
    for (int i = 0; i < m_rows.fieldCount(); ++i)
        out.append(m_rows.fieldName(i));
    return out;
}

Value ResultSet::value(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_rows.fieldCount())
        return Value();
    if (!m_paged)
        return m_rows.rows()[size_t(row)][size_t(column)];
    const Block *b = blockOf(row);
    const RowList &rows = b->rows.rows();
    const size_t at = size_t(b->indexOf(row));
    // A block cut short: rows gone since they were counted.
    return at < rows.size() ? rows[at][size_t(column)] : Value();
}

Value ResultSet::field(QStringView name) const
{
    if (bof() || eof())
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), {});
    const int k = m_rows.indexOf(name);
    if (k < 0)
        throwUnknownName(name.toString());
    return value(m_pos, k);
}

Recordset ResultSet::current() const
{
    if (!m_paged) {
        Recordset r = m_rows;
        r.move(bof() || eof() ? r.recordCount() : m_pos);
        return r;
    }
    if (bof() || eof()) {
        Recordset r = m_rows;
        r.move(r.recordCount());
        return r;
    }
    const Block *b = blockOf(m_pos);
    Recordset r = b->rows;
    r.move(b->indexOf(m_pos));
    return r;
}

} // namespace db
