#pragma once

// The second-notice runs of both kinds: the checks of the window's boxes, the bills a
// run selects from a start bill, the district data loaded for each run of bills of one
// district and ward, the owing test and the pages each owing bill gets. The run only
// reads the database; it draws on the printer the window chose.

#include "noticestate.h"

#include <QString>

#include <functional>
#include <optional>

class DrawingSurface;
namespace db {
class Connection;
}

namespace notices {

/// The window's boxes as typed.
struct NoticeInput
{
    QString startBill;
    std::optional<TimeFrame> frame; ///< none when no time frame option is chosen
    QString leftMargin, topMargin;
    QString mailers;
};

/// The boxes checked in the window's order: the start bill, the time frame, the left
/// and top margins, the number of mailers. What passed is rewritten as the run uses it.
struct InputCheck
{
    enum class Field { None, StartBill, LeftMargin, TopMargin, Mailers };
    QString message, title; ///< empty message: every check passed
    Field focus = Field::None;
    /// The start bill in six characters, once it passed ("12" gives "    12").
    std::optional<QString> startBill;
    /// The mailers box once the margins passed: "9999999" where it was empty.
    std::optional<QString> mailersText;
    TimeFrame frame = TimeFrame::Early;
    double leftMargin = 0, topMargin = 0;
    long long mailers = 0;
    bool refused() const { return !message.isEmpty(); }
};
InputCheck checkInput(const NoticeInput &input);

/// The bill a run has come to, for the window's progress boxes.
struct Progress
{
    QString district, ward, control, name;
};

/// A run's settings besides the state's (kind, frame, tax year, margins, penalty boxes).
struct RunOptions
{
    QString startBill;      ///< six characters, as checkInput gives it
    long long mailers = 0;  ///< notices to print; the run stops when that many are printed
    bool printAddr = false; ///< a mailer page before each notice
    std::function<void(const Progress &)> progress;
    /// A message the run shows and goes on: a district with nothing billed under
    /// Early and Late Billing. Text, title.
    std::function<void(const QString &, const QString &)> notify;
    /// Called as a run that printed every notice it had to ends its document (never at
    /// an integrity stop).
    std::function<void()> finishing;
};

/// What became of a run. A refusal comes before anything is drawn. A stop (a district
/// with nothing billed under Early or Late Billing) and an integrity stop end the
/// document with the notices already drawn.
struct RunOutcome
{
    enum class End { Refused, Finished, Stopped, IntegrityStop };
    End end = End::Finished;
    QString message, title;
    bool critical = false;
    int printed = 0;
};

/// The run: sets the page up (letter, portrait), reads the collector's district, the
/// county row and the district row of state.taxYear exactly, works out the bodies
/// billed in the time frame, selects from the start bill (numeric bills in order, then
/// added bills; none from "N" on) the bills that owe a billed body, and prints each
/// bill that owes something: the mailer page when asked, then the notice, each
/// followed by a new page. Ends the document.
RunOutcome runSecondNotices(db::Connection &c, DrawingSurface &printer, NoticeState &state, const RunOptions &options);

/// The request of a run, for the window and the report dump: what checkInput passed
/// (the time frame, the margins, the start bill and the number of mailers) set in the
/// run's state and options.
void takeInput(const InputCheck &check, NoticeState &state, RunOptions &options);

/// The bills a run selects, for the bodies billed: their numbers (the statement, ending
/// in its WHERE clause, and its parameters; the run reads them in BillNo order a block
/// at a time).
struct Selection
{
    QString sql;
    db::Params params;
};
Selection noticeSelection(data::BillKind kind, bool county, bool twp, bool school, const QString &startBill);

} // namespace notices
