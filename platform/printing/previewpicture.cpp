#include "previewpicture.h"

#include "painter_surface.h"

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

} // namespace

PreviewPicture::PreviewPicture(QWidget *parent)
    : QWidget(parent)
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
    m_commands.clear();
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
    for (qsizetype i = 0; i < m_commands.size(); ++i)
        index(i);
}

qsizetype PreviewPicture::pageOf(double y) const
{
    // Far past any report's length: a stray coordinate must not make a million pages.
    constexpr double LastPage = 100000;
    return qsizetype(std::clamp(std::floor(y / m_pageHeight), 0.0, LastPage));
}

void PreviewPicture::index(qsizetype i)
{
    const std::optional<std::pair<double, double>> band = inkBand(m_commands.at(i));
    if (!band)
        return;
    const qsizetype first = pageOf(band->first - InkMargin), last = pageOf(band->second + InkMargin);
    if (m_pages.size() <= last)
        m_pages.resize(last + 1);
    for (qsizetype page = first; page <= last; ++page)
        m_pages[page].append(i);
}

QList<qsizetype> PreviewPicture::commandsIn(double top, double bottom) const
{
    QList<qsizetype> out;
    if (m_pages.isEmpty() || bottom < top)
        return out;
    const qsizetype first = pageOf(top), last = std::min(pageOf(bottom), m_pages.size() - 1);
    for (qsizetype page = first; page <= last; ++page)
        out += m_pages.at(page);
    if (last > first) {
        // A command reaching over a page boundary is kept on both pages: draw it once.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    // Skip texts that lie wholly outside the band; a page of text is thousands of calls.
    out.removeIf([&](qsizetype i) {
        const DrawCommand &c = m_commands.at(i);
        return c.kind == DrawCommand::Kind::Text && (c.y1 > bottom || c.y1 + surfaceTextHeight(c.font) < top);
    });
    return out;
}

void PreviewPicture::drawCommand(const DrawCommand &command)
{
    m_commands.append(command);
    index(m_commands.size() - 1);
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
    for (const qsizetype i : commandsIn(exposed.top() * twipsPerPixel, exposed.bottom() * twipsPerPixel))
        print::paintCommand(p, m_commands.at(i));
}
