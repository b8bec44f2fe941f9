#include "resultset.h"

#include "connection.h"
#include "dberror.h"
#include "readtransaction.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace db {

namespace {

bool isNumber(Value::Kind k)
{
    return k == Value::Kind::Integer || k == Value::Kind::Number || k == Value::Kind::Money;
}

template <class T> int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

namespace {

std::mutex BeforeCountGuard;
std::function<void()> BeforeCount;

} // namespace

void ResultSet::setBeforeCountForTests(std::function<void()> f)
{
    const std::lock_guard lock(BeforeCountGuard);
    BeforeCount = std::move(f);
}

/// Counts a paged result's rows on a thread and a connection of its own (opened like
/// the result's, again when that one opened again), one count at a time, the last asked
/// for next; the owner hears of each answer on its own thread.
class ResultSet::Counter
{
public:
    explicit Counter(ResultSet *owner) : m_owner(owner), m_thread([this] { run(); }) {}
    ~Counter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_next.reset();
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Counter(const Counter &) = delete;
    Counter &operator=(const Counter &) = delete;

    void start(unsigned number, const Connection::Opening &how, CountJob job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_next = Request{number, how, std::move(job)};
        }
        m_wake.notify_all();
    }
    /// The answer of count number, once it is in; nothing when it failed. Only the count
    /// last started is waited for.
    std::optional<Counts> wait(unsigned number)
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_doneNumber == number; });
        return m_done;
    }

private:
    struct Request
    {
        unsigned number = 0;
        Connection::Opening how;
        CountJob job;
    };

    void run()
    {
        Connection line;
        Connection::Opening openedAs;
        for (;;) {
            Request r;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stopping || m_next.has_value(); });
                if (m_stopping)
                    return;
                r = std::move(*m_next);
                m_next.reset();
            }
            std::optional<Counts> counts;
            try {
                std::function<void()> before;
                {
                    const std::lock_guard lock(BeforeCountGuard);
                    before = BeforeCount;
                }
                if (before)
                    before();
                if (!line.isOpen() || !(openedAs == r.how)) {
                    line.openLike(r.how);
                    openedAs = r.how;
                }
                counts = r.job(line);
            } catch (const std::exception &e) {
                // The window's connection counts instead.
                qWarning("The rows were not counted apart: %s", e.what());
                line.close();
            } catch (...) {
                line.close();
            }
            {
                const std::lock_guard lock(m_mutex);
                m_doneNumber = r.number;
                m_done = counts;
                if (!m_stopping)
                    QMetaObject::invokeMethod(
                        m_owner, [owner = m_owner, n = r.number] { owner->countCameIn(n); }, Qt::QueuedConnection);
            }
            m_wake.notify_all();
        }
    }

    ResultSet *m_owner;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Request> m_next;
    bool m_stopping = false;
    unsigned m_doneNumber = 0;
    std::optional<Counts> m_done;
    std::thread m_thread; ///< last: it starts once the rest stands
};

int compareFields(const Value &a, const Value &b)
{
    const Value::Kind ka = a.kind(), kb = b.kind();
    if (ka == Value::Kind::Null || kb == Value::Kind::Null)
        return order(ka != Value::Kind::Null, kb != Value::Kind::Null);
    if (ka == Value::Kind::Integer && kb == Value::Kind::Integer)
        return order(a.toInt(), b.toInt());
    if (isNumber(ka) && isNumber(kb))
        return order(a.toMoney(), b.toMoney());
    if (ka == Value::Kind::Date || kb == Value::Kind::Date || ka == Value::Kind::DateTime ||
        kb == Value::Kind::DateTime) {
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
    m_counted = true;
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
    m_arms.clear();
    m_atColumn = column;
    m_at = at;
    read();
}

void ResultSet::openPaged(Connection &c, const QString &sql, const QList<Arm> &arms, const QStringList &order,
                          const QString &column, const Value &at)
{
    for (const Arm &a : arms)
        if (a.keys.size() != order.size())
            throw DbError(QStringLiteral("A part of a paged statement names %1 of its %2 order columns.")
                              .arg(a.keys.size())
                              .arg(order.size()),
                          {});
    m_connection = &c;
    m_sql = sql;
    m_params.clear();
    m_paged = true;
    m_order = order;
    m_arms = arms;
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
        // The names from a read of no rows (the engine plans the statement and stops),
        // once for a statement on the connection as it is open.
        const Shape shape{m_sql, m_connection, m_connection->opening().opens};
        if (!(m_shape == shape)) {
            m_shape = {};
            m_names = m_connection->query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(source()), m_params);
            m_shape = shape;
            m_textsRead = false;
        }
        m_rows = m_names;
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
    // Known once a row has told them, for the statement's shape and order.
    if (m_textsRead && m_textsOrder == m_order)
        return;
    m_texts.assign(size_t(m_rows.fieldCount()), false);
    if (m_connection->engine() != Connection::Engine::PostgreSQL)
        return;
    // The types of the order's columns, from a row of the statement: without a row
    // there is nothing to order.
    QStringList types;
    for (const QString &name : std::as_const(m_order))
        types << QStringLiteral("pg_typeof(%1)::text").arg(column(name));
    const Recordset row = m_connection->query(
        QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(types.join(QStringLiteral(", ")), source()), m_params);
    if (row.recordCount() == 0)
        return;
    for (int i = 0; i < m_order.size(); ++i) {
        const QString type = row.field(i).toString();
        m_texts[size_t(m_rows.indexOf(m_order[i]))] =
            type == u"text" || type == u"character varying" || type == u"character";
    }
    m_textsRead = true;
    m_textsOrder = m_order;
}

