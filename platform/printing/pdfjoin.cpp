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

/// One part being joined: its file, where its objects are and the page tree's pages.
/// Its table of objects is held only while the part is read; a long run's parts have
/// hundreds of thousands of objects.
struct Part
{
    QString path;
    QFile file;
    QByteArray versionLine;
    qint64 xref = 0;
    int size = 0; ///< its object numbers run below this
    int catalog = 0, info = 0, pages = 0;
    int base = 0;                                    ///< its object n is the joined file's base + n
    std::vector<int> kids;                           ///< its pages' numbers, in order
    std::vector<std::pair<qint64, int>> inFileOrder; ///< offset and number of each object
    std::vector<qint64> offsets;                     ///< by number; 0: not in use
    qint64 readAt = -1;                              ///< where the file stands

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

    bool inUse(int number) const { return number > 0 && number < int(offsets.size()) && offsets[size_t(number)] > 0; }

    /// The text of an object: from its offset to the next object's (or the table's).
    QByteArray objectText(int number)
    {
        if (!inUse(number))
            refuse(QStringLiteral("%1 has no object %2").arg(path).arg(number));
        const qint64 offset = offsets[size_t(number)];
        const auto at = std::lower_bound(inFileOrder.begin(), inFileOrder.end(), std::make_pair(offset, 0));
        const auto next = std::next(at);
        return read(offset, (next == inFileOrder.end() ? xref : next->first) - offset);
    }

    void forgetTable()
    {
        inFileOrder = {};
        offsets = {};
    }
};

/// Where an object's body starts in its text ("n g obj" read and checked).
qsizetype bodyStart(const Part &part, QByteArrayView text, int number)
{
    qsizetype i = skipWhite(text, 0);
    qsizetype end = tokenEnd(text, i);
    const bool numbered = text.sliced(i, end - i).toByteArray().toInt() == number;
    i = skipWhite(text, end);
    end = tokenEnd(text, i);
    const bool firstGeneration = text.sliced(i, end - i) == "0";
    i = skipWhite(text, end);
    end = tokenEnd(text, i);
    if (!numbered || !firstGeneration || text.sliced(i, end - i) != "obj")
        refuse(QStringLiteral("%1: object %2 is not where its table says").arg(part.path).arg(number));
    return end;
}

/// An object's body, up to its keyword "endobj" (a dictionary or array, no stream).
QByteArray plainBody(Part &part, int number)
{
    const QByteArray text = part.objectText(number);
    const qsizetype start = bodyStart(part, text, number);
    const Scan scan = scanObject(text, start, nullptr, {}, nullptr);
    if (scan.keyword != "endobj")
        refuse(QStringLiteral("%1: object %2 is not a dictionary").arg(part.path).arg(number));
    return text.mid(start, scan.stop - start);
}

/// Reads a part's cross-reference table and trailer (its catalog and information).
void readTable(Part &part)
{
    if (!part.file.isOpen()) {
        part.file.setFileName(part.path);
        if (!part.file.open(QIODevice::ReadOnly))
            refuse(QStringLiteral("%1 cannot be read: %2").arg(part.path, part.file.errorString()));
    }
    const qint64 size = part.file.size();
    const QByteArray head = part.read(0, std::min<qint64>(size, 16));
    if (!head.startsWith("%PDF-"))
        refuse(QStringLiteral("%1 is no PDF").arg(part.path));
    part.versionLine = head.left(head.indexOf('\n') < 0 ? head.size() : head.indexOf('\n'));
    const qint64 tailSize = std::min<qint64>(size, 1024);
    const QByteArray tail = part.read(size - tailSize, tailSize);
    const qsizetype startxref = tail.lastIndexOf("startxref");
    if (startxref < 0)
        refuse(QStringLiteral("%1 has no end (startxref)").arg(part.path));
    qsizetype i = skipWhite(tail, startxref + 9);
    part.xref = tail.mid(i, tokenEnd(tail, i) - i).toLongLong();
    if (part.xref <= 0 || part.xref >= size)
        refuse(QStringLiteral("%1 has no cross-reference table").arg(part.path));

    const QByteArray table = part.read(part.xref, size - part.xref);
    if (!table.startsWith("xref"))
        refuse(QStringLiteral("%1 has no cross-reference table where it says").arg(part.path));
    i = 4;
    const auto token = [&]() {
        i = skipWhite(table, i);
        const qsizetype end = tokenEnd(table, i);
        const QByteArrayView t = QByteArrayView(table).sliced(i, end - i);
        i = end;
        return t;
    };
    part.inFileOrder.clear();
    part.offsets.clear();
    for (QByteArrayView t = token(); t != "trailer"; t = token()) {
        if (!allDigits(t))
            refuse(QStringLiteral("%1: its cross-reference table cannot be read").arg(part.path));
        const int first = t.toInt();
        const int count = token().toInt();
        if (first < 0 || count < 0 || first > (1 << 26) || count > (1 << 26))
            refuse(QStringLiteral("%1: its cross-reference table cannot be read").arg(part.path));
        if (part.offsets.size() < size_t(first + count))
            part.offsets.resize(size_t(first + count), 0);
        for (int n = first; n < first + count; ++n) {
            const QByteArrayView offset = token(), generation = token(), use = token();
            if (use == "n") {
                if (generation.toInt() != 0)
                    refuse(QStringLiteral("%1: object %2 has a later generation").arg(part.path).arg(n));
                const qint64 at = offset.toLongLong();
                if (n == 0 || at <= 0 || at >= part.xref)
                    refuse(QStringLiteral("%1: object %2 has no place of its own").arg(part.path).arg(n));
                part.offsets[size_t(n)] = at;
                part.inFileOrder.emplace_back(at, n);
            } else if (use != "f") {
                refuse(QStringLiteral("%1: its cross-reference table cannot be read").arg(part.path));
            }
        }
    }
    std::sort(part.inFileOrder.begin(), part.inFileOrder.end());
    if (std::adjacent_find(part.inFileOrder.begin(), part.inFileOrder.end(),
                           [](const auto &a, const auto &b) { return a.first == b.first; }) != part.inFileOrder.end())
        refuse(QStringLiteral("%1: two objects have one place").arg(part.path));
    part.size = int(part.offsets.size());

    const QByteArrayView trailer = QByteArrayView(table).sliced(i);
    if (trailer.contains("/Prev") || trailer.contains("/Encrypt"))
        refuse(QStringLiteral("%1 was updated or encrypted").arg(part.path));
    part.catalog = referenceAfter(trailer, "/Root");
    part.info = referenceAfter(trailer, "/Info");
    if (!part.inUse(part.catalog))
        refuse(QStringLiteral("%1 has no catalog").arg(part.path));
}

