#pragma once

// The rules of the receive-payment windows, shared by the real-estate and the
// per-capita twin through data::BillKind: what the window reads when it opens, the
// levy lines it shows, the period of each taxing body for the date received, the
// amounts due, the amount of the ticked bodies, the tolerance decision, and the
// receipt row with the one transaction that writes a payment. No widget here.

#include "billkind.h"
#include "conventions.h"
#include "database.h"
#include "money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace payments {

using core::Money;
using data::BillKind;

/// Levy-line and total boxes: zero shows "$.00".
inline constexpr QStringView LevyFormat = u"$###,###,###.00";
/// The amount received and the proposed amount: zero shows "$0.00".
inline constexpr QStringView AmountFormat = u"$###,###,##0.00";

/// Index of a taxing body in the per-body arrays below.
enum Body { County = 0, Municipality = 1, School = 2 };
int bodyIndex(data::TaxingBody body);

/// The rows a window reads when it opens and keeps while it is open.
struct DistrictRows
{
    db::Recordset collectorDistrict; ///< the single tbl_District row
    db::Recordset countyRow;         ///< Millfile "00"/"0"
    db::Recordset districtRow;       ///< Millfile of the collector's district and ward
    db::Recordset twpboroRow;        ///< tbl_Twpboro of the collector's district and ward
    db::Recordset specials;          ///< Spectax of that district and ward, in TaxKey order
    QStringList states;              ///< tbl_States, as the table returns them
};

/// Reads the rows. A Millfile row read whatever its tax year is the row of
/// CurrentTaxYear when there is one, else the first in stored order.
DistrictRows loadDistrictRows(db::Connection &c, BillKind kind);

/// Why payments cannot be taken with these rows (a row missing, the county's dates
/// not dates); empty when they can.
QString whyNotUsable(BillKind kind, const DistrictRows &rows);

/// Which levy lines and bodies the window shows, with the captions the rows give.
struct LevyLayout
{
    std::vector<bool> lineShown;         ///< per levy line of data::info(kind).levyLines
    std::array<bool, 3> bodyShown{};     ///< county, municipality, school
    QString twpCaption;                  ///< by BTFlag; empty keeps the design caption
    QString countyDebtCaption;           ///< county S1TaxName + ":" (real estate)
    QString schoolDebtCaption;           ///< district S1TaxName + ":" (real estate)
    QStringList specialCaptions;         ///< Desc1 + ":" of the slots filled (at most 3)
};
LevyLayout levyLayout(BillKind kind, const DistrictRows &rows);

