/*
 * Measures texts on the surface they are drawn on and turns their widths into starting positions,
 * so that right-aligned and centred texts both end in printAt. The print helpers stay on the line
 * until the rule or the page number ends it. The rest builds heading texts from a district's rows,
 * formats figures and looks up one bill's address name; nothing is kept between calls.
 */
#include "act1page.h"

#include "connection.h"
#include "publicfunctions.h"

#include <cmath>

namespace act1 {

namespace {

double wholeWidth(const DrawingSurface &s, const QString &text)
{
    return std::round(s.TextWidth(text));
}

QString fieldText(const db::Recordset &row, bool present, QStringView column)
{
    // A missing row gives empty text and its fields are not touched.
    return present ? row.field(column).toString() : QString();
}

} // namespace

void printAt(DrawingSurface &s, double x, const QString &text)
{
    s.setCurrentX(x);
    s.Print(text);
}

void printRight(DrawingSurface &s, double right, const QString &text)
{
    printAt(s, right - wholeWidth(s, text), text);
}

void printCentred(DrawingSurface &s, const QString &text)
{
    // A text 1500 wide starts at 500 + (10500 - 1500) / 2 = 5000.
    printAt(s, LeftEdge + (RightEdge - LeftEdge - wholeWidth(s, text)) / 2, text);
}

void printRule(DrawingSurface &s)
{
    // One text of as many dashes as the one-by-one drawing would make.
    const double dash = s.TextWidth(QStringLiteral("-"));
    // Rounded up, so the last dash reaches or passes the right edge: dashes 120 wide give 87.5,
    // hence 88. A zero width gives an empty line instead of a division by zero.
    const qsizetype count = dash > 0 ? qsizetype(std::ceil((RightEdge - LeftEdge) / dash)) : 0;
    s.setCurrentX(LeftEdge);
    s.PrintLine(QString(count, u'-'));
}

double headingEnd(const DrawingSurface &s, double x, const QString &heading)
{
    return x + wholeWidth(s, heading);
}

void printDistrictTitlePage(DrawingSurface &s, const PageHeading &h, const QString &title, int page)
{
    printAt(s, LeftEdge, QStringLiteral("District ") + h.district + u'-' + h.ward);
    printCentred(s, title);
    const QString number = QStringLiteral("Page: ") + QString::number(page);
    // Placed as printRight would, but PrintLine then ends the header line.
    s.setCurrentX(RightEdge - wholeWidth(s, number));
    s.PrintLine(number);
}

bool pageFull(const DrawingSurface &s, double margin)
{
    // Strictly greater: with a height of 15840 and a margin of 3000, a position of exactly 12840
    // still fits.
    return s.CurrentY() > s.ScaleHeight() - margin;
}

PageHeading pageHeading(const data::DistrictContext &district)
{
    PageHeading h;
    const bool twp = district.hasTwpboroRow();
    h.district = fieldText(district.twpboroRow, twp, u"District");
    h.ward = fieldText(district.twpboroRow, twp, u"Ward");
    h.municipality = fieldText(district.twpboroRow, twp, u"Twpboro");
    h.taxYear = fieldText(district.districtRow, district.hasDistrictRow(), u"TaxYear");
    return h;
}

QString fiscalYear(const QString &taxYear)
{
    const QString year = taxYear.trimmed();
    // "2023" gives "2023-2024 Fiscal Year".
    return year + u'-' + QString::number(year.toLongLong() + 1) + QStringLiteral(" Fiscal Year");
}

QString countText(long long n)
{
    // The sign's place is kept for positive counts too: 5 gives " 5 ", -5 gives "-5 ".
    return (n < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(n < 0 ? -n : n) + u' ';
}

QString percentage(long long numerator, long long divisor)
{
    // Cast before dividing, since whole-number division would make 1 of 8 zero instead of 0.125. A
    // zero divisor counts as 0.
    const double ratio = divisor == 0 ? 0.0 : double(numerator) / double(divisor);
    return FormatNumber(ratio, u"#,##0.00%");
}

std::optional<QString> latestAddressName(db::Connection &c, const QString &billNo)
{
    const db::Recordset address =
        c.query(QStringLiteral("SELECT Name FROM ZRAddress WHERE BillNo = ? ORDER BY AddrID DESC"), {billNo});
    // No row at all differs from a row with an empty name, which is returned as empty text.
    if (address.eof())
        return std::nullopt;
    return address.field(0).toString();
}

} // namespace act1
