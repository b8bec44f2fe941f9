#pragma once

// The grid queries: the statements of the taxpayer and receipt grids, the search plan
// of each search type (order, criterion, forward stepping), positioning, paging and the
// re-run after another window saved. Nothing is written.
//
//     const lookup::SearchPlan plan = lookup::taxpayerSearch(BillKind::RealEstate, Search::Name, u"smi");
//     lookup::open(result, MainConnection, plan);   // false: no rows
//     lookup::position(result, plan);

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"
#include "resultset.h"

#include <QString>
#include <QStringList>

namespace lookup {

/// Rows a press of Forward or Backward moves.
inline constexpr int PageRows = 250;

/// The positioning criterion of a search: the first row whose column is at or above
/// the value, compared as the database compares (text without regard to case).
struct Criterion
{
    QString column;
    db::Value value;
};

/// What one search reads and how it positions.
struct SearchPlan
{
    QString sql; ///< the statement (no values in it)
    /// The engine's order of the rows, which are then paged (db::ResultSet::openPaged);
    /// empty where the statement orders them and they are read whole.
    QStringList order;
    /// The statement's parts, read by key in the order (taxpayer searches); empty: the
    /// rows are paged by their place alone.
    QList<db::ResultSet::Arm> arms;
    Criterion criterion;
    /// The key stepped on after the find while it is below stepValue in plain
    /// character order (empty: no stepping), upper-cased first where stepUpper is set.
    QString stepColumn;
    QString stepValue;
    bool stepUpper = false;
};

enum class TaxpayerSearch { Name, Situs, Bill, Control, Map };
enum class ReceiptSearch { RecNum, Date, Name, Control, Map };

/// The whole file of bills, each with its current amounts and flags, plus a row for
/// each address row that carries another name (real estate) or differs from its
/// master row in any column (per capita), of address rows alike only the lowest, in no
/// order: the UNION ALL of those two parts, no row of one alike to a row of the other. A real-estate row holds what the
/// grid and the searches read, with AddrID (null on a master row) for billRow.
QString taxpayerStatement(data::BillKind kind);
/// Every receipt of the kind (voided ones too) in the order of the search type.
QString receiptStatement(data::BillKind kind, ReceiptSearch type);

/// The plan of a taxpayer search for the typed value (a bill number as the box holds
/// it, right-justified). Per capita has no situs or map search.
SearchPlan taxpayerSearch(data::BillKind kind, TaxpayerSearch type, const QString &typed);
/// The plan of a receipt search; for the date search typed is a date the system can
/// read (the caller checks it first).
SearchPlan receiptSearch(data::BillKind kind, ReceiptSearch type, const QString &typed);

/// Opens the plan's rows in result, paged in the plan's order where it has one; false
/// when there is no row.
bool open(db::ResultSet &result, db::Connection &c, const SearchPlan &plan);
/// Finds the criterion from the first row; when no row meets it the last row becomes
/// current and false comes back (no stepping then).
bool find(db::ResultSet &result, const SearchPlan &plan);
/// Steps forward while the key is below the typed value in plain character order,
/// stopping at the last row.
void stepForward(db::ResultSet &result, const SearchPlan &plan);
/// find, then stepForward when a row was found.
void position(db::ResultSet &result, const SearchPlan &plan);

/// Whether the map number typed differs from the found row's (a map search lands on
/// the next map number): typed not blank and not equal, as typed, to the row's Map.
bool mapDiffers(const db::ResultSet &result, const QString &typed);

/// Moves up to PageRows rows toward the end (or the beginning), stopping once past
/// it; nothing when the result already stands past that end or is not open.
void page(db::ResultSet &result, bool forward);

/// The current row of a taxpayer result as a bill row for a hand-over (payment
/// history, its printout): a real-estate row gets its owner block (co-owner, address
/// lines, city, state, zip codes) read from the master or address row it came from.
/// At BOF/EOF a recordset past its end.
db::Recordset billRow(db::Connection &c, data::BillKind kind, const db::ResultSet &result);

/// Re-runs the result's statement and finds the criterion from the first row (past
/// the end when none meets it). Nothing when the result is not open or stands past its
/// last row; false then.
bool requery(db::ResultSet &result, const Criterion &criterion);

} // namespace lookup
