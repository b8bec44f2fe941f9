#include "database.h"
#include "foldedhash.h"
#include "odbc.h"

#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

// The block-fetch engine behind every read (odbc::fetchAll).
//
// Columns are bound and fetched in blocks of rows when the driver allows it: a row at
// a time first (most queries are lookups of one), then blocks that grow to some 32 kB
// of buffers, small enough that the fields the driver writes are still in the
// processor's cache when they are read (a wide table's rows come a few at a time).
// Bound in blocks, a full scan runs about a fifth fewer instructions than with
// SQLGetData for every field. A column that cannot be bound
// (long text, a type of unknown length) is read with SQLGetData, and then rows come
// one at a time: the SQLite driver cannot read a field of an earlier row of a block
// (it has no SQL_GD_BLOCK). Bound or read, a field is converted to the same C type,
// or, for a number bound as text, read from its text as the driver reads it, so the
// values are the same either way.

namespace db {

using odbc::fail;

namespace {

// A failed read of a column, the message built only when it is needed.
void checkColumn(SQLRETURN rc, SQLUSMALLINT col, const QString &sql, SQLHSTMT stmt)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail(QStringLiteral("Reading column %1 of: %2").arg(col).arg(sql), SQL_HANDLE_STMT, stmt);
}

enum class Fetch { Integer, Number, Date, Stamp, Text };

Fetch fetchKind(SQLSMALLINT type)
{
    switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
        return Fetch::Integer;
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return Fetch::Number;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Fetch::Date;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return Fetch::Stamp;
    default:
        return Fetch::Text;
    }
}

Value readText(SQLHSTMT stmt, SQLUSMALLINT col, const QString &sql)
{
    QByteArray data;
    char buf[4096];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(stmt, col, SQL_C_CHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA)
            break;
        checkColumn(rc, col, sql, stmt);
        if (ind == SQL_NULL_DATA)
            return Value();
        if (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof buf)) {
            data.append(buf, sizeof buf - 1);
            if (rc == SQL_SUCCESS)
                break;
            continue;
        }
        data.append(buf, ind);
        break;
    }
    return Value(QString::fromUtf8(data));
}

Value readValue(SQLHSTMT stmt, SQLUSMALLINT col, Fetch kind, const QString &sql)
{
    SQLLEN ind = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (kind) {
    case Fetch::Integer: {
        SQLBIGINT v = 0;
        rc = SQLGetData(stmt, col, SQL_C_SBIGINT, &v, 0, &ind);
        checkColumn(rc, col, sql, stmt);
        return ind == SQL_NULL_DATA ? Value() : Value(static_cast<long long>(v));
    }
    case Fetch::Number: {
        double v = 0;
        rc = SQLGetData(stmt, col, SQL_C_DOUBLE, &v, 0, &ind);
        checkColumn(rc, col, sql, stmt);
        return ind == SQL_NULL_DATA ? Value() : Value(v);
    }
    case Fetch::Date: {
        SQL_DATE_STRUCT d{};
        rc = SQLGetData(stmt, col, SQL_C_TYPE_DATE, &d, 0, &ind);
        checkColumn(rc, col, sql, stmt);
        if (ind == SQL_NULL_DATA)
            return Value();
        const QDate date(d.year, d.month, d.day);
        return date.isValid() ? Value(date) : Value();
    }
    case Fetch::Stamp: {
        SQL_TIMESTAMP_STRUCT t{};
        rc = SQLGetData(stmt, col, SQL_C_TYPE_TIMESTAMP, &t, 0, &ind);
        checkColumn(rc, col, sql, stmt);
        if (ind == SQL_NULL_DATA)
            return Value();
        return Value(QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)));
    }
    case Fetch::Text:
        return readText(stmt, col, sql);
    }
    return Value();
}


/// Texts declared longer than this many characters are read, not bound.
constexpr SQLULEN MaxBoundChars = 1024;
/// Bytes of a number bound as text: any double's text, a decimal of this many digits.
constexpr SQLLEN NumberTextBytes = 32;
constexpr SQLULEN MaxTextDecimalDigits = 28;
/// A block holds at most this many rows, and about this many bytes of buffers.
constexpr SQLULEN MaxBlockRows = 64;
constexpr size_t BlockBytes = 32 * 1024;
/// Blocks of more rows than this keep repeat caches for their texts.
constexpr SQLULEN CachedBlockRows = 8;

