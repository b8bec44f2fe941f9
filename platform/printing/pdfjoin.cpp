#include "pdfjoin.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace print {

namespace {

/// Why the join stopped; thrown inside, returned as text.
struct Refusal
{
    QString why;
};

[[noreturn]] void refuse(const QString &why)
{
    throw Refusal{why};
}

bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

bool isRegular(char c)
{
    return !isWhite(c) && !isDelimiter(c);
}

bool allDigits(QByteArrayView token)
{
    return !token.isEmpty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

qsizetype skipWhite(QByteArrayView s, qsizetype i)
{
    while (i < s.size() && isWhite(s[i]))
        ++i;
    return i;
}

qsizetype tokenEnd(QByteArrayView s, qsizetype i)
{
    while (i < s.size() && isRegular(s[i]))
        ++i;
    return i;
}

/// The end of the literal string that starts at i (its "("), nested brackets and
/// escapes included.
qsizetype literalEnd(QByteArrayView s, qsizetype i)
{
    int depth = 0;
    for (; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '(')
            ++depth;
        else if (s[i] == ')' && --depth == 0)
            return i + 1;
    }
    refuse(QStringLiteral("a string runs to the end of its object"));
}

/// Where a scan of an object's text stopped: at its keyword "stream" or "endobj", or
/// at the end of the text.
struct Scan
{
    qsizetype stop = 0;
    QByteArrayView keyword;
};

/// Scans s from i over whole tokens (strings, names and comments as they are), copying
/// onto out (when given) with every reference "n g R" numbered by renumber, and
/// adding each reference's number to refs (when given).
Scan scanObject(QByteArrayView s, qsizetype i, QByteArray *out, const std::function<int(int)> &renumber,
                std::vector<int> *refs)
{
    const auto copy = [&](qsizetype from, qsizetype to) {
        if (out)
            out->append(s.sliced(from, to - from));
    };
    while (i < s.size()) {
        const char c = s[i];
        if (isWhite(c)) {
            const qsizetype end = skipWhite(s, i);
            copy(i, end);
            i = end;
        } else if (c == '(') {
            const qsizetype end = literalEnd(s, i);
            copy(i, end);
            i = end;
        } else if (c == '<' && i + 1 < s.size() && s[i + 1] == '<') {
            copy(i, i + 2); // a dictionary begins
            i += 2;
        } else if (c == '<') {
            const qsizetype end = s.indexOf('>', i);
            if (end < 0)
                refuse(QStringLiteral("a hex string runs to the end of its object"));
            copy(i, end + 1);
            i = end + 1;
        } else if (c == '%') {
            qsizetype end = i;
            while (end < s.size() && s[end] != '\n' && s[end] != '\r')
                ++end;
            copy(i, end);
            i = end;
        } else if (c == '/') {
            const qsizetype end = tokenEnd(s, i + 1);
            copy(i, end);
            i = end;
        } else if (isDelimiter(c)) {
            copy(i, i + 1);
            ++i;
        } else {
            const qsizetype end = tokenEnd(s, i);
            const QByteArrayView token = s.sliced(i, end - i);
            if (token == "stream" || token == "endobj")
                return {i, token};
            if (allDigits(token)) {
                // A reference: a number, a generation and R, whole tokens each.
                const qsizetype genStart = skipWhite(s, end);
                const qsizetype genEnd = tokenEnd(s, genStart);
                const qsizetype rStart = skipWhite(s, genEnd);
                const qsizetype rEnd = tokenEnd(s, rStart);
                if (genStart > end && allDigits(s.sliced(genStart, genEnd - genStart)) && rStart > genEnd &&
                    s.sliced(rStart, rEnd - rStart) == "R") {
                    const int number = token.toByteArray().toInt();
                    if (refs)
                        refs->push_back(number);
                    if (out)
                        out->append(QByteArray::number(renumber ? renumber(number) : number) + " 0 R");
                    i = rEnd;
                    continue;
                }
            }
            copy(i, end);
            i = end;
        }
    }
    return {i, {}};
}

/// The number of the reference after the key (a name, "/Root") in a dictionary's text,
/// or 0 when the key is not there.
int referenceAfter(QByteArrayView dict, QByteArrayView key)
{
    for (qsizetype at = dict.indexOf(key); at >= 0; at = dict.indexOf(key, at + 1)) {
        const qsizetype after = at + key.size();
        if (after < dict.size() && isRegular(dict[after]))
            continue; // a longer name
        std::vector<int> refs;
        const qsizetype start = skipWhite(dict, after);
        const qsizetype end = dict.indexOf('R', start);
        if (end < 0)
            break;
        scanObject(dict.sliced(start, end + 1 - start), 0, nullptr, {}, &refs);
        if (refs.size() == 1)
            return refs.front();
        break;
    }
    return 0;
}

/// A mix of an object's number and place: the sum over a part's objects tells whether
/// each object stands where its table says without a table by number held.
quint64 placeMark(int number, qint64 offset)
{
    quint64 x = (quint64(number) << 40) ^ quint64(offset);
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

/// One part being joined: its file, which of its numbers are in use and the page tree's
/// pages. Where its objects are is read from its table each time it is wanted, never
/// held by number: a long run's parts have hundreds of thousands of objects.
struct Part
{
    QString path;
    QFile file;
    QByteArray versionLine;
    qint64 fileSize = 0;
    qint64 xref = 0;
    int size = 0; ///< its object numbers run below this
    int catalog = 0, info = 0, pages = 0;
    int base = 0;           ///< its object n is the joined file's base + n
    std::vector<int> kids;  ///< its pages' numbers, in order
    std::vector<bool> used; ///< by number
    quint64 places = 0;     ///< the sum of placeMark over its table
    qint64 readAt = -1;     ///< where the file stands

    QByteArray read(qint64 offset, qint64 bytes)
    {
        if (readAt != offset && !file.seek(offset))
            refuse(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        const QByteArray data = file.read(bytes);
        if (data.size() != bytes)
            refuse(QStringLiteral("%1 cannot be read whole").arg(path));
        readAt = offset + bytes;
        return data;
    }

    bool inUse(int number) const { return number > 0 && number < int(used.size()) && used[size_t(number)]; }
};

/// The tokens of a part's cross-reference table, read a piece at a time.
class TableTokens
{
public:
    TableTokens(Part &part, qint64 from) : m_part(part), m_at(from) {}

    /// The next token (valid until the next call), empty at the end or at a delimiter.
    QByteArrayView next()
    {
        while (true) {
            while (m_i < m_buffer.size() && isWhite(m_buffer[m_i]))
                ++m_i;
            if (m_i < m_buffer.size() || !fill())
                break;
        }
        qsizetype end = m_i;
        while (true) {
            while (end < m_buffer.size() && isRegular(m_buffer[end]))
                ++end;
            if (end < m_buffer.size())
                break;
            const qsizetype length = end - m_i;
            if (!fill())
                break;
            end = m_i + length;
        }
        const QByteArrayView token = QByteArrayView(m_buffer).sliced(m_i, end - m_i);
        m_i = end;
        return token;
    }
    /// Where the next token is looked for in the file.
    qint64 at() const { return m_at - (m_buffer.size() - m_i); }

private:
    bool fill()
    {
        const qint64 bytes = std::min<qint64>(64 * 1024, m_part.fileSize - m_at);
        if (bytes <= 0)
            return false;
        m_buffer.remove(0, m_i);
        m_i = 0;
        m_buffer += m_part.read(m_at, bytes);
        m_at += bytes;
        return true;
    }

    Part &m_part;
    qint64 m_at;
    QByteArray m_buffer;
    qsizetype m_i = 0;
};

/// Reads a part's cross-reference table, giving each object in use its number and
/// place, and its trailer (its catalog and information).
void readTable(Part &part, const std::function<void(int, qint64)> &each)
{
    if (!part.file.isOpen()) {
        part.file.setFileName(part.path);
        if (!part.file.open(QIODevice::ReadOnly))
            refuse(QStringLiteral("%1 cannot be read: %2").arg(part.path, part.file.errorString()));
        part.readAt = -1;
    }
    const qint64 size = part.fileSize = part.file.size();
    const QByteArray head = part.read(0, std::min<qint64>(size, 16));
    if (!head.startsWith("%PDF-"))
        refuse(QStringLiteral("%1 is no PDF").arg(part.path));
    part.versionLine = head.left(head.indexOf('\n') < 0 ? head.size() : head.indexOf('\n'));
    const qint64 tailSize = std::min<qint64>(size, 1024);
    const QByteArray tail = part.read(size - tailSize, tailSize);
    const qsizetype startxref = tail.lastIndexOf("startxref");
    if (startxref < 0)
        refuse(QStringLiteral("%1 has no end (startxref)").arg(part.path));
    const qsizetype i = skipWhite(tail, startxref + 9);
    part.xref = tail.mid(i, tokenEnd(tail, i) - i).toLongLong();
    if (part.xref <= 0 || part.xref >= size)
        refuse(QStringLiteral("%1 has no cross-reference table").arg(part.path));

    TableTokens table(part, part.xref);
    if (table.next() != "xref")
        refuse(QStringLiteral("%1 has no cross-reference table where it says").arg(part.path));
    part.used.clear();
    part.places = 0;
    for (QByteArrayView t = table.next(); t != "trailer"; t = table.next()) {
        if (!allDigits(t))
            refuse(QStringLiteral("%1: its cross-reference table cannot be read").arg(part.path));
        const int first = t.toInt();
        const int count = table.next().toInt();
        if (first < 0 || count < 0 || first > (1 << 26) || count > (1 << 26))
            refuse(QStringLiteral("%1: its cross-reference table cannot be read").arg(part.path));
        if (part.used.size() < size_t(first + count))
            part.used.resize(size_t(first + count), false);
        for (int n = first; n < first + count; ++n) {
            const qint64 at = table.next().toLongLong();
            const int generation = table.next().toInt();
            const QByteArrayView use = table.next();
            if (use == "n") {
                if (generation != 0)
                    refuse(QStringLiteral("%1: object %2 has a later generation").arg(part.path).arg(n));
                if (n == 0 || at <= 0 || at >= part.xref)
                    refuse(QStringLiteral("%1: object %2 has no place of its own").arg(part.path).arg(n));
                if (part.used[size_t(n)])
                    refuse(QStringLiteral("%1: its cross-reference table cannot be read").arg(part.path));
                part.used[size_t(n)] = true;
                part.places += placeMark(n, at);
                if (each)
                    each(n, at);
            } else if (use != "f") {
                refuse(QStringLiteral("%1: its cross-reference table cannot be read").arg(part.path));
            }
        }
    }
    part.size = int(part.used.size());

    const qint64 trailerAt = table.at();
    const QByteArray trailer = part.read(trailerAt, size - trailerAt);
    if (trailer.contains("/Prev") || trailer.contains("/Encrypt"))
        refuse(QStringLiteral("%1 was updated or encrypted").arg(part.path));
    part.catalog = referenceAfter(trailer, "/Root");
    part.info = referenceAfter(trailer, "/Info");
    if (!part.inUse(part.catalog))
        refuse(QStringLiteral("%1 has no catalog").arg(part.path));
}

/// Sorts a part's places into file order; two objects in one place end the join.
void sortPlaces(const Part &part, qint64 *first, qint64 *last)
{
    std::sort(first, last);
    if (std::adjacent_find(first, last) != last)
        refuse(QStringLiteral("%1: two objects have one place").arg(part.path));
}

/// The number an object's text gives itself, and where its body starts ("n g obj" read
/// and checked).
std::pair<int, qsizetype> objectHead(const Part &part, QByteArrayView text)
{
    qsizetype i = skipWhite(text, 0);
    qsizetype end = tokenEnd(text, i);
    const QByteArrayView number = text.sliced(i, end - i);
    i = skipWhite(text, end);
    end = tokenEnd(text, i);
    const bool firstGeneration = text.sliced(i, end - i) == "0";
    i = skipWhite(text, end);
    end = tokenEnd(text, i);
    const int n = allDigits(number) && number.size() < 10 ? number.toInt() : 0;
    if (!part.inUse(n) || !firstGeneration || text.sliced(i, end - i) != "obj")
        refuse(QStringLiteral("%1: an object is not where its table says").arg(part.path));
    return {n, end};
}

/// An object's body, up to its keyword "endobj" (a dictionary or array, no stream).
/// places: the part's places in file order.
QByteArray plainBody(Part &part, int number, const std::vector<qint64> &places)
{
    if (!part.inUse(number))
        refuse(QStringLiteral("%1 has no object %2").arg(part.path).arg(number));
    qint64 offset = 0;
    readTable(part, [&](int n, qint64 at) {
        if (n == number)
            offset = at;
    });
    const auto next = std::upper_bound(places.begin(), places.end(), offset);
    const QByteArray text = part.read(offset, (next == places.end() ? part.xref : *next) - offset);
    const auto [n, start] = objectHead(part, text);
    if (n != number)
        refuse(QStringLiteral("%1: object %2 is not where its table says").arg(part.path).arg(number));
    const Scan scan = scanObject(text, start, nullptr, {}, nullptr);
    if (scan.keyword != "endobj")
        refuse(QStringLiteral("%1: object %2 is not a dictionary").arg(part.path).arg(number));
    return text.mid(start, scan.stop - start);
}

/// Reads a part's table and page tree: one flat tree that gives its pages nothing to
/// inherit.
void readPageTree(Part &part)
{
    std::vector<qint64> places;
    readTable(part, [&](int, qint64 at) { places.push_back(at); });
    sortPlaces(part, places.data(), places.data() + places.size());
    part.pages = referenceAfter(plainBody(part, part.catalog, places), "/Pages");
    const QByteArray pages = plainBody(part, part.pages, places);
    for (qsizetype at = pages.indexOf('/'); at >= 0; at = pages.indexOf('/', at + 1)) {
        const QByteArrayView name = QByteArrayView(pages).sliced(at + 1, tokenEnd(pages, at + 1) - at - 1);
        static const QByteArrayView known[] = {"Type", "Pages", "Kids",   "Count", "ProcSet",
                                               "PDF",  "Text",  "ImageB", "ImageC"};
        if (std::find(std::begin(known), std::end(known), name) == std::end(known))
            refuse(QStringLiteral("%1: its page tree has /%2").arg(part.path, QString::fromLatin1(name)));
    }
    const qsizetype kids = pages.indexOf("/Kids");
    const qsizetype open = pages.indexOf('[', kids);
    const qsizetype close = pages.indexOf(']', open);
    if (kids < 0 || open < 0 || close < 0)
        refuse(QStringLiteral("%1: its page tree has no pages").arg(part.path));
    scanObject(QByteArrayView(pages).sliced(open + 1, close - open - 1), 0, nullptr, {}, &part.kids);
    for (int kid : part.kids)
        if (!part.inUse(kid) || kid == part.pages || kid == part.catalog)
            refuse(QStringLiteral("%1: object %2 of its page tree is no page").arg(part.path).arg(kid));
}

/// Writes onto the device and counts where it is; a failed write ends the join.
class Output
{
public:
    explicit Output(QIODevice &device) : m_device(device) {}
    void write(QByteArrayView bytes)
    {
        if (m_device.write(bytes.data(), bytes.size()) != bytes.size())
            refuse(QStringLiteral("the joined file cannot be written: %1").arg(m_device.errorString()));
        m_at += bytes.size();
    }
    qint64 at() const { return m_at; }

private:
    QIODevice &m_device;
    qint64 m_at = 0;
};

} // namespace

QString joinPdfParts(const QStringList &paths, const QList<PartPage> &pages, QIODevice &out, QIODevice &table)
{
    try {
        if (paths.isEmpty())
            refuse(QStringLiteral("there are no parts to join"));
        // Object 1 is the one page tree; a part's object n is its base + n. The page
        // trees, and past the first part the catalog and information, are left out:
        // their numbers stay free.
        constexpr int Tree = 1;
        std::vector<Part> parts(size_t(paths.size()));
        int next = Tree + 1;
        for (qsizetype k = 0; k < paths.size(); ++k) {
            Part &part = parts[size_t(k)];
            part.path = paths[k];
            readPageTree(part);
            part.used = {};
            part.file.close(); // and its buffer goes
            part.base = next - 1;
            next += part.size - 1;
        }
        const Part &first = parts.front();
        const int catalog = first.base + first.catalog;
        const int info = first.info ? first.base + first.info : 0;

        // The joined order, each page of every part once.
        size_t joined = 0;
        std::vector<std::vector<bool>> used(parts.size());
        size_t total = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
            used[k].assign(parts[k].kids.size(), false);
            total += parts[k].kids.size();
        }
        for (const PartPage &page : pages) {
            if (page.part < 0 || size_t(page.part) >= parts.size() || page.index < 0 ||
                size_t(page.index) >= parts[size_t(page.part)].kids.size() ||
                used[size_t(page.part)][size_t(page.index)])
                refuse(
                    QStringLiteral("page %1 of part %2 is not there to join").arg(page.index + 1).arg(page.part + 1));
            used[size_t(page.part)][size_t(page.index)] = true;
            ++joined;
        }
        if (joined != total)
            refuse(QStringLiteral("the parts have %1 pages, not the %2 to join").arg(total).arg(joined));
        used = {};

        Output file(out);
        // The joined table's entries from number 2 on, 20 bytes each, gathered part by
        // part on table and copied in after the page tree.
        QByteArray entries;
        const auto gather = [&](qint64 offset) {
            char entry[32];
            if (offset > 0)
                std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
            else
                std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
            entries.append(entry, 20);
            if (entries.size() >= 20 * 4096) {
                if (table.write(entries) != entries.size())
                    refuse(QStringLiteral("the joined file's table cannot be written: %1").arg(table.errorString()));
                entries.clear();
            }
        };
        // A part's places in file order while it is copied, each then overwritten by
        // where the object went and its number, and put in number order once it is whole.
        constexpr int NumberBits = 27; // the numbers a table can give run below 2^27
        constexpr qint64 Numbers = (qint64(1) << NumberBits) - 1;
        constexpr qint64 LongestFile = 9999999999; // ten digits in the table
        file.write(first.versionLine + "\n%\xE2\xE3\xCF\xD3\n");
        for (size_t k = 0; k < parts.size(); ++k) {
            Part &part = parts[k];
            const int size = part.size;
            std::vector<qint64> share(size_t(size - 1)); // room for every number but 0
            qint64 *const places = share.data();
            qint64 *filled = places;
            readTable(part, [&](int, qint64 at) {
                if (filled - places >= size - 1)
                    refuse(QStringLiteral("%1 changed while it was joined").arg(part.path));
                *filled++ = at;
            });
            if (part.size != size)
                refuse(QStringLiteral("%1 changed while it was joined").arg(part.path));
            const qsizetype count = filled - places;
            sortPlaces(part, places, filled);
            const auto left = [&](int number) {
                return number == part.pages || (k > 0 && (number == part.catalog || number == part.info));
            };
            const auto renumber = [&](int number) {
                if (number == part.pages)
                    return Tree;
                if (!part.inUse(number) || left(number))
                    refuse(QStringLiteral("%1 refers to an object it does not have (%2)").arg(part.path).arg(number));
                return part.base + number;
            };
            quint64 marks = 0;
            QByteArray object;
            for (qsizetype at = 0; at < count; ++at) {
                const qint64 offset = places[at];
                const qint64 end = at + 1 < count ? places[at + 1] : part.xref;
                const QByteArray text = part.read(offset, end - offset);
                const auto [number, start] = objectHead(part, text);
                marks += placeMark(number, offset);
                if (left(number)) {
                    places[at] = number; // its number stays free
                    continue;
                }
                object = QByteArray::number(part.base + number) + " 0 obj";
                const Scan scan = scanObject(text, start, &object, renumber, nullptr);
                if (scan.keyword == "stream") {
                    // The stream as it is, to the end of the object.
                    const qsizetype last = text.lastIndexOf("endobj");
                    if (last < scan.stop)
                        refuse(QStringLiteral("%1: object %2 has no end").arg(part.path).arg(number));
                    object.append(QByteArrayView(text).sliced(scan.stop, last + 6 - scan.stop));
                } else if (scan.keyword == "endobj") {
                    object.append("endobj");
                } else {
                    refuse(QStringLiteral("%1: object %2 has no end").arg(part.path).arg(number));
                }
                object.append('\n');
                if (file.at() > LongestFile)
                    refuse(QStringLiteral("the joined file is too long for its table"));
                places[at] = file.at() << NumberBits | number;
                file.write(object);
            }
            if (marks != part.places)
                refuse(QStringLiteral("%1: an object is not where its table says").arg(part.path));
            std::sort(places, filled, [](qint64 a, qint64 b) { return (a & Numbers) < (b & Numbers); });
            const qint64 *written = places;
            for (int n = 1; n < size; ++n)
                gather(written < filled && (*written & Numbers) == n ? *written++ >> NumberBits : 0);
            part.used = {};
            part.file.close();
        }
        if (!entries.isEmpty() && table.write(entries) != entries.size())
            refuse(QStringLiteral("the joined file's table cannot be written: %1").arg(table.errorString()));
        entries = {};

        if (file.at() > LongestFile)
            refuse(QStringLiteral("the joined file is too long for its table"));
        const qint64 treeAt = file.at();
        QByteArray tree = "1 0 obj\n<<\n/Type /Pages\n/Kids \n[\n";
        for (const PartPage &page : pages) {
            const Part &part = parts[size_t(page.part)];
            tree += QByteArray::number(part.base + part.kids[size_t(page.index)]) + " 0 R\n";
            if (tree.size() >= 64 * 1024) {
                file.write(tree);
                tree.clear();
            }
        }
        tree +=
            "]\n/Count " + QByteArray::number(pages.size()) + "\n/ProcSet [/PDF /Text /ImageB /ImageC]\n>>\nendobj\n";
        file.write(tree);
        tree = {};
        for (Part &part : parts)
            part.kids = {};

        const qint64 xref = file.at();
        char treeEntry[32];
        std::snprintf(treeEntry, sizeof treeEntry, "%010lld 00000 n \n", static_cast<long long>(treeAt));
        file.write("xref\n0 " + QByteArray::number(next) + "\n0000000000 65535 f \n" + QByteArray(treeEntry, 20));
        // The gathered entries, copied in.
        const qint64 gathered = 20 * qint64(next - 2);
        if (!table.seek(0))
            refuse(QStringLiteral("the joined file's table cannot be read: %1").arg(table.errorString()));
        QByteArray piece;
        for (qint64 copied = 0; copied < gathered; copied += piece.size()) {
            piece = table.read(std::min<qint64>(64 * 1024, gathered - copied));
            if (piece.isEmpty())
                refuse(QStringLiteral("the joined file's table cannot be read: %1").arg(table.errorString()));
            file.write(piece);
        }
        QByteArray trailer;
        trailer += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n";
        if (info)
            trailer += "/Info " + QByteArray::number(info) + " 0 R\n";
        trailer +=
            "/Root " + QByteArray::number(catalog) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        file.write(trailer);
        return QString();
    } catch (const Refusal &r) {
        return r.why;
    }
}

} // namespace print
