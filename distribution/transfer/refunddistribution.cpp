/*
 * Numbers refund distributions, lists the pending refunds and stamps them one at a time. A
 * refund's DisbNum holds the whole state: the tax year plus "00" while pending, the year plus the
 * distribution number once stamped. nextRefundDistribution reads the next number without reserving
 * it, so two workstations can hold the same one. stampRefund settles that by checking, inside a
 * transaction, both the row and the number of refunds under the key.
 */
#include "refunddistribution.h"
#include "transaction.h"

#include "changenotice.h"
#include "conventions.h"

#include <algorithm>

namespace transfer {

using data::BillKind;

QString distributeRefundsTitle()
{
    return QStringLiteral("Distribute Refunds");
}

// Finds the largest number in use and adds one. For 2024 with keys 202400 and 202403 the largest
// is 3, giving number 4 and key 202404. With no keys, or only 202400, the largest stays 0 and the
// first distribution is 1.
RefundRun nextRefundDistribution(db::Connection &c, BillKind kind, const QString &taxYear)
{
    const QString year = taxYear.trimmed();
    // Every key of the year lies between its "00" and "99"; the range test keeps the
    // comparison portable on the case-blind column.
    const db::Recordset keys =
        c.query(QStringLiteral("SELECT DISTINCT DisbNum FROM %1 WHERE DisbNum >= ? AND DisbNum <= ?")
                    .arg(data::info(kind).refund),
                {year + QStringLiteral("00"), year + QStringLiteral("99")});
    int largest = 0;
    for (const auto &row : keys.rows()) {
        const QString key = row.at(0).toString();
        bool ok = false;
        const int n = key.mid(4).toInt(&ok);
        // The length is tested first so that at(4) and at(5) stay in range. The digit tests drop
        // keys that toInt alone would accept, such as one ending in "+5".
        if (key.size() == 6 && ok && key.at(4).isDigit() && key.at(5).isDigit())
            largest = std::max(largest, n);
    }
    RefundRun run;
    // At the limit the number stays 0 and the key empty, so callers must test ok() before using
    // either.
    if (largest >= data::MaxDistributionNumber) {
        run.refusal = QStringLiteral("Refund Distribution # %1 has been made: it is the last refund distribution of "
                                     "tax year %2 that a refund's key can hold. No more refunds can be distributed "
                                     "this tax year; nothing has been written.")
                          .arg(data::MaxDistributionNumber)
                          .arg(year);
        return run;
    }
    run.number = largest + 1;
    run.key = data::DistributionKey(year, run.number);
    return run;
}

QList<PendingRefund> pendingRefunds(db::Connection &c, BillKind kind, const QString &taxYear)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT * FROM %1 WHERE DisbNum = ? ORDER BY RecNum, RecNumID").arg(data::info(kind).refund),
        {data::RefundDistributionKey(taxYear.trimmed())});
    QList<PendingRefund> out;
    // Moving through the rows changes the recordset, hence a copy that is not const.
    db::Recordset r = rs;
    for (r.moveFirst(); !r.eof(); r.moveNext()) {
        PendingRefund p;
        const auto text = [&](const char16_t *column) { return r.field(column).toString(); };
        p.recnum = text(u"RecNum");
        // The identifier is kept twice: as a number for the stamp's WHERE clause and as text for
        // the window.
        p.recnumId = r.field(u"RecNumID").toInt();
        p.recnumIdText = text(u"RecNumID");
        p.control = text(u"Control");
        // The map is read for real estate alone; for per capita it stays empty.
        if (kind == BillKind::RealEstate)
            p.map = text(u"Map");
        p.billNo = text(u"BillNo");
        p.adjNo = text(u"AdjNo");
        p.refund = text(u"Refund");
        p.name = text(u"Name");
        p.addr1 = text(u"Addr1");
        p.addr2 = text(u"Addr2");
        p.city = text(u"City");
        p.state = text(u"State");
        p.zipCode = text(u"ZipCode");
        p.zipCode2 = text(u"ZipCode2");
        p.reason = text(u"Desc1");
        out.append(p);
    }
    return out;
}

// Needs a run that is ok(), since the year is taken from its key. Both early returns leave before
// the commit, so a stamp that fails a check is not kept.
StampResult stampRefund(db::Connection &c, BillKind kind, const PendingRefund &refund, const RefundRun &run,
                        int stampedBefore)
{
    const QString table = data::info(kind).refund;
    db::Transaction tx(c);
    // A write that changes nothing first, on the kind's receipt counter (a row that always
    // exists): a stamp at another workstation holds it until it commits, so the count
    // below sees every refund that stamp added to the number.
    c.execute(QStringLiteral("UPDATE %1 SET ReceiptNum = ReceiptNum").arg(data::info(kind).receiptNum));
    // The update is the check: it stamps the row only while it is still pending.
    const long long stamped = c.execute(
        QStringLiteral("UPDATE %1 SET DisbNum = ? WHERE RecNum = ? AND RecNumID = ? AND DisbNum = ?").arg(table),
        {run.key, refund.recnum, refund.recnumId, data::RefundDistributionKey(run.key.left(4))});
    if (stamped != 1)
        return StampResult::Changed;
    // The count includes the row just stamped. With two stamped before, 3 is expected; a fourth
    // row means that another workstation used the number too.
    const long long holding =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DisbNum = ?").arg(table), {run.key}).toInt();
    if (holding != stampedBefore + 1)
        return StampResult::NumberTaken;
    // Reached only when both checks have passed, and still inside the transaction.
    data::notifyChange(c, {data::Change::What::Refund, kind, refund.billNo, refund.recnum});
    tx.commit();
    return StampResult::Stamped;
}

QString refundChangedMessage()
{
    return QStringLiteral("This refund was changed at another workstation after it was shown here (it was voided or "
                          "distributed there). It has NOT been distributed.");
}

// Reopening the window helps because the next number is worked out again as it loads.
QString numberTakenMessage(const RefundRun &run)
{
    return QStringLiteral("Refund Distribution # %1 was made at another workstation while this window was open. "
                          "This refund has NOT been distributed; open Distribute Refunds again to distribute the "
                          "rest under the next number.")
        .arg(run.numberText());
}

} // namespace transfer