bool bindableText(SQLSMALLINT type, SQLULEN size)
{
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return size > 0 && size <= MaxBoundChars;
    default:
        return false;
    }
}

// A number column is bound as text and read here when its text always fits: the
// drivers make a double from the same text with strtod, and from_chars gives the same
// correctly rounded double for it in a fraction of the time.
bool numberAsText(SQLSMALLINT type, SQLULEN size)
{
    switch (type) {
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_REAL:
        return true;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return size > 0 && size <= MaxTextDecimalDigits;
    default:
        return false;
    }
}

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// A plain decimal ("-1234.56", "1.5e-7") of a whole number below 2^53 and a power of
// ten up to 22 either way: both exact as doubles, so one multiplication or division
// rounds the value once, correctly, as strtod does. False for any other text.
bool plainNumber(const char *p, const char *end, double &out)
{
    static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t whole = 0;
    int digits = 0, exponent = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits)
        whole = whole * 10 + std::uint64_t(*p - '0');
    if (p < end && *p == '.')
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p, ++digits, --exponent)
            whole = whole * 10 + std::uint64_t(*p - '0');
    if (digits == 0 || digits > 19 || whole > (std::uint64_t(1) << 53))
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool down = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        int e = 0, eDigits = 0;
        for (; p < end && *p >= '0' && *p <= '9' && eDigits < 4; ++p, ++eDigits)
            e = e * 10 + (*p - '0');
        if (eDigits == 0)
            return false;
        exponent += down ? -e : e;
    }
    if (p != end || exponent > 22 || exponent < -22)
        return false;
    const double v = double(whole);
    out = exponent >= 0 ? v * Powers[exponent] : v / Powers[-exponent];
    if (negative)
        out = -out;
    return true;
}

// The number a driver reads from a number's text (p ends in its terminator): false
// where it reads none (the field is null then).
bool parseNumber(const char *p, size_t n, double &out)
{
    if (plainNumber(p, p + n, out))
        return true;
    const auto [end, ec] = std::from_chars(p, p + n, out);
    if (ec == std::errc() && end == p + n)
        return true;
    // What from_chars leaves (leading spaces or sign, hex, a tail, out of range): the
    // driver's own reading, strtod in the C locale.
    char *stop = nullptr;
    out = strtod_l(p, &stop, cLocale());
    return stop != p;
}

// Only a SELECT is run again after a truncated block; it changes nothing.
bool isSelect(const QString &sql)
{
    return QStringView(sql).trimmed().startsWith(u"SELECT", Qt::CaseInsensitive);
}

QString textOf(const char *p, size_t n)
{
    // Empty text as it always came: what QString::fromUtf8 gives for an empty QByteArray.
    return n == 0 ? QString() : QString::fromUtf8(p, qsizetype(n));
}

// Short texts repeat from row to row (flags, years, towns): each text column keeps
// the last few it met, and a repeat shares the stored string (implicit sharing)
// instead of decoding and allocating it again. A column whose texts rarely repeat
// (names, numbers, map numbers) only pays for the cache, chiefly a cold reference
// count for every string it evicts: it stops looking after a window of few hits and
// tries again some windows later.
class TextCache
{
public:
    QString text(const char *p, size_t n)
    {
        if (n == 0 || n > MaxLength)
            return textOf(p, n);
        if (m_resting > 0) {
            if (++m_lookups == Window) {
                m_lookups = 0;
                --m_resting;
            }
            return textOf(p, n);
        }
        size_t h = HashStart;
        for (size_t i = 0; i < n; ++i)
            h = hashStep(h, uchar(p[i]));
        Slot &s = m_slots[h & (SlotCount - 1)];
        if (s.length != n || std::memcmp(s.bytes, p, n) != 0) {
            s.text = textOf(p, n);
            s.length = n;
            std::memcpy(s.bytes, p, n);
        } else {
            ++m_hits;
        }
        QString out = s.text;
        if (++m_lookups == Window) {
            if (m_hits < Window / 16) {
                m_resting = RestWindows;
                for (Slot &x : m_slots) // what the rows hold stays theirs
                    x = Slot();
            }
            m_lookups = m_hits = 0;
        }
        return out;
    }

private:
    static constexpr size_t MaxLength = 32;
    static constexpr size_t SlotCount = 64;
    static constexpr unsigned Window = 1024;
    static constexpr unsigned RestWindows = 15;
    struct Slot
    {
        size_t length = 0;
        char bytes[MaxLength];
        QString text;
    };
    Slot m_slots[SlotCount];
    unsigned m_lookups = 0, m_hits = 0, m_resting = 0;
};

