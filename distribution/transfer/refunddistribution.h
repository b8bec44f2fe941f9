#pragma once

// Refund distributions: the number the next one gets, the pending refunds it offers
// and the stamp of each refund accepted. The number lives only in the refunds' keys
// (the tax year followed by two digits; "00" while pending).

#include "billkind.h"
#include "dbfwd.h"

#include <QList>
#include <QString>

namespace transfer {

/// The title of every box of the Distribute Refunds windows.
QString distributeRefundsTitle();

/// The refund distribution a window makes: the tax year's largest number plus one.
struct RefundRun
{
    int number = 0;  ///< 1 to 99; 0 when refused
    QString key;     ///< the tax year followed by the number in two digits
    QString refusal; ///< why no refund distribution can be made; empty when one can
    bool ok() const { return refusal.isEmpty(); }
    /// The number as the window shows it ("03").
    QString numberText() const { return key.mid(4, 2); }
};

/// The next refund distribution of the tax year: the largest number among the keys of
/// that year (pending "00" included) plus one, 01 for the first. Keys of other years
/// do not count. Past 99 it is refused: a 100th would not fit the key.
RefundRun nextRefundDistribution(db::Connection &c, data::BillKind kind, const QString &taxYear);

/// A pending refund, each column as its plain text (an amount of twelve and a half
/// reads 12.5; null reads as empty text).
struct PendingRefund
{
    QString recnum;
    long long recnumId = 0;
    QString recnumIdText, control, map, billNo, adjNo, refund;
    QString name, addr1, addr2, city, state, zipCode, zipCode2, reason;
};

/// The refunds pending under the tax year's marker (the year followed by "00"), in
/// receipt and payee order. Refunds of another year's marker are never offered.
QList<PendingRefund> pendingRefunds(db::Connection &c, data::BillKind kind, const QString &taxYear);

/// What the stamp of one refund found.
enum class StampResult {
    Stamped,     ///< the refund carries the run's key
    Changed,     ///< the refund is no longer pending as offered (voided, or distributed elsewhere)
    NumberTaken, ///< another workstation stamped refunds with this number meanwhile
};

/// Stamps one offered refund with the run's key, in one transaction that checks the
/// row is still pending and that the key holds no refund but the stampedBefore this
/// run made. Anything else writes nothing. Notifies the refund change.
StampResult stampRefund(db::Connection &c, data::BillKind kind, const PendingRefund &refund, const RefundRun &run,
                        int stampedBefore);

/// The messages of the stamps the window could not make.
QString refundChangedMessage();
QString numberTakenMessage(const RefundRun &run);

} // namespace transfer
