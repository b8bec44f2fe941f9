/*
 * Checks, builds and stores one payee's share of a refund, and words the messages that go with it.
 * An amount and reason pass through checkRefund first; refundRow then turns the accepted payee
 * into a database row, and writeRefund stores that row in one transaction unless the receipt has
 * been voided. No state is kept between calls, so the caller must supply the amount left and the
 * payee number each time.
 */
#include "refunds.h"
#include "transaction.h"

#include "changenotice.h"
#include "conventions.h"
#include "publicfunctions.h"
#include "voids.h"

namespace payments {

QString RefundCheck::message() const
{
    switch (refusal) {
    case RefundRefusal::None:
        return QString();
    case RefundRefusal::InvalidAmount:
        return QStringLiteral("Invalid Refund Amount");
    case RefundRefusal::TooLarge:
        return QStringLiteral("Refund Amount Must Not Be More Than ") + refundMoney(core::LargestPrintedAmount);
    case RefundRefusal::BeyondAmountLeft:
        return QStringLiteral("Refund Amount Cannot Be Greater Than Amount Left To Refund");
    case RefundRefusal::NotPositive:
        return QStringLiteral("Refund Amount Must Be Greater Than Zero");
    case RefundRefusal::NoReason:
        return QStringLiteral("Reason for refund must be specified");
    }
    return QString();
}

QString RefundCheck::title() const
{
    switch (refusal) {
    case RefundRefusal::None:
        return QString();
    case RefundRefusal::NoReason:
        return QStringLiteral("Enter Reason For Refund");
    default:
        // The amount refusals share this title; only a missing reason sends the user to another
        // box.
        return QStringLiteral("Enter Refund Amount");
    }
}

std::optional<core::Money> parseRefundAmount(const QString &typed)
{
    const std::optional<core::Money> m = core::Money::parse(typed);
    // A cent is 100 units, so a remainder means a fraction of a cent: 15.00 passes, 15.005 leaves
    // 50 and is refused like text that is no number.
    if (!m || m->units() % 100 != 0)
        return std::nullopt;
    return m;
}

// The first failing check decides the refusal. With 40.00 left, 50.00 gives BeyondAmountLeft, 0 or
// -5.00 gives NotPositive, and 40.00 passes if a reason is given. Once nothing is left, a positive
// amount can no longer pass.
RefundCheck checkRefund(const QString &amountText, core::Money amountLeft, const QString &reason)
{
    RefundCheck check;
    const std::optional<core::Money> amount = parseRefundAmount(amountText);
    if (!amount) {
        check.refusal = RefundRefusal::InvalidAmount;
        return check;
    }
    // Set before the range checks, so a refused amount is still returned; callers must test ok()
    // before using it.
    check.amount = *amount;
    if (*amount > core::LargestPrintedAmount)
        check.refusal = RefundRefusal::TooLarge;
    else if (*amount > amountLeft)
        check.refusal = RefundRefusal::BeyondAmountLeft;
    else if (*amount <= core::Money())
        check.refusal = RefundRefusal::NotPositive;
    else if (reason.trimmed().isEmpty())
        check.refusal = RefundRefusal::NoReason;
    return check;
}

db::Row refundRow(data::BillKind kind, const RefundHandOver &bill, const QString &recNum, int recNumID,
                  const RefundPayee &payee, const QString &taxYear, const QDate &today)
{
    bool isNumber = false;
    // toInt fails on blank or non-numeric text, which is then stored as 0: " 3 " gives 3, "2A"
    // gives 0.
    const int adjNo = bill.adjNo.trimmed().toInt(&isNumber);
    db::Row row;
    row.set(QStringLiteral("Control"), bill.control);
    row.set(QStringLiteral("BillNo"), bill.billNo);
    row.set(QStringLiteral("AdjNo"), isNumber ? adjNo : 0);
    row.set(QStringLiteral("RecNum"), recNum);
    row.set(QStringLiteral("RecNumID"), recNumID);
    if (kind == data::BillKind::RealEstate)
        row.set(QStringLiteral("Map"), bill.map);
    row.set(QStringLiteral("Name"), payee.address.name);
    row.set(QStringLiteral("Addr1"), payee.address.addr1);
    row.set(QStringLiteral("Addr2"), payee.address.addr2);
    row.set(QStringLiteral("City"), payee.address.city);
    row.set(QStringLiteral("State"), payee.address.state);
    row.set(QStringLiteral("ZipCode"), payee.address.zipCode);
    row.set(QStringLiteral("ZipCode2"), payee.address.zipCode2);
    row.set(QStringLiteral("Desc1"), payee.reason);
    row.set(QStringLiteral("Refund"), payee.amount);
    row.set(QStringLiteral("DisbNum"), data::RefundDistributionKey(taxYear));
    row.set(QStringLiteral("RDate"), today);
    return row;
}

QString writeRefund(db::Connection &c, data::BillKind kind, const db::Row &row)
{
    const data::KindInfo &k = data::info(kind);
    // Taken from the row itself, so the lock, the void check and the notice concern the same
    // receipt as the insert. The row must therefore carry RecNum, and BillNo for the notice.
    const db::Value recnum = row.get(u"RecNum");
    db::Transaction t(c);
    // The receipt's row first, as a void locks it: a void at another workstation either
    // committed before (and is seen below) or waits for this refund and sees it.
    c.execute(QStringLiteral("UPDATE %1 SET VDate = VDate WHERE Recnum = ?").arg(k.receipt), {recnum});
    c.insert(k.refund, row);
    // Under the lock: a void at another workstation since the payment leaves nothing to
    // refund. Returning rolls the insert back.
    const db::Recordset voided =
        c.query(QStringLiteral("SELECT VDate FROM %1 WHERE Recnum = ?").arg(k.voidReceipt), {recnum});
    if (!voided.eof())
        return voids::alreadyVoidedMessage(voided.field(u"VDate").toString());
    // Reached only when no void was found, and still inside the transaction, ahead of the commit.
    data::notifyChange(c, {data::Change::What::Refund, kind, row.get(u"BillNo").toString(), recnum.toString()});
    t.commit();
    return QString();
}

core::Money appliedRefund(db::Connection &c, data::BillKind kind, const QString &recNum)
{
    // The table name is put into the text because SQL cannot bind identifiers; the receipt number
    // is bound. SUM over no rows yields NULL, which toMoney converts.
    return c
        .scalar(QStringLiteral("SELECT SUM(Refund) FROM %1 WHERE RecNum = ?").arg(data::info(kind).refund), {recNum})
        .toMoney();
}

QString refundMoney(core::Money amount)
{
    // Two decimals are always shown and thousands are grouped: 1015 becomes $1,015.00.
    return FormatNumber(amount, u"$###,###,##0.00");
}

QString unappliedRefundQuestion(core::Money left, const QString &recNum)
{
    // Both values go in through one arg call, so a percent sign in the receipt number is not taken
    // for a placeholder.
    return QStringLiteral("There is still %1 of the refund on receipt %2 that has not been applied to a payee. "
                          "If you close this window, no refund will be recorded for it. "
                          "Do you want to close the window anyway?")
        .arg(refundMoney(left), recNum.trimmed());
}

QString unappliedRefundReport(core::Money left, const QString &recNum)
{
    return QStringLiteral("%1 of the refund on receipt %2 was NOT applied.").arg(refundMoney(left), recNum.trimmed());
}

} // namespace payments
