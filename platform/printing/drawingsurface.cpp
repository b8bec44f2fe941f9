/*
 * Measures text, works out where a drawing command leaves ink, and holds the drawing calls of
 * DrawingSurface. Those calls turn the current position, font, colour and pen into a DrawCommand
 * and pass it to drawCommand; printing and line drawing then move the position. Lengths are in
 * twips, measured with the fonts of qtFontFor on a one-twip image, so widths do not hang on the
 * output device. Font measures are cached for each thread.
 */
#include "drawingsurface.h"

#include "code39.h"
#include "fontfaces.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// One device unit is one twip on this image, so its metrics are twips.
const QImage &twipDevice()
{
    thread_local const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // An inch is 1440 twips and 0.0254 metres, which gives 56692.9 dots a metre, rounded to
        // 56693.
        const int dotsPerMeter = qRound(1440 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// Measuring constructs font engines; a handful of fonts is in use at any time, so a
// short list searched from the last one found beats building a key per call.
struct FontMeasures
{
    QFontMetricsF metrics;
    /// Widths measured, by text: the same labels and figures recur on every page, and
    /// shaping a text to measure it is the dearest part of laying a page out.
    QHash<QString, double> widths;
};

// Finds the measures of a font or adds them. The reference is to the cached entry itself, so the
// widths surfaceTextWidth adds to it are there for the next call on the same thread.
FontMeasures &metricsFor(const SurfaceFont &font)
{
    struct Entry
    {
        QString name;
        double size;
        bool bold, italic;
        FontMeasures measures;
    };
    // Each thread its own: pages are painted on several threads, and a font's engine
    // belongs to the thread that made it.
    thread_local std::deque<Entry> cache; // references stay valid as it grows
    thread_local size_t last = 0;
    const auto matches = [&font](const Entry &e) {
        return e.size == font.size && e.bold == font.bold && e.italic == font.italic && e.name == font.name;
    };
    // The size test covers the first call on a thread, when last is 0 and the cache is still
    // empty.
    if (last < cache.size() && matches(cache[last]))
        return cache[last].measures;
    for (size_t i = 0; i < cache.size(); ++i) {
        if (matches(cache[i])) {
            last = i;
            return cache[i].measures;
        }
    }
    // Underline and strikeout do not change widths; keep them out of the key.
    SurfaceFont plain = font;
    plain.underline = plain.strikethru = false;
    cache.push_back(
        {font.name, font.size, font.bold, font.italic, {QFontMetricsF(qtFontFor(plain), &twipDevice()), {}}});
    last = cache.size() - 1;
    return cache[last].measures;
}

struct Face
{
    QStringView alias;
    QStringView family;
    QFont::Weight weight;
};

// Names are compared without regard to case after trimming; a name not listed here goes to Qt as
// the family itself.
constexpr Face faces[] = {
    {u"arial", u"Liberation Sans", QFont::Normal},       {u"arial narrow", u"Liberation Sans Narrow", QFont::Normal},
    {u"arial black", u"Liberation Sans", QFont::Bold}, // the heaviest Liberation Sans
    {u"courier new", u"Liberation Mono", QFont::Normal}, {u"ms sans serif", core::FormsFace, QFont::Normal},
};

} // namespace

QFont qtFontFor(const SurfaceFont &font)
{
    const QString name = font.name.trimmed();
    QString family = name;
    QFont::Weight weight = QFont::Normal;
    for (const Face &f : faces) {
        if (name.compare(f.alias, Qt::CaseInsensitive) == 0) {
            family = f.family.toString();
            weight = f.weight;
            break;
        }
    }
    QFont q(family);
    // A pixel on the twip device is one twip, so 9.75 points become 195 pixels. The floor of 1 is
    // there because Qt does not accept a pixel size of zero or less.
    q.setPixelSize(qMax(1, qRound(font.size * 20)));
    // A face listed as bold stays bold whatever the flag says; for the others font.bold decides.
    q.setWeight(weight == QFont::Normal && font.bold ? QFont::Bold : weight);
    q.setItalic(font.italic);
    q.setUnderline(font.underline);
    q.setStrikeOut(font.strikethru);
    // Hinting and kerning would make widths depend on the device and the text around.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

double surfaceTextWidth(const SurfaceFont &font, const QString &text)
{
    if (code39::isBarcodeFont(font.name))
        return code39::textWidth(text, font.size);
    FontMeasures &m = metricsFor(font);
    if (const auto known = m.widths.constFind(text); known != m.widths.cend())
        return *known;
    // Bounded: a run's names and figures are mostly its own.
    constexpr qsizetype MostWidths = 512;
    // The 513th new text of a font empties its table and becomes the first entry of the next
    // filling. The metrics stay, so the cost is only measuring again.
    if (m.widths.size() >= MostWidths)
        m.widths.clear();
    const double width = m.metrics.horizontalAdvance(text);
    m.widths.insert(text, width);
    return width;
}

double surfaceTextHeight(const SurfaceFont &font)
{
    if (code39::isBarcodeFont(font.name))
        return code39::lineHeight(font.size);
    return metricsFor(font).metrics.height();
}

double surfaceTextAscent(const SurfaceFont &font)
{
    // The baseline of the barcode font is the foot of its bars: at 12 points the ascent is 240
    // twips of a 360 twip line.
    if (code39::isBarcodeFont(font.name))
        return code39::barHeight(font.size);
    return metricsFor(font).metrics.ascent();
}

// Gives the rectangle a command marks, in the surface's twips, empty when it marks nothing. Text,
// lines and boxes in white count as no ink; a picture counts with its whole area, whatever its
// colours.
QRectF commandInk(const DrawCommand &c)
{
    const bool white = c.color == QColor(Qt::white);
    // The box of the text without its outer blanks, relative to the text's own origin. For "  12 "
    // first is 2 and last is 4, so the box runs from the width of the two leading blanks to the
    // width of "  12"; the leading blanks still push the ink to the right.
    const auto textBox = [&c]() {
        qsizetype first = 0, last = c.text.size();
        while (first < last && c.text.at(first).isSpace())
            ++first;
        while (last > first && c.text.at(last - 1).isSpace())
            --last;
        if (first == last)
            return QRectF();
        const double left = surfaceTextWidth(c.font, c.text.left(first));
        const double right = surfaceTextWidth(c.font, c.text.left(last));
        return QRectF(left, 0, right - left, surfaceTextHeight(c.font));
    };
    switch (c.kind) {
    case DrawCommand::Kind::Text:
        return white ? QRectF() : textBox().translated(c.x1, c.y1);
    case DrawCommand::Kind::RotatedText: {
        const QRectF box = white ? QRectF() : textBox();
        if (box.isEmpty())
            return QRectF();
        QTransform turn;
        turn.translate(c.x1, c.y1);
        // Qt turns clockwise for a positive angle where y runs down, hence the sign: at 90 degrees
        // the text runs upward from (x1, y1). The translation is set first so that the turn is
        // about that point, and mapRect then gives the upright rectangle around the turned box.
        turn.rotate(-c.angle);
        return turn.mapRect(box);
    }
    case DrawCommand::Kind::Line:
    case DrawCommand::Kind::Box:
    case DrawCommand::Kind::FilledBox: {
        if (white)
            return QRectF();
        // The pen lies half on each side of the line and counts as at least one twip. A line from
        // (500, 200) to (100, 200) with a 15 twip pen covers 92.5 to 507.5 across and 192.5 to
        // 207.5 down. Corners are put in order first, since widening a reversed rectangle would
        // shrink it.
        const double half = std::max(c.penTwips, 1.0) / 2;
        return QRectF(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2)).normalized().adjusted(-half, -half, half, half);
    }
    case DrawCommand::Kind::Picture:
        return QRectF(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2)).normalized();
    case DrawCommand::Kind::NewPage:
        break;
    }
    return QRectF();
}

