/*
 * Finds a recordset's columns by name without regard to case, and builds recordsets from names and
 * rows. columnsOf() lays the names out in an open-addressed hash table, which lookUp() probes with
 * the same hash and the same step, so the two must change together. The name overloads of field()
 * turn a name into an index and pass it on, raising DbError for an unknown name. Columns and rows
 * sit behind shared pointers to const data, so recordsets can share them.
 */
#include "dberror.h"
#include "rows.h"
#include "foldedhash.h"

#include <memory>
#include <utility>

namespace db {

namespace {

// Names match as QString::compare(Qt::CaseInsensitive) matches them: by the simple
// case folding of each code point. The hash folds the same way, so names that
// compare equal hash alike, and no lower-cased copy is ever made.
inline char32_t foldedPoint(char32_t c)
{
    // ASCII folds here without the Unicode lookup and gives the same result: 'A' (65) becomes 'a'
    // (97).
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

size_t foldedHash(QStringView s)
{
    size_t h = HashStart;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        // A surrogate pair is folded as one code point; a lone surrogate is hashed as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
        h = hashStep(h, foldedPoint(c));
    }
    return h;
}

// Must give the hash of the same name in UTF-16, since the table is filled from QString names. The
// cast through uchar keeps bytes from 0x80 up from being sign-extended.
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
    static const std::shared_ptr<const Data> empty =
        std::make_shared<const Data>(Data{std::make_shared<const Columns>(), RowList()});
    return empty;
}

Recordset::Recordset() : m_data(emptyData()) {}

// A slot holds the column's index plus one, so that 0 can mark a free slot. The loop has no bound
// of its own: it ends because the table is at least half free.
template <typename Name> int Recordset::lookUp(Name name) const
{
    const Columns &columns = *m_data->columns;
    const std::vector<int> &nameTable = columns.nameTable;
    // Without names there is no table, and size() - 1 would wrap.
    if (nameTable.empty())
        return -1;
    const size_t mask = nameTable.size() - 1;
    for (size_t i = foldedHash(name) & mask;; i = (i + 1) & mask) {
        const int slot = nameTable[i];
        if (slot == 0)
            return -1;
        if (QStringView(columns.names[slot - 1]).compare(name, Qt::CaseInsensitive) == 0)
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

// The row position is tested first, so a bad index off the rows reports the missing record.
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
    return fromRows(columnsOf(names), std::move(rows));
}

Recordset Recordset::fromRows(std::shared_ptr<const Columns> columns, RowList rows)
{
    return Recordset(std::make_shared<const Data>(Data{std::move(columns), std::move(rows)}));
}

std::shared_ptr<const Recordset::Columns> Recordset::columnsOf(const QStringList &names)
{
    auto columns = std::make_shared<Columns>();
    columns->names = names;
    if (!names.isEmpty()) {
        // A power of two, as the mask requires, and at least twice the names: 5 names need 10, so
        // 4 grows to 8, then 16.
        size_t size = 4;
        while (size < size_t(names.size()) * 2)
            size *= 2;
        std::vector<int> &table = columns->nameTable;
        table.assign(size, 0);
        const size_t mask = size - 1;
        for (int c = 0; c < names.size(); ++c) {
            size_t i = foldedHash(QStringView(names[c])) & mask;
            bool taken = false; // a name met before keeps its first column
            for (; table[i] != 0; i = (i + 1) & mask) {
                if (names[table[i] - 1].compare(names[c], Qt::CaseInsensitive) == 0) {
                    taken = true;
                    break;
                }
            }
            if (!taken)
                table[i] = c + 1;
        }
    }
    return columns;
}

} // namespace db
