/*
 * Converts a database value to whichever type the caller asks for. Each conversion switches on the
 * kind held and falls back to zero, an empty text or an invalid date where the kind has no
 * counterpart, so a caller that must tell null from zero asks isNull() first. A text may be held
 * as short UTF-8 bytes or as a QString, and the conversions read both through one helper.
 */
#include "value.h"

#include "dates.h"

namespace db {

// The 23 bytes and their size byte make 24, and the variant's index with padding brings that to
// 32. A larger ShortText stops the build here.
static_assert(sizeof(Value) <= 32, "a short text takes no more room than a QString");

QString Value::text() const
{
    // The bytes carry no terminating NUL, so the size has to be passed along.
    if (const Utf8 *t = std::get_if<Utf8>(&m_v))
        return t->size == 0 ? QString() : QString::fromUtf8(t->bytes, t->size);
    return std::get<QString>(m_v);
}

bool Value::operator==(const Value &o) const
{
    const Utf8 *a = std::get_if<Utf8>(&m_v), *b = std::get_if<Utf8>(&o.m_v);
    if (a && b)
        return *a == *b;
    // One text is short and the other a QString, which the variant would call different. The kinds
    // are compared first because text() throws on a value that is no text.
    if (a || b)
        return kind() == o.kind() && text() == o.text();
    // Different kinds are unequal here even for the same amount: Value(1) is not Value(1.0).
    return m_v == o.m_v;
}

std::int64_t Value::toInt() const
{
    switch (kind()) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return std::get<std::int64_t>(m_v);
    case Kind::Number:
        return static_cast<std::int64_t>(std::get<double>(m_v));
    case Kind::Money:
        return std::get<core::Money>(m_v).units() / core::Money::Scale;
    case Kind::Text: {
        bool ok = false;
        const QString t = text().trimmed();
        const std::int64_t v = t.toLongLong(&ok);
        // "12.7" is no whole number, so it is read as a double and cut to 12; "abc" gives 0.
        return ok ? v : static_cast<std::int64_t>(t.toDouble());
    }
    case Kind::Date:
    case Kind::DateTime:
        return 0;
    }
    return 0;
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Integer:
        return double(std::get<std::int64_t>(m_v));
    case Kind::Number:
        return std::get<double>(m_v);
    case Kind::Money:
        return std::get<core::Money>(m_v).toDouble();
    case Kind::Text:
        return text().trimmed().toDouble();
    default:
        return 0.0;
    }
}

core::Money Value::toMoney() const
{
    switch (kind()) {
    case Kind::Integer:
        return core::Money::fromDollars(std::get<std::int64_t>(m_v));
    case Kind::Number:
        return core::Money::fromDouble(std::get<double>(m_v));
    case Kind::Money:
        return std::get<core::Money>(m_v);
    case Kind::Text:
        // A text that does not parse as an amount becomes zero, with no sign of the failure.
        return core::Money::parse(text()).value_or(core::Money());
    default:
        return core::Money();
    }
}

QString Value::toString() const
{
    switch (kind()) {
    case Kind::Null:
        return QString();
    case Kind::Integer:
        return QString::number(std::get<std::int64_t>(m_v));
    case Kind::Number:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
        return QString::number(std::get<double>(m_v), 'g', 15);
    case Kind::Money:
        return std::get<core::Money>(m_v).toString(4);
    case Kind::Text:
        return text();
    case Kind::Date:
        return core::shortDate(std::get<QDate>(m_v));
    case Kind::DateTime:
        return std::get<QDateTime>(m_v).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    }
    return QString();
}

QDate Value::toDate() const
{
    switch (kind()) {
    case Kind::Date:
        return std::get<QDate>(m_v);
    case Kind::DateTime:
        return std::get<QDateTime>(m_v).date();
    case Kind::Text: {
        // A date column that holds text (a damaged row): read "yyyy-mm-dd" or mm/dd/yyyy.
        const QString t = text().trimmed();
        // Ten characters cut off a time of day: "2024-03-05 00:00:00" is read as "2024-03-05".
        const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
        if (iso.isValid())
            return iso;
        return core::parseDate(t).value_or(QDate());
    }
    default:
        return QDate();
    }
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::DateTime:
        return std::get<QDateTime>(m_v);
    case Kind::Date:
        return QDateTime(std::get<QDate>(m_v), QTime(0, 0));
    // Text ends here too: unlike toDate(), this does not parse it.
    default:
        return QDateTime();
    }
}

} // namespace db
