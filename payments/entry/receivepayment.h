#pragma once

// The rules of the receive-payment windows, shared by the real-estate and the
// per-capita twin through data::BillKind: what the window reads when it opens, the
// levy lines it shows, the period of each taxing body for the date received, the
// amounts due, the amount of the ticked bodies, the tolerance decision, and the
// receipt row with the one transaction that writes a payment. No widget here.

#include "billkind.h"
#include "conventions.h"
#include "currentbill.h"
#include "dbfwd.h"
#include "rows.h"
#include "districtcontext.h"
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

/// The states of the state boxes (tbl_States), by their code.
QStringList loadStates(db::Connection &c);

/// Why payments cannot be taken in this district (a row missing, the county's dates
/// not dates); empty when they can.
QString whyNotUsable(BillKind kind, const data::DistrictContext &district);

/// Which levy lines and bodies the window shows, with the captions the rows give.
struct LevyLayout
{
    std::vector<bool> lineShown;     ///< per levy line of data::info(kind).levyLines
    std::array<bool, 3> bodyShown{}; ///< county, municipality, school
    QString twpCaption;              ///< by BTFlag; empty keeps the design caption
    QString countyDebtCaption;       ///< county S1TaxName + ":" (real estate)
    QString schoolDebtCaption;       ///< district S1TaxName + ":" (real estate)
    QStringList specialCaptions;     ///< Desc1 + ":" of the slots filled (at most 3)
};
LevyLayout levyLayout(BillKind kind, const data::DistrictContext &district);

/// The PeriodCode of each body for one date received.
struct Periods
{
    std::array<QString, 3> code{QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F")};
    const QString &of(int body) const { return code[size_t(body)]; }
};
/// The county by its own dates whatever its billing time frame; the municipality and
/// the school by the regular dates when billed early ("E"), else the "Late" dates.
Periods periodsFor(BillKind kind, const data::DistrictContext &district, const QDate &received);
/// "DISCOUNT", "FACE" or "PENALTY".
QString periodCaption(const QString &code);

/// One levy line for the body's period.
struct LineDue
{
    Money shown; ///< the column of the period (D, face or P)
    Money face;
    Money discountDiff; ///< D column minus face at "D", else 0
    Money penaltyDiff;  ///< P column minus face at "P", else 0
};

/// One levy line of an amount row in a period: "D" the discount column, "P" the
/// penalty column, any other the face. Null counts as 0.
LineDue lineDue(const db::Recordset &amountRow, const data::LevyLine &line, const QString &period);

enum class Marker { None, Green, Red, Yellow };

struct InstalmentDue
{
    Money amount;              ///< Payment n, or PenPayment n in its penalty period
    QString dfp;               ///< "F" or "P"
    QString pd;                ///< the master's instalment flag as stored
    Money face, penaltyAmount; ///< Payment n and PenPayment n of the amount row
};

/// What the amounts area shows for one amount row.
struct AmountsDue
{
    std::vector<LineDue> lines; ///< per levy line
    std::array<Money, 3> bodyTotal{};
    Money total;
    bool byInstalments = false;
    std::array<InstalmentDue, 3> inst{};
    QString instCaption;       ///< "FACE", "PAST DATE!", "PENALTY", "PAID IN FULL" or empty
    int markedInstalment = -1; ///< 0..2, the box coloured
    Marker marker = Marker::None;
    std::optional<QDate> paymentDue; ///< nullopt: leave the box as it is; invalid date: no date on file
};

/// The amounts of one amount row (master or snapshot) in the bodies' periods; the
/// instalment flags always come from the master row, the due dates from the
/// district row's LatePayment1Date..3. A null amount counts as 0; a missing due date
/// never puts an instalment into its penalty period and gives no marker.
AmountsDue amountsDue(BillKind kind, const data::DistrictContext &district, const db::Recordset &amountRow,
                      const db::Recordset &masterRow, const Periods &periods, const QDate &received);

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
    int tickInstalment = -1;             ///< the next unpaid instalment it ticks, -1 none
    std::array<QString, 3> instPeriod{}; ///< blank, "F" or "P"
    std::array<Money, 3> instPenaltyDiff{};
    bool schoolOverridden = false; ///< an instalment is ticked
    Money schoolPenaltyDiff;       ///< the sum of the ticked instalments' differences
};
/// The amount due of the ticked, unpaid bodies (real estate with the instalment
/// rules; per capita the school like the other bodies).
Totals showTotals(BillKind kind, const data::PayFlags &master, const AmountsDue &due, const Ticks &ticks);