AtOrAbove ResultSet::atOrAbove() const
{
    const bool folded = m_connection->engine() == Connection::Engine::PostgreSQL;
    return db::atOrAbove(column(m_atColumn), key(m_atColumn), folded ? foldedAscii(m_at) : m_at);
}

void ResultSet::place()
{
    readTexts();
    CountJob job = m_arms.isEmpty() ? countRows() : countByArms();
    // Nothing on its way until the count starts: a read that fails leaves no rows and
    // no count to wait for.
    m_counted = true;
    m_countJob = {};
    // The block from the place, read at once: until the count comes, the place is row 0
    // and the rows known are that block's.
    m_blocks.clear();
    m_anchor = 0;
    m_count = BlockRows;
    try {
        m_count = int(blockOf(0)->rows.recordCount());
    } catch (...) {
        m_blocks.clear();
        m_count = 0;
        throw;
    }
    if (m_count == 0) {
        // No row at or above the place: the result stands past its last row, which the
        // count alone can say where it is.
        const Counts counts = job(*m_connection);
        m_blocks.clear();
        m_count = int(counts.first);
        m_anchor = int(counts.second);
        return;
    }
    if (!m_counter)
        m_counter = std::make_unique<Counter>(this);
    m_countJob = std::move(job);
    m_counted = false;
    m_counter->start(++m_countNumber, m_connection->opening(), m_countJob);
}

ResultSet::CountJob ResultSet::countRows() const
{
    const AtOrAbove at = atOrAbove();
    const QString sql =
        QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN %1 THEN 1 ELSE 0 END) FROM %2").arg(at.below, source());
    return [sql, params = joined(at.params, m_params)](Connection &c) {
        const Recordset found = c.query(sql, params);
        return Counts{found.field(0).toInt(), found.field(1).toInt()};
    };
}

QString ResultSet::armKey(const Arm &arm, int i) const
{
    const QString &e = arm.keys[i];
    if (e.isEmpty())
        return e;
    switch (m_connection->engine()) {
    case Connection::Engine::SQLite:
        return e + QStringLiteral(" COLLATE NOCASE");
    case Connection::Engine::PostgreSQL:
        if (m_texts[size_t(m_rows.indexOf(m_order[i]))])
            return QStringLiteral("lower(%1 COLLATE \"C\")").arg(e);
        return e;
    default:
        return e;
    }
}

Value ResultSet::keyValue(const Value &v) const
{
    return m_connection->engine() == Connection::Engine::PostgreSQL ? foldedAscii(v) : v;
}

/// What an arm's rows must meet in one read: nothing more (an empty condition), a
/// condition, or no row of it at all.
struct KeyCondition
{
    bool never = false;
    QString sql;
    Params params;
};

namespace {

using Condition = KeyCondition;

Condition never()
{
    Condition c;
    c.never = true;
    return c;
}

/// Both conditions at once.
Condition both(const Condition &a, const Condition &b)
{
    if (a.never || b.never)
        return never();
    if (a.sql.isEmpty())
        return b;
    if (b.sql.isEmpty())
        return a;
    return {false, a.sql + QStringLiteral(" AND ") + b.sql, joined(a.params, b.params)};
}

} // namespace