struct Column
{
    Fetch kind = Fetch::Text;
    bool bindable = false;
    bool numberText = false; ///< a number bound as text
    bool bound = false;
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLLEN width = 0; ///< bytes of one value in the buffer
    std::vector<char> buffer;
    std::vector<SQLLEN> indicators;
    std::unique_ptr<TextCache> texts; ///< once rows come in large blocks
};

template <typename T> T readAt(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The rows of one executed statement, from bound buffers or field by field. It
// leaves the statement handle as it found it, so a prepared statement runs again.
class Fetcher
{
public:
    Fetcher(SQLHSTMT stmt, const QString &sql, unsigned getDataExtensions)
        : m_stmt(stmt), m_sql(sql), m_anyColumn(getDataExtensions & SQL_GD_ANY_COLUMN),
          m_rereadBound(getDataExtensions & SQL_GD_BOUND)
    {
    }
    ~Fetcher() { release(); }
    Fetcher(const Fetcher &) = delete;
    Fetcher &operator=(const Fetcher &) = delete;

    /// Reads the column names and types.
    QStringList describe()
    {
        SQLSMALLINT count = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(m_stmt, &count)))
            fail(QStringLiteral("Reading columns of: %1").arg(m_sql), SQL_HANDLE_STMT, m_stmt);
        QStringList names;
        m_columns.resize(size_t(count));
        for (SQLUSMALLINT c = 1; c <= count; ++c) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(
                    SQLDescribeCol(m_stmt, c, name, sizeof name, &nameLen, &type, &size, &digits, &nullable)))
                fail(QStringLiteral("Describing columns of: %1").arg(m_sql), SQL_HANDLE_STMT, m_stmt);
            names << QString::fromUtf8(reinterpret_cast<char *>(name));
            Column &col = m_columns[c - 1];
            col.kind = fetchKind(type);
            col.bindable = true;
            switch (col.kind) {
            case Fetch::Integer:
                col.cType = SQL_C_SBIGINT;
                col.width = sizeof(SQLBIGINT);
                break;
            case Fetch::Number:
                col.numberText = numberAsText(type, size);
                col.cType = col.numberText ? SQL_C_CHAR : SQL_C_DOUBLE;
                col.width = col.numberText ? NumberTextBytes : SQLLEN(sizeof(double));
                break;
            case Fetch::Date:
                col.cType = SQL_C_TYPE_DATE;
                col.width = sizeof(SQL_DATE_STRUCT);
                break;
            case Fetch::Stamp:
                col.cType = SQL_C_TYPE_TIMESTAMP;
                col.width = sizeof(SQL_TIMESTAMP_STRUCT);
                break;
            case Fetch::Text:
                // Room for every character in UTF-8, and the terminator. SQLite keeps
                // longer texts than declared; those come back truncated and are read again.
                col.cType = SQL_C_CHAR;
                col.width = SQLLEN(size * 4 + 1);
                col.bindable = bindableText(type, size);
                break;
            }
        }
        return names;
    }

    /// Binds what can be bound, for blocks of rows when blocks is true and every
    /// column can be bound, else for rows one at a time. When the driver refuses a
    /// binding, nothing is bound and every field is read.
    void setUp(bool blocks)
    {
        reset();
        m_fetches = 0;
        std::vector<bool> bind = plan(!blocks);
        m_maxBlock = 1;
        if (blocks && !m_columns.empty() && std::all_of(bind.begin(), bind.end(), [](bool b) { return b; })) {
            size_t rowBytes = 0;
            for (const Column &col : m_columns)
                rowBytes += size_t(col.width) + sizeof(SQLLEN);
            m_maxBlock = std::clamp<SQLULEN>(SQLULEN(BlockBytes / rowBytes), 1, MaxBlockRows);
        } else if (blocks) {
            bind = plan(true);
        }
        m_status.assign(1, SQL_ROW_SUCCESS);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, m_status.data(), 0);
        m_attributesSet = true;
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_columns[i].bound = bind[i];
        if (!bindAll()) {
            unbindAll();
            m_maxBlock = 1;
        }
    }

    /// Appends every row; false when a text came back truncated where it cannot be
    /// read again (nothing is appended then: the caller runs the statement again and
    /// fetches row by row).
    bool fetch(RowList &rows)
    {
        for (;;) {
            m_fetched = 0;
            const SQLRETURN rc = SQLFetch(m_stmt);
            if (rc == SQL_NO_DATA)
                return true;
            if (!SQL_SUCCEEDED(rc))
                fail(QStringLiteral("Fetching rows of: %1").arg(m_sql), SQL_HANDLE_STMT, m_stmt);
            const SQLULEN n = m_block == 1 ? 1 : m_fetched;
            for (SQLULEN r = 0; r < n; ++r) {
                if (m_status[r] == SQL_ROW_ERROR)
                    fail(QStringLiteral("Fetching rows of: %1").arg(m_sql), SQL_HANDLE_STMT, m_stmt);
                for (size_t c = 0; c < m_columns.size(); ++c) {
                    if (!readField(c, r, rows)) {
                        rows.clear();
                        return false;
                    }
                }
            }
            // A lookup of one row ends at its second fetch; rebind only for more.
            if (++m_fetches >= 2 && m_block < m_maxBlock)
                grow();
        }
    }

    /// Unbinds, resets the fetch attributes and closes the cursor.
    void release()
    {
        reset();
        SQLFreeStmt(m_stmt, SQL_CLOSE);
    }

