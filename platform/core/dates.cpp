#include "dates.h"

#include <QRegularExpression>

namespace core {

namespace {
QDate g_pinnedToday;
}

std::optional<QDate> parseDate(QStringView text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})([/-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    const auto m = re.match(text.trimmed().toString());
    if (!m.hasMatch())
        return std::nullopt;
    const int month = m.captured(1).toInt();
    const int day = m.captured(3).toInt();
    int year = m.captured(4).toInt();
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

} // namespace core
