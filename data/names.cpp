#include "names.h"

#include <QStringList>

#include <initializer_list>

namespace adjustment {

namespace {

QString joined(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(u' ');
}

} // namespace

FullName BuildFullName(const QString &prefix, const QString &firstName, const QString &middleName,
                       const QString &lastName, const QString &suffix)
{
    const QString family = joined({lastName, suffix});
    const QString given = joined({prefix, firstName, middleName});
    FullName out;
    if (!family.isEmpty() && !given.isEmpty())
        out.name = family + QStringLiteral(", ") + given;
    else
        out.name = family.isEmpty() ? given : family;
    out.printName = joined({prefix, firstName, middleName, lastName, suffix});
    return out;
}

QString BuildStreetAddress(const QString &streetNumber, const QString &streetName)
{
    return joined({streetNumber, streetName});
}

} // namespace adjustment
