/*
 * Builds a body's distribution file in memory and puts it on disk in steps. add() turns recordset
 * rows into lines through a LineLayout and remembers the first text that a line cannot carry;
 * prepare() refuses such content or writes it out as a prepared file, and commit() or discard()
 * settles it. Between these, markCommitting() leaves a small file with the run's token beside the
 * prepared one, which markToken() can read back. The functions that can fail on the disk return an
 * empty string for success and the reason otherwise.
 */
#include "distributionfile.h"

#include "codepage.h"
#include "quotedfield.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace distribution {

using data::BillKind;
using data::TaxingBody;

QString fileWord(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County:
        return QStringLiteral("County");
    case TaxingBody::Municipality:
        return QStringLiteral("TwpBoroCity");
    case TaxingBody::School:
        return QStringLiteral("School");
    }
    // Reached only by a value outside the three bodies; the file name then has no word for the
    // body.
    return {};
}

QString fileName(BillKind kind, const QString &district, TaxingBody body, const QString &key)
{
    return data::info(kind).disbType + district + fileWord(body) + key + QStringLiteral(".txt");
}

QString folder()
{
    return core::settings::dataFolder() + QStringLiteral("/Distributions");
}

QString filePath(BillKind kind, const QString &district, TaxingBody body, const QString &key)
{
    return folder() + u'/' + fileName(kind, district, body, key);
}

namespace {

// "######.00": rounded half away to cents, the integer part without leading zeros
// (none at all below one), a minus sign unless it rounds to zero.
void appendAmount(QByteArray &out, core::Money amount)
{
    const std::int64_t units = amount.units();
    // Money's units are hundredths of a cent, so adding 50 before the division rounds half away
    // from zero. 12350 gives 124 and prints "1.24", 12349 gives 123 and prints "1.23"; -50 prints
    // "-.01", while -49 rounds to nothing and prints ".00" without a sign.
    const std::int64_t cents = ((units < 0 ? -units : units) + 50) / 100;
    if (units < 0 && cents != 0)
        out += '-';
    if (cents >= 100)
        out += QByteArray::number(qlonglong(cents / 100));
    out += '.';
    // Evaluated from left to right: 105 cents leave 5 after % 100, so the digits are 0 and 5 and
    // the amount reads "1.05".
    out += char('0' + cents % 100 / 10);
    out += char('0' + cents % 10);
}

QString payFlagColumn(TaxingBody body)
{
    return data::ctsCode(body) + QStringLiteral("PayFlag");
}

// Text fields stand between double quotes exactly as stored: no trimming, and a
// quote inside the value is written as it is. The bodies' programs read the
// Windows code page.
void appendQuoted(QByteArray &out, QStringView text)
{
    out += '"';
    core::appendWindows1252(out, text);
    out += '"';
}

/// The fields of a line as columns of a recordset, found once for all its rows.
class LineLayout
{
public:
    // Looks up every column before a line is written. A recordset that lacks one throws
    // std::invalid_argument here, so no half-built line can result.
    LineLayout(BillKind kind, TaxingBody body, const QString &district, const QString &ward, const QString &key,
               const db::Recordset &rows)
    {
        const data::KindInfo &k = data::info(kind);
        const auto column = [&](const QString &name) {
            const int i = rows.indexOf(name);
            if (i < 0)
                throw std::invalid_argument(
                    QStringLiteral("The distribution file needs the column %1.").arg(name).toStdString());
            return size_t(i);
        };
        // District, ward and key are the same on every line, so they are quoted once into a head
        // and a tail that append() copies.
        appendQuoted(m_head, district);
        m_head += ',';
        appendQuoted(m_head, ward);
        m_control = column(QStringLiteral("Control"));
        m_billNo = column(QStringLiteral("BillNo"));
        m_adjNo = column(QStringLiteral("AdjNo"));
        m_recnum = column(QStringLiteral("Recnum"));
        m_name = column(QStringLiteral("Name"));
        // For other kinds m_map stays empty and append() leaves the field out altogether, without
        // an empty pair of quotes.
        if (kind == BillKind::RealEstate)
            m_map = column(QStringLiteral("Map"));
        // The order of levyLines fixes the order of the amounts on the line; reordering that table
        // would change the file's layout.
        for (const data::LevyLine &l : k.levyLines)
            if (l.body == body)
                m_levies.push_back({column(l.face), column(l.discount), column(l.penalty)});
        // The body's own flag comes first; the instalment flags follow it for the school alone.
        m_flags.push_back(column(payFlagColumn(body)));
        if (body == TaxingBody::School)
            for (const QString &flag : k.instalmentFlags)
                m_flags.push_back(column(flag));
        m_tail = ",";
        appendQuoted(m_tail, key);
        m_tail += "\r\n";

        // The quoted fields that come from a row, for unwritable() to test. A text column added to
        // append() has to be added here too, or its content goes out untested.
        QStringList texts{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("Recnum"),
                          QStringLiteral("Name")};
        if (m_map)
            texts << QStringLiteral("Map");
        texts << payFlagColumn(body);
        if (body == TaxingBody::School)
            texts << k.instalmentFlags;
        for (const QString &t : texts)
            m_texts.push_back({column(t), t});
    }

