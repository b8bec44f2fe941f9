/*
 * Writes each recorded command as one line: the page, a keyword, the numbers, then whatever
 * differs from the defaults. textDump() joins the lines that dumpLine() builds, and the helpers
 * above them fix how numbers, fonts, colours and quotes are spelled. Changing a helper changes
 * every dump that uses it, so stored dumps would no longer match.
 */
#include "textdump.h"

namespace print {

namespace {

/// Fixed precision; a negative zero reads as zero.
QString number(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // The sign goes only when all the digits are zeros: -0.04 at one decimal gives "-0.0", whose 2
    // zeros equal 4 - 2, while "-0.5" has one zero and keeps its sign.
    if (text.startsWith(u'-') && text.count(u'0') == text.size() - (decimals > 0 ? 2 : 1))
        text.remove(0, 1);
    return text;
}

/// Points as they were asked: 8.25, 10, 14.
QString points(double size)
{
    QString text = number(size, 2);
    // The decimal point stops this loop, so 10 goes from "10.00" to "10." and then "10", keeping
    // its own zero.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

QString colour(const QColor &color)
{
    return QStringLiteral("color=") + color.name(QColor::HexRgb);
}

QString fontFields(const SurfaceFont &font)
{
    QString out = quoted(font.name) + u' ' + points(font.size);
    if (font.bold)
        out += QStringLiteral(" bold");
    if (font.italic)
        out += QStringLiteral(" italic");
    if (font.underline)
        out += QStringLiteral(" underline");
    if (font.strikethru)
        out += QStringLiteral(" strikethru");
    return out;
}

QString corners(const DrawCommand &c)
{
    return number(c.x1, 1) + u' ' + number(c.y1, 1) + u' ' + number(c.x2, 1) + u' ' + number(c.y2, 1);
}

// Starts with a space when it has anything to say and is empty otherwise, so callers append it
// directly.
QString pen(const DrawCommand &c, bool withColour)
{
    QString out;
    if (c.drawWidth != 1)
        out += QStringLiteral(" width=") + QString::number(c.drawWidth);
    if (withColour && c.color != QColor(Qt::black))
        out += u' ' + colour(c.color);
    return out;
}

} // namespace

QString dumpLine(const DrawCommand &c)
{
    QString line = QString::number(c.page) + u' ';
    switch (c.kind) {
    case DrawCommand::Kind::Text:
        line += QStringLiteral("text ") + number(c.x1, 1) + u' ' + number(c.y1, 1) + u' ' + fontFields(c.font);
        if (!c.transparent)
            line += QStringLiteral(" opaque");
        if (c.color != QColor(Qt::black))
            line += u' ' + colour(c.color);
        line += u' ' + quoted(c.text);
        break;
    case DrawCommand::Kind::RotatedText:
        line += QStringLiteral("rotated ") + number(c.x1, 1) + u' ' + number(c.y1, 1) + u' ' + number(c.angle, 1) +
                u' ' + fontFields(c.font);
        if (c.color != QColor(Qt::black))
            line += u' ' + colour(c.color);
        line += u' ' + quoted(c.text);
        break;
    case DrawCommand::Kind::Line:
        line += QStringLiteral("line ") + corners(c) + pen(c, true);
        break;
    case DrawCommand::Kind::Box:
        line += QStringLiteral("box ") + corners(c) + pen(c, true);
        break;
    case DrawCommand::Kind::FilledBox:
        // The fill colour is written even when black, so pen() is told to leave it out.
        line += QStringLiteral("filledbox ") + corners(c) + pen(c, false) + u' ' + colour(c.color);
        break;
    case DrawCommand::Kind::Picture:
        // Only the image's pixel size is given, so different pictures of equal size in the same
        // place read alike.
        line += QStringLiteral("picture ") + corners(c) +
                QStringLiteral(" image=%1x%2").arg(c.picture.width()).arg(c.picture.height());
        break;
    case DrawCommand::Kind::NewPage:
        line += QStringLiteral("newpage");
        break;
    }
    return line;
}

QString textDump(const QList<DrawCommand> &commands)
{
    QString out;
    for (const DrawCommand &c : commands)
        out += dumpLine(c) + u'\n';
    return out;
}

} // namespace print