ResultSet::CountJob ResultSet::countByArms() const
{
    // The count and the place of one moment, each arm counted apart: its rows, then
    // those at or above the place, as many as half its rows at most; where there are
    // more, those below it (its names' nulls apart, so that each count reads an index
    // range). Either way no count reads more than half an arm's rows, and the whole
    // count is the table's own where an arm has no condition.
    struct ArmCount
    {
        QString total;
        bool nullKey = false; ///< the arm's column is null: below every value
        QString above, below;
        Params aboveParams, belowParams;
    };
    const auto from = [](const Arm &a, const QString &condition) {
        QStringList where;
        if (!a.where.isEmpty())
            where << u'(' + a.where + u')';
        if (!condition.isEmpty())
            where << condition;
        return a.tables +
               (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    };
    std::vector<ArmCount> arms;
    for (const Arm &a : m_arms) {
        ArmCount n;
        n.total = QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(from(a, QString()));
        const QString k = armKey(a, 0);
        n.nullKey = k.isEmpty();
        if (!n.nullKey) {
            const QString above =
                m_at.isNull() ? nullTest(a, 0) + QStringLiteral(" IS NOT NULL") : k + QStringLiteral(" >= ?");
            n.above = QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 AS One FROM %1 LIMIT ?) c)").arg(from(a, above));
            n.below =
                QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(from(a, nullTest(a, 0) + QStringLiteral(" IS NULL")));
            if (!m_at.isNull()) {
                n.aboveParams.push_back(keyValue(m_at));
                n.below += QStringLiteral(" + (SELECT COUNT(*) FROM %1)").arg(from(a, k + QStringLiteral(" < ?")));
                n.belowParams.push_back(keyValue(m_at));
            }
        }
        arms.push_back(std::move(n));
    }
    return [arms = std::move(arms), atNull = m_at.isNull()](Connection &c) {
        const ReadTransaction moment(c);
        const auto counts = [&](const QStringList &terms, const Params &params) {
            const Recordset row = c.query(QStringLiteral("SELECT ") + terms.join(QStringLiteral(", ")), params);
            std::vector<long long> out;
            for (int i = 0; i < row.fieldCount(); ++i)
                out.push_back(row.field(i).toInt());
            return out;
        };
        QStringList totalTerms;
        for (const ArmCount &a : arms)
            totalTerms << a.total;
        const std::vector<long long> totals = counts(totalTerms, {});
        std::vector<long long> below(totals.size(), 0);
        QStringList aboveTerms;
        Params aboveParams;
        std::vector<size_t> counted; // the arms whose rows at or above are counted
        for (size_t i = 0; i < arms.size(); ++i) {
            if (arms[i].nullKey) {
                // Below every value, and not below a null.
                below[i] = atNull ? 0 : totals[i];
                continue;
            }
            aboveTerms << arms[i].above;
            aboveParams = joined(aboveParams, arms[i].aboveParams);
            aboveParams.emplace_back(totals[i] / 2 + 1);
            counted.push_back(i);
        }
        QStringList belowTerms;
        Params belowParams;
        if (!aboveTerms.isEmpty()) {
            const std::vector<long long> above = counts(aboveTerms, aboveParams);
            for (size_t j = 0; j < counted.size(); ++j) {
                const size_t i = counted[j];
                if (above[j] <= totals[i] / 2) {
                    below[i] = totals[i] - above[j];
                    continue;
                }
                belowTerms << arms[i].below;
                belowParams = joined(belowParams, arms[i].belowParams);
                below[i] = -1;
            }
        }
        if (!belowTerms.isEmpty()) {
            const std::vector<long long> counted2 = counts(belowTerms, belowParams);
            size_t j = 0;
            for (long long &b : below)
                if (b < 0)
                    b = counted2[j++];
        }
        Counts out{0, 0};
        for (size_t i = 0; i < totals.size(); ++i) {
            out.first += totals[i];
            out.second += below[i];
        }
        return out;
    };
}

QString ResultSet::nullTest(const Arm &arm, int i) const
{
    // PostgreSQL finds nulls in the index of the key's expression; SQLite in its column's.
    return m_connection->engine() == Connection::Engine::PostgreSQL ? armKey(arm, i) : arm.keys[i];
}

