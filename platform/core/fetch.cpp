#include "preparedstatement.h"
#include "dberror.h"
#include "rows.h"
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

} // namespace

// A statement's result as its last run described it: each column's name, type and size,
// the recordsets' shared names, and the columns' buffers with the fetch attributes.
// A prepared statement keeps it from run to run, so that a run whose columns are the
// same names no column again and finds its buffers still bound for its first row.
struct odbc::KeptResult
{
    struct Described
    {
        QByteArray name;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        bool operator==(const Described &) const = default;
    };
    std::vector<Described> described;
    std::shared_ptr<const Recordset::Columns> names;
    std::vector<Column> columns;
    SQLULEN maxBlock = 1; ///< rows a fetch may grow to
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> status;
    bool attributesSet = false;
    bool fixedColumns = false; ///< setFixedColumns
    /// The columns are bound and the attributes set as setUp(true) leaves them, for a
    /// row at a time: the next run with the same columns binds nothing.
    bool ready = false;
};

odbc::KeptResult *odbc::newKeptResult()
{
    return new KeptResult;
}

void odbc::setFixedColumns(KeptResult &kept, bool fixed)
{
    kept.fixedColumns = fixed;
}

void PreparedStatement::KeptResultDeleter::operator()(odbc::KeptResult *r) const noexcept
{
    delete r;
}

namespace {

using odbc::KeptResult;

// The rows of one executed statement, from bound buffers or field by field. It
// leaves the statement handle as it found it, so a prepared statement runs again;
// with a kept result it leaves the columns bound for the statement's next run.
class Fetcher
{
public:
    Fetcher(SQLHSTMT stmt, const QString &sql, unsigned getDataExtensions, KeptResult &result, bool keep)
        : m_stmt(stmt), m_sql(sql), m_anyColumn(getDataExtensions & SQL_GD_ANY_COLUMN),
          m_rereadBound(getDataExtensions & SQL_GD_BOUND), m_r(result), m_columns(result.columns), m_keep(keep)
    {
    }
    ~Fetcher()
    {
        if (!m_released) {
            // Left by an error: nothing of the run is kept.
            m_keep = false;
            release();
        }
    }
    Fetcher(const Fetcher &) = delete;
    Fetcher &operator=(const Fetcher &) = delete;

