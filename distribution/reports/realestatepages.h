#pragma once

// The pages of the three real-estate distribution reports: county, township/borough/
// city and school. Each is a PageSet for the shared run (distreport.h), built for one
// run from its heading texts, for the printer or the preview: the township's receipts
// title stands one column further left on the preview, and the school's "Summary
// Totals:" line counts " Receipts" on paper and " Payments" on the preview. Every
// other line is the same on both.

#include "distreport.h"

namespace distreports {

/// The county report: the county and library columns; the county debt only in the
/// total due.
PageSet countyPages(const HeadingText &heading);

/// The municipality's words on the township/borough/city report.
struct TownshipWords
{
    QString kindWord;     ///< "Township", "Borough", "City"; empty for any other BTFlag
    QString specialTitle; ///< Desc1 of the first special tax, right-justified in 10; blanks without one
    bool special = false; ///< a first special tax exists (its heads "Face", "Disc/", "Pen" print)

    static TownshipWords of(const data::DistrictContext &district);
};
/// The township/borough/city report: the municipal tax and the first special tax.
PageSet townshipPages(const HeadingText &heading, const TownshipWords &words, bool preview);

/// The school debt line of the school report, from the district's Millfile row.
struct SchoolDebt
{
    bool present = false; ///< S1MR is not 0 (an empty value counts as 0)
    QString head;         ///< SchoolDebtHead: S1TaxName trimmed and centred in 10
    QString label;        ///< SchoolDebtLabel: S1TaxName as stored, right-justified in 10

    static SchoolDebt of(const db::Recordset &districtRow);
};
/// The name trimmed with (10 - its length) / 2 blanks before it (halves to the even
/// number), in 10 characters.
QString schoolDebtHead(const QString &name);
/// The name as stored right-justified in 10 characters, cut to its first 10.
QString schoolDebtLabel(const QString &name);

/// The school report: the school tax and the school debt, and a grand-totals page in
/// three passes (the periods, a divider at 7800 twips, the instalments at 8900).
PageSet schoolPages(const HeadingText &heading, const SchoolDebt &debt, bool preview);

} // namespace distreports
