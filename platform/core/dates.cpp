/*
 * Converts dates and stamps between text and Qt's types, and tells the current date and time.
 * parseStamp tries the year-first form itself and hands other texts to parseDate, the month-first
 * reader that also answers isDate. Two file-level pins stand in for the clock; now() builds on
 * today(), so a pinned date shows in both unless now() has its own pin.
 */
#include "dates.h"

#include <QRegularExpression>

namespace core {

namespace {
QDate g_pinnedToday;
QDateTime g_pinnedNow;
} // namespace

std::optional<QDate> parseDate(QStringView text)
{
    // ASCII digits only, and the whole text: "$" alone would also match before a final
    // line break. Blanks (spaces) around it are ignored, no other white space.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("[ ]*([0-9]{1,2})([/-])([0-9]{1,2})\\2([0-9]{2}|[0-9]{4})[ ]*")));
    const auto m = re.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const int month = m.captured(1).toInt();
    const int day = m.captured(3).toInt();
    int year = m.captured(4).toInt();
    // The number of digits decides, not the value: "22" becomes 2022, while "0022" stays the year
    // 22.
    if (m.captured(4).size() == 2)
        year += year < 30 ? 2000 : 1900;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool isDate(QStringView text)
{
    return parseDate(text).has_value();
}

QString shortDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString compactDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QDate today()
{
    return g_pinnedToday.isValid() ? g_pinnedToday : QDate::currentDate();
}

void setToday(const QDate &date)
{
    g_pinnedToday = date;
}

QDateTime now()
{
    if (g_pinnedNow.isValid())
        return g_pinnedNow;
    return QDateTime(today(), QTime::currentTime());
}

void setNow(const QDateTime &moment)
{
    g_pinnedNow = moment;
}

QString stampText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

std::optional<QDateTime> parseStamp(QStringView text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QString t = text.trimmed().toString();
    const auto m = re.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        // Groups that took no part come back empty and toInt() makes them 0, so "2024/3/5 7:30"
        // reads as 07:30:00.
        const QTime time = m.captured(5).isEmpty()
                               ? QTime(0, 0)
                               : QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
        if (d.isValid() && time.isValid())
            return QDateTime(d, time);
        // A text of this shape with an impossible part, such as 2024/02/30, ends here; parseDate
        // takes no four-digit first part either.
        return std::nullopt;
    }
    if (const auto d = parseDate(t))
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

} // namespace core