QSizeF paperTwips(Paper size, PageOrientation orientation)
{
    // 8.5 inches are 12240 twips, 11 are 15840 and 14 are 20160. Any size but Legal is measured as
    // Letter.
    const QSizeF portrait = size == Paper::Legal ? QSizeF(12240, 20160) : QSizeF(12240, 15840);
    return orientation == PageOrientation::Landscape ? portrait.transposed() : portrait;
}

DrawingSurface::~DrawingSurface() = default;

// Issues the text at the current position and leaves the position alone; Print and PrintLine each
// move it in their own way.
void DrawingSurface::drawText(const QString &text)
{
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.x1 = m_x;
    c.y1 = m_y;
    c.text = text;
    c.font = m_font;
    c.transparent = m_transparent;
    c.color = m_foreColor;
    c.page = commandPage();
    drawCommand(c);
}

void DrawingSurface::Print(const QString &text)
{
    if (text.isEmpty())
        return;
    drawText(text);
    // The next Print continues right behind this text, on the same line.
    m_x += TextWidth(text);
}

void DrawingSurface::PrintLine(const QString &text)
{
    // X goes back to the left edge: the text's width is not needed.
    if (!text.isEmpty())
        drawText(text);
    // Reached for an empty text too, which gives a blank line: Y goes down by the height of the
    // current font without any command.
    m_x = ScaleLeft();
    m_y += TextHeight();
}

