/*
 * Records drawing commands in blocks and replays those near an exposed area, painting pages
 * stacked one under another. drawCommand encodes into the last block; when it starts another,
 * packLastBlock compresses the finished one and moves it to a temporary file if it can. index
 * notes which blocks touch each page, so that forEachIn decodes only the blocks of the pages
 * paintEvent asks about. Page lists and ink rectangle are derived from the blocks, so a new paper
 * or page height rebuilds them through reindex.
 */
#include "previewpicture.h"

#include "painter_surface.h"

#include <QDir>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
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
        // With a width of 300 and a height of 400 the reach is 500, so a corner at 1000 gives the
        // band 500 to 1500, whatever the angle.
        return std::pair{c.y1 - reach, c.y1 + reach};
    }
    case DrawCommand::Kind::Line:
    case DrawCommand::Kind::Box:
    case DrawCommand::Kind::FilledBox: {
        // The pen straddles the geometry, so half its width lies outside; the two ends may come in
        // either order.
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

} // namespace

PreviewPicture::PreviewPicture(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitWidget();
}

void PreviewPicture::fitWidget()
{
    // Rounded up so that a last partial pixel still shows: at 15 twips to a pixel, 1000 twips need
    // 67 pixels.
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
    // Block offsets point into this file, so the two are dropped together.
    m_spill.reset();
    m_codec.clear();
    m_count = 0;
    m_pages.clear();
    m_ink = QRectF();
    setPlacement(PagePlacement::Printable);
    update();
}

void PreviewPicture::setPaper(QSizeF paper, std::optional<QRectF> printable)
{
    m_paper = paper;
    m_printable = printable;
    // index gathers ink only while a printable area differs from the whole page, so commands
    // recorded under the former paper must be measured again.
    reindex();
    update();
}

// Decodes every block, spilled ones included, so its cost grows with the whole recording. Blocks
// are visited in ascending order, which index relies on.
void PreviewPicture::reindex()
{
    m_pages.clear();
    m_ink = QRectF();
    for (qsizetype b = 0; b < m_blocks.size(); ++b)
        decode(m_blocks.at(b), [&](qsizetype, const DrawCommand &c) { index(b, c); });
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
    // Written as a negation so that NaN is refused along with zero and negatives; pageOf divides
    // by this height.
    if (!(twips > 0) || twips == m_pageHeight)
        return;
    m_pageHeight = twips;
    reindex();
}

qsizetype PreviewPicture::pageOf(double y) const
{
    // Far past any report's length: a stray coordinate must not make a million pages.
    constexpr double LastPage = 100000;
    // Clamped before the conversion, as a huge double would not fit the integer. With pages 15840
    // high, 16000 is on page 1 and -50 counts as page 0.
    return qsizetype(std::clamp(std::floor(y / m_pageHeight), 0.0, LastPage));
}

std::optional<std::pair<qsizetype, qsizetype>> PreviewPicture::pagesOf(const DrawCommand &command) const
{
    const std::optional<std::pair<double, double>> band = inkBand(command);
    if (!band)
        return std::nullopt;
    return std::pair{pageOf(band->first - InkMargin), pageOf(band->second + InkMargin)};
}

// Keeps each page's block list ascending and free of duplicates by looking at its last entry
// alone, so commands must arrive block by block.
void PreviewPicture::index(qsizetype block, const DrawCommand &command)
{
    const std::optional<std::pair<qsizetype, qsizetype>> pages = pagesOf(command);
    if (!pages)
        return;
    // The ink matters only where the printer cannot print the whole page.
    if (m_printable && m_paper && *m_printable != QRectF(QPointF(), QSizeF(m_paper->width(), m_pageHeight))) {
        const QRectF ink = commandInk(command);
        // Ink of all pages is laid over one page: with pages 15840 high, ink at 16000 is counted
        // at 160. The page is the one where the band starts, without the margin, as in paintEvent.
        if (!ink.isEmpty())
            m_ink |= ink.translated(0, -double(pageOf(inkBand(command)->first)) * m_pageHeight);
    }
    if (m_pages.size() <= pages->second)
        m_pages.resize(pages->second + 1);
    for (qsizetype page = pages->first; page <= pages->second; ++page) {
        QList<qsizetype> &blocks = m_pages[page];
        if (blocks.isEmpty() || blocks.last() != block)
            blocks.append(block);
    }
}

// Passes f each command with its number in the whole recording: n = 2 in a block whose first is
// 500 gives 502.
template <typename F> void PreviewPicture::decode(const Block &block, F &&f) const
{
    QByteArray bytes;
    if (!block.packed)
        bytes = block.bytes;
    else if (block.offset < 0)
        bytes = qUncompress(block.bytes);
    else if (m_spill->seek(block.offset))
        bytes = qUncompress(m_spill->read(block.size));
    m_codec.decode(bytes, block.count, [&](qsizetype n, const DrawCommand &c) { f(block.first + n, c); });
}

