#pragma once

// The rows of a second notice's amounts table, as data: which levy lines of the bill
// print, with their face, penalty and total. The table prints them; the run's owing
// test adds up their faces, so a bill owes what its notice shows.

#include "money.h"
#include "noticestate.h"

#include <QList>
#include <QString>

namespace notices {

/// One printed row of the amounts table.
struct AmountLine
{
    QString title;
    core::Money face;
    core::Money penalty; ///< 0 where the row's "Do Not Print ... Penalty" box is ticked
    core::Money total;   ///< the penalty-period amount, or the face where the penalty is not printed
};

/// The real-estate rows: county, county debt, municipality, the three special taxes,
/// school (whole or by its unpaid instalments) and school debt, each where it is billed,
/// unpaid and levied. The county city ("Quarrytown") prints no municipal row; district
/// and ward "130" fold special tax 1 into the municipal row.
QList<AmountLine> realEstateAmountLines(const NoticeState &state);

/// The per-capita rows: per capita and occupation of the county, the municipality
/// (none for the county city) and the school district.
QList<AmountLine> perCapitaAmountLines(const NoticeState &state);

/// The rows of the state's kind.
QList<AmountLine> amountLines(const NoticeState &state);

/// What the bill still owes to billed bodies: the faces of the rows its table prints.
/// A bill that owes 0 gets no notice.
core::Money owedFaces(const NoticeState &state);

} // namespace notices
