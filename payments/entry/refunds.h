#pragma once

// The rules of the refund windows, apart from the windows themselves:
// checking a payee's amount and reason, the refund row, writing it.

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"
#include "money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace payments {

/// A name and address as the receive-payment window's boxes hold them.
struct RefundAddress
{
    QString name, addr1, addr2, city, state, zipCode, zipCode2;
};

/// What the refund window copies from the receive-payment window when it loads:
/// the bill boxes (txtControl, txtMap, txtBillNo, txtAdjNo), the payor boxes (txtPayor,
/// txtPAddr1, txtPAddr2, txtPCity, cboPState, txtPZipCode, txtPZipCode2), proposed as
/// the first payee, and the owner boxes (txtName, txtAddr1, txtAddr2, txtCity,
/// cboState, txtZipCode, txtZipCode2), shown by "Display Owner's Address". The map is
/// not used for per capita. With them, the receipt being refunded (its number is every
/// refund row's RecNum) and the amount to refund (above zero).
struct RefundHandOver
{
    QString control, map, billNo, adjNo;
    RefundAddress payor;
    RefundAddress owner;
    QString receiptNumber;
    core::Money amount;
};

/// One payee's refund, as the window writes it.
struct RefundPayee
{
    RefundAddress address;
    QString reason;
    core::Money amount;
};

/// The refusals of "APPLY REFUND", in the order they are checked.
enum class RefundRefusal { None, InvalidAmount, TooLarge, BeyondAmountLeft, NotPositive, NoReason };

struct RefundCheck
{
    RefundRefusal refusal = RefundRefusal::None;
    core::Money amount; ///< the amount read (when it is a number)

    bool ok() const { return refusal == RefundRefusal::None; }
    /// The refusal's message and title (empty for None).
    QString message() const;
    QString title() const;
};

/// The amount typed for a payee: "15", "15.00", "$15.00", "$1,015.00". nullopt for text
/// that is no number, and for fractions of a cent (refunds are paid in cents).
std::optional<core::Money> parseRefundAmount(const QString &typed);

/// The checks of cmdApplyRefund_Click, steps 1 to 4: a number; at most $999,999,999.99,
/// what the printed pages hold; not beyond the amount left (so the rows never add up to
/// more than the refund); above zero; a reason.
RefundCheck checkRefund(const QString &amountText, core::Money amountLeft, const QString &reason);

/// The ZRRefund / PCRefund row of one payee, columns in stored order: the bill
/// (AdjNo as a number, 0 when blank), RecNum, RecNumID, (Map,) the payee's name and
/// address, Desc1 = the reason, Refund, DisbNum = RefundDistributionKey(taxYear) and
/// RDate = today as a date.
db::Row refundRow(data::BillKind kind, const RefundHandOver &bill, const QString &recNum, int recNumID,
                  const RefundPayee &payee, const QString &taxYear, const QDate &today);

/// Inserts a refund row with bound parameters, in a transaction (the insert first: it
/// takes the write lock). Nothing is written when the receipt has been voided since
/// the payment: the void's refusal is returned, empty when the row was written.
QString writeRefund(db::Connection &c, data::BillKind kind, const db::Row &row);

/// The sum of the refund rows already written for a receipt.
core::Money appliedRefund(db::Connection &c, data::BillKind kind, const QString &recNum);

/// "$###,###,##0.00", the refund windows' money format.
QString refundMoney(core::Money amount);

/// Asked when the user closes a refund window before the whole refund is applied.
QString unappliedRefundQuestion(core::Money left, const QString &recNum);
/// Reported when the window closes with part of the refund not applied.
QString unappliedRefundReport(core::Money left, const QString &recNum);

} // namespace payments