KeyCondition ResultSet::past(const Arm &arm, const std::vector<Value> &v, int from, bool descending) const
{
    // Alike in each column up to one that comes after (descending, before) the row's:
    // ascending, a null comes first, so after a null comes any value; descending,
    // before a value come the smaller ones and the nulls, before a null nothing.
    QStringList either, alike;
    Params eitherValues, alikeValues;
    bool alikeNever = false;
    for (int j = from; j < int(v.size()) && !alikeNever; ++j) {
        const QString k = armKey(arm, j);
        const bool isNull = v[size_t(j)].isNull();
        QString beyond;
        Params beyondValues;
        bool beyondNever = false, beyondAlways = false;
        if (k.isEmpty()) {
            beyondNever = !descending || isNull;
            beyondAlways = !beyondNever;
        } else if (!descending) {
            if (isNull) {
                beyond = nullTest(arm, j) + QStringLiteral(" IS NOT NULL");
            } else {
                beyond = k + QStringLiteral(" > ?");
                beyondValues.push_back(keyValue(v[size_t(j)]));
            }
        } else if (isNull) {
            beyondNever = true;
        } else {
            beyond = QStringLiteral("(%1 < ? OR %2 IS NULL)").arg(k, nullTest(arm, j));
            beyondValues.push_back(keyValue(v[size_t(j)]));
        }
        if (!beyondNever) {
            QStringList parts = alike;
            if (!beyondAlways)
                parts << beyond;
            either << (parts.isEmpty() ? QStringLiteral("1 = 1") : u'(' + parts.join(QStringLiteral(" AND ")) + u')');
            eitherValues = joined(joined(eitherValues, alikeValues), beyondValues);
        }
        if (k.isEmpty()) {
            alikeNever = !isNull;
        } else if (isNull) {
            alike << nullTest(arm, j) + QStringLiteral(" IS NULL");
        } else {
            alike << k + QStringLiteral(" = ?");
            alikeValues.push_back(keyValue(v[size_t(j)]));
        }
    }
    if (either.isEmpty())
        return never();
    return {false, u'(' + either.join(QStringLiteral(" OR ")) + u')', eitherValues};
}

std::vector<std::vector<KeyCondition>> ResultSet::segments(const std::vector<Value> *row, bool descending) const
{
    // The rows of a read, in one or two parts of each arm, each a range of the first
    // order column's index: its nulls come first in the order, so they are read apart.
    std::vector<Condition> first, second;
    for (const Arm &a : m_arms) {
        const QString k = armKey(a, 0), nulls = k.isEmpty() ? QString() : nullTest(a, 0);
        const Value &v = row ? (*row)[0] : m_at;
        const Condition isNull = k.isEmpty() ? Condition() : Condition{false, nulls + QStringLiteral(" IS NULL"), {}};
        const Condition notNull = k.isEmpty() ? never() : Condition{false, nulls + QStringLiteral(" IS NOT NULL"), {}};
        const auto range = [&](const char *op) {
            return k.isEmpty() ? never() : Condition{false, k + QLatin1StringView(op), {keyValue(v)}};
        };
        if (!row) {
            // From the place found: at or above it, or below it.
            if (!descending) {
                first.push_back(v.isNull() ? notNull : range(" >= ?"));
            } else if (v.isNull()) {
                first.push_back(isNull);
            } else {
                first.push_back(range(" < ?"));
                second.push_back(isNull);
            }
            continue;
        }
        // After (or before) a row: the rest of its first column's value, then beyond it.
        const Condition rest = past(a, *row, 1, descending);
        if (!descending) {
            if (v.isNull()) {
                first.push_back(both(isNull, rest));
                second.push_back(notNull);
            } else {
                first.push_back(both(range(" >= ?"), past(a, *row, 0, false)));
            }
        } else if (v.isNull()) {
            first.push_back(both(isNull, rest));
        } else {
            first.push_back(both(range(" <= ?"), past(a, *row, 0, true)));
            second.push_back(isNull);
        }
    }
    std::vector<std::vector<Condition>> out{first};
    if (!second.empty())
        out.push_back(second);
    return out;
}

Recordset ResultSet::readArms(const std::vector<KeyCondition> &conditions, bool descending, int limit) const
{
    QStringList parts;
    Params params;
    const QString direction = descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
    for (qsizetype i = 0; i < m_arms.size(); ++i) {
        const Condition &c = conditions[size_t(i)];
        if (c.never)
            continue;
        const Arm &a = m_arms[i];
        QStringList where;
        if (!a.where.isEmpty())
            where << u'(' + a.where + u')';
        if (!c.sql.isEmpty())
            where << c.sql;
        QStringList keys;
        for (int j = 0; j < m_order.size(); ++j)
            if (const QString k = armKey(a, j); !k.isEmpty())
                keys << k + direction;
        parts << QStringLiteral("SELECT * FROM (%1 FROM %2%3%4 ORDER BY %5 LIMIT ?) a%6")
                     .arg(a.select, a.tables, a.joins.isEmpty() ? QString() : u' ' + a.joins,
                          where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                          keys.join(QStringLiteral(", ")))
                     .arg(i);
        params = joined(params, c.params);
        params.emplace_back(limit);
    }
    if (parts.isEmpty())
        return Recordset::fromParts(fieldNames(), {});
    QStringList keys;
    for (const QString &name : m_order)
        keys << key(name) + direction;
    params.emplace_back(limit);
    return m_connection->query(QStringLiteral("SELECT * FROM (%1) q ORDER BY %2 LIMIT ?")
                                   .arg(parts.join(QStringLiteral(" UNION ALL ")), keys.join(QStringLiteral(", "))),
                               params);
}