    /// The first text of a row that its line cannot carry (core::quotedFieldFault): the
    /// column's name and what it holds; nothing when every one can.
    std::optional<std::pair<QString, QString>> unwritable(const db::RowView &row) const
    {
        for (const auto &[i, name] : m_texts)
            if (QString fault = core::quotedFieldFault(row[i].toString()); !fault.isEmpty())
                return std::pair{name, std::move(fault)};
        return std::nullopt;
    }

    size_t billNo() const { return m_billNo; }
    size_t recnum() const { return m_recnum; }

    // Writes the fields by position: district, ward, Control, BillNo, AdjNo, Recnum, Name, Map
    // where there is one, two amounts per levy, the flags and the key. Nothing is tested here;
    // that is left to unwritable().
    void append(QByteArray &out, const db::RowView &row) const
    {
        out += m_head;
        for (size_t i : {m_control, m_billNo}) {
            out += ',';
            appendQuoted(out, row[i].toString());
        }
        out += ',';
        // A number, so it stands without quotes, unlike the fields around it.
        out += QByteArray::number(qlonglong(row[m_adjNo].toInt()));
        for (size_t i : {m_recnum, m_name}) {
            out += ',';
            appendQuoted(out, row[i].toString());
        }
        if (m_map) {
            out += ',';
            appendQuoted(out, row[*m_map].toString());
        }
        for (const Levy &l : m_levies) {
            out += ',';
            appendAmount(out, row[l.face].toMoney());
            out += ',';
            // Discount and penalty share one field and are added before rounding. 40 units each
            // make 80, which prints ".01"; rounded one by one, both would be ".00".
            appendAmount(out, row[l.discount].toMoney() + row[l.penalty].toMoney());
        }
        for (size_t i : m_flags) {
            out += ',';
            appendQuoted(out, row[i].toString());
        }
        out += m_tail;
    }

private:
    struct Levy
    {
        size_t face, discount, penalty;
    };
    QByteArray m_head, m_tail;
    size_t m_control = 0, m_billNo = 0, m_adjNo = 0, m_recnum = 0, m_name = 0;
    std::optional<size_t> m_map;
    std::vector<Levy> m_levies;
    std::vector<size_t> m_flags;
    std::vector<std::pair<size_t, QString>> m_texts; ///< the text fields, with their columns' names
};

} // namespace

// Uses the file's own formatter, so a text made here agrees with the amount on the line to the
// last character.
QString amountField(core::Money amount)
{
    QByteArray out;
    appendAmount(out, amount);
    return QString::fromLatin1(out);
}

// Formats just the recordset's current row, and gives nothing when it stands past the end. The
// layout is built anew on each call, so add() is the cheaper way for many rows.
QByteArray line(BillKind kind, TaxingBody body, const QString &district, const QString &ward, const db::Recordset &row,
                const QString &key)
{
    QByteArray out;
    if (row.eof())
        return out;
    LineLayout(kind, body, district, ward, key, row).append(out, row.rows()[size_t(row.position())]);
    return out;
}

DistributionFile::DistributionFile(BillKind kind, TaxingBody body, const QString &district, const QString &ward,
                                   const QString &key)
    : m_kind(kind), m_body(body), m_district(district), m_ward(ward), m_key(key),
      m_name(fileName(kind, district, body, key)), m_file(folder() + u'/' + m_name)
{
}

// A mark that was neither committed nor discarded goes with the object, unless m_keepMark asks for
// it to outlive it.
DistributionFile::~DistributionFile()
{
    if (!m_mark.isEmpty() && !m_keepMark)
        QFile::remove(m_mark);
}

QString commitMark(const QString &preparedPath)
{
    return preparedPath + QStringLiteral(".commit");
}

QString newRunToken()
{
    // Four 32-bit values are 16 bytes, hence 32 lower-case hex digits: exactly the form that
    // markToken() accepts.
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex());
}