/// Reads a part's page tree: one flat tree that gives its pages nothing to inherit.
void readPageTree(Part &part)
{
    part.pages = referenceAfter(plainBody(part, part.catalog), "/Pages");
    const QByteArray pages = plainBody(part, part.pages);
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

QString joinPdfParts(const QStringList &paths, const QList<PartPage> &pages, QIODevice &out)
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
            readTable(part);
            readPageTree(part);
            part.forgetTable();
            part.base = next - 1;
            next += part.size - 1;
        }
        const Part &first = parts.front();
        const int catalog = first.base + first.catalog;
        const int info = first.info ? first.base + first.info : 0;

        // The joined order, each page of every part once.
        std::vector<int> kids;
        kids.reserve(size_t(pages.size()));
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
            const Part &part = parts[size_t(page.part)];
            kids.push_back(part.base + part.kids[size_t(page.index)]);
        }
        if (kids.size() != total)
            refuse(QStringLiteral("the parts have %1 pages, not the %2 to join").arg(total).arg(kids.size()));

        Output file(out);
        std::vector<qint64> offsets(size_t(next), 0); // 0: a free number
        file.write(first.versionLine + "\n%\xE2\xE3\xCF\xD3\n");
        for (size_t k = 0; k < parts.size(); ++k) {
            Part &part = parts[k];
            readTable(part);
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
            for (size_t at = 0; at < part.inFileOrder.size(); ++at) {
                const auto [offset, number] = part.inFileOrder[at];
                if (left(number))
                    continue;
                const qint64 end = at + 1 < part.inFileOrder.size() ? part.inFileOrder[at + 1].first : part.xref;
                const QByteArray text = part.read(offset, end - offset);
                const qsizetype start = bodyStart(part, text, number);
                QByteArray object = QByteArray::number(part.base + number) + " 0 obj";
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
                offsets[size_t(part.base + number)] = file.at();
                file.write(object);
            }
            part.forgetTable();
            part.kids = {};
            part.file.close();
        }

        offsets[Tree] = file.at();
        QByteArray tree = "1 0 obj\n<<\n/Type /Pages\n/Kids \n[\n";
        for (int kid : kids)
            tree += QByteArray::number(kid) + " 0 R\n";
        tree += "]\n/Count " + QByteArray::number(qsizetype(kids.size())) +
                "\n/ProcSet [/PDF /Text /ImageB /ImageC]\n>>\nendobj\n";
        file.write(tree);
        kids = {};

        const qint64 xref = file.at();
        file.write("xref\n0 " + QByteArray::number(next) + "\n0000000000 65535 f \n");
        QByteArray table;
        table.reserve(20 * 4096);
        char entry[32];
        for (int n = 1; n < next; ++n) {
            if (offsets[size_t(n)] > 0)
                std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets[size_t(n)]));
            else
                std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
            table.append(entry, 20);
            if (table.size() >= 20 * 4096) {
                file.write(table);
                table.clear();
            }
        }
        table += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n";
        if (info)
            table += "/Info " + QByteArray::number(info) + " 0 R\n";
        table +=
            "/Root " + QByteArray::number(catalog) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        file.write(table);
        return QString();
    } catch (const Refusal &r) {
        return r.why;
    }
}

} // namespace print
