#pragma once

// What the three millage windows share: the key checks, the billing-date calculator,
// the reading of one Millfile row, the refusal a window shows and the checks of date
// and number boxes. No widget here: the windows read their boxes into the plain
// structs below and show what comes back.

#include "dbfwd.h"
#include "rows.h"
#include "money.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace millage {

/// The key of a Millfile row.
struct MillKey
{
    QString district, ward, taxYear;
};

/// The county row's district and ward.
inline const QString CountyDistrict = QStringLiteral("00");
inline const QString CountyWard = QStringLiteral("0");

/// The Millfile row of exactly that district, ward and tax year; empty when there is none.
db::Recordset readMillfileRow(db::Connection &c, const MillKey &key);
/// Updates the columns of set on the row of the key; the count of rows changed.
long long updateMillfileRow(db::Connection &c, const MillKey &key, const db::Row &set);
/// Inserts a row of the key with the columns of values.
void insertMillfileRow(db::Connection &c, const MillKey &key, const db::Row &values);
/// The county row of a tax year; empty when there is none.
db::Recordset readCountyRow(db::Connection &c, const QString &taxYear);

/// The first tbl_Twpboro row in stored order; empty when the table is.
db::Recordset firstMunicipality(db::Connection &c);
/// County of the first tbl_County row; empty text without one.
QString countyName(db::Connection &c);

/// A tax year the forms take: a whole number from 1900 to 2100 (blanks around it ignored).
bool isTaxYear(QStringView text);

/// What a box shows for a stored value: the value as text, blanks around it removed,
/// null as empty text. Dates show as "mm/dd/yyyy".
QString shownText(const db::Recordset &row, QStringView column);
/// True when the trimmed column is exactly "Y" (a check box the forms tick).
bool isYes(const db::Recordset &row, QStringView column);
/// The first character of a one-letter column, one blank when it is null or empty.
QString letterOrBlank(const db::Recordset &row, QStringView column);

// --- The billing-date calculator --------------------------------------------------

/// The seven date boxes of one billing frame, in the order the frame shows them.
struct BillingDates
{
    QString mail, disc, face1, face2, pen, last, tax;
};

/// A date as the calculator writes it: "m/d/yyyy" (no leading zeros).
QString figuredDate(const QDate &date);

/// "Figure Dates On Mail Date": from a mail date the system can read, the first day of
/// face two months later (a shorter month gives its last day), the last day of discount
/// the day before it, the first day of penalty two months after the face date, the
/// last day of face the day before that, the last day to pay the 31st of December of
/// the mail date's year and the tax claim date the 1st of January after it; every
/// result "m/d/yyyy", the mail date rewritten so too. nullopt when the mail date is
/// not a date: the caller changes no box.
std::optional<BillingDates> figureDates(QStringView mailDate);

// --- Refusals and box checks --------------------------------------------------------

/// Why a window will not go on: the warning, its title and the box that gets the focus
/// (a control name; empty leaves the focus where it is).
struct Refusal
{
    QString message, title, focus;
    bool refused() const { return !message.isEmpty(); }
};

inline const QString DatesTitle = QStringLiteral("Enter Millage Dates");
inline const QString RatesTitle = QStringLiteral("Enter Millage Rates");
inline const QString TimeFrameTitle = QStringLiteral("Enter Billing Time Frame");
inline const QString YearTitle = QStringLiteral("Enter Tax Year");
inline const QString SaveTitle = QStringLiteral("Maintain Millages");
inline const QString InvalidTaxYear = QStringLiteral("Invalid Tax Year");
inline const QString YearNotOnFile = QStringLiteral("Tax Year Not On File - This Action Will Add A New Record");
inline const QString NoLetterPrinter = QStringLiteral("There is currently no LETTER printer assigned.");
/// The wait box's text while a save runs.
QString savingText();

