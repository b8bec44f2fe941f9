#include "database.h"

#include "storabletext.h"

#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <charconv>
#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

namespace db {

namespace {

SQLHENV environment()
{
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e);
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

QList<Diagnostic> diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QList<Diagnostic> out;
    if (!handle)
        return out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[1024] = {};
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len);
        if (!SQL_SUCCEEDED(rc))
            break;
        out.append({QString::fromUtf8(reinterpret_cast<char *>(state)), int(native),
                    QString::fromUtf8(reinterpret_cast<char *>(text))});
    }
    return out;
}

[[noreturn]] void fail(const QString &context, SQLSMALLINT type, SQLHANDLE handle)
{
    throw DbError(context, diagnostics(type, handle));
}

void check(SQLRETURN rc, const QString &context, SQLSMALLINT type, SQLHANDLE handle)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail(context, type, handle);
}

// The same for the fetch loop, where the message is built only when it is needed.
void checkColumn(SQLRETURN rc, SQLUSMALLINT col, const QString &sql, SQLHSTMT stmt)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        fail(QStringLiteral("Reading column %1 of: %2").arg(col).arg(sql), SQL_HANDLE_STMT, stmt);
}

// Storage that keeps bound parameter buffers alive until the statement has run.
struct BoundParams
{
    std::vector<QByteArray> texts;
    std::vector<SQLBIGINT> ints;
    std::vector<double> doubles;
    std::vector<SQL_DATE_STRUCT> dates;
    std::vector<SQL_TIMESTAMP_STRUCT> stamps;
    std::vector<SQLLEN> indicators;
};

QStringList parameterColumns(const QString &sql);

/// A text holding a NUL or another control character is refused before anything is
/// bound, naming its column where the statement says it: PostgreSQL's driver stops at a
/// NUL on the way in, SQLite's keeps it and stops at it on the way back. Tab and line
/// breaks pass (the comment box takes them).
void refuseUnstorableText(const Params &params, const QString &sql)
{
    for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].kind() != Value::Kind::Text)
            continue;
        const QString text = params[i].toString();
        const qsizetype at = core::unstorableCharacter(text, true);
        if (at < 0)
            continue;
        const QStringList columns = parameterColumns(sql);
        const QString what = qsizetype(i) < columns.size() ? QStringLiteral("The %1 text").arg(columns[qsizetype(i)])
                                                           : QStringLiteral("A text");
        throw DbError(QStringLiteral("%1 holds a control character (code %2), which cannot be stored. Nothing was "
                                     "written.")
                          .arg(what)
                          .arg(text[at].unicode()),
                      {});
    }
}

void bindParams(SQLHSTMT stmt, const Params &params, BoundParams &b, const QString &sql)
{
    refuseUnstorableText(params, sql);
    const size_t n = params.size();
    b.texts.reserve(n);
    b.ints.reserve(n);
    b.doubles.reserve(n);
    b.dates.reserve(n);
    b.stamps.reserve(n);
    b.indicators.assign(n, 0);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    for (size_t i = 0; i < n; ++i) {
        const Value &v = params[i];
        const SQLUSMALLINT no = SQLUSMALLINT(i + 1);
        SQLLEN *ind = &b.indicators[i];
        SQLRETURN rc = SQL_SUCCESS;
        switch (v.kind()) {
        case Value::Kind::Null:
            *ind = SQL_NULL_DATA;
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, ind);
            break;
        case Value::Kind::Integer:
            b.ints.push_back(v.toInt());
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                  &b.ints.back(), 0, ind);
            break;
        case Value::Kind::Number:
        case Value::Kind::Money:
            b.doubles.push_back(v.toDouble());
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                  &b.doubles.back(), 0, ind);
            break;
        case Value::Kind::Text: {
            b.texts.push_back(v.toString().toUtf8());
            QByteArray &t = b.texts.back();
            *ind = t.size();
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  SQLULEN(std::max<qsizetype>(1, t.size())), 0, t.data(), t.size(), ind);
            break;
        }
        case Value::Kind::Date: {
            const QDate d = v.toDate();
            b.dates.push_back({SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())});
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0,
                                  &b.dates.back(), 0, ind);
            break;
        }
        case Value::Kind::DateTime: {
            const QDateTime dt = v.toDateTime();
            const QDate d = dt.date();
            const QTime t = dt.time();
            b.stamps.push_back({SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()),
                                SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()), 0});
            rc = SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                                  &b.stamps.back(), 0, ind);
            break;
        }
        }
        if (!SQL_SUCCEEDED(rc))
            fail(QStringLiteral("Binding parameter %1 of: %2").arg(i + 1).arg(sql), SQL_HANDLE_STMT, stmt);
    }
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

} // namespace