    /// Reads the column names and types; true when they are those of the kept result.
    bool describe()
    {
        SQLSMALLINT count = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(m_stmt, &count)))
            fail(QStringLiteral("Reading columns of: %1").arg(m_sql), SQL_HANDLE_STMT, m_stmt);
        bool same = m_keep && m_r.names && m_r.described.size() == size_t(count);
        if (same && m_r.fixedColumns)
            return true;
        std::vector<KeptResult::Described> described(static_cast<size_t>(count));
        QStringList names;
        size_t changedAt = 0; // the first column unlike the kept result's
        for (SQLUSMALLINT c = 1; c <= count; ++c) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(
                    SQLDescribeCol(m_stmt, c, name, sizeof name, &nameLen, &type, &size, &digits, &nullable)))
                fail(QStringLiteral("Describing columns of: %1").arg(m_sql), SQL_HANDLE_STMT, m_stmt);
            const char *text = reinterpret_cast<const char *>(name);
            KeptResult::Described &d = described[c - 1];
            d.type = type;
            d.size = size;
            if (!m_keep) {
                names << QString::fromUtf8(text);
                continue;
            }
            if (same) {
                const KeptResult::Described &was = m_r.described[c - 1];
                same = was.type == type && was.size == size && was.name == QByteArrayView(text);
                changedAt = c - 1;
            }
            if (!same)
                d.name = QByteArray(text);
        }
        if (same)
            return true;
        unbindAll();
        m_r.ready = false;
        if (m_keep) {
            for (size_t c = 0; c < described.size(); ++c) {
                if (c < changedAt) // named as in the kept result
                    described[c].name = m_r.described[c].name;
                names << QString::fromUtf8(described[c].name);
            }
        }
        m_columns.clear();
        m_columns.resize(size_t(count));
        for (size_t c = 0; c < size_t(count); ++c)
            readAs(m_columns[c], described[c].type, described[c].size);
        m_r.described = std::move(described);
        m_r.names = Recordset::columnsOf(names);
        return false;
    }

    const std::shared_ptr<const Recordset::Columns> &names() const { return m_r.names; }

    /// Binds what can be bound, for blocks of rows when blocks is true and every
    /// column can be bound, else for rows one at a time. When the driver refuses a
    /// binding, nothing is bound and every field is read. A kept result still bound
    /// for blocks is used as it is.
    void setUp(bool blocks)
    {
        m_fetches = 0;
        m_released = false;
        if (blocks && m_r.ready) {
            m_r.ready = false; // until this run ends well
            m_blocksPlan = true;
            return;
        }
        reset();
        m_r.ready = false;
        std::vector<bool> bind = plan(!blocks);
        m_r.maxBlock = 1;
        const bool allBound = std::all_of(bind.begin(), bind.end(), [](bool b) { return b; });
        if (blocks && !m_columns.empty() && allBound) {
            size_t rowBytes = 0;
            for (const Column &col : m_columns)
                rowBytes += size_t(col.width) + sizeof(SQLLEN);
            m_r.maxBlock = std::clamp<SQLULEN>(SQLULEN(BlockBytes / rowBytes), 1, MaxBlockRows);
        } else if (blocks) {
            bind = plan(true);
        }
        m_r.status.assign(1, SQL_ROW_SUCCESS);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_r.fetched, 0);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, m_r.status.data(), 0);
        m_r.attributesSet = true;
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_columns[i].bound = bind[i];
        if (!bindAll()) {
            unbindAll();
            m_r.maxBlock = 1;
        }
        m_blocksPlan = blocks;
    }

    /// Appends every row; false when a text came back truncated where it cannot be
    /// read again (nothing is appended then: the caller runs the statement again and
    /// fetches row by row).
    bool fetch(RowList &rows)
    {
        for (;;) {
            m_r.fetched = 0;
            const SQLRETURN rc = SQLFetch(m_stmt);
            if (rc == SQL_NO_DATA)
                return true;
            if (!SQL_SUCCEEDED(rc))
                fail(QStringLiteral("Fetching rows of: %1").arg(m_sql), SQL_HANDLE_STMT, m_stmt);
            const SQLULEN n = m_block == 1 ? 1 : m_r.fetched;
            for (SQLULEN r = 0; r < n; ++r) {
                if (m_r.status[r] == SQL_ROW_ERROR)
                    fail(QStringLiteral("Fetching rows of: %1").arg(m_sql), SQL_HANDLE_STMT, m_stmt);
                for (size_t c = 0; c < m_columns.size(); ++c) {
                    if (!readField(c, r, rows)) {
                        rows.clear();
                        return false;
                    }
                }
            }
            // A lookup of one row ends at its second fetch; rebind only for more.
            if (++m_fetches >= 2 && m_block < m_r.maxBlock)
                grow();
        }
    }

    /// Closes the cursor. Without a kept result, or after a run that was not set up
    /// for blocks, it unbinds and resets the fetch attributes first; a kept result set
    /// up for blocks stays bound, back to a row at a time, for the next run.
    void release()
    {
        m_released = true;
        if (m_keep && m_blocksPlan) {
            if (m_block > 1 && !SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE,
                                                             reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0))) {
                reset();
            } else {
                m_block = 1;
                m_r.ready = true;
            }
        } else {
            reset();
        }
        SQLFreeStmt(m_stmt, SQL_CLOSE);
    }

private:
    // The C type and buffer width a column of that ODBC type and size is read as.
    static void readAs(Column &col, SQLSMALLINT type, SQLULEN size)
    {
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
        const SQLULEN next = std::min(m_block * 8, m_r.maxBlock);
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(next), 0))) {
            m_r.maxBlock = m_block; // the driver wants rows one at a time
            return;
        }
        m_block = next;
        m_r.status.assign(next, SQL_ROW_SUCCESS);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, m_r.status.data(), 0);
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
        if (m_r.attributesSet) {
            SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
            m_r.attributesSet = false;
        }
        m_r.ready = false;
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
    KeptResult &m_r;
    std::vector<Column> &m_columns;
    bool m_keep;
    bool m_blocksPlan = false; ///< set up as setUp(true) sets up
    bool m_released = true;
    SQLULEN m_block = 1; ///< rows the next fetch brings
    int m_fetches = 0;
};

} // namespace

// Reads every row of an executed statement, then closes its cursor. again runs the
// statement once more, its parameters bound anew; only a SELECT is fetched in blocks.
Recordset odbc::fetchAll(SQLHSTMT stmt, const QString &sql, unsigned getDataExtensions,
                         const std::function<void()> &again, KeptResult *kept)
{
    KeptResult once;
    Fetcher f(stmt, sql, getDataExtensions, kept ? *kept : once, kept != nullptr);
    f.describe();
    f.setUp(isSelect(sql));
    RowList rows(size_t(f.names()->names.size()));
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
    return Recordset::fromRows(f.names(), std::move(rows));
}

} // namespace db