// --- The ticks of the body and instalment boxes --------------------------------------

/// Whether the click handlers of the body and instalment boxes apply their rules: not
/// while a button's own handler changes the ticks (Clear Screen putting the saved ticks
/// back), except during the clearing after an accepted payment.
bool tickRulesApply(bool buttonPressed, bool clearingAfterAccept);

/// What a tick change of a body box does: the body's amount boxes follow the tick, and
/// an unticked real-estate school takes the instalment ticks with it.
struct BodyClick
{
    bool boxesEnabled = false;
    bool untickInstalments = false;
};
BodyClick bodyClick(BillKind kind, int body, bool ticked);

/// A body box once a bill is shown: left alone when the district shows no such body;
/// closed (disabled and unticked) when the body is paid or exonerated (the school paid
/// by instalments counts as paid once all three are) or its faces on the bill are 0.
enum class BodyBox { Hidden, Open, Closed };
std::array<BodyBox, 3> bodyBoxes(BillKind kind, const data::PayFlags &master, const AmountsDue &due,
                                 const LevyLayout &layout);

/// Why no payment can be taken on the bill shown: exonerated, or paid in full, for the
/// bodies the district shows. Empty when a payment can be taken.
QString whyNotPayable(const data::PayFlags &master, const LevyLayout &layout);
QString whyNotPayable(const data::PayFlags &master, data::ShownBodies shown);
/// Accept's refusal when the bill changed at another workstation since it was looked up
/// and no refusal of the lookup fits what it is now.
QString billChangedMessage();

/// The instalment boxes as their order rules read them.
struct InstalmentBoxes
{
    bool school = false;           ///< "School Payment" ticked
    std::array<bool, 3> ticked{};  ///< chkPay1..3
    std::array<QString, 3> paid{}; ///< the "Pd" boxes: the master's instalment flags as shown
    bool firstPastDue = false;     ///< instalment 1 marked red ("PAST DATE!")
};
/// The ticks once the click handler of instalment `clicked` (0 to 2) has taken its
/// steps. Each step sees the ticks as the earlier ones left them, and an instalment it
/// unticks runs its own handler's steps at once, as setting a box runs its handler.
/// Together: an instalment stays ticked only while the school is, while it is unpaid,
/// while instalment 1 is not past its date, and while every earlier one is paid or ticked.
std::array<bool, 3> instalmentOrder(int clicked, const InstalmentBoxes &boxes);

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

/// The amounts a payment is taken on: the AdjNo of the bill's last snapshot (0 when it
/// has none) and the amount row's levy lines (face, discount, penalty) with, for real
/// estate, its instalment amounts. Null counts as 0.
struct ShownAmounts
{
    int adjNo = 0;
    std::vector<Money> amounts;
    bool operator==(const ShownAmounts &) const = default;
};
/// The amounts of amountRow (the last snapshot, or the master row when there is none).
ShownAmounts shownAmounts(BillKind kind, const db::Recordset &amountRow, int adjNo);
ShownAmounts shownAmounts(const data::CurrentBill &bill);