// --- DbError -----------------------------------------------------------------

static std::string composeMessage(const QString &context, const QList<Diagnostic> &d)
{
    QString s = context;
    for (const Diagnostic &x : d)
        s += QStringLiteral("\n[%1] %2").arg(x.state, x.text);
    return s.toStdString();
}

DbError::DbError(const QString &context, QList<Diagnostic> diagnostics)
    : std::runtime_error(composeMessage(context, diagnostics)), m_context(context),
      m_diagnostics(std::move(diagnostics))
{
}

QString DbError::state() const
{
    return m_diagnostics.isEmpty() ? QString() : m_diagnostics.first().state;
}

QString DbError::text() const
{
    QStringList lines;
    for (const Diagnostic &d : m_diagnostics)
        lines << d.text;
    return lines.join(QLatin1Char('\n'));
}

bool DbError::isBusy() const
{
    // The SQLite driver reports SQLITE_BUSY as the general state HY000 with SQLite's
    // own words; other drivers report a lock wait that ran out as HYT00.
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(), [](const Diagnostic &d) {
        return d.state == u"HYT00" || d.state == u"55P03" || d.state == u"40P01" || d.state == u"40001" ||
               d.text.contains(u"database is locked", Qt::CaseInsensitive);
    });
}

bool DbError::isTooLong() const
{
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(),
                       [](const Diagnostic &d) { return d.state == u"22001"; });
}

bool DbError::isConnectionLost() const
{
    // psqlODBC reports the server's own FATAL shutdown first (57P01 when it was stopped
    // or the session ended), then 08S01 for every later call on the dead connection.
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(), [](const Diagnostic &d) {
        return d.state.startsWith(u"08") || d.state == u"57P01" || d.state == u"57P02" || d.state == u"57P03";
    });
}

bool DbError::isCommitUnknown() const
{
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(),
                       [](const Diagnostic &d) { return d.state == u"08007"; });
}

// --- RowList -------------------------------------------------------------------

namespace {

// A full scan is hundreds of megabytes of fields, and fresh memory costs a page fault
// for every 4 kB touched: a large part of the scan, on a virtual machine as much as
// the driver's own work. A chunk this large is mapped on its own and asks for
// transparent huge pages, one fault for every 2 MB.
constexpr size_t HugeChunkBytes = size_t(4) << 20;

Value *allocateFields(size_t count)
{
    const size_t bytes = count * sizeof(Value);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= HugeChunkBytes) {
        void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        madvise(p, bytes, MADV_HUGEPAGE); // only advice: without it the pages are small
        return static_cast<Value *>(p);
    }
#endif
    return static_cast<Value *>(::operator new(bytes));
}

void freeFields(Value *p, size_t count) noexcept
{
    const size_t bytes = count * sizeof(Value);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= HugeChunkBytes) {
        munmap(p, bytes);
        return;
    }
#endif
    ::operator delete(p);
}

} // namespace

const Value &RowView::at(size_t i) const
{
    if (i >= m_count)
        throw std::out_of_range("RowView::at: no such field");
    return m_first[i];
}

RowList::RowList(size_t columns, const std::vector<std::vector<Value>> &rows) : RowList(columns)
{
    if (columns == 0) {
        m_rows = rows.size();
        return;
    }
    for (const std::vector<Value> &row : rows)
        for (size_t c = 0; c < columns; ++c)
            add(c < row.size() ? row[c] : Value());
}

RowList::RowList(const RowList &other) : RowList(other.m_columns)
{
    if (m_columns == 0) {
        m_rows = other.m_rows;
        return;
    }
    for (const RowView row : other)
        for (const Value &v : row)
            add(v);
}

RowList::RowList(RowList &&other) noexcept
    : m_columns(other.m_columns), m_rows(other.m_rows), m_inRow(other.m_inRow), m_chunks(std::move(other.m_chunks)),
      m_next(other.m_next), m_end(other.m_end)
{
    other.m_chunks.clear();
    other.m_rows = other.m_inRow = 0;
    other.m_next = other.m_end = nullptr;
}

