#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace core {

/// A date the system can read: month/day/year with "/" or "-", one- or two-digit
/// month and day, and a two- or four-digit year (00-29 are 2000-2029, 30-99 are
/// 1930-1999), digits 0 to 9 and nothing else. Blanks (spaces) around the text are
/// ignored; any other character, a line break or tab included, makes it no date, as
/// does 02/30/2022.
std::optional<QDate> parseDate(QStringView text);

/// True when parseDate() reads the text.
bool isDate(QStringView text);

/// The system's short date, "mm/dd/yyyy"; empty text for a null date.
QString shortDate(const QDate &date);

/// "yyyymmdd", the date part of a receipt number.
QString compactDate(const QDate &date);

/// Today's date. Tests pin it with setToday(); an invalid date unpins it.
QDate today();
void setToday(const QDate &date);

/// The date and time now: today() at the clock's time, unless tests pin it with
/// setNow() (an invalid value unpins it).
QDateTime now();
void setNow(const QDateTime &moment);

/// A stamp kept as text, "yyyy/mm/dd hh:mm:ss" on the 24-hour clock.
QString stampText(const QDateTime &moment);
/// Reads a stamp: "yyyy/mm/dd hh:mm:ss" (one-digit parts and "-" allowed), or a date
/// alone (at midnight); nothing for an empty or unreadable text.
std::optional<QDateTime> parseStamp(QStringView text);

} // namespace core
