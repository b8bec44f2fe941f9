#include "previewpicture.h"

#include "painter_surface.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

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
    update();
}

void PreviewPicture::drawCommand(const DrawCommand &command)
{
    m_commands.append(command);
    update();
}

void PreviewPicture::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
    // Skip what lies well outside the exposed band; a page of text is thousands of calls.
    const QRectF exposed = QRectF(event->rect()).adjusted(-2, -2, 2, 2);
    const double top = exposed.top() * twipsPerPixel;
    const double bottom = exposed.bottom() * twipsPerPixel;
    for (const DrawCommand &c : m_commands) {
        const bool text = c.kind == DrawCommand::Kind::Text;
        if (text && (c.y1 > bottom || c.y1 + surfaceTextHeight(c.font) < top))
            continue;
        print::paintCommand(p, c);
    }
}