RowList &RowList::operator=(RowList other) noexcept
{
    std::swap(m_columns, other.m_columns);
    std::swap(m_rows, other.m_rows);
    std::swap(m_inRow, other.m_inRow);
    std::swap(m_chunks, other.m_chunks);
    std::swap(m_next, other.m_next);
    std::swap(m_end, other.m_end);
    return *this;
}

RowView RowList::at(size_t row) const
{
    if (row >= m_rows)
        throw std::out_of_range("RowList::at: no such row");
    return (*this)[row];
}

void RowList::clear() noexcept
{
    size_t left = m_rows * m_columns + m_inRow; // the fields stored
    for (size_t k = 0; k < m_chunks.size(); ++k) {
        const size_t count = chunkRows(k) * m_columns;
        std::destroy_n(m_chunks[k], std::min(left, count));
        left -= std::min(left, count);
        freeFields(m_chunks[k], count);
    }
    m_chunks.clear();
    m_rows = 0;
    m_inRow = 0;
    m_next = m_end = nullptr;
}

void RowList::addChunk()
{
    const size_t count = chunkRows(m_chunks.size()) * m_columns;
    m_chunks.reserve(m_chunks.size() + 1);
    m_next = allocateFields(count);
    m_end = m_next + count;
    m_chunks.push_back(m_next);
}

// --- Recordset ---------------------------------------------------------------

namespace {

// Names match as QString::compare(Qt::CaseInsensitive) matches them: by the simple
// case folding of each code point. The hash folds the same way, so names that
// compare equal hash alike, and no lower-cased copy is ever made.
inline char32_t foldedPoint(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

constexpr size_t HashStart = 14695981039346656037ull;

inline size_t hashStep(size_t h, char32_t c)
{
    return (h ^ c) * 1099511628211ull;
}

size_t foldedHash(QStringView s)
{
    size_t h = HashStart;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
        h = hashStep(h, foldedPoint(c));
    }
    return h;
}

size_t foldedHash(QLatin1StringView s)
{
    size_t h = HashStart;
    for (char ch : s)
        h = hashStep(h, foldedPoint(char32_t(uchar(ch))));
    return h;
}

} // namespace

const std::shared_ptr<const Recordset::Data> &Recordset::emptyData()
{
    static const std::shared_ptr<const Data> empty = std::make_shared<const Data>();
    return empty;
}

Recordset::Recordset() : m_data(emptyData()) {}

template <typename Name> int Recordset::lookUp(Name name) const
{
    const std::vector<int> &nameTable = m_data->nameTable;
    if (nameTable.empty())
        return -1;
    const size_t mask = nameTable.size() - 1;
    for (size_t i = foldedHash(name) & mask;; i = (i + 1) & mask) {
        const int slot = nameTable[i];
        if (slot == 0)
            return -1;
        if (QStringView(m_data->names[slot - 1]).compare(name, Qt::CaseInsensitive) == 0)
            return slot - 1;
    }
}

int Recordset::indexOf(QStringView name) const
{
    return lookUp(name);
}

int Recordset::indexOf(QLatin1StringView name) const
{
    return lookUp(name);
}

void Recordset::throwUnknownName(const QString &name)
{
    throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(name), {});
}

void Recordset::throwBadField(int index) const
{
    if (m_pos < 0 || m_pos >= rowCount())
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), {});
    throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(index), {});
}

const Value &Recordset::field(QStringView name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throwUnknownName(name.toString());
    return field(i);
}

const Value &Recordset::field(QLatin1StringView name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throwUnknownName(QString(name));
    return field(i);
}

Recordset Recordset::fromParts(const QStringList &names, const std::vector<std::vector<Value>> &rows)
{
    return fromRows(names, RowList(size_t(names.size()), rows));
}

Recordset Recordset::fromRows(const QStringList &names, RowList rows)
{
    auto data = std::make_shared<Data>();
    data->names = names;
    data->rows = std::move(rows);
    if (!names.isEmpty()) {
        size_t size = 4;
        while (size < size_t(names.size()) * 2)
            size *= 2;
        data->nameTable.assign(size, 0);
        const size_t mask = size - 1;
        for (int c = 0; c < names.size(); ++c) {
            size_t i = foldedHash(QStringView(names[c])) & mask;
            bool taken = false; // a name met before keeps its first column
            for (; data->nameTable[i] != 0; i = (i + 1) & mask) {
                if (names[data->nameTable[i] - 1].compare(names[c], Qt::CaseInsensitive) == 0) {
                    taken = true;
                    break;
                }
            }
            if (!taken)
                data->nameTable[i] = c + 1;
        }
    }
    return Recordset(std::move(data));
}