template <typename F> void PreviewPicture::forEachIn(double top, double bottom, F &&f) const
{
    if (m_pages.isEmpty() || bottom < top)
        return;
    // A band below the last indexed page leaves first greater than last, and nothing is visited.
    const qsizetype first = pageOf(top), last = std::min(pageOf(bottom), m_pages.size() - 1);
    QList<qsizetype> blocks;
    for (qsizetype page = first; page <= last; ++page)
        blocks += m_pages.at(page);
    // A block reaching over a page boundary is listed on both pages: draw it once.
    std::sort(blocks.begin(), blocks.end());
    // std::unique drops only neighbouring repeats, hence the sort; ascending order also replays
    // commands as they were drawn, later ones over earlier ones.
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    for (const qsizetype b : blocks) {
        decode(m_blocks.at(b), [&](qsizetype i, const DrawCommand &c) {
            // A block is listed for a page if a single command touches it, so its other commands
            // are tested one by one.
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

// Only texts are tested against the band itself; other commands are returned when they touch any
// page the band touches.
QList<qsizetype> PreviewPicture::commandsIn(double top, double bottom) const
{
    QList<qsizetype> out;
    forEachIn(top, bottom, [&](qsizetype i, const DrawCommand &) { out.append(i); });
    return out;
}

// Unlike forEachIn, this also returns commands that leave no ink, such as NewPage.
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
    block.packed = true;
    if (!m_spill) {
        auto spill =
            std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("preview-XXXXXX")));
        // If the file cannot be opened, m_spill stays null and the next block to be packed tries
        // again.
        if (spill->open())
            m_spill = std::move(spill);
    }
    // decode moves the file position, so each write first seeks to the end. The offset is set only
    // after a complete write; otherwise the compressed bytes stay in memory.
    if (m_spill && m_spill->seek(m_spill->size()) && m_spill->write(block.bytes) == block.bytes.size()) {
        block.offset = m_spill->pos() - block.bytes.size();
        block.size = block.bytes.size();
        block.bytes = QByteArray();
        return;
    }
    block.bytes.squeeze(); // the compressor's buffer is made for the worst case
}

void PreviewPicture::drawCommand(const DrawCommand &command)
{
    const std::optional<std::pair<double, double>> band = inkBand(command);
    const qsizetype page = band ? pageOf(band->first) : -1;
    // The size is tested before encoding, so a block can pass the limit by its last command.
    // Commands without ink have page -1 and never close a block by page.
    if (m_blocks.isEmpty() || (page >= 0 && m_blocks.last().page >= 0 && page != m_blocks.last().page) ||
        m_blocks.last().bytes.size() > MaxBlockBytes) {
        // Must come before the append, since it works on whichever block is last.
        packLastBlock();
        Block block;
        block.first = m_count;
        m_blocks.append(block);
        m_codec.startBlock();
    }
    // Taken after the append, which may move the list's elements.
    Block &block = m_blocks.last();
    // A block opened by commands without ink takes the page of the first one that has some.
    if (block.page < 0)
        block.page = page;
    m_codec.encode(block.bytes, command);
    ++block.count;
    ++m_count;
    index(m_blocks.size() - 1, command);
    // A command can widen m_ink and so shift what is already drawn on other pages; repainting its
    // own area would not be enough.
    update();
}

// One placement serves all pages, because m_ink combines the ink of them all.
QTransform PreviewPicture::pagePlacement() const
{
    if (!m_printable)
        return QTransform();
    return print::placementInto(m_ink, *m_printable, Placement() == PagePlacement::Printable);
}

void PreviewPicture::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
    // Kept because setTransform below replaces the whole transform, the twips scale included.
    const QTransform base = p.transform();
    const QRectF exposed = QRectF(event->rect()).adjusted(-2, -2, 2, 2);
    paintPaper(p, QRectF(exposed.topLeft() * twipsPerPixel, exposed.bottomRight() * twipsPerPixel));
    const QTransform placement = pagePlacement();
    if (placement.isIdentity()) {
        forEachIn(exposed.top() * twipsPerPixel, exposed.bottom() * twipsPerPixel,
                  [&](qsizetype, const DrawCommand &c) { print::paintCommand(p, c); });
        return;
    }
    // Each page placed within its own page as the printer places it; what shows in the
    // band may come from the pages beside it.
    qsizetype placedPage = -1;
    forEachIn(exposed.top() * twipsPerPixel - m_pageHeight, exposed.bottom() * twipsPerPixel + m_pageHeight,
              [&](qsizetype, const DrawCommand &c) {
                  const std::optional<std::pair<double, double>> band = inkBand(c);
                  const qsizetype page = pageOf(band ? band->first : c.y1);
                  if (page != placedPage) {
                      const double top = double(page) * m_pageHeight;
                      // Applied left to right: page to the origin, placement, back down, then
                      // scale to pixels. With top 15840 and a placement moving things down 200,
                      // 16000 becomes 160, 360, then 16200.
                      p.setTransform(QTransform::fromTranslate(0, -top) * placement *
                                     QTransform::fromTranslate(0, top) * base);
                      placedPage = page;
                  }
                  print::paintCommand(p, c);
              });
}
