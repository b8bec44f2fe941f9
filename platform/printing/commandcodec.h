#pragma once

#include "drawingsurface.h"

#include <QByteArray>
#include <QList>

#include <cstring>

/// Drawing calls kept compact, for surfaces that hold many pages of them (the preview,
/// a printer placing a whole document): each call encoded after the one before it in
/// its block, a field written only where it differs; fonts, colours and images by
/// their number in the codec's tables. A block starts from a default call.
class CommandCodec
{
public:
    /// Appends command to a block; startBlock() before the first of each block.
    void encode(QByteArray &out, const DrawCommand &command);
    void startBlock() { m_last = DrawCommand(); }
    /// Calls f(n, command) for each of the count commands of a block's bytes, in order.
    template <typename F> void decode(const QByteArray &bytes, qsizetype count, F &&f) const;
    /// Forgets every table.
    void clear();

private:
    struct Reader
    {
        const char *at;
        template <typename T> T take()
        {
            T value;
            std::memcpy(&value, at, sizeof value);
            at += sizeof value;
            return value;
        }
    };
    void decodeOne(Reader &r, DrawCommand &c) const;

    DrawCommand m_last; ///< the last command encoded in the open block
    QList<SurfaceFont> m_fonts;
    QList<QColor> m_colors;
    QList<QImage> m_images;
};

template <typename F> void CommandCodec::decode(const QByteArray &bytes, qsizetype count, F &&f) const
{
    Reader r{bytes.constData()};
    DrawCommand c;
    for (qsizetype n = 0; n < count; ++n) {
        decodeOne(r, c);
        f(n, std::as_const(c));
    }
    Q_ASSERT(r.at == bytes.constData() + bytes.size());
}