// --- Fetching rows -------------------------------------------------------------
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

namespace {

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
            } else {
                rows.add(col.texts ? col.texts->text(p, size_t(ind)) : textOf(p, size_t(ind)));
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

// Reads every row of an executed statement, then closes its cursor. again runs the
// statement once more, its parameters bound anew; only a SELECT is fetched in blocks.
Recordset fetchAll(SQLHSTMT stmt, const QString &sql, unsigned getDataExtensions, const std::function<void()> &again)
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

} // namespace

// --- Row -------------------------------------------------------------------------

Row &Row::set(const QString &column, Value value)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0) {
            values[size_t(i)] = std::move(value);
            return *this;
        }
    }
    columns << column;
    values.push_back(std::move(value));
    return *this;
}

const Value *Row::find(QStringView column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (QStringView(columns[i]).compare(column, Qt::CaseInsensitive) == 0)
            return &values[size_t(i)];
    return nullptr;
}

// --- Connection ----------------------------------------------------------------

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

bool Connection::isOpen() const
{
    return m_dbc != nullptr;
}

void Connection::open(const QString &connectionString)
{
    close();
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
        fail(QStringLiteral("Allocating a connection"), SQL_HANDLE_ENV, environment());
    QByteArray cs = connectionString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(cs.data()), SQL_NTS, out,
                                          sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        auto d = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        // The password is never part of the message.
        throw DbError(QStringLiteral("Opening the data source"), d);
    }
    m_connectionString = connectionString;
    m_dsn.clear();
    m_password.clear();
    connected(dbc);
}

void Connection::openDataSource(const QString &dsn, const QString &password)
{
    openDataSource(dsn, QString(), password);
}

void Connection::openDataSource(const QString &dsn, const QString &user, const QString &password)
{
    close();
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
        fail(QStringLiteral("Allocating a connection"), SQL_HANDLE_ENV, environment());
    QByteArray name = dsn.toUtf8(), uid = user.toUtf8(), pwd = password.toUtf8();
    const SQLRETURN rc =
        SQLConnect(dbc, reinterpret_cast<SQLCHAR *>(name.data()), SQL_NTS,
                   user.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR *>(uid.data()), user.isEmpty() ? 0 : SQL_NTS,
                   reinterpret_cast<SQLCHAR *>(pwd.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        auto d = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw DbError(QStringLiteral("Opening the data source %1").arg(dsn), d);
    }
    m_connectionString.clear();
    m_dsn = dsn;
    m_user = user;
    m_password = password;
    connected(dbc);
}

void Connection::connected(void *dbc)
{
    m_dbc = dbc;
    m_depth = 0;
    m_rollbackOnly = false;
    m_lost = false;
    ++m_generation;
    // What SQLGetData may do beside bound columns decides how rows are fetched.
    SQLUINTEGER extensions = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)))
        extensions = 0;
    m_getDataExtensions = extensions;

    const QString engine = engineName();
    m_engine = engine == u"SQLite"       ? Engine::SQLite
               : engine == u"PostgreSQL" ? Engine::PostgreSQL
                                         : Engine::Other;
    try {
        // SQLite's driver runs with synchronous NORMAL unless told otherwise: a power cut
        // could then lose a committed payment or damage the file.
        if (m_engine == Engine::SQLite)
            execute(QStringLiteral("PRAGMA synchronous = FULL"));
        applyBusyWait();
        // Write-ahead logging: a report's read transaction reads one snapshot while other
        // workstations commit (a rollback journal would hold their commits until the
        // report ends). The mode is stored in the file; a file that is not there or is
        // empty is left as it is (setting the mode would write it). The pragma answers
        // with a row, which the driver steps to only when it is fetched.
        if (m_engine == Engine::SQLite
            && scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(u"wal", Qt::CaseInsensitive) != 0
            && scalar(QStringLiteral("PRAGMA page_count")).toInt() > 0)
            scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (...) {
        close();
        throw;
    }
}

void Connection::setBusyWait(std::chrono::milliseconds wait)
{
    m_busyWait = wait;
    if (m_dbc)
        applyBusyWait();
}

