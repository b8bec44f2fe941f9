/*
 * Turns text into Code 39 bars and the measures that go with them. pattern joins the table's
 * element strings with gaps; textWidth adds up that string and bars walks it, so the measured
 * width and the drawn bars agree. Sizes scale with the font size, and nothing is kept between
 * calls.
 */
#include "code39.h"

namespace code39 {

namespace {

struct Entry
{
    char16_t character;
    const char16_t *elements;
};

// The standard table: bar, space, bar, ... bar; 'w' marks the three wide elements.
constexpr Entry table[] = {
    {u'0', u"nnnwwnwnn"}, {u'1', u"wnnwnnnnw"}, {u'2', u"nnwwnnnnw"}, {u'3', u"wnwwnnnnn"}, {u'4', u"nnnwwnnnw"},
    {u'5', u"wnnwwnnnn"}, {u'6', u"nnwwwnnnn"}, {u'7', u"nnnwnnwnw"}, {u'8', u"wnnwnnwnn"}, {u'9', u"nnwwnnwnn"},
    {u'A', u"wnnnnwnnw"}, {u'B', u"nnwnnwnnw"}, {u'C', u"wnwnnwnnn"}, {u'D', u"nnnnwwnnw"}, {u'E', u"wnnnwwnnn"},
    {u'F', u"nnwnwwnnn"}, {u'G', u"nnnnnwwnw"}, {u'H', u"wnnnnwwnn"}, {u'I', u"nnwnnwwnn"}, {u'J', u"nnnnwwwnn"},
    {u'K', u"wnnnnnnww"}, {u'L', u"nnwnnnnww"}, {u'M', u"wnwnnnnwn"}, {u'N', u"nnnnwnnww"}, {u'O', u"wnnnwnnwn"},
    {u'P', u"nnwnwnnwn"}, {u'Q', u"nnnnnnwww"}, {u'R', u"wnnnnnwwn"}, {u'S', u"nnwnnnwwn"}, {u'T', u"nnnnwnwwn"},
    {u'U', u"wwnnnnnnw"}, {u'V', u"nwwnnnnnw"}, {u'W', u"wwwnnnnnn"}, {u'X', u"nwnnwnnnw"}, {u'Y', u"wwnnwnnnn"},
    {u'Z', u"nwwnwnnnn"}, {u'-', u"nwnnnnwnw"}, {u'.', u"wwnnnnwnn"}, {u' ', u"nwwnnnwnn"}, {u'$', u"nwnwnwnnn"},
    {u'/', u"nwnwnnnwn"}, {u'+', u"nwnnnwnwn"}, {u'%', u"nnnwnwnwn"}, {u'*', u"nwnnwnwnn"},
};

constexpr double narrowPerPoint = 20.0 / 16.0; // twips of the narrow element per point
// With this ratio three wide elements, six narrow ones and the gap make 9 + 6 + 1 = 16 narrow
// widths, the whole em.
constexpr double wideRatio = 3.0;

} // namespace

bool isBarcodeFont(QStringView name)
{
    return name.trimmed().compare(fontName, Qt::CaseInsensitive) == 0;
}

QString characterPattern(QChar c)
{
    // The match is exact, so a lowercase letter finds no entry.
    for (const Entry &e : table) {
        if (e.character == c.unicode())
            return QString::fromUtf16(e.elements);
    }
    return QString();
}

QString pattern(QStringView text)
{
    QString out;
    for (QChar c : text) {
        const QString elements = characterPattern(c);
        // Skipped before the gap is added, so an unknown character leaves no second gap: "*(1"
        // gives the same string as "*1".
        if (elements.isEmpty())
            continue;
        if (!out.isEmpty())
            out += u'g';
        out += elements;
    }
    return out;
}

double narrowWidth(double fontSize)
{
    return fontSize * narrowPerPoint;
}
double wideWidth(double fontSize)
{
    return narrowWidth(fontSize) * wideRatio;
}
double barHeight(double fontSize)
{
    return fontSize * 20.0;
}
double lineHeight(double fontSize)
{
    return fontSize * 30.0;
}

double textWidth(QStringView text, double fontSize)
{
    // No gap follows the last character. "*1" at 12 points is 15 + 1 + 15 = 31 narrow widths of 15
    // twips, 465 in all.
    double width = 0;
    for (QChar e : pattern(text))
        width += e == u'w' ? wideWidth(fontSize) : narrowWidth(fontSize);
    return width;
}

QList<QRectF> bars(QStringView text, double x, double y, double fontSize)
{
    QList<QRectF> out;
    const QString elements = pattern(text);
    bool bar = true;
    for (QChar e : elements) {
        if (e == u'g') {
            // Nine flips leave bar false after a character. The gap sets it back; otherwise the
            // next character's bars and spaces would change places.
            x += narrowWidth(fontSize);
            bar = true; // every character starts with a bar
            continue;
        }
        const double w = e == u'w' ? wideWidth(fontSize) : narrowWidth(fontSize);
        if (bar)
            out.append(QRectF(x, y, w, barHeight(fontSize)));
        x += w;
        bar = !bar;
    }
    return out;
}

} // namespace code39
