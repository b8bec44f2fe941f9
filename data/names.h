#pragma once

// The composed name and street lines of a per-capita taxpayer, from their parts: the
// adjust and address-change windows, the added bills and the bills' mailer show and
// store them the same way.

#include <QString>

namespace data {

/// The name lines of a taxpayer.
struct FullName
{
    QString name;      ///< "DOE JR, DR JANE Q": last name and suffix, a comma, then prefix, first and middle name
    QString printName; ///< "DR JANE Q DOE JR"
};

/// Composes both lines from the parts, each trimmed; empty parts are skipped and the
/// rest joined by single blanks. The comma stands only between a non-empty last name
/// or suffix and a non-empty prefix, first or middle name.
///
/// With a width (the address change's), each line is composed in a work text of that
/// many characters: every step (a part, the comma) keeps the first width characters of
/// the text so far, trimmed, and what it adds, so a long line loses its end ("SMITH,
/// JOH"). Without one the lines are as long as their parts make them.
FullName BuildFullName(const QString &prefix, const QString &firstName, const QString &middleName,
                       const QString &lastName, const QString &suffix, int width = 0);

/// The street line: the street number and the street name joined by one blank, an
/// empty part skipped, each trimmed. With a width it is composed in a work text as the
/// name lines are, and the street name goes in as typed (blanks before it kept).
QString BuildStreetAddress(const QString &streetNumber, const QString &streetName, int width = 0);

} // namespace data
