#pragma once

// The bills of a selection walked in BillNo order (or another order ending in BillNo),
// each with the rows a report reads it by: its master row, its name row (the latest
// address change when CAddrFlag is "A", else the master row) and its amount row (the
// latest snapshot when AdjFlag is "A", else the master row). A snapshot never supplies
// the name.
//
//     data::BillCursor bills(c, BillKind::RealEstate, data::unpaidBillCondition(BillKind::RealEstate));
//     while (bills.next()) {
//         if (bills.integrity() != data::Integrity::Ok) { /* stop the run here */ }
//         use(bills.master(), bills.nameRow(), bills.amountRow());
//     }
//
// The bills come through a RowCursor: their numbers a block of keys at a time in the
// walk's order, their master rows a block at a time, and with each block of master rows
// the latest address rows and snapshots of its flagged bills in one query each, so a run
// over the whole duplicate keeps a block in memory, nothing that grows with the
// selection, and costs a few statements per block, not per bill.
// The cursor reads inside a read transaction of its own (or its caller's, which a
// report that reads more than the cursor opens first), so the selection and every block
// are of one moment, whatever another workstation commits meanwhile.

#include "billkind.h"
#include "conventions.h"
#include "currentbill.h"
#include "dbfwd.h"
#include "rows.h"
#include "rowcursor.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace data {

class BillCursor
{
public:
    /// A column of the master table the walk is ordered by; the last is BillNo.
    struct OrderBy
    {
        QString column;
        bool descending = false;
    };

    /// The columns a walk reads of each kind of row, for a run that needs only a few
    /// (empty: every column). The master's BillNo, AdjFlag and CAddrFlag and the history
    /// rows' BillNo are read whether named or not.
    struct Columns
    {
        QStringList master, snapshot, address;
    };

    /// The bills of the kind's master table that meet the condition, in BillNo order or
    /// the order given, with the columns given.
    BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where);
    BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where, const QList<OrderBy> &order);
    BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where, const Columns &columns);
    BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where, const QList<OrderBy> &order,
               const Columns &columns);

    /// Moves to the next bill (the first at the first call); false past the last.
    bool next();

    /// The bill's master row: pay flags, codes, market values.
    const db::Recordset &master() const { return m_master; }
    /// The latest address row when CAddrFlag is "A", else the master row.
    const db::Recordset &nameRow() const { return m_hasAddress ? m_address : m_master; }
    /// The latest snapshot when AdjFlag is "A", else the master row.
    const db::Recordset &amountRow() const { return m_hasSnapshot ? m_snapshot : m_master; }
    bool hasSnapshot() const { return m_hasSnapshot; }
    /// A flag whose rows are missing: the address change is looked at first.
    Integrity integrity() const { return m_integrity; }
    /// The latest snapshot, and the latest address row, of a bill whose flag is "A";
    /// an empty recordset when it has none.
    db::Recordset latestSnapshot() const;
    db::Recordset latestAddress() const;

private:
    /// The latest rows of one history table for the block's flagged bills, and where
    /// each bill's row is (bill numbers match without letter case, as the column does).
    struct Latest
    {
        db::Recordset rows;
        QHash<QString, int> row;
    };
    Latest readLatest(const db::Recordset &block, const char *flag, const QString &table, const char *number) const;
    static bool find(const Latest &latest, const QString &billNo, db::Recordset &out);

    db::Connection &m_c;
    const KindInfo &m_info;
    Columns m_columns;
    std::optional<RowCursor> m_bills;
    std::uint64_t m_latestBlock = 0; ///< the block the latest rows were read for
    Latest m_snapshots, m_addresses;

    db::Recordset m_master, m_snapshot, m_address;
    QString m_billNo;
    bool m_hasSnapshot = false, m_hasAddress = false;
    Integrity m_integrity = Integrity::Ok;
};

} // namespace data
