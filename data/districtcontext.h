#pragma once

// The district the collector serves and the tax year's rows that every rule reads:
// loaded in one place (at start-up, after a reconnect and after a save that changes
// them) and handed to the rules as a parameter. Rules never read the rows themselves.

#include "dbfwd.h"
#include "rows.h"

#include <QString>

namespace data {

/// The kind of municipality, from tbl_Twpboro.BTFlag ("T", "B", "C").
enum class MunicipalityKind { Township, Borough, City, Unknown };

/// MunicipalityKind of a stored flag; anything but "T", "B" or "C" (exact) is Unknown.
MunicipalityKind municipalityKind(const QString &btFlag);

/// The words a caption or a report gives each kind, and the word it gives a flag that
/// is none of them: every caller keeps its own.
struct MunicipalityWords
{
    QString township, borough, city, unknown;
};

/// The word of a kind: the one way every caption and report decodes BTFlag.
QString municipalityWord(MunicipalityKind kind, const MunicipalityWords &words);

/// Whether a municipality is the county city of this edition, "Quarrytown": the first
/// ten characters of its Twpboro compared exactly (letter case counts; a shorter name is
/// compared whole, so never matches). A null name leaves nothing to compare: each rule
/// says what that means (a comparison with a null counts as false). A district with no
/// row at all has no county city: No, in every document alike.
enum class CountyCity { Yes, No, NoName };

/// CountyCity of a tbl_Twpboro row (an empty recordset is No).
CountyCity countyCity(const db::Recordset &municipalityRow);

/// The Millfile row of a district and ward for a tax year: the row of that tax year
/// when there is one, else the first in stored order. Empty when there is none.
db::Recordset millfileRow(db::Connection &c, const QString &taxYear, const QString &district, const QString &ward);

/// The collector's district and the rows of the tax year. Recordsets are empty (eof)
/// where the database has no row.
struct DistrictContext
{
    QString taxYear;                 ///< the tax year the rows were read for, trimmed
    QString district, ward;          ///< of the tbl_District row
    db::Recordset collectorDistrict; ///< the tbl_District row (the first in stored order)
    db::Recordset countyRow;         ///< Millfile "00"/"0"
    db::Recordset districtRow;       ///< Millfile of the collector's district and ward
    db::Recordset twpboroRow;        ///< tbl_Twpboro of the collector's district and ward
    db::Recordset specials;          ///< Spectax of the district and ward, in TaxKey order
    QString btFlag;                  ///< tbl_Twpboro.BTFlag as stored
    MunicipalityKind municipality = MunicipalityKind::Unknown;

    bool hasCountyRow() const { return !countyRow.eof(); }
    bool hasDistrictRow() const { return !districtRow.eof(); }
    bool hasTwpboroRow() const { return !twpboroRow.eof(); }

    /// The word of this municipality's kind.
    QString municipalityWord(const MunicipalityWords &words) const;
    /// tbl_Twpboro.Twpboro, the municipality's name, trimmed (empty without the row).
    QString municipalityName() const;
};

/// Reads the context of a tax year: the first tbl_District row, the county and district
/// rows of Millfile (millfileRow), the tbl_Twpboro row and the special taxes.
DistrictContext loadDistrictContext(db::Connection &c, const QString &taxYear);

} // namespace data
