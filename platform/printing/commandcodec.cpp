/*
 * Packs drawing calls into bytes as differences from the call before, and unpacks them. encode
 * compares a call with m_last and writes its kind, a mask of changed fields, then those fields;
 * decodeOne reads them in the same order and types, so the two must change together. The bytes
 * hold only table numbers for fonts, colours and images, so they can be decoded only while the
 * codec keeps the tables they were encoded with.
 */
#include "commandcodec.h"

namespace {

/// The fields of a command that differ from the one before it.
enum Field : quint16 {
    X1 = 1 << 0,
    Y1 = 1 << 1,
    X2 = 1 << 2,
    Y2 = 1 << 3,
    TextField = 1 << 4,
    FontField = 1 << 5,
    AngleField = 1 << 6,
    TransparentField = 1 << 7,
    ColorField = 1 << 8,
    DrawWidthField = 1 << 9,
    PenField = 1 << 10,
    PictureField = 1 << 11,
    // The mask is a quint16, which leaves three bits above this one.
    PageField = 1 << 12,
};

// Appends the raw bytes in the machine's own order. Callers fix the type by a cast where needed,
// and decodeOne must take the same one: page goes out and comes back as qint32.
template <typename T> void put(QByteArray &out, const T &value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

/// The number of value in table, added when new.
template <typename T> qint32 numberIn(QList<T> &table, const T &value)
{
    // Searched newest first. A number is a position in the table, so entries must not move while
    // encoded bytes refer to them.
    for (qsizetype i = table.size() - 1; i >= 0; --i)
        if (table.at(i) == value)
            return qint32(i);
    table.append(value);
    return qint32(table.size() - 1);
}

} // namespace

void CommandCodec::clear()
{
    // Reset along with the tables: otherwise the next call could leave out a font as unchanged
    // although the table no longer has it.
    m_last = DrawCommand();
    m_fonts.clear();
    m_colors.clear();
    m_images.clear();
}

void CommandCodec::encode(QByteArray &out, const DrawCommand &c)
{
    const DrawCommand &was = m_last;
    quint16 fields = 0;
    const auto differs = [&](bool changed, Field f) {
        if (changed)
            fields |= f;
    };
    differs(c.x1 != was.x1, X1);
    differs(c.y1 != was.y1, Y1);
    differs(c.x2 != was.x2, X2);
    differs(c.y2 != was.y2, Y2);
    differs(c.text != was.text, TextField);
    differs(!(c.font == was.font), FontField);
    differs(c.angle != was.angle, AngleField);
    differs(c.transparent != was.transparent, TransparentField);
    differs(c.color != was.color, ColorField);
    differs(c.drawWidth != was.drawWidth, DrawWidthField);
    differs(c.penTwips != was.penTwips, PenField);
    // Copies of an image share its cacheKey, so no pixels are compared; the same picture loaded
    // twice counts as two.
    differs(c.picture.cacheKey() != was.picture.cacheKey(), PictureField);
    differs(c.page != was.page, PageField);

    // Kind and mask are written for each call, so one that repeats the call before takes three
    // bytes.
    put(out, quint8(c.kind));
    put(out, fields);
    if (fields & X1)
        put(out, c.x1);
    if (fields & Y1)
        put(out, c.y1);
    if (fields & X2)
        put(out, c.x2);
    if (fields & Y2)
        put(out, c.y2);
    if (fields & TextField) {
        put(out, quint32(c.text.size()));
        out.append(reinterpret_cast<const char *>(c.text.utf16()), c.text.size() * qsizetype(sizeof(char16_t)));
    }
    if (fields & FontField)
        put(out, numberIn(m_fonts, c.font));
    if (fields & AngleField)
        put(out, c.angle);
    if (fields & TransparentField)
        put(out, quint8(c.transparent));
    if (fields & ColorField)
        put(out, numberIn(m_colors, c.color));
    if (fields & DrawWidthField)
        put(out, qint32(c.drawWidth));
    if (fields & PenField)
        put(out, c.penTwips);
    if (fields & PictureField) {
        // -1 stands for no picture, so a call can also go back to none after one that had a
        // picture.
        qint32 number = -1;
        if (!c.picture.isNull()) {
            for (qsizetype i = 0; i < m_images.size() && number < 0; ++i)
                if (m_images.at(i).cacheKey() == c.picture.cacheKey())
                    number = qint32(i);
            if (number < 0) {
                m_images.append(c.picture);
                number = qint32(m_images.size() - 1);
            }
        }
        put(out, number);
    }
    if (fields & PageField)
        put(out, qint32(c.page));
    m_last = c;
}

// c comes in as the command before, and a field without its flag keeps that value. r must stand at
// the start of a command and ends just past it.
void CommandCodec::decodeOne(Reader &r, DrawCommand &c) const
{
    c.kind = DrawCommand::Kind(r.take<quint8>());
    const auto fields = r.take<quint16>();
    if (fields & X1)
        c.x1 = r.take<double>();
    if (fields & Y1)
        c.y1 = r.take<double>();
    if (fields & X2)
        c.x2 = r.take<double>();
    if (fields & Y2)
        c.y2 = r.take<double>();
    if (fields & TextField) {
        const auto length = qsizetype(r.take<quint32>());
        c.text = QString(length, Qt::Uninitialized);
        // Copied as bytes because the one-byte fields before it can leave the characters at an odd
        // address.
        std::memcpy(c.text.data(), r.at, size_t(length) * sizeof(char16_t));
        r.at += length * qsizetype(sizeof(char16_t));
    }
    if (fields & FontField)
        c.font = m_fonts.at(r.take<qint32>());
    if (fields & AngleField)
        c.angle = r.take<double>();
    if (fields & TransparentField)
        c.transparent = r.take<quint8>() != 0;
    if (fields & ColorField)
        c.color = m_colors.at(r.take<qint32>());
    if (fields & DrawWidthField)
        c.drawWidth = r.take<qint32>();
    if (fields & PenField)
        c.penTwips = r.take<double>();
    if (fields & PictureField) {
        const auto number = r.take<qint32>();
        c.picture = number < 0 ? QImage() : m_images.at(number);
    }
    if (fields & PageField)
        c.page = r.take<qint32>();
}
