#include "previewpicture.h"

#include "painter_surface.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Anti-aliasing reaches a little past the geometry; a command is kept on every page
// this margin around it touches.
constexpr double InkMargin = 2 * PreviewPicture::twipsPerPixel;

/// The band from top to bottom (twips) a command may put ink in, or none for a
/// command that draws nothing.
std::optional<std::pair<double, double>> inkBand(const DrawCommand &c)
{
    switch (c.kind) {
    case DrawCommand::Kind::Text:
        return std::pair{c.y1, c.y1 + surfaceTextHeight(c.font)};
    case DrawCommand::Kind::RotatedText: {
        // Turned about its corner: anywhere within its diagonal of the corner.
        const double reach = std::hypot(surfaceTextWidth(c.font, c.text), surfaceTextHeight(c.font));
        return std::pair{c.y1 - reach, c.y1 + reach};
    }
    case DrawCommand::Kind::Line:
    case DrawCommand::Kind::Box:
    case DrawCommand::Kind::FilledBox: {
        const double half = c.penTwips / 2;
        return std::pair{std::min(c.y1, c.y2) - half, std::max(c.y1, c.y2) + half};
    }
    case DrawCommand::Kind::Picture:
        return std::pair{std::min(c.y1, c.y2), std::max(c.y1, c.y2)};
    case DrawCommand::Kind::NewPage:
        break;
    }
    return std::nullopt;
}

// A block is closed when the drawing moves to another page, or at this size.
constexpr qsizetype MaxBlockBytes = 256 * 1024;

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
    PageField = 1 << 12,
};

template <typename T> void put(QByteArray &out, const T &value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T> T take(const char *&at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

/// The number of value in table, added when new.
template <typename T> qint32 numberIn(QList<T> &table, const T &value)
{
    for (qsizetype i = table.size() - 1; i >= 0; --i)
        if (table.at(i) == value)
            return qint32(i);
    table.append(value);
    return qint32(table.size() - 1);
}

} // namespace

PreviewPicture::PreviewPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitWidget();
}

void PreviewPicture::fitWidget()
{
    const QSize pixels(int(std::ceil(m_width / twipsPerPixel)), int(std::ceil(m_height / twipsPerPixel)));
    if (pixels == size())
        return;
    resize(pixels);
    // A hidden widget gets its resize event only when shown; the scroll bars need it now.
    emit resized();
}

void PreviewPicture::setScaleWidth(double twips)
{
    m_width = twips;
    fitWidget();
}

void PreviewPicture::setScaleHeight(double twips)
{
    m_height = twips;
    fitWidget();
}

void PreviewPicture::Cls()
{
    DrawingSurface::Cls();
    m_blocks.clear();
    m_last = DrawCommand();
    m_count = 0;
    m_fonts.clear();
    m_colors.clear();
    m_images.clear();
    m_pages.clear();
    update();
}

void PreviewPicture::setPaper(QSizeF paper, std::optional<QRectF> printable)
{
    m_paper = paper;
    m_printable = printable;
    update();
}

void PreviewPicture::paintPaper(QPainter &p, const QRectF &exposed) const
{
    if (!m_paper)
        return;
    const double paperWidth = m_paper->width();
    if (m_width > paperWidth)
        p.fillRect(QRectF(paperWidth, exposed.top(), m_width - paperWidth, exposed.height()), QColor(224, 224, 224));
    p.save();
    QPen edge(QColor(160, 160, 160), 0); // a cosmetic pen: one pixel wide at any scale
    p.setPen(edge);
    const qsizetype first = pageOf(exposed.top()), last = pageOf(exposed.bottom());
    for (qsizetype page = first; page <= last; ++page) {
        const double top = double(page) * m_pageHeight;
        if (page > 0)
            p.drawLine(QPointF(0, top), QPointF(std::min(paperWidth, m_width), top));
        if (m_printable) {
            QPen dotted(QColor(176, 176, 176), 0, Qt::DotLine);
            p.setPen(dotted);
            p.drawRect(m_printable->translated(0, top));
            p.setPen(edge);
        }
    }
    p.restore();
}

void PreviewPicture::setPageHeight(double twips)
{
    if (!(twips > 0) || twips == m_pageHeight)
        return;
    m_pageHeight = twips;
    m_pages.clear();
    for (qsizetype b = 0; b < m_blocks.size(); ++b)
        decode(m_blocks.at(b), [&](qsizetype, const DrawCommand &c) { index(b, c); });
}

qsizetype PreviewPicture::pageOf(double y) const
{
    // Far past any report's length: a stray coordinate must not make a million pages.
    constexpr double LastPage = 100000;
    return qsizetype(std::clamp(std::floor(y / m_pageHeight), 0.0, LastPage));
}

std::optional<std::pair<qsizetype, qsizetype>> PreviewPicture::pagesOf(const DrawCommand &command) const
{
    const std::optional<std::pair<double, double>> band = inkBand(command);
    if (!band)
        return std::nullopt;
    return std::pair{pageOf(band->first - InkMargin), pageOf(band->second + InkMargin)};
}

void PreviewPicture::index(qsizetype block, const DrawCommand &command)
{
    const std::optional<std::pair<qsizetype, qsizetype>> pages = pagesOf(command);
    if (!pages)
        return;
    if (m_pages.size() <= pages->second)
        m_pages.resize(pages->second + 1);
    for (qsizetype page = pages->first; page <= pages->second; ++page) {
        QList<qsizetype> &blocks = m_pages[page];
        if (blocks.isEmpty() || blocks.last() != block)
            blocks.append(block);
    }
}

