/*
 * Converts between UTF-16 text and single bytes, where the High table decides only for 0x80 to
 * 0x9F and every other byte equals its code point. Encoding searches the table by value and
 * decoding indexes it, so the two directions cannot drift apart.
 */
#include "codepage.h"

#include <array>

namespace core {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1. Undefined bytes map to
// the control character of their own number.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// U+20AC is High[0] and gives 0x80; U+0085 is not in the table and gives '?'. A '?' result alone
// therefore does not tell a real question mark from a misfit.
char toByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (size_t i = 0; i < High.size(); ++i)
        if (High[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

void appendWindows1252(QByteArray &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += '?';
            ++i;
        } else {
            out += c.isSurrogate() ? '?' : toByte(c.unicode());
        }
    }
}

qsizetype firstNotInWindows1252(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A real '?' is let through first, since toByte answers '?' for it too.
        if (c.isSurrogate() || (c != u'?' && toByte(c.unicode()) == '?'))
            return i;
    }
    return -1;
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    appendWindows1252(out, text);
    return out;
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, 0x80 would be negative and miss the range test below.
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return out;
}

} // namespace core