double DrawingSurface::TextWidth(const QString &text) const
{
    return text.isEmpty() ? 0.0 : surfaceTextWidth(m_font, text);
}

// The text plays no part: the answer is one line of the current font, even for a text with line
// breaks.
double DrawingSurface::TextHeight(const QString &) const
{
    return surfaceTextHeight(m_font);
}

DrawCommand DrawingSurface::lineCommand(DrawCommand::Kind kind, double x1, double y1, double x2, double y2) const
{
    DrawCommand c;
    c.kind = kind;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.color = m_foreColor;
    c.drawWidth = m_drawWidth;
    // The draw width counts device pixels, and the command also carries it in twips: 2 pixels of
    // 15 twips make 30.
    c.penTwips = m_drawWidth * TwipsPerPixelX();
    c.page = commandPage();
    return c;
}

void DrawingSurface::Line(double x1, double y1, double x2, double y2)
{
    drawCommand(lineCommand(DrawCommand::Kind::Line, x1, y1, x2, y2));
    // The position moves to the end point, so a Print that follows starts there; Box and FilledBox
    // do the same with their second corner.
    m_x = x2;
    m_y = y2;
}

void DrawingSurface::Box(double x1, double y1, double x2, double y2)
{
    drawCommand(lineCommand(DrawCommand::Kind::Box, x1, y1, x2, y2));
    m_x = x2;
    m_y = y2;
}

void DrawingSurface::FilledBox(double x1, double y1, double x2, double y2, const QColor &color)
{
    DrawCommand c = lineCommand(DrawCommand::Kind::FilledBox, x1, y1, x2, y2);
    // Replaces the fore colour in this command only; m_foreColor stays as it was for later calls.
    c.color = color;
    drawCommand(c);
    m_x = x2;
    m_y = y2;
}

// Takes its font name and size from the caller instead of m_font, so the current bold or italic
// does not apply, and leaves the current position where it was.
void DrawingSurface::PrintRotated(double x, double y, double angle, const QString &text, const QString &fontName,
                                  double fontSize)
{
    DrawCommand c;
    c.kind = DrawCommand::Kind::RotatedText;
    c.x1 = x;
    c.y1 = y;
    c.angle = angle;
    c.text = text;
    c.font.name = fontName;
    c.font.size = fontSize;
    c.color = m_foreColor;
    c.page = commandPage();
    drawCommand(c);
}

void DrawingSurface::PaintPicture(const QImage &image, double x, double y, double width, double height)
{
    DrawCommand c;
    c.kind = DrawCommand::Kind::Picture;
    c.x1 = x;
    c.y1 = y;
    // The command holds the opposite corner, not a size: x 100 with width 300 gives x2 400. The
    // current position does not move.
    c.x2 = x + width;
    c.y2 = y + height;
    c.picture = image;
    c.page = commandPage();
    drawCommand(c);
}

void DrawingSurface::setScaleWidth(double) {}
void DrawingSurface::setScaleHeight(double) {}

// Moves only the position back to the origin; font, colour and draw width stay.
void DrawingSurface::Cls()
{
    m_x = 0;
    m_y = 0;
}

// Puts back everything a document may have set, its name and placement included, so that the next
// one does not inherit it.
void DrawingSurface::restoreDocumentDefaults()
{
    m_x = 0;
    m_y = 0;
    m_font = SurfaceFont();
    m_transparent = true;
    m_foreColor = Qt::black;
    m_drawWidth = 1;
    m_documentName.clear();
    m_placement = PagePlacement::Printable;
}

void DrawingSurface::NewPage() {}
void DrawingSurface::EndDoc() {}
void DrawingSurface::KillDoc() {}
int DrawingSurface::Page() const
{
    return 1;
}
QString DrawingSurface::DeviceName() const
{
    return QString();
}
