#pragma once

// The school millage form's rules: the Act 1 override columns it adds to Millfile, the
// lookup of a school district's row for a year, and Accept, which writes the same
// school values into the year's row of every district and ward of the school.

#include "dberror.h"
#include "millage.h"

#include <QStringList>

#include <array>
#include <optional>

namespace millage {

/// The Act 1 override columns: HSFSOverride (one letter, "N"), HSOverride and
/// FSOverride (amounts, 0), all not null.
struct OverrideColumn
{
    const char *name;
    const char *definition; ///< type, default and constraint
};
extern const std::array<OverrideColumn, 3> OverrideColumns;

/// What the additions did.
struct OverrideAdditions
{
    QStringList added; ///< the columns added, in order
    /// Some were missing as the table was first read (added here, or by another
    /// workstation meanwhile): rows read of Millfile before lack them.
    bool wereMissing = false;
    QStringList failed; ///< "HSOverride: <why>" for the addition that failed; none were added
    /// Why, as the database said it (the window tells it in its own words).
    std::optional<db::DbError> error;
    bool ok() const { return failed.isEmpty(); }
};
/// Adds to Millfile the override columns it lacks, with their defaults, so every row
/// holds them; a column already there, and its values, are left alone. One step: in one
/// transaction that takes the table's lock before it reads the table's own columns, so
/// a workstation opening the window at the same time waits and then finds them added.
/// A failure adds none of them.
OverrideAdditions addOverrideColumns(db::Connection &c);

/// The municipalities of a school district (tbl_Twpboro rows of that SchoolName), in
/// District, then Ward order.
db::Recordset schoolMunicipalities(db::Connection &c, const QString &schoolName);

/// What a school save checks inside its transaction: the year's row of each of the
/// school's districts and wards as read, by the school's own columns (those the form
/// shows and the save writes); an empty list for a row not on file.
struct SchoolStamp
{
    std::vector<QStringList> rows;
    bool operator==(const SchoolStamp &) const = default;
};
SchoolStamp schoolStamp(db::Connection &c, const db::Recordset &municipalities, const QString &taxYear);

/// The lookup of the school form: the school, then the year.
struct SchoolLookup
{
    Refusal refusal;
    db::Recordset municipalities; ///< the school's tbl_Twpboro rows
    db::Recordset row;            ///< the first municipality's Millfile row of the year; empty: not on file
    SchoolStamp stamp;            ///< the rows the save will write, as read
    bool found() const { return !row.eof(); }
};
SchoolLookup lookUpSchool(db::Connection &c, const QString &schoolName, const QString &taxYear);

/// The boxes the school form loads from a found row, by control name, as they show
/// (the late date sets; the overrides "###,###.00").
struct SchoolShown
{
    std::vector<std::pair<QString, QString>> boxes;
    bool formula = false, school1Formula = false, overrideValues = false;
    QString billSchool, billSchoolPC; ///< as stored, trimmed
};
SchoolShown schoolShown(const db::Recordset &row);

/// The school form's boxes as Accept reads them.
struct SchoolScreen
{
    QString taxYear;
    QString smr, s1mr, sd, sp, stebRatio, marketRatio, school1StebRatio, school1MarketRatio;
    QString smo, spc, pcsd, pcsp, hsExclusion, fsExclusion, hsOverride, fsOverride;
    QString s1TaxName;
    bool formula = false, school1Formula = false, overrideValues = false; ///< ticked (grayed counts as not)
    BillingDates re, pc;
    std::array<QString, 3> payments{};
    bool reEarly = false, reLate = false, pcEarly = false, pcLate = false;
};

/// The number boxes in the order Accept sets blank ones to "0".
std::vector<NumberEntry> schoolNumbers(const SchoolScreen &s);

/// What every row of the school gets.
struct SchoolValues
{
    QString taxYear;
    db::Row common; ///< the numbers, S1TaxName and the five letters
    FrameDates re{}, pc{};
    std::array<QDate, 3> payments{};
    bool earlyBilling = false; ///< BillSchool "E": a new row takes the dates into its early set
};

/// Accept's checks: both time frames, the seventeen dates; then (blank numbers set to
/// "0") every number box a number.
struct SchoolAccept
{
    Refusal refusal;
    std::vector<QString> zeroBoxes;
    SchoolValues values;
};
SchoolAccept checkSchool(const SchoolScreen &s);

/// What a save wrote.
struct SchoolSaved
{
    int updated = 0, inserted = 0;
    Refusal refusal;   ///< the rows are not as the lookup read them: nothing written
    SchoolStamp stamp; ///< written: the rows as they now are, for the next save
    bool ok() const { return !refusal.refused(); }
};

/// Writes, in one transaction, the school's values into the year's row of every
/// district and ward tbl_Twpboro lists under the school: a row on file is updated (its
/// dates into the late set, instalment dates included, whatever the time frame), a
/// missing one inserted (the dates into the early set under early billing, else into
/// the late set; the other set null). Nothing is written when another workstation
/// added, removed or changed one of the rows since they were stamped. A database error
/// rolls every row back and propagates as db::DbError.
SchoolSaved writeSchool(db::Connection &c, const QString &schoolName, const SchoolValues &v, const SchoolStamp &stamp);

} // namespace millage