QString markToken(const QString &mark)
{
    QFile f(mark);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A whole mark is 33 bytes, the token and a newline that trimmed() takes off. A mark cut short
    // by a crash fails the length test, so it reads as no token.
    const QByteArray token = f.read(64).trimmed();
    if (token.size() != 32)
        return {};
    for (const char ch : token)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return {};
    return QString::fromLatin1(token);
}

// Call it after prepare(), since the mark's name comes from the prepared path. It returns an empty
// string only once the token and its directory entry have both been synced.
QString DistributionFile::markCommitting(const QString &token)
{
    const auto told = [](const QString &reason) {
        return QStringLiteral("It could not be written to %1: %2.")
            .arg(QDir::toNativeSeparators(folder()), core::writeFailureWords(reason));
    };
    const auto failed = [&told](int error) { return told(core::systemReason(error)); };
    const QString mark = commitMark(m_file.preparedPath());
    const QByteArray native = QFile::encodeName(mark);
    // O_TRUNC empties a mark left from before, and O_NOFOLLOW makes the open fail if the name is a
    // symbolic link. The mode lets only the owner read or write it.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return failed(errno);
    // Noted as soon as the file exists, so that discard() or the destructor removes it even if a
    // step below fails.
    m_mark = mark;
    const QString written = core::writeAll(fd, token.toLatin1() + '\n');
    const int synced = written.isEmpty() ? ::fsync(fd) : 0;
    // Saved at once, because close() may change errno before the message is made.
    const int error = errno;
    ::close(fd);
    if (!written.isEmpty())
        return told(written);
    if (synced != 0)
        return failed(error);
    // The mark's name is on the disk before the commit it stands for.
    const int dir = ::open(QFile::encodeName(folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return failed(errno);
    const int dirSynced = ::fsync(dir);
    const int dirError = errno;
    ::close(dir);
    return dirSynced == 0 ? QString() : failed(dirError);
}

QString DistributionFile::commit()
{
    // The mark goes whether or not this succeeds; the caller learns of a failure from the returned
    // reason alone.
    const QString reason = m_file.commit();
    if (!m_mark.isEmpty()) {
        QFile::remove(m_mark);
        m_mark.clear();
    }
    return reason;
}

void DistributionFile::discard()
{
    m_file.discardPrepared();
    if (!m_mark.isEmpty()) {
        QFile::remove(m_mark);
        m_mark.clear();
    }
    // Reset together with the mark, so that one made later is again cleaned up by the destructor.
    m_keepMark = false;
}

void DistributionFile::add(const db::Recordset &rows)
{
    // Returns before the layout is built, so an empty recordset is not searched for its columns.
    if (rows.recordCount() == 0)
        return;
    const LineLayout layout(m_kind, m_body, m_district, m_ward, m_key, rows);
    for (const db::RowView row : rows.rows()) {
        // Only the first fault is kept, and the rows go on being added; prepare() then turns down
        // the content as a whole.
        if (m_unwritable.isEmpty())
            if (const auto fault = layout.unwritable(row))
                m_unwritable = QStringLiteral("Receipt %1 of bill %2: its %3 text holds %4, which the distribution "
                                              "file cannot carry.")
                                   .arg(row[layout.recnum()].toString().trimmed(),
                                        row[layout.billNo()].toString().trimmed(), fault->first, fault->second);
        layout.append(m_content, row);
        ++m_lines;
    }
}

QString DistributionFile::prepare()
{
    // Tested first, so that unwritable content leaves neither a folder nor a file behind.
    if (!m_unwritable.isEmpty())
        return m_unwritable;
    // The name is made of stored codes; it must stay one file inside the folder.
    if (m_name.contains(u'/') || m_name.contains(u'\\') || m_name.startsWith(u'.'))
        return QStringLiteral("\"%1\" is not a valid file name.").arg(m_name);
    if (const QString reason = core::makeFolder(folder()); !reason.isEmpty())
        return QStringLiteral("The folder %1 could not be created: %2.")
            .arg(QDir::toNativeSeparators(folder()), core::writeFailureWords(reason));
    // The content is now only prepared; it still takes commit() to finish it or discard() to drop
    // it.
    if (const QString reason = m_file.prepare(m_content); !reason.isEmpty())
        return QStringLiteral("It could not be written to %1: %2.")
            .arg(QDir::toNativeSeparators(folder()), core::writeFailureWords(reason));
    return {};
}

void removeFile(BillKind kind, const QString &district, TaxingBody body, const QString &key)
{
    // The same test as in prepare(): a name that could lead out of the folder is left alone. The
    // result of the removal is not reported, so a file that does not exist passes silently.
    const QString name = fileName(kind, district, body, key);
    if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return;
    QFile::remove(folder() + u'/' + name);
}

} // namespace distribution
