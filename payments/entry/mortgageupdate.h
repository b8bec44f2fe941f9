#pragma once

// The mortgage-company diskette update: reading the company's payment file, matching
// each payment with a real-estate bill's discount, face or penalty total of its six
// county and municipal lines, and writing the receipt. No widgets here.
//
// A credit is a payment of the county and the municipality as the counter takes one:
// their pay flags on the bill, and a receipt row the distributions, reports and voids
// read. It also writes the older single flag, PayFlag (with DisbNum on the receipt),
// by which the update itself finds a bill it credited before.

#include "currentbill.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace mortgage {

/// The name the company's file must have, letter case included.
QString disketteFileName();
/// The folder the diskette file is read from (a setting; the data folder by default).
QString disketteFolder();

/// The installation's own preparation script, "RenFile.sh" in the data folder, run
/// with /bin/sh and no arguments when it exists (waiting at most timeoutMs). Returns
/// whether it ran. Nothing of the diskette's content reaches a shell.
bool runInstallationScript(int timeoutMs = 15000);

/// The path of the diskette file once it is in the folder, polling until timeoutMs
/// has passed; nullopt when it never came.
std::optional<QString> waitForDisketteFile(const QString &folder, int timeoutMs);

/// One record of the file, read by its fixed widths.
struct Record
{
    int line = 0; ///< 1-based line of the file
    bool readable = false;
    QString problem;    ///< why it cannot be read
    QString raw;        ///< the line as read, without its line end
    QString control;    ///< positions 1-6, as they stand
    QString billNo;     ///< positions 7-11 as the six-character bill number
    core::Money amount; ///< positions 12-20, whole cents
    QString checknum;   ///< positions 21-26, padded to ten
    QString payor;      ///< position 27 on, at most 30 characters, padded to fifty
};

/// Reads every record of the file (text in the Windows code page, records ended by
/// carriage return and line feed). A record that cannot be read stays in the list,
/// marked, and the next one starts after its line end.
std::vector<Record> parseDisketteFile(const QByteArray &content);

/// The captions the window takes from the district when it opens.
struct Layout
{
    QString libraryCaption;      ///< the county's S1TaxName + ":"; empty hides the line
    QString twpCaption;          ///< by the municipality's kind; an unknown flag reads "City:"
    QStringList specialCaptions; ///< Desc1 + ":" of the first three special taxes
};
Layout layoutOf(const data::DistrictContext &district);

/// The period the window's amounts show before a record is matched: the district's
/// for that day, "F" without a district row.
QString openingPeriod(const data::DistrictContext &district, const QDate &today);

/// The six lines a mortgage payment covers: County, C1Face, Twp, S1Face, S2Face, S3Face.
const QStringList &mortgageLines();

/// A bill's amounts in one period ("D", "F" or anything else for the face, "P").
struct PeriodAmounts
{
    QString period;
    core::Money line[6];         ///< the amount shown for each line
    core::Money face[6];         ///< the face amount of each line
    core::Money discountDiff[6]; ///< D column minus face, at "D" only
    core::Money penaltyDiff[6];  ///< P column minus face, at "P" only
    core::Money countyTotal, municipalTotal, total;
};
PeriodAmounts periodAmounts(const data::CurrentBill &bill, const QString &period);

/// The first of "D", "F", "P" whose total, to the cent, equals the amount.
std::optional<QString> matchPeriod(const data::CurrentBill &bill, core::Money amount);

/// True when the master's PayFlag says the bill is paid or exonerated.
bool isPaidByPayFlag(const data::CurrentBill &bill);

/// What a payment matched in a period can credit. The county and the municipality are
/// each paid whole or not at all: a body is marked paid when the payment pays every
/// line of it that is due in the period (the county debt line is not among the six),
/// and left as it is, all of it still due, when the payment pays none of it. The
/// school lines play no part and stay due.
struct Credit
{
    enum class Status {
        Credited,
        AlreadyPaid, ///< a body whose lines it pays is paid, exonerated, or owes nothing on the bill
        PaidInPart,  ///< it pays some of a body's lines and leaves another of them due
        NothingDue,  ///< no body to mark paid
    };
    Status status = Status::Credited;
    std::array<bool, 3> bodies{}; ///< by data::TaxingBody: the bodies it marks paid
    bool credited() const { return status == Status::Credited; }
};
/// The credit of a payment matched with the bill's total in period, by the bill's
/// per-body pay flags and amounts.
Credit creditOf(const data::CurrentBill &bill, const QString &period);

/// What writing a mortgage payment did.
struct MortgageWrite
{
    enum class Status { Written, CounterFull, BillChanged, NotCredited };
    Status status = Status::Written;
    QString receipt;                                  ///< Written: the receipt number
    Credit::Status credit = Credit::Status::Credited; ///< NotCredited: why
};

/// Writes a matched payment in one transaction: the next receipt number (first: it
/// takes the write lock), then, on the bill as it stands under the lock, the pay flags
/// of the bodies it credits (creditOf) and the master's PayFlag, and the receipt row of
/// those bodies' lines with its per-body flags, blank distribution keys, PayFlag and
/// DisbNum. Nothing is written when the receipt counter is full, when the bill's rows
/// are no longer those read with it (another workstation credited, paid or adjusted it
/// meanwhile), or when the bill cannot be credited.
MortgageWrite writeMortgagePayment(db::Connection &c, const data::CurrentBill &bill, const Record &record,
                                   const QString &period, const QDate &received, const QDate &entryDate);

/// The heading of the exception list, and the line of a record that was not credited.
QString exceptionHeading();
QString exceptionLine(const Record &record);
/// The line for a record that could not be read.
QString unreadableLine(const Record &record);

/// The closing report of a run that left records behind.
QString summaryMessage(int credited, int notCredited, int unreadable);

} // namespace mortgage
