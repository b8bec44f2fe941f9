#pragma once

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"

#include <QDate>

#include <array>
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
/// Takes the write lock on the kind's receipt counter with a write that changes
/// nothing: a row that always exists and that every payment of the kind advances first,
/// so a write whose own rows may not exist yet (an empty table) still waits for another
/// workstation's write of the kind.
void lockReceiptCounter(db::Connection &c, BillKind kind);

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
/// The bills with a body unpaid in full: a county, municipal or school flag blank.
SqlCondition unpaidBodyCondition(BillKind kind);
/// The real-estate bills paying the school by instalments with an instalment's flag
/// blank.
SqlCondition unpaidInstalmentCondition();
/// The unpaid-bill condition of the second notices, labels, returns and left-for-
/// collection selections: unpaidBodyCondition or, on real estate, unpaidInstalmentCondition.
SqlCondition unpaidBillCondition(BillKind kind);

/// How the penalty of an unpaid amount is counted.
enum class PenaltyMeasure {
    /// The gross amount due in the penalty period: the line's penalty column. That of
    /// instalment 1 is PenPayment2 when Payment1 is not 0 and PenPayment1 is 0, else
    /// PenPayment1.
    Gross,
    /// The penalty proper: that amount less the face. That of instalment 1 is
    /// PenPayment2 less Payment1.
    Proper,
};

/// What a bill still owes its taxing bodies, from the master row's pay flags and the
/// amount row's amounts.
struct UnpaidBill
{
    /// A body is unpaid when its flag is blank and the faces of its levy lines on the
    /// amount row add up to more than 0 (a null among them: not unpaid). By TaxingBody.
    std::array<bool, 3> body{};
    /// Face and penalty of each levy line of the kind (info(kind).levyLines order): the
    /// amount row's for a line of an unpaid body, 0 for every other.
    QList<core::Money> face, penalty;
    /// Real estate: SPayFlag is "I".
    bool instalmentBill = false;
    /// On an instalment bill, the instalments whose flag is blank.
    std::array<bool, 3> instalmentUnpaid{};
    /// Face and penalty of each unpaid instalment; 0 for the others.
    std::array<core::Money, 3> instalmentFace{}, instalmentPenalty{};
    /// An instalment bill with an instalment unpaid whose Payment1 + Payment2 +
    /// Payment3 is above 0 (a null among them: not owed).
    bool instalmentsOwed = false;

    bool unpaid(TaxingBody b) const { return body[size_t(b)]; }
    /// Some body unpaid, or the instalments owed.
    bool owes() const { return body[0] || body[1] || body[2] || instalmentsOwed; }
};

/// The unpaid bodies and amounts of a bill: its pay flags from master, its amounts from
/// amounts (the latest snapshot of an adjusted bill, else the master row itself).
UnpaidBill unpaidBill(BillKind kind, const db::Recordset &master, const db::Recordset &amounts, PenaltyMeasure measure);

// --- Rows built from receipts -----------------------------------------------------

/// The void row of a receipt: every amount negated, the distribution keys at void
/// time kept in RCDisbNum/RTDisbNum/RSDisbNum, new keys blank.
db::Row NegatedVoidCopy(BillKind kind, const db::Recordset &receipt, const QDate &voidDate, const QString &reason,
                        const QDate &entryDate);

/// One receipt's (or void's) share for one body, stamped with the run's key.
db::Row DistributionRow(BillKind kind, TaxingBody body, const db::Recordset &receiptOrVoid,
                        const QString &distributionKey);

} // namespace data