void Connection::applyBusyWait()
{
    // Neither statement takes a parameter: the number is the program's, never input.
    if (m_engine == Engine::SQLite) {
        // SQLite's own wait for a lock, in place of the driver's handler. The trap: the
        // driver runs a statement that comes back busy once more, prepared afresh, and
        // again until its data source's Timeout has passed. With a Timeout no longer than
        // half the wait (the demo's is 1 ms) that is exactly two runs, so each waits half:
        // one wait of m_busyWait in all.
        execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(qint64((m_busyWait.count() + 1) / 2)));
    } else if (m_engine == Engine::PostgreSQL) {
        // A server waits for a row lock without end unless told; the session keeps it.
        execute(QStringLiteral("SET lock_timeout = %1").arg(qint64(m_busyWait.count())));
    }
}

QString Connection::engineName() const
{
    if (!m_dbc)
        return {};
    SQLCHAR name[128] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof name, &len)))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(name));
}

void Connection::close() noexcept
{
    if (!m_dbc)
        return;
    if (m_depth > 0) {
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        m_depth = 0;
        m_rollbackOnly = false;
    }
    m_afterCommit.clear();
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = nullptr;
    m_engine = Engine::None;
    m_lost = false;
}

void Connection::reopen()
{
    const QString cs = m_connectionString, dsn = m_dsn, user = m_user, password = m_password;
    close();
    if (!dsn.isEmpty())
        openDataSource(dsn, user, password);
    else
        open(cs);
}

void Connection::reopenIfLost()
{
    // Inside a transaction the loss took its earlier statements: the next one fails with
    // the driver's own lost state, and the transaction unwinds.
    if (!m_lost || m_depth > 0)
        return;
    try {
        reopen();
    } catch (...) {
        m_lost = true; // the next call tries again
        throw;
    }
}

void Connection::noteFailure(const DbError &e) noexcept
{
    if (!m_dbc || !e.isConnectionLost())
        return;
    m_lost = true;
    // The server ended the open transaction with the session: nothing of it stands (but a
    // commit on its way is looked up first, with what waits for it).
    if (m_depth > 0)
        m_rollbackOnly = true;
}

template <typename F> auto Connection::guarded(F &&f) -> decltype(f())
{
    reopenIfLost();
    try {
        return f();
    } catch (const DbError &e) {
        noteFailure(e);
        throw;
    }
}

void Connection::resolveLostCommit(const Value &xid, const DbError &lost)
{
    m_depth = 0;
    m_rollbackOnly = false;
    const auto pending = std::exchange(m_afterCommit, {});
    QString status;
    try {
        reopen();
        status = scalar(QStringLiteral("SELECT txid_status(?)"), {xid}).toString();
    } catch (const DbError &) {
        m_lost = true;
        throw DbError(QStringLiteral("The connection was lost while a transaction was being committed; whether it "
                                     "was committed is not known."),
                      {{QStringLiteral("08007"), 0, lost.text()}});
    }
    if (status == u"committed") {
        for (const auto &f : pending)
            f();
        return;
    }
    if (status == u"aborted" || status.isEmpty())
        throw DbError(QStringLiteral("Committing a transaction"), lost.diagnostics());
    // Still in progress: the server has not yet seen the old session go.
    throw DbError(QStringLiteral("The connection was lost while a transaction was being committed; whether it was "
                                 "committed is not known."),
                  {{QStringLiteral("08007"), 0, lost.text()}});
}

namespace {

struct Stmt
{
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Stmt() { if (h) SQLFreeHandle(SQL_HANDLE_STMT, h); }
};

SQLHSTMT allocStmt(void *dbc)
{
    if (!dbc)
        throw DbError(QStringLiteral("The database connection is not open."), {});
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h)))
        fail(QStringLiteral("Allocating a statement"), SQL_HANDLE_DBC, dbc);
    return h;
}

/// The columns a statement's parameters go to, in the order of its marks, where the
/// statement says: an insert's column list, else every "column = ?".
QStringList parameterColumns(const QString &sql)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\\w+\\s*\\(([^)]*)\\)\\s*VALUES"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression assignment(QStringLiteral("(\\w+)\\s*=\\s*\\?"));
    QStringList names;
    if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch()) {
        for (const QString &name : m.captured(1).split(u','))
            names << name.trimmed();
        return names;
    }
    for (auto it = assignment.globalMatch(sql); it.hasNext();)
        names << it.next().captured(1);
    // A mark elsewhere (in an expression) leaves the order unknown.
    return names.size() == sql.count(u'?') ? names : QStringList();
}