/// A date box as Accept reads it, with the message it gets when it holds no date.
struct DateEntry
{
    QString box; ///< control name
    QString text;
    QString message;
};
/// The fourteen billing date boxes in the order every form checks them (real estate,
/// then per capita), with their messages.
std::vector<DateEntry> billingDateEntries(const BillingDates &re, const BillingDates &pc);
/// The first date box that holds no date the system can read, as a refusal.
Refusal firstInvalidDate(const std::vector<DateEntry> &dates);

/// A number box: a rate (as many decimals as typed, unless `decimals` holds it to fewer)
/// or an amount of money ("$1,500.00" reads as 1500).
struct NumberEntry
{
    enum class Kind { Rate, Amount };
    QString box;
    QString column; ///< the Millfile column it is written to
    QString text;
    QString message; ///< when it is no number
    /// An amount's name in the refusals of an amount the printed pages cannot hold;
    /// empty when the window checks a range of its own.
    QString limitName = {};
    Kind kind = Kind::Rate;
    int decimals = RateDecimals;
    /// A rate is taken with every decimal typed, and written as the number it reads as.
    static constexpr int RateDecimals = std::numeric_limits<int>::max();
};
/// A rate box's entry (a millage, a percentage or a ratio).
NumberEntry rateEntry(const char *box, const char *column, const QString &text, const char *message,
                      int decimals = NumberEntry::RateDecimals);
/// An amount box's entry (a per-capita or occupation tax, an override amount), named
/// `limitName` when it is refused for passing what the printed pages hold.
NumberEntry amountEntry(const char *box, const char *column, const QString &text, const char *message,
                        const char *limitName = nullptr);
/// The value to write for a box: a rate as a number, an amount as money; a blank box
/// counts as 0; nullopt when it holds no number.
std::optional<db::Value> valueOf(const NumberEntry &entry);
/// The first box that holds no number (a blank one counts as 0), or an amount above
/// $999,999,999.99 or below -$99,999,999.99 ("... cannot be greater than $999,999,999.99"),
/// as a refusal titled "Enter Millage Rates".
Refusal firstNonNumber(const std::vector<NumberEntry> &entries);
/// The boxes that are empty or blanks only: the windows set them to "0".
std::vector<QString> blankBoxes(const std::vector<NumberEntry> &entries);

/// The outcome of a save: the completion text, or why nothing was written.
struct Saved
{
    QString message;   ///< "Record Added", "Record Changed", "Record Updated"
    Refusal refusal;   ///< the row is not as the window found it
    db::Recordset row; ///< written: the row as it now stands, what the window's next save is checked against
    bool ok() const { return !refusal.refused(); }
};

/// A row as a save compares it with what its window showed: "column=value" for each of
/// columns, in order (a column the row lacks reads as null); empty for no row.
QStringList rowStamp(const db::Recordset &row, const QStringList &columns);

/// The refusal of a save whose row was added or removed elsewhere since the lookup.
Refusal staleRow(bool nowOnFile);
/// The refusal of a save whose row another workstation changed since the lookup.
Refusal changedRow();

/// The refusal of a billing time frame not chosen, real estate first: body is "County",
/// "Twp/Boro/City" or "School". No refusal when both are chosen.
Refusal missingTimeFrame(QStringView body, bool reChosen, bool pcChosen);

/// A billing time frame pair of option buttons: "E", "L" or empty when neither is on.
QString timeFrameLetter(bool early, bool late);

/// A date box's text as the date it holds; a null date when it holds none.
QDate dateOf(const QString &text);

/// The seven dates of a frame's boxes, in the frame's order (null where a box holds none).
using FrameDates = std::array<QDate, 7>;
FrameDates datesOf(const BillingDates &boxes);
/// Sets the seven date columns of a set: prefix "", "Late", "PC" or "PCLate" before
/// MailDate, DiscDate, FaceDate1, FaceDate2, PenDate, LastDate, TaxDate. A null date
/// writes null.
void setBillingDates(db::Row &row, const QString &prefix, const FrameDates &dates);

} // namespace millage
