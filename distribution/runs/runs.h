#pragma once

// Distribution runs: the numbering of distributions in tbl_DisbDates, the checks of
// the Distribute Receipts forms, one body's run (rows, stamps, number record and the
// file) and the reversal of a body's last distribution. No widget code here: the
// forms read their boxes into these structs and show what comes back.

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"
#include "distributionfile.h"
#include "districtcontext.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace distribution {

/// The three bodies in the order every run and reversal takes them.
inline constexpr std::array<data::TaxingBody, 3> Bodies{data::TaxingBody::County, data::TaxingBody::Municipality,
                                                        data::TaxingBody::School};

/// The body's name in the forms' messages: "County", "Twp/Boro/City", "School".
QString bodyName(data::TaxingBody body);
/// The body's word in the runs' messages: "COUNTY", "TOWNSHIP/BOROUGH/CITY", "SCHOOL".
QString bodyWord(data::TaxingBody body);

/// What the distribution and reversal forms read when they load.
struct Setup
{
    QString district, ward; ///< the collector's district (tbl_District)
    QString taxYear;        ///< TaxYear of the district's Millfile row: the first part of every key
    std::array<bool, 3> offered{false, false, false}; ///< county, municipality, school
    QString missing; ///< why the forms cannot work (a row is missing); empty when they can

    bool isOffered(data::TaxingBody body) const { return offered[size_t(body)]; }
};

/// Takes the collector's district, the county and district rows of Millfile and, for
/// real estate, the first three special taxes from the district context, and works out
/// which bodies have rates of the kind.
Setup loadSetup(const data::DistrictContext &district, data::BillKind kind);

/// A body's last distribution of a kind: the tbl_DisbDates row with the highest number.
struct LastDistribution
{
    int number = 0;
    QDate date;
};
std::optional<LastDistribution> lastDistribution(db::Connection &c, data::BillKind kind, data::TaxingBody body);

/// The number the form proposes: "01" for a body's first distribution, else the last
/// number + 1 in two digits; empty text once number 99 has been made, since a 100th
/// would not fit the key.
QString proposedNumber(const std::optional<LastDistribution> &last);

/// The distribution date as "yyyymmdd" followed by "9999": every receipt number entered
/// on or before the date compares less than or equal to it.
QString receiptCutOff(const QDate &date);

/// A body's boxes on the Distribute Receipts form, as typed.
struct BodyBoxes
{
    QString date, number, lastDate, lastNumber;
};

/// The check of one ticked body. date and number are the boxes as they stand after the
/// check (rewritten as "mm/dd/yyyy" and "00" once they were read); message is empty when
/// the body passed.
struct BodyCheck
{
    enum class Focus { None, Date, Number };
    QString date, number;
    QString message, title;
    Focus focus = Focus::None;
    bool ok() const { return message.isEmpty(); }
};
BodyCheck checkBody(data::TaxingBody body, const BodyBoxes &boxes);

/// One body's distribution, as the form's checks leave it.
struct RunRequest
{
    data::BillKind kind = data::BillKind::RealEstate;
    data::TaxingBody body = data::TaxingBody::County;
    QDate date;
    int number = 0;
    /// The body's last distribution number as the window showed it (0: none), which the
    /// run must find still the last: number is then that one again (a re-run asked for
    /// knowingly) or the next. Unset: not checked (a caller that has just read it).
    std::optional<int> shownLast = std::nullopt;
};

struct Recovered;

/// What the run asks of its form.
struct RunHooks
{
    /// Nothing qualifies: true to make the distribution anyway (real estate asks the user;
    /// per capita shows its message and declines). Called before anything is written,
    /// while the run holds no lock.
    std::function<bool()> distributeEmpty;
    /// The last row of a table, just before the table's rows are written (the receipt box
    /// of the form): one statement writes all of a table's rows.
    std::function<void(const QString &recnum, bool isVoid)> progress;
    /// The run's lines are marked and its commit comes next (tests stop the program
    /// there).
    std::function<void()> marked = {};
    /// The run's commit stands and its file is about to take its name (tests stop the
    /// program there).
    std::function<void()> committed = {};
    /// A file of an earlier run that recoverFiles put in place before this run, told as
    /// it is found: the run still holds its lock then, so the form keeps it and shows it
    /// once the run is over, whatever the run's end.
    std::function<void(const Recovered &)> recovered = {};
};

/// A recorded distribution whose run this desk stopped between its commit and its
/// file's name, and whose lines recoverFiles gave that name.
struct Recovered
{
    data::BillKind kind = data::BillKind::RealEstate;
    data::TaxingBody body = data::TaxingBody::County;
    int number = 0;
    QString path;
    int lines = 0;
    QString error;  ///< the lines could not take the name: why
    QString keptAs; ///< with an error: where the lines still are
};