/// A text longer than its column (a server refuses it, where SQLite stores it) as the
/// words a window shows: the column and how many characters it holds.
[[noreturn]] void failTooLong(const QString &sql, const Params &params, QList<Diagnostic> d)
{
    // PostgreSQL names the type: "value too long for type character varying(50)".
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    int n = 0;
    for (const Diagnostic &x : d)
        if (const QRegularExpressionMatch m = width.match(x.text); m.hasMatch() && n == 0)
            n = m.captured(1).toInt();
    const QStringList columns = parameterColumns(sql);
    QString column;
    for (size_t i = 0; i < params.size() && column.isEmpty(); ++i)
        if (params[i].kind() == Value::Kind::Text && params[i].toString().size() > n && qsizetype(i) < columns.size())
            column = columns[qsizetype(i)];
    const QString holds = n > 0 ? QStringLiteral("the %1 characters it can hold").arg(n) : QStringLiteral("its box");
    throw DbError(column.isEmpty()
                      ? QStringLiteral("A text is longer than %1. Nothing was written.").arg(holds)
                      : QStringLiteral("The %1 text is longer than %2. Nothing was written.").arg(column, holds),
                  std::move(d));
}

void run(SQLHSTMT h, const QString &sql, const Params &params, bool prepared)
{
    BoundParams b;
    bindParams(h, params, b, sql);
    SQLRETURN rc;
    if (prepared) {
        rc = SQLExecute(h);
    } else {
        QByteArray text = sql.toUtf8();
        rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
    }
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        QList<Diagnostic> d = diagnostics(SQL_HANDLE_STMT, h);
        if (DbError(QString(), d).isTooLong())
            failTooLong(sql, params, std::move(d));
        throw DbError(sql, std::move(d));
    }
}

long long affected(SQLHSTMT h)
{
    SQLLEN n = 0;
    SQLRowCount(h, &n);
    return n;
}

} // namespace

long long Connection::execute(const QString &sql, const Params &params)
{
    return guarded([&] {
        Stmt s{allocStmt(m_dbc)};
        run(s.h, sql, params, false);
        return affected(s.h);
    });
}

Recordset Connection::query(const QString &sql, const Params &params)
{
    return guarded([&] {
        Stmt s{allocStmt(m_dbc)};
        const auto again = [&] { run(s.h, sql, params, false); };
        again();
        return fetchAll(s.h, sql, m_getDataExtensions, again);
    });
}

Value Connection::scalar(const QString &sql, const Params &params)
{
    Recordset rs = query(sql, params);
    if (rs.eof() || rs.fieldCount() == 0)
        return Value();
    return rs.field(0);
}

long long Connection::insert(const QString &table, const Row &row)
{
    QStringList marks;
    for (qsizetype i = 0; i < row.columns.size(); ++i)
        marks << QStringLiteral("?");
    return execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, row.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   row.values);
}

PreparedStatement Connection::prepare(const QString &sql)
{
    return guarded([&] {
        SQLHSTMT h = allocStmt(m_dbc);
        QByteArray text = sql.toUtf8();
        const SQLRETURN rc = SQLPrepare(h, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
        if (!SQL_SUCCEEDED(rc)) {
            auto d = diagnostics(SQL_HANDLE_STMT, h);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
            throw DbError(sql, d);
        }
        return PreparedStatement(*this, h, sql);
    });
}

void Connection::begin()
{
    guarded([&] {
        if (!m_dbc)
            throw DbError(QStringLiteral("The database connection is not open."), {});
        if (m_depth == 0) {
            const SQLRETURN rc = SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                                   reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
            check(rc, QStringLiteral("Beginning a transaction"), SQL_HANDLE_DBC, m_dbc);
            m_rollbackOnly = false;
        }
        ++m_depth;
    });
}

void Connection::commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("No transaction is open."), {});
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    if (m_rollbackOnly) {
        const bool lost = m_lost;
        rollback();
        if (lost)
            throw DbError(QStringLiteral("The transaction was rolled back: the connection was lost."),
                          {{QStringLiteral("08S01"), 0, QStringLiteral("The connection was lost.")}});
        throw DbError(QStringLiteral("The transaction was rolled back."), {});
    }
    // On a server the transaction's id is read first (none for a transaction that wrote
    // nothing): should the connection go with the commit on its way, the server tells
    // afterwards whether the work stands.
    const Value xid = m_engine == Engine::PostgreSQL
                          ? scalar(QStringLiteral("SELECT txid_current_if_assigned()"))
                          : Value();
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    if (!SQL_SUCCEEDED(rc)) {
        DbError error(QStringLiteral("Committing a transaction"), diagnostics(SQL_HANDLE_DBC, m_dbc));
        noteFailure(error);
        if (error.isConnectionLost() && !xid.isNull()) {
            resolveLostCommit(xid, error);
            return;
        }
        rollback();
        throw error;
    }
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    m_depth = 0;
    // The write stands: run what waited for it (a callback may begin a new transaction).
    const auto pending = std::exchange(m_afterCommit, {});
    for (const auto &f : pending)
        f();
}

