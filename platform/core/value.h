#pragma once

#include "money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstring>
#include <variant>

namespace db {

/// A parameter or field value: null, whole number, number, money, text, date, date-time.
/// Numbers read from the database arrive as Number; ask toMoney() for an amount and
/// the conversion goes through decimal text once, here.
class Value
{
public:
    enum class Kind { Null, Integer, Number, Money, Text, Date, DateTime };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_v(std::int64_t(v)) {}
    Value(long v) : m_v(std::int64_t(v)) {}
    Value(long long v) : m_v(std::int64_t(v)) {}
    Value(double v) : m_v(v) {}
    Value(core::Money v) : m_v(v) {}
    Value(const QString &v) : m_v(v) {}
    Value(QString &&v) : m_v(std::move(v)) {}
    Value(const char16_t *v) : m_v(QString::fromUtf16(v)) {}
    Value(QLatin1StringView v) : m_v(QString(v)) {}
    /// A null QDate gives a null value, so an empty date field binds as null.
    Value(const QDate &v)
    {
        if (v.isValid())
            m_v = v;
    }
    Value(const QDateTime &v)
    {
        if (v.isValid())
            m_v = v;
    }

    /// The longest text, in UTF-8 bytes, that fromUtf8 keeps inside the value.
    static constexpr qsizetype ShortText = 23;
    /// A text from its UTF-8 bytes. A short one keeps its bytes inside the value and
    /// becomes a QString only when it is asked for: a field read once is never built as
    /// a Qt string. Either way it is text (Kind::Text), equal to the same QString.
    static Value fromUtf8(const char *bytes, qsizetype size)
    {
        Value v;
        if (size <= ShortText) {
            Utf8 &t = v.m_v.emplace<Utf8>();
            std::memcpy(t.bytes, bytes, size_t(size));
            t.size = static_cast<unsigned char>(size);
        } else {
            v.m_v = QString::fromUtf8(bytes, size);
        }
        return v;
    }

    Kind kind() const
    {
        static constexpr Kind kinds[] = {Kind::Null, Kind::Integer, Kind::Number,   Kind::Money,
                                         Kind::Text, Kind::Date,    Kind::DateTime, Kind::Text};
        return kinds[m_v.index()];
    }
    bool isNull() const { return kind() == Kind::Null; }

    std::int64_t toInt() const;  ///< numbers truncate toward zero; text is parsed; null is 0
    double toDouble() const;     ///< null is 0
    core::Money toMoney() const; ///< null is 0; doubles through their decimal text
    QString toString() const;    ///< null is empty; dates as "mm/dd/yyyy"
    QDate toDate() const;        ///< null or a non-date is an invalid QDate
    QDateTime toDateTime() const;
    bool toBool() const { return toInt() != 0; }

    bool operator==(const Value &o) const;

private:
    /// A short text's UTF-8 bytes, kept in the room a QString takes.
    struct Utf8
    {
        char bytes[ShortText];
        unsigned char size;
        bool operator==(const Utf8 &o) const { return size == o.size && std::memcmp(bytes, o.bytes, size) == 0; }
    };
    /// The text of a Text value.
    QString text() const;

    std::variant<std::monostate, std::int64_t, double, core::Money, QString, QDate, QDateTime, Utf8> m_v;
};

} // namespace db