bool ResultSet::readByKey(Block &b) const
{
    // The order's values of the row at a place, from a kept block that holds it.
    const auto rowAt = [&](int place) -> std::optional<std::vector<Value>> {
        if (place < 0 || place >= m_count)
            return std::nullopt;
        for (const Block &k : m_blocks) {
            const int i = k.indexOf(place);
            if (i < 0 || i >= BlockRows || size_t(i) >= k.rows.rows().size())
                continue;
            const RowView row = k.rows.rows()[size_t(i)];
            std::vector<Value> values;
            for (const QString &name : m_order)
                values.push_back(row[size_t(m_rows.indexOf(name))]);
            return values;
        }
        return std::nullopt;
    };
    std::optional<std::vector<Value>> from;
    bool descending = false;
    if (b.number == 0 || b.number == -1) {
        descending = b.number < 0;
    } else if (b.number > 0 && (from = rowAt(b.first - 1))) {
        descending = false;
    } else if ((from = rowAt(b.first + BlockRows))) {
        descending = true;
    } else if ((from = rowAt(b.first - 1))) {
        descending = false;
    } else {
        return false;
    }
    // Mostly one part holds the block: its rows are kept as read.
    std::vector<Recordset> reads;
    int got = 0;
    for (const std::vector<KeyCondition> &part : segments(from ? &*from : nullptr, descending)) {
        if (got >= BlockRows)
            break;
        reads.push_back(readArms(part, descending, BlockRows - got));
        got += reads.back().recordCount();
    }
    const auto empty = [](const Recordset &r) { return r.recordCount() == 0; };
    reads.erase(std::remove_if(reads.begin(), reads.end(), empty), reads.end());
    std::vector<std::vector<Value>> rows;
    if (reads.size() > 1)
        for (const Recordset &read : reads)
            for (const RowView row : read.rows())
                rows.emplace_back(row.begin(), row.end());
    b.descending = descending;
    b.rows = reads.size() == 1 ? reads.front() : Recordset::fromParts(fieldNames(), rows);
    return true;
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
    const auto kept =
        std::find_if(m_blocks.begin(), m_blocks.end(), [&](const Block &b) { return b.number == number; });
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
    if (!m_arms.isEmpty() && readByKey(b)) {
        if (int(m_blocks.size()) >= KeptBlocks)
            m_blocks.pop_back();
        m_blocks.insert(m_blocks.begin(), std::move(b));
        return &m_blocks.front();
    }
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

ResultSet::ResultSet() = default;

ResultSet::~ResultSet()
{
    // The count on its way ends first: its answer is for this object.
    m_counter.reset();
}

void ResultSet::settle()
{
    if (m_counted)
        return;
    const std::optional<Counts> counts = m_counter ? m_counter->wait(m_countNumber) : std::nullopt;
    takeCount(counts ? *counts : m_countJob(*m_connection));
}

void ResultSet::takeCount(const Counts &counts)
{
    const int shift = int(counts.second) - m_anchor;
    m_count = int(counts.first);
    m_anchor = int(counts.second);
    for (Block &b : m_blocks)
        b.first += shift;
    m_pos = std::clamp(m_pos + shift, -1, m_count);
    m_counted = true;
    m_countJob = {};
    emit recounted(shift);
}

void ResultSet::countCameIn(unsigned number)
{
    if (m_counted || number != m_countNumber)
        return;
    try {
        settle();
    } catch (const DbError &e) {
        // Still the rows known; the next move past them counts again.
        qWarning("%s", e.what());
    }
}

bool ResultSet::hasNext()
{
    if (!m_counted && m_pos >= m_count - 1)
        settle();
    return m_pos + 1 < recordCount();
}

void ResultSet::moveFirst()
{
    settle();
    setPosition(0);
}

void ResultSet::moveLast()
{
    settle();
    setPosition(recordCount() - 1);
}

void ResultSet::moveNext()
{
    if (!m_counted && m_pos >= m_count - 1)
        settle();
    if (m_pos < recordCount())
        setPosition(m_pos + 1);
}

void ResultSet::movePrevious()
{
    if (!m_counted && m_pos <= 0)
        settle();
    if (m_pos >= 0)
        setPosition(m_pos - 1);
}

void ResultSet::move(int row)
{
    if (!m_counted && (row < 0 || row >= m_count)) {
        const int from = m_anchor;
        settle();
        row += m_anchor - from;
    }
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
