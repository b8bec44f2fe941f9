#pragma once

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"

#include <optional>

namespace data {

/// What stops a reader at a bill whose history is missing.
enum class Integrity { Ok, IncompleteAdjustment, IncompleteAddress };

inline constexpr const char *IntegrityErrorTitle = "Database Integrity Error";
/// The message for an integrity problem (empty for Ok).
QString integrityMessage(Integrity problem);
/// The per-capita previews' own words for a missing snapshot: "... an incomplete
/// adjustment change transaction ...".
QString adjustmentChangeMessage();

/// A bill in its present state: the master row, overlaid by its last snapshot and
/// then by its last address row. Pay flags, district, ward, tax year, exemption,
/// tax-claim flag and market values always come from the master row.
struct CurrentBill
{
    BillKind kind = BillKind::RealEstate;
    db::Recordset master;    ///< the one master row
    db::Recordset snapshots; ///< in AdjNo order, left on the last row (empty when none)
    db::Recordset addresses; ///< in AddrID order, left on the last row (empty when none)

    bool hasSnapshot() const { return snapshots.recordCount() > 0; }
    bool hasAddress() const { return addresses.recordCount() > 0; }
    /// The AdjNo of the last snapshot, 0 when there is none.
    int adjNo() const;
    /// A column of the current bill, by the overlay rule.
    db::Value field(QStringView column) const;
    core::Money amount(QStringView column) const { return field(column).toMoney(); }
    QString text(QStringView column) const { return field(column).toString(); }
};

struct CurrentBillLookup
{
    std::optional<CurrentBill> bill; ///< empty when the bill is not on file or is damaged
    Integrity integrity = Integrity::Ok;
};

/// Reads a bill by its six-character BillNo and assembles its present state.
CurrentBillLookup loadCurrentBill(db::Connection &c, BillKind kind, const QString &billNo);

} // namespace data