/// A payment as the window holds it when the collector has confirmed it.
struct Payment
{
    BillKind kind = BillKind::RealEstate;
    QString billNo, control, name, map;
    int adjNo = 0;
    QDate received;
    std::array<QString, 7> payor{}; ///< payor, address 1, address 2, city, state, ZIP, ZIP+4
    QString checknum;
    Ticks ticks;
    Periods periods;
    AmountsDue due; ///< faces and differences of the lines
    Totals totals;  ///< the instalment letters and differences
    Money overage, refund;
    data::PayFlags shownFlags;     ///< the master's pay flags as the window read them
    ShownAmounts shownAmounts;     ///< the amounts the window showed
    data::ShownBodies shownBodies; ///< the bodies the window shows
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

/// Sets the master's pay flags of the ticked bodies and instalments (newPayFlags),
/// inside the caller's transaction, on a bill whose flags it checked under its lock.
void markPaid(db::Connection &c, const Payment &p);

/// What writing a payment did.
struct PaymentWrite
{
    enum class Status { Written, CounterFull, BillChanged };
    Status status = Status::Written;
    db::Row receipt; ///< Written: the receipt row as it was inserted
    QString refusal; ///< BillChanged: the lookup's refusal for the bill as it now is, else billChangedMessage()
    bool written() const { return status == Status::Written; }
    QString receiptNumber() const { return receipt.get(u"Recnum").toString(); }
};

/// Writes a payment in one transaction: the receipt counter first (it takes the write
/// lock), then the pay flags of the ticked bodies and instalments on the master row and
/// the receipt row. Nothing is written when the counter is full, or when the master's
/// pay flags are no longer those the window read (another workstation paid or voided),
/// or the bill's amounts no longer those it showed (another workstation adjusted it).
/// A database error rolls everything back and propagates as db::DbError.
PaymentWrite writePayment(db::Connection &c, const Payment &p, const QDate &entryDate);

// --- Accepting a payment -------------------------------------------------------------

/// The box a refusal puts the focus in.
enum class Focus { None, Date, Payor, Checknum, Amount };

/// Why the window will not go on: a warning with its title, and where the focus goes.
struct Refusal
{
    QString message, title;
    Focus focus = Focus::None;
    bool refused() const { return !message.isEmpty(); }
};

/// A Yes/No question the window asks; No shows the declined warning and stops.
struct Question
{
    QString text, title;
    QString declined, declinedTitle;
};

/// The amount box's check: "Invalid Payment Amount" when the text is no amount,
/// "Payment Amount Must Be Greater Than Zero" when it is not above 0; else the amount
/// and the box's text in the format "$###,###,##0.00".
struct AmountCheck
{
    Refusal refusal;
    Money amount;
    QString text;
};
/// The largest amount the receipt can print: $999,999,999.99.
inline constexpr Money MaxPaymentAmount = core::LargestPrintedAmount;
/// The amount box's check: a number, above zero, at most MaxPaymentAmount.
AmountCheck checkAmount(const QString &text);

/// What Accept reads from the screen before it asks anything: the texts as they stand
/// and as their own checks last passed them.
struct AcceptEntries
{
    std::array<bool, 3> bodies{};
    QString date, validatedDate;
    QString payor, validatedPayor;
    QString ownerName; ///< the owner's name box, for "O"
    QString checknum, validatedChecknum;
    QString amount, validatedAmount;
};

/// What the entry checks of Accept leave: the first refusal, and the boxes rewritten on
/// the way. A box is checked again only when it is blank or changed since its own check
/// passed; rewrites made before a refusal stand.
struct EntryCheck
{
    Refusal refusal;
    std::optional<QDate> received;   ///< once the date passed: the date received
    std::optional<QString> payor;    ///< checked again: the payor ("O" becomes the owner's name alone)
    std::optional<QString> checknum; ///< checked again: the check number ("C" becomes "CASH")
    std::optional<QString> amount;   ///< checked again: the amount, formatted
};
/// The entry checks in the order Accept takes them: a body ticked, the date, the payor,
/// the check number, the amount.
EntryCheck whyNotAcceptable(const AcceptEntries &in);

/// What Accept holds once the entries passed: the bill on screen with its amounts and
/// ticks, and the payor.
struct AcceptInput
{
    BillKind kind = BillKind::RealEstate;
    Ticks ticks;
    Periods periods;
    AmountsDue due;
    Totals totals;
    QString amount; ///< the amount box: a money text
    QString billNo, control, name, map, adjNo;
    QDate received;
    std::array<QString, 7> payor{};
    QString checknum;
    data::PayFlags flags; ///< the master's pay flags as the lookup read them
    ShownAmounts amounts; ///< the amounts the lookup showed
    data::ShownBodies shownBodies;
};

/// The questions of Accept, in the order the window asks them, and the payment they
/// lead to.
struct AcceptDecision
{
    Question confirm;                  ///< always asked first
    Refusal refusal;                   ///< after a Yes: a shortfall beyond the tolerance
    std::optional<Question> tolerance; ///< after a Yes: the refund, overage or underage question
    Payment payment;                   ///< written once every question asked had a Yes
};
/// Compares the amount received with the amount due of the ticks against the district
/// row's Tolerance (null counts as 0) and builds the payment.
AcceptDecision decideAccept(const data::DistrictContext &district, const AcceptInput &in);

/// The amount typed into a money box: "1500", "1,500.5", "$1,500.00"; nullopt otherwise.
std::optional<Money> readAmount(const QString &text);

/// The check-number shortcuts of the focus-loss check: "C", "CH", "MO".
QString expandChecknum(const QString &text);

} // namespace payments