/// Looks in this desk's folder for the lines its stopped runs of a kind left beside
/// their names (each desk has its own data folder), whatever their number. Lines marked
/// by a run whose mark its transaction recorded are of a distribution that stands, and
/// take its name; lines of a run whose mark is not recorded once its transaction is over
/// (outside a transaction the kind's run lock is taken to know it; inside one the caller
/// holds it), and unmarked lines, of a run stopped before its commit, never stood and are
/// removed; lines whose run's end cannot be known yet are kept. Lines marked by an older
/// program, without a token, take the name of the body's last distribution when they are
/// all lines of its rows. Nothing else is written: a file that is missing or was written
/// at another desk is left as it is. A run at a living workstation that still holds its
/// lines is passed by. What was put in place, for the collector to be told.
QList<Recovered> recoverFiles(db::Connection &c, const Setup &setup, data::BillKind kind);

/// What the collector is told of a recovered file.
QString recoveredMessage(const Recovered &r);

/// The body's distribution file as the run left it.
struct FileResult
{
    QString path;
    QString error;  ///< empty when the file was written and named
    QString keptAs; ///< a made distribution whose file could not be named: where its lines are
    int lines = 0;
    bool ok() const { return error.isEmpty(); }
};

struct RunResult
{
    bool distributed = false; ///< made and recorded; false when declined or when its file could not be written
    /// The last distribution is no longer the one the window showed: nothing was written
    /// and the file is untouched; the words the window shows.
    QString refusal;
    QString key;
    int receipts = 0, voids = 0;
    std::optional<FileResult> file; ///< set when the file was written or tried
    /// The connection went with the commit's answer and could not be opened again:
    /// whether the distribution stands is not known. Its lines wait beside the file's
    /// name; the connection, once open again, names them if it stands and removes them
    /// if not, and recoverFiles looks at them at the next run or start-up.
    bool outcomeUnknown = false;
};

/// The text the form shows when whether a body's distribution stands is not known.
QString unknownOutcomeMessage(data::TaxingBody body, int number);

/// A statement and the values bound in it.
struct Statement
{
    QString sql;
    db::Params params;
};

/// The statements of one body's run, in the order it runs them: the write that takes
/// the write lock, the read of the last distribution, then for the receipts and the
/// voids the selection of the rows the file shows, the insert of their distribution
/// rows and their stamp, and last the record of a new number or of a re-run.
struct RunStatements
{
    struct Table
    {
        QString name;
        bool isVoid = false;
        Statement select, insert, stamp;
        /// select a block at a time: the rows after a receipt number, at most a count of
        /// them; both are bound after the statement's own values.
        Statement block;
    };
    /// The rows a block statement asks for.
    static constexpr int BlockRows = 2000;
    Statement lock, last;
    std::array<Table, 2> tables;
    Statement recordNew, recordRerun;
};
RunStatements runStatements(const Setup &setup, const RunRequest &request);

/// One body's run: selects the receipts entered up to the date and the voids (real
/// estate: voided up to the date; per capita: of receipts entered up to it) that carry
/// the body's money and are not yet distributed to it, and writes their lines to the
/// body's file under a temporary name. Then, in one transaction, writes their
/// distribution rows, stamps them with the key and records the number and date; once
/// that has committed the file takes its name. The file holds the lines of this run
/// only: a re-run of the last number replaces the earlier run's file. A file that cannot
/// be written stops the body with nothing written (file->error says why); a run that
/// fails leaves neither rows nor file. The transaction's first statement writes, so the
/// run holds the write lock before it reads. A number that is not the last one again
/// (a re-run) or the next one, outside 1 to 99, or a date before the last
/// distribution's, is refused with std::invalid_argument before anything is written;
/// database errors propagate after the transaction has rolled back. Runs outside any
/// open transaction (std::logic_error otherwise), since its file is named at the commit.
RunResult runBody(db::Connection &c, const Setup &setup, const RunRequest &request, const RunHooks &hooks);

/// The refusal of a run whose window showed shownLast as the body's last distribution
/// (0: none) where another workstation has since made or reversed one (nowLast, 0: none).
QString changedElsewhereMessage(data::TaxingBody body, int number, int shownLast, int nowLast);

/// The text the form shows when a body's file could not be written (nothing was
/// distributed) or named (the distribution stands).
QString fileFailureMessage(data::TaxingBody body, int number, const RunResult &result);

/// Reverses the last distribution of each body given (number from the form), in one
/// transaction that first takes the lock a run takes (so a run at another workstation
/// is either all before it or waits for it): deletes the body's distribution rows of the
/// key, blanks the key on the receipts and voids, deletes the tbl_DisbDates row. A number
/// that is no longer the body's last is refused with std::invalid_argument, nothing
/// written. Then deletes the files, ignoring any failure.
struct Reversal
{
    data::TaxingBody body;
    int number;
};
void reverse(db::Connection &c, const Setup &setup, data::BillKind kind, const QList<Reversal> &reversals);

} // namespace distribution
