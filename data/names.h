#pragma once

// The composed name and street lines of a per-capita taxpayer, from their parts: the
// adjust and address-change windows show and store them the same way.

#include <QString>

namespace adjustment {

/// The name lines of a taxpayer.
struct FullName
{
    QString name;      ///< "DOE JR, DR JANE Q": last name and suffix, a comma, then prefix, first and middle name
    QString printName; ///< "DR JANE Q DOE JR"
};

/// Composes both lines from the parts, each trimmed; empty parts are skipped and the
/// rest joined by single blanks. The comma stands only between a non-empty last name
/// or suffix and a non-empty prefix, first or middle name.
FullName BuildFullName(const QString &prefix, const QString &firstName, const QString &middleName,
                       const QString &lastName, const QString &suffix);

/// The street line: the street number and the street name, each trimmed, joined by one
/// blank, an empty part skipped.
QString BuildStreetAddress(const QString &streetNumber, const QString &streetName);

} // namespace adjustment
