#pragma once

// The bills of a selection walked in BillNo order, each with the rows a report reads it
// by: its master row, its name row (the latest address change when CAddrFlag is "A",
// else the master row) and its amount row (the latest snapshot when AdjFlag is "A",
// else the master row). A snapshot never supplies the name.
//
//     data::BillCursor bills(c, BillKind::RealEstate, data::unpaidBillCondition(BillKind::RealEstate));
//     while (bills.next()) {
//         if (bills.integrity() != data::Integrity::Ok) { /* stop the run here */ }
//         use(bills.master(), bills.nameRow(), bills.amountRow());
//     }
//
// The master rows come a block at a time, each block the bills after the last one of the
// block before (by BillNo, LIMIT), and with each block the latest address rows and
// snapshots of its flagged bills in one query each, so a run over the whole duplicate
// keeps a block in memory, nothing that grows with the selection, and costs a few
// statements per block, not per bill.
// The cursor reads inside a read transaction of its own (or its caller's, which a
// report that reads more than the cursor opens first), so the selection and every block
// are of one moment, whatever another workstation commits meanwhile.

#include "billkind.h"
#include "conventions.h"
#include "currentbill.h"
#include "database.h"
#include "readtransaction.h"

#include <QHash>
#include <QString>

namespace data {

class BillCursor
{
public:
    /// The bills of the kind's master table that meet the condition, in BillNo order.
    BillCursor(db::Connection &c, BillKind kind, const SqlCondition &where);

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

private:
    /// The latest rows of one history table for the block's flagged bills, and where
    /// each bill's row is (bill numbers match without letter case, as the column does).
    struct Latest
    {
        db::Recordset rows;
        QHash<QString, int> row;
    };
    /// The block of bills after the last one read (the first block at the start).
    void load();
    Latest readLatest(const char *flag, const QString &table, const char *number) const;
    static bool find(const Latest &latest, const QString &billNo, db::Recordset &out);

    db::Connection &m_c;
    const KindInfo &m_info;
    db::ReadTransaction m_moment; ///< before the first block is read
    SqlCondition m_where;
    bool m_loaded = false, m_last = false; ///< a block read; no block after it
    int m_next = 0;                        ///< the next row of the block
    db::Recordset m_block;
    Latest m_snapshots, m_addresses;

    db::Recordset m_master, m_snapshot, m_address;
    bool m_hasSnapshot = false, m_hasAddress = false;
    Integrity m_integrity = Integrity::Ok;
};

} // namespace data