void Connection::afterCommit(std::function<void()> f)
{
    if (m_depth == 0)
        f();
    else
        m_afterCommit.push_back(std::move(f));
}

void Connection::rollback() noexcept
{
    if (m_depth == 0 || !m_dbc)
        return;
    if (m_depth > 1) {
        --m_depth;
        m_rollbackOnly = true;
        return;
    }
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    m_depth = 0;
    m_rollbackOnly = false;
    m_afterCommit.clear();
}

void Connection::rollbackAll() noexcept
{
    if (m_depth == 0 || !m_dbc)
        return;
    m_depth = 1;
    rollback();
}

QString Connection::dataSourceDatabase(const QString &dsn)
{
    char buf[4096] = {};
    const QByteArray name = dsn.toUtf8();
    SQLGetPrivateProfileString(name.constData(), "Database", "", buf, sizeof buf, "odbc.ini");
    return QString::fromUtf8(buf);
}

bool Connection::dataSourceExists(const QString &dsn)
{
    char buf[4096] = {};
    const QByteArray name = dsn.toUtf8();
    SQLGetPrivateProfileString(name.constData(), "Driver", "", buf, sizeof buf, "odbc.ini");
    return buf[0] != '\0';
}

// --- PreparedStatement -----------------------------------------------------------

PreparedStatement::PreparedStatement(Connection &c, void *stmt, QString sql)
    : m_connection(&c), m_stmt(stmt), m_generation(c.m_generation), m_sql(std::move(sql))
{
}

PreparedStatement::PreparedStatement(PreparedStatement &&o) noexcept
    : m_connection(o.m_connection), m_stmt(o.m_stmt), m_generation(o.m_generation), m_sql(std::move(o.m_sql))
{
    o.m_stmt = nullptr;
}

void PreparedStatement::checkCurrent() const
{
    if (!m_connection->m_dbc || m_connection->m_generation != m_generation)
        throw DbError(m_sql, {{QStringLiteral("08003"), 0, QStringLiteral("The connection of the statement is gone.")}});
}

void PreparedStatement::release() noexcept
{
    // A connection closed or opened again since took its statements with it.
    if (m_stmt && m_connection->m_dbc && m_connection->m_generation == m_generation)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    m_stmt = nullptr;
}

PreparedStatement &PreparedStatement::operator=(PreparedStatement &&o) noexcept
{
    if (this != &o) {
        release();
        m_connection = o.m_connection;
        m_stmt = o.m_stmt;
        m_generation = o.m_generation;
        m_sql = std::move(o.m_sql);
        o.m_stmt = nullptr;
    }
    return *this;
}

PreparedStatement::~PreparedStatement()
{
    release();
}

long long PreparedStatement::execute(const Params &params)
{
    checkCurrent();
    try {
        run(m_stmt, m_sql, params, true);
    } catch (const DbError &e) {
        m_connection->noteFailure(e);
        throw;
    }
    const long long n = affected(m_stmt);
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    return n;
}

Recordset PreparedStatement::query(const Params &params)
{
    checkCurrent();
    try {
        const auto again = [&] { run(m_stmt, m_sql, params, true); };
        again();
        return fetchAll(m_stmt, m_sql, m_connection->m_getDataExtensions, again);
    } catch (const DbError &e) {
        m_connection->noteFailure(e);
        throw;
    }
}

} // namespace db
