/*
 * Gathers the rows that describe the collector's district into one DistrictContext and turns their
 * stored flag and name into enum values and words. The tbl_District row has to be read first,
 * because its District and Ward are the keys of the queries after it, except the county's, which
 * uses fixed keys. The municipality kind comes last, from the flag of the tbl_Twpboro row. A
 * missing row raises no error here: its texts become empty and the loading goes on.
 */
#include "districtcontext.h"

#include "connection.h"

namespace data {

namespace {

QString textOf(const db::Recordset &rs, QStringView column)
{
    return rs.eof() ? QString() : rs.field(column).toString();
}

} // namespace

MunicipalityKind municipalityKind(const QString &btFlag)
{
    if (btFlag == u"T")
        return MunicipalityKind::Township;
    if (btFlag == u"B")
        return MunicipalityKind::Borough;
    if (btFlag == u"C")
        return MunicipalityKind::City;
    return MunicipalityKind::Unknown;
}

db::Recordset millfileRow(db::Connection &c, const QString &taxYear, const QString &district, const QString &ward)
{
    // The CASE puts the asked year first and the others after it in ascending order. With 2021,
    // 2022 and 2023 stored, 2022 gives 2022, 2021, 2023; with only 2021 and 2023 it falls back to
    // 2021, the earliest and not the nearest. The other rows stay in the recordset, so callers
    // read just the first.
    return c.query(QStringLiteral("SELECT * FROM Millfile WHERE District = ? AND Ward = ? "
                                  "ORDER BY CASE WHEN TaxYear = ? THEN 0 ELSE 1 END, TaxYear"),
                   {district, ward, taxYear.trimmed()});
}

QString municipalityWord(MunicipalityKind kind, const MunicipalityWords &words)
{
    switch (kind) {
    case MunicipalityKind::Township:
        return words.township;
    case MunicipalityKind::Borough:
        return words.borough;
    case MunicipalityKind::City:
        return words.city;
    case MunicipalityKind::Unknown:
        break;
    }
    return words.unknown;
}

QString DistrictContext::municipalityWord(const MunicipalityWords &words) const
{
    // The qualification is needed: inside the member, the bare name finds the member and hides the
    // free function.
    return data::municipalityWord(municipality, words);
}

CountyCity countyCity(const db::Recordset &municipalityRow)
{
    if (municipalityRow.eof())
        return CountyCity::No;
    const db::Value &name = municipalityRow.field(u"Twpboro");
    if (name.isNull())
        return CountyCity::NoName;
    // The name is not trimmed first, unlike in municipalityName: "Quarrytown City" matches, but
    // with a leading blank the first ten characters are " Quarrytow" and do not.
    return name.toString().left(10) == u"Quarrytown" ? CountyCity::Yes : CountyCity::No;
}

QString DistrictContext::municipalityName() const
{
    return textOf(twpboroRow, u"Twpboro").trimmed();
}

DistrictContext loadDistrictContext(db::Connection &c, const QString &taxYear)
{
    DistrictContext x;
    x.taxYear = taxYear.trimmed();
    x.collectorDistrict = c.query(QStringLiteral("SELECT * FROM tbl_District ORDER BY District, Ward"));
    x.district = textOf(x.collectorDistrict, u"District");
    x.ward = textOf(x.collectorDistrict, u"Ward");
    x.countyRow = millfileRow(c, x.taxYear, QStringLiteral("00"), QStringLiteral("0"));
    x.districtRow = millfileRow(c, x.taxYear, x.district, x.ward);
    x.twpboroRow =
        c.query(QStringLiteral("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?"), {x.district, x.ward});
    x.specials = c.query(
        QStringLiteral(
            "SELECT * FROM Spectax WHERE District = ? AND Ward = ? ORDER BY TaxKey NULLS FIRST, Desc1 NULLS FIRST"),
        {x.district, x.ward});
    x.btFlag = textOf(x.twpboroRow, u"BTFlag");
    x.municipality = municipalityKind(x.btFlag);
    return x;
}

} // namespace data
