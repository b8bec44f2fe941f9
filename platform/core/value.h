#pragma once

#include "money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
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
    Value(const QDate &v) { if (v.isValid()) m_v = v; }
    Value(const QDateTime &v) { if (v.isValid()) m_v = v; }

    Kind kind() const { return static_cast<Kind>(m_v.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    std::int64_t toInt() const;      ///< numbers truncate toward zero; text is parsed; null is 0
    double toDouble() const;         ///< null is 0
    core::Money toMoney() const;     ///< null is 0; doubles through their decimal text
    QString toString() const;        ///< null is empty; dates as "mm/dd/yyyy"
    QDate toDate() const;            ///< null or a non-date is an invalid QDate
    QDateTime toDateTime() const;
    bool toBool() const { return toInt() != 0; }

    bool operator==(const Value &o) const { return m_v == o.m_v; }

private:
    std::variant<std::monostate, std::int64_t, double, core::Money, QString, QDate, QDateTime> m_v;
};

} // namespace db
