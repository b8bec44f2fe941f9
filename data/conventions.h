#pragma once

#include "billkind.h"
#include "database.h"

#include <QDate>

#include <optional>

namespace data {

// --- Bill numbers ------------------------------------------------------------

/// A typed bill number in its stored six-character form: a number right-justified
/// with blanks (25 -> "    25"); any other text passes through, padded on the left.
QString BillNumber(const QString &typed);
/// The number of an added bill: "A" and the counter in five digits.
QString AddedBill(long long counter);
/// The older added-bill form "A1234" becomes "A01234"; every other number is unchanged.
QString AddedBillNumberFixup(const QString &billNo);
bool isNonTaxableBill(const QString &billNo);
/// Takes the next added-bill number and advances the counter (run inside the caller's transaction).
QString takeAddedBillNumber(db::Connection &c, BillKind kind);

// --- Receipt numbers -----------------------------------------------------------

/// The highest counter a twelve-character receipt number can carry.
inline constexpr long long MaxReceiptCounter = 9999;
/// The entry date as "yyyymmdd" followed by the counter in four digits.
QString ReceiptNumber(const QDate &entryDate, long long counter);
/// Takes the next receipt number and advances the counter (inside the caller's
/// transaction). Nothing is written and nullopt returned once the counter is past 9999.
std::optional<QString> takeReceiptNumber(db::Connection &c, BillKind kind, const QDate &entryDate);
/// The refusal shown when the receipt counter is full.
QString receiptCounterFullMessage();

// --- Distribution keys -----------------------------------------------------------

/// The highest distribution number a key can carry.
inline constexpr int MaxDistributionNumber = 99;
/// Six blanks: not yet distributed.
QString blankDistributionKey();
/// The tax year followed by the number in two digits.
QString DistributionKey(const QString &taxYear, int number);
/// A refund waiting for distribution: the tax year followed by "00".
QString RefundDistributionKey(const QString &taxYear);

// --- Periods and pay flags -------------------------------------------------------

/// "D" on or before the discount date, else "P" on or after the penalty date, else "F".
/// A missing date never matches its test.
QString PeriodCode(const QDate &received, const QDate &discountDate, const QDate &penaltyDate);

/// A flag is blank when, trimmed, it is empty (null, "" and " " alike).
bool isBlankFlag(const QString &flag);
bool isBlankFlag(const db::Value &flag);

struct PayFlags
{
    QString county, municipality, school;
    QString instalment[3];
    /// The pay flags of a master (or receipt) row; instalment flags only where the row has them.
    static PayFlags of(const db::Recordset &row);
    /// The same flags, trimmed (so null, "" and " " are alike).
    bool sameAs(const PayFlags &other) const;
};

/// Which bodies the payment window shows for this district.
struct ShownBodies
{
    bool county = true, municipality = true, school = true;
};

/// Every shown body is paid (the school either in full, or "I" with all three instalments).
bool isPaidInFull(const PayFlags &flags, ShownBodies shown);
/// Every shown body is exonerated ("X").
bool isExonerated(const PayFlags &flags, ShownBodies shown);

/// SQL text and its bound parameters, for a condition other code puts in a WHERE clause.
struct SqlCondition
{
    QString sql;
    db::Params params;
};
/// The unpaid-bill condition of the second notices, labels and returns selections.
SqlCondition unpaidBillCondition(BillKind kind);

// --- Rows built from receipts -----------------------------------------------------

/// The void row of a receipt: every amount negated, the distribution keys at void
/// time kept in RCDisbNum/RTDisbNum/RSDisbNum, new keys blank.
db::Row NegatedVoidCopy(BillKind kind, const db::Recordset &receipt, const QDate &voidDate,
                        const QString &reason, const QDate &entryDate);

/// One receipt's (or void's) share for one body, stamped with the run's key.
db::Row DistributionRow(BillKind kind, TaxingBody body, const db::Recordset &receiptOrVoid,
                        const QString &distributionKey);

} // namespace data