private:
    // Which columns bind. Row by row, a text found truncated is read again with
    // SQLGetData, which needs SQL_GD_BOUND; without SQL_GD_ANY_COLUMN only the
    // columns before the first read one may bind.
    std::vector<bool> plan(bool rowByRow) const
    {
        std::vector<bool> bind(m_columns.size());
        bool prefix = true;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column &col = m_columns[i];
            const bool asText = col.kind == Fetch::Text || col.numberText;
            bind[i] = col.bindable && (prefix || m_anyColumn) && !(rowByRow && asText && !m_rereadBound);
            prefix = prefix && bind[i];
        }
        return bind;
    }

    bool bindAll()
    {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            Column &col = m_columns[i];
            if (!col.bound)
                continue;
            col.buffer.resize(size_t(col.width) * m_block);
            col.indicators.resize(m_block);
            if (!SQL_SUCCEEDED(SQLBindCol(m_stmt, SQLUSMALLINT(i + 1), col.cType, col.buffer.data(), col.width,
                                          col.indicators.data())))
                return false;
        }
        return true;
    }

    // Fetches more rows at a time from now on (the fetches so far brought one each).
    void grow()
    {
        const SQLULEN next = std::min(m_block * 8, m_maxBlock);
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(next), 0))) {
            m_maxBlock = m_block; // the driver wants rows one at a time
            return;
        }
        m_block = next;
        m_status.assign(next, SQL_ROW_SUCCESS);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, m_status.data(), 0);
        if (!bindAll())
            fail(QStringLiteral("Binding the columns of: %1").arg(m_sql), SQL_HANDLE_STMT, m_stmt);
        // A result of many narrow rows: worth the caches' few kilobytes. A wide row's
        // many text columns would not keep their caches in the processor's cache,
        // and a miss there costs more than decoding the text again.
        if (m_block > CachedBlockRows)
            for (Column &col : m_columns)
                if (col.bound && col.kind == Fetch::Text && !col.texts)
                    col.texts = std::make_unique<TextCache>();
    }

    void reset()
    {
        unbindAll();
        if (m_block > 1)
            SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
        m_block = 1;
        if (m_attributesSet) {
            SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
            m_attributesSet = false;
        }
    }

    void unbindAll()
    {
        bool any = false;
        for (Column &col : m_columns) {
            any = any || col.bound;
            col.bound = false;
            col.buffer = {};
            col.indicators = {};
        }
        if (any)
            SQLFreeStmt(m_stmt, SQL_UNBIND);
    }

    // Appends field c of row r of the fetch; false for a truncated text that cannot
    // be read again here.
    bool readField(size_t c, SQLULEN r, RowList &rows)
    {
        Column &col = m_columns[c];
        const SQLUSMALLINT no = SQLUSMALLINT(c + 1);
        if (!col.bound) {
            rows.add(readValue(m_stmt, no, col.kind, m_sql));
            return true;
        }
        const SQLLEN ind = col.indicators[r];
        if (ind == SQL_NULL_DATA) {
            rows.add();
            return true;
        }
        const char *p = col.buffer.data() + size_t(col.width) * r;
        switch (col.kind) {
        case Fetch::Integer:
            rows.add(static_cast<long long>(readAt<SQLBIGINT>(p)));
            break;
        case Fetch::Number:
            if (!col.numberText) {
                rows.add(readAt<double>(p));
            } else if (ind == SQL_NO_TOTAL || ind >= col.width) {
                if (m_block > 1 || !m_rereadBound)
                    return false;
                rows.add(readValue(m_stmt, no, Fetch::Number, m_sql)); // the driver's own reading
            } else {
                double v = 0;
                if (parseNumber(p, size_t(ind), v))
                    rows.add(v);
                else
                    rows.add();
            }
            break;
        case Fetch::Date: {
            const auto d = readAt<SQL_DATE_STRUCT>(p);
            rows.add(QDate(d.year, d.month, d.day)); // an invalid date is null
            break;
        }
        case Fetch::Stamp: {
            const auto t = readAt<SQL_TIMESTAMP_STRUCT>(p);
            rows.add(QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)));
            break;
        }
        case Fetch::Text:
            if (ind == SQL_NO_TOTAL || ind >= col.width) {
                // The cursor stands on the row only when it came alone.
                if (m_block > 1 || !m_rereadBound)
                    return false;
                rows.add(readText(m_stmt, no, m_sql)); // the whole text, from its start
            } else if (ind <= Value::ShortText || !col.texts) {
                rows.add(Value::fromUtf8(p, ind));
            } else {
                rows.add(col.texts->text(p, size_t(ind)));
            }
            break;
        }
        return true;
    }

    SQLHSTMT m_stmt;
    const QString &m_sql;
    const bool m_anyColumn;
    const bool m_rereadBound;
    std::vector<Column> m_columns;
    SQLULEN m_block = 1;    ///< rows the next fetch brings
    SQLULEN m_maxBlock = 1; ///< rows a fetch may grow to
    SQLULEN m_fetched = 0;
    int m_fetches = 0;
    std::vector<SQLUSMALLINT> m_status;
    bool m_attributesSet = false;
};

} // namespace

// Reads every row of an executed statement, then closes its cursor. again runs the
// statement once more, its parameters bound anew; only a SELECT is fetched in blocks.
Recordset odbc::fetchAll(SQLHSTMT stmt, const QString &sql, unsigned getDataExtensions, const std::function<void()> &again)
{
    Fetcher f(stmt, sql, getDataExtensions);
    const QStringList names = f.describe();
    f.setUp(isSelect(sql));
    RowList rows(size_t(names.size()));
    if (!f.fetch(rows)) {
        // A text outgrew its buffer inside a block and the driver cannot go back to
        // it: run the query again and fetch row by row, where it can be read whole.
        f.release();
        again();
        f.setUp(false);
        if (!f.fetch(rows))
            throw DbError(QStringLiteral("A text could not be read whole: %1").arg(sql), {});
    }
    f.release();
    return Recordset::fromRows(names, std::move(rows));
}

} // namespace db