/// The PeriodCode of each body for one date received.
struct Periods
{
    std::array<QString, 3> code{QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F")};
    const QString &of(int body) const { return code[size_t(body)]; }
};
/// The county by its own dates whatever its billing time frame; the municipality and
/// the school by the regular dates when billed early ("E"), else the "Late" dates.
Periods periodsFor(BillKind kind, const QDate &received, const db::Recordset &countyRow,
                   const db::Recordset &districtRow);
/// "DISCOUNT", "FACE" or "PENALTY".
QString periodCaption(const QString &code);

/// One levy line for the body's period.
struct LineDue
{
    Money shown;        ///< the column of the period (D, face or P)
    Money face;
    Money discountDiff; ///< D column minus face at "D", else 0
    Money penaltyDiff;  ///< P column minus face at "P", else 0
};

enum class Marker { None, Green, Red, Yellow };

struct InstalmentDue
{
    Money amount;       ///< Payment n, or PenPayment n in its penalty period
    QString dfp;        ///< "F" or "P"
    QString pd;         ///< the master's instalment flag as stored
    Money face, penaltyAmount; ///< Payment n and PenPayment n of the amount row
};

/// What the amounts area shows for one amount row.
struct AmountsDue
{
    std::vector<LineDue> lines;       ///< per levy line
    std::array<Money, 3> bodyTotal{};
    Money total;
    bool byInstalments = false;
    std::array<InstalmentDue, 3> inst{};
    QString instCaption;              ///< "FACE", "PAST DATE!", "PENALTY", "PAID IN FULL" or empty
    int markedInstalment = -1;        ///< 0..2, the box coloured
    Marker marker = Marker::None;
    std::optional<QDate> paymentDue;  ///< nullopt: leave the box as it is; invalid date: no date on file
};

/// The amounts of one amount row (master or snapshot) in the bodies' periods; the
/// instalment flags always come from the master row, the due dates from the
/// district's LatePayment1Date..3. A null amount counts as 0; a missing due date
/// never puts an instalment into its penalty period and gives no marker.
AmountsDue amountsDue(BillKind kind, const db::Recordset &amountRow, const db::Recordset &masterRow,
                      const db::Recordset &districtRow, const Periods &periods, const QDate &received);

/// The ticks of the body and instalment boxes.
struct Ticks
{
    std::array<bool, 3> body{};
    std::array<bool, 3> pay{};
    bool anyInstalment() const { return pay[0] || pay[1] || pay[2]; }
};

/// The amount the amounts procedure proposes, and the instalment it ticks (-1 none).
struct Proposal
{
    Money amount;
    int tickInstalment = -1;
};
Proposal proposedAmount(const AmountsDue &due, const Ticks &ticks);

/// What the totals procedure leaves for the Accept.
struct Totals
{
    Money amount;
    int tickInstalment = -1;                 ///< the next unpaid instalment it ticks, -1 none
    std::array<QString, 3> instPeriod{};     ///< blank, "F" or "P"
    std::array<Money, 3> instPenaltyDiff{};
    bool schoolOverridden = false;           ///< an instalment is ticked
    Money schoolPenaltyDiff;                 ///< the sum of the ticked instalments' differences
};
/// The amount due of the ticked, unpaid bodies (real estate with the instalment
/// rules; per capita the school like the other bodies).
Totals showTotals(BillKind kind, const data::PayFlags &master, const AmountsDue &due, const Ticks &ticks);

/// The amount due of the ticked bodies that the Accept subtracts from the amount
/// received: body totals, or the ticked instalments' amounts for the school.
Money amountDueOfTicks(BillKind kind, const AmountsDue &due, const Ticks &ticks);

enum class Tolerance { Exact, Overage, Underage, Refund, Refused };
/// By the difference d = received - due and the tolerance t, in the order the
/// window tests them.
Tolerance toleranceCase(Money d, Money t);
/// The question asked for an overage, underage or refund (empty for the others).
QString toleranceQuestion(Tolerance c, Money d);
QString toleranceTitle(Tolerance c);
/// "Payment must be within $x of total due."
QString toleranceRefusal(Money t);

/// A payment as the window holds it when the collector has confirmed it.
struct Payment
{
    BillKind kind = BillKind::RealEstate;
    QString billNo, control, name, map;
    int adjNo = 0;
    QDate received;
    std::array<QString, 7> payor{};  ///< payor, address 1, address 2, city, state, ZIP, ZIP+4
    QString checknum;
    Ticks ticks;
    Periods periods;
    AmountsDue due;                  ///< faces and differences of the lines
    Totals totals;                   ///< the instalment letters and differences
    Money overage, refund;
};

/// The new pay flags: the period of each ticked body, "I" and the instalment letters
/// for ticked instalments, " " for the rest.
struct NewFlags
{
    std::array<QString, 3> body{};
    std::array<QString, 3> pay{};
};
NewFlags newPayFlags(const Payment &p);

/// The receipt row, columns in the order of the insert.
db::Row receiptRow(const Payment &p, const QString &receiptNumber);

/// Writes a payment in one transaction: the pay flags of the ticked bodies and
/// instalments on the master row, the receipt counter, the receipt row. Returns the
/// receipt number, or nullopt with nothing written when the counter is full.
/// A database error rolls everything back and propagates as db::DbError.
std::optional<QString> writePayment(db::Connection &c, const Payment &p, const QDate &entryDate);

/// The amount typed into a money box: "1500", "1,500.5", "$1,500.00"; nullopt otherwise.
std::optional<Money> readAmount(const QString &text);

/// The check-number shortcuts of the focus-loss check: "C", "CH", "MO".
QString expandChecknum(const QString &text);

} // namespace payments
