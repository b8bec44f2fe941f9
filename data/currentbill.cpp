/*
 * Builds a bill's present state from up to three recordsets and answers column lookups over them.
 * loadCurrentBill reads the master row, and its AdjFlag and CAddrFlag decide whether the snapshot
 * and address tables are queried too. A flag without rows behind it yields an Integrity value and
 * no bill. The lookups afterwards read whatever row each recordset was left on, so the cursor
 * moves made while loading are part of the result.
 */
#include "currentbill.h"
#include "connection.h"
#include "preparedstatement.h"

namespace data {

QString integrityMessage(Integrity problem)
{
    switch (problem) {
    case Integrity::Ok:
        return QString();
    case Integrity::IncompleteAdjustment:
        return QStringLiteral("The system has detected an incomplete adjustment transaction. Please got to the "
                              "UTILITIES menu and run the VERIFY DATA INTEGRITY option to correct this issue.");
    case Integrity::IncompleteAddress:
        return QStringLiteral("The system has detected an incomplete address change transaction. Please got to "
                              "the UTILITIES menu and run the VERIFY DATA INTEGRITY option to correct this issue.");
    }
    return QString();
}

QString adjustmentChangeMessage()
{
    return QStringLiteral("The system has detected an incomplete adjustment change transaction. Please got to the "
                          "UTILITIES menu and run the VERIFY DATA INTEGRITY option to correct this issue.");
}

int CurrentBill::adjNo() const
{
    return hasSnapshot() ? int(snapshots.field(u"AdjNo").toInt()) : 0;
}

db::Value CurrentBill::field(QStringView column) const
{
    // The order of the tests is the overlay rule: a column listed for both address and snapshot
    // comes from the address row. Names compare without regard to case.
    const KindInfo &k = info(kind);
    const auto listed = [column](const QStringList &l) {
        for (const QString &c : l)
            if (QStringView(c).compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (hasAddress() && listed(k.addressColumns))
        return addresses.field(column);
    if (hasSnapshot() && listed(k.snapshotColumns))
        return snapshots.field(column);
    if (column.compare(u"AdjNo", Qt::CaseInsensitive) == 0)
        return db::Value(0);
    return master.field(column);
}

CurrentBillLookup loadCurrentBill(db::Connection &c, BillKind kind, const QString &billNo)
{
    const KindInfo &k = info(kind);
    CurrentBillLookup out;
    CurrentBill bill;
    bill.kind = kind;
    // A window looks bills up one after another: the statements stay prepared.
    bill.master = c.prepared(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ?").arg(k.master)).query({billNo});
    // A bill not on file leaves integrity at Ok, which tells it apart from a damaged one.
    if (bill.master.eof())
        return out;
    if (bill.master.field(u"AdjFlag").toString() == QLatin1String("A")) {
        bill.snapshots = c.prepared(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY AdjNo").arg(k.adjust))
                             .query({billNo});
        if (bill.snapshots.recordCount() == 0) {
            out.integrity = Integrity::IncompleteAdjustment;
            return out;
        }
        // Rows arrive in AdjNo order, so the last is the newest; adjNo() and field() read it from
        // here on.
        bill.snapshots.moveLast();
    }
    if (bill.master.field(u"CAddrFlag").toString() == QLatin1String("A")) {
        bill.addresses = c.prepared(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY AddrID").arg(k.address))
                             .query({billNo});
        if (bill.addresses.recordCount() == 0) {
            out.integrity = Integrity::IncompleteAddress;
            return out;
        }
        bill.addresses.moveLast();
    }
    // Handed over only after both history checks, so a damaged bill is never returned half
    // assembled.
    out.bill = std::move(bill);
    return out;
}

} // namespace data