void PreviewPicture::encode(QByteArray &out, const DrawCommand &c)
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
    differs(c.picture.cacheKey() != was.picture.cacheKey(), PictureField);
    differs(c.page != was.page, PageField);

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

template <typename F> void PreviewPicture::decode(const Block &block, F &&f) const
{
    const QByteArray bytes = block.packed ? qUncompress(block.bytes) : block.bytes;
    const char *at = bytes.constData();
    DrawCommand c;
    for (qsizetype n = 0; n < block.count; ++n) {
        c.kind = DrawCommand::Kind(take<quint8>(at));
        const auto fields = take<quint16>(at);
        if (fields & X1)
            c.x1 = take<double>(at);
        if (fields & Y1)
            c.y1 = take<double>(at);
        if (fields & X2)
            c.x2 = take<double>(at);
        if (fields & Y2)
            c.y2 = take<double>(at);
        if (fields & TextField) {
            const auto length = qsizetype(take<quint32>(at));
            c.text = QString(length, Qt::Uninitialized);
            std::memcpy(c.text.data(), at, size_t(length) * sizeof(char16_t));
            at += length * qsizetype(sizeof(char16_t));
        }
        if (fields & FontField)
            c.font = m_fonts.at(take<qint32>(at));
        if (fields & AngleField)
            c.angle = take<double>(at);
        if (fields & TransparentField)
            c.transparent = take<quint8>(at) != 0;
        if (fields & ColorField)
            c.color = m_colors.at(take<qint32>(at));
        if (fields & DrawWidthField)
            c.drawWidth = take<qint32>(at);
        if (fields & PenField)
            c.penTwips = take<double>(at);
        if (fields & PictureField) {
            const auto number = take<qint32>(at);
            c.picture = number < 0 ? QImage() : m_images.at(number);
        }
        if (fields & PageField)
            c.page = take<qint32>(at);
        f(block.first + n, std::as_const(c));
    }
    Q_ASSERT(at == bytes.constData() + bytes.size());
}

template <typename F> void PreviewPicture::forEachIn(double top, double bottom, F &&f) const
{
    if (m_pages.isEmpty() || bottom < top)
        return;
    const qsizetype first = pageOf(top), last = std::min(pageOf(bottom), m_pages.size() - 1);
    QList<qsizetype> blocks;
    for (qsizetype page = first; page <= last; ++page)
        blocks += m_pages.at(page);
    // A block reaching over a page boundary is listed on both pages: draw it once.
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    for (const qsizetype b : blocks) {
        decode(m_blocks.at(b), [&](qsizetype i, const DrawCommand &c) {
            const std::optional<std::pair<qsizetype, qsizetype>> pages = pagesOf(c);
            if (!pages || pages->second < first || pages->first > last)
                return;
            // Skip texts that lie wholly outside the band; a page of text is thousands of calls.
            if (c.kind == DrawCommand::Kind::Text && (c.y1 > bottom || c.y1 + surfaceTextHeight(c.font) < top))
                return;
            f(i, c);
        });
    }
}

QList<qsizetype> PreviewPicture::commandsIn(double top, double bottom) const
{
    QList<qsizetype> out;
    forEachIn(top, bottom, [&](qsizetype i, const DrawCommand &) { out.append(i); });
    return out;
}

QList<DrawCommand> PreviewPicture::commands() const
{
    QList<DrawCommand> out;
    out.reserve(m_count);
    for (const Block &block : m_blocks)
        decode(block, [&](qsizetype, const DrawCommand &c) { out.append(c); });
    return out;
}

void PreviewPicture::packLastBlock()
{
    if (m_blocks.isEmpty() || m_blocks.last().packed)
        return;
    Block &block = m_blocks.last();
    block.bytes = qCompress(block.bytes);
    block.bytes.squeeze(); // the compressor's buffer is made for the worst case
    block.packed = true;
}

void PreviewPicture::drawCommand(const DrawCommand &command)
{
    const std::optional<std::pair<double, double>> band = inkBand(command);
    const qsizetype page = band ? pageOf(band->first) : -1;
    if (m_blocks.isEmpty() || (page >= 0 && m_blocks.last().page >= 0 && page != m_blocks.last().page) ||
        m_blocks.last().bytes.size() > MaxBlockBytes) {
        packLastBlock();
        Block block;
        block.first = m_count;
        m_blocks.append(block);
        m_last = DrawCommand();
    }
    Block &block = m_blocks.last();
    if (block.page < 0)
        block.page = page;
    encode(block.bytes, command);
    ++block.count;
    ++m_count;
    index(m_blocks.size() - 1, command);
    update();
}

void PreviewPicture::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
    const QRectF exposed = QRectF(event->rect()).adjusted(-2, -2, 2, 2);
    paintPaper(p, QRectF(exposed.topLeft() * twipsPerPixel, exposed.bottomRight() * twipsPerPixel));
    forEachIn(exposed.top() * twipsPerPixel, exposed.bottom() * twipsPerPixel,
              [&](qsizetype, const DrawCommand &c) { print::paintCommand(p, c); });
}
