/*
 * Builds a taxpayer's name lines and street line from trimmed parts. Each line grows in a
 * WorkText, which cuts it to the width after every step, and is trimmed once more when it is
 * returned.
 */
#include "names.h"

namespace data {

namespace {

/// A line composed part by part; with a width, every step keeps its first width characters.
class WorkText
{
public:
    explicit WorkText(int width) : m_width(width) {}
    // A width of 0 or below means no limit. Because append goes through here too, no step can
    // leave the text longer than the width.
    void set(const QString &text) { m_text = m_width > 0 ? text.left(m_width) : text; }
    /// The text so far, trimmed, one blank and the part.
    void append(const QString &part) { set(trimmed() + QLatin1Char(' ') + part); }
    QString trimmed() const { return m_text.trimmed(); }

private:
    int m_width;
    QString m_text;
};

} // namespace

FullName BuildFullName(const QString &prefix, const QString &firstName, const QString &middleName,
                       const QString &lastName, const QString &suffix, int width)
{
    const QString p = prefix.trimmed(), f = firstName.trimmed(), m = middleName.trimmed(), l = lastName.trimmed(),
                  sfx = suffix.trimmed();
    WorkText name(width);
    if (!l.isEmpty())
        name.set(l);
    if (!sfx.isEmpty())
        name.append(sfx);
    // The comma is cut like any other text: at width 5, "SMITH," becomes "SMITH" again, and the
    // first name appended after it is lost as well.
    if (!name.trimmed().isEmpty() && !(p.isEmpty() && f.isEmpty() && m.isEmpty()))
        name.set(name.trimmed() + QLatin1Char(','));
    for (const QString &part : {p, f, m})
        if (!part.isEmpty())
            name.append(part);
    WorkText print(width);
    if (!p.isEmpty())
        print.set(p);
    for (const QString &part : {f, m, l, sfx})
        if (!part.isEmpty())
            print.append(part);
    return {name.trimmed(), print.trimmed()};
}

QString BuildStreetAddress(const QString &streetNumber, const QString &streetName, int width)
{
    WorkText street(width);
    if (!streetNumber.trimmed().isEmpty())
        street.set(streetNumber.trimmed());
    // A name of blanks alone is skipped, but with a width, leading blanks use up room: "12" and "
    // MAIN" at width 6 give "12   M".
    if (!streetName.trimmed().isEmpty())
        street.append(width > 0 ? streetName : streetName.trimmed());
    return street.trimmed();
}

} // namespace data
