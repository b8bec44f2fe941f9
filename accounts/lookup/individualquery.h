#pragma once

// The one-taxpayer-at-a-time queries: the period whose amounts they show, the search
// set read from the typed value to the end of the chosen order, and the row a bill's
// amounts and identity are shown from.

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"
#include "money.h"

#include <QDate>
#include <QString>

namespace lookup {

/// What an individual query searches by. Map numbers are real estate only.
enum class SearchType { Name, Bill, Control, Map };

/// "D" when today is on or before the discount date, else "F" on or before the last day
/// of face, else "P". A missing date never holds today.
QString displayPeriod(const QDate &today, const QDate &discDate, const QDate &faceDate2);

/// The same from the district's Millfile row: DiscDate and FaceDate2 for real estate,
/// PCDiscDate and PCFaceDate2 for per capita. Without the row, "P".
QString displayPeriod(data::BillKind kind, const QDate &today, const db::Recordset &districtRow);

/// Every master row from the typed value to the end of the order the search type
/// gives (a name upper-cased, equal names by bill number), positioned on the first row
/// at or after the value; past the end (and before the start) when there is none.
/// The value is bound as typed; the caller pads a bill number.
db::Recordset searchMasters(db::Connection &c, data::BillKind kind, SearchType type, const QString &value);

/// The bill's snapshots in AdjNo order, left on the latest; empty when it has none.
db::Recordset latestSnapshot(db::Connection &c, data::BillKind kind, const QString &billNo);

/// The column of a levy line shown for a period: the discount column for "D", the face
/// for "F", the penalty column for anything else.
QString amountColumn(const data::LevyLine &line, const QString &period);

/// An amount as the queries show it: "$###,###,###.00" (zero is "$.00").
QString shownAmount(core::Money amount);
/// The amount a shown text stands for (0 for an empty or unreadable text).
core::Money shownValue(const QString &text);

} // namespace lookup
