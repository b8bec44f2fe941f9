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

const Value &nullValue()
{
    static const Value v;
    return v;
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
    m_sort.clear();
    m_rows = c.query(sql, params);
    applySort();
}

void ResultSet::requery()
{
    if (!m_connection)
        return;
    m_rows = m_connection->query(m_sql, m_params);
    applySort();
}

void ResultSet::sort(const QStringList &columns)
{
    for (const QString &name : columns)
        if (m_rows.indexOf(name) < 0)
            throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(name), {});
    m_sort = columns;
    applySort();
}

void ResultSet::applySort()
{
    const RowList &rows = m_rows.rows();
    m_order.resize(rows.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    if (!m_sort.isEmpty()) {
        // Text keys are case-folded once, so the sort compares them as they stand:
        // the same order as compareFields, without folding at every comparison.
        struct Key
        {
            const Value *value;
            QString folded;
            bool text;
        };
        const size_t width = size_t(m_sort.size());
        std::vector<Key> keys(rows.size() * width);
        for (size_t r = 0; r < rows.size(); ++r) {
            const RowView row = rows[r];
            for (size_t k = 0; k < width; ++k) {
                const Value &v = row[size_t(m_rows.indexOf(m_sort[qsizetype(k)]))];
                Key &key = keys[r * width + k];
                key.value = &v;
                key.text = v.kind() == Value::Kind::Text;
                if (key.text)
                    key.folded = v.toString().toCaseFolded();
            }
        }
        std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
            const Key *a = &keys[size_t(x) * width], *b = &keys[size_t(y) * width];
            for (size_t k = 0; k < width; ++k) {
                const int c = a[k].text && b[k].text ? QString::compare(a[k].folded, b[k].folded, Qt::CaseSensitive)
                                                     : compareFields(*a[k].value, *b[k].value);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }
    m_pos = 0;
    emit reset();
}

bool ResultSet::findFirst(const QString &column, const Value &value)
{
    const int k = m_rows.indexOf(column);
    if (k < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(column), {});
    const RowList &rows = m_rows.rows();
    for (int i = 0; i < recordCount(); ++i) {
        const Value &f = rows[size_t(m_order[size_t(i)])][size_t(k)];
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

const Value &ResultSet::value(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_rows.fieldCount())
        return nullValue();
    return m_rows.rows()[size_t(m_order[size_t(row)])][size_t(column)];
}

const Value &ResultSet::field(QStringView name) const
{
    if (bof() || eof())
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), {});
    const int k = m_rows.indexOf(name);
    if (k < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(name.toString()), {});
    return value(m_pos, k);
}

Recordset ResultSet::current() const
{
    Recordset r = m_rows;
    r.move(bof() || eof() ? r.recordCount() : m_order[size_t(m_pos)]);
    return r;
}

} // namespace db
