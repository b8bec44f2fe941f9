#pragma once

// The phases of a verify run over the tax-year database: the repairs of incomplete
// transactions, the receipt, adjustment and distribution cross-references, and the log
// of the repairs. No widget code: the window hands each phase the connection, its
// counters and the municipality word, and plays what the phase found once it returns.
//
// A phase that writes is one transaction: it takes the write lock with its first
// statement, before it reads, and commits once; one that fails rolls back and has found
// nothing. It hands what it found on once it has committed, so no box waits while the
// database is locked. A phase that only reads reads as of one moment and hands each
// block's findings on as soon as the block is walked: its read holds no lock.
//
// Each phase walks its rows a block at a time, in the walk's order (Walk): a block is
// one set-based query, each starting after the last row of the one before, so what a
// run holds does not grow with the tables; what it finds is what the walk row by row
// would find.

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"
#include "districtcontext.h"
#include "pageframe.h"
#include "rowcursor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

namespace verify {

/// The counters of one kind's column of the window.
struct KindCounts
{
    long long bills = 0;         ///< master rows visited
    long long adjustments = 0;   ///< bills whose AdjFlag is "A"
    long long adjCorrected = 0;  ///< of those, without snapshots (flag cleared)
    long long addresses = 0;     ///< bills whose CAddrFlag is "A"
    long long addrCorrected = 0; ///< of those, without address rows (flag cleared)
    long long receipts = 0;      ///< bills with a pay flag that is not blank
    long long recCorrected = 0;  ///< pay flags cleared
    long long receipts2 = 0;     ///< rows of the receipt walk
    long long recCorrected2 = 0; ///< never changed
    long long adjustments2 = 0;  ///< rows of the snapshot walk
    long long adjCorrected2 = 0; ///< snapshot rows of bills whose AdjFlag is blank
    long long distributions = 0; ///< receipts read by the distribution cross-reference
    long long disbCorrected = 0; ///< never changed
};

struct Counts
{
    KindCounts re, pc;
    KindCounts &of(data::BillKind kind) { return kind == data::BillKind::RealEstate ? re : pc; }
    const KindCounts &of(data::BillKind kind) const { return kind == data::BillKind::RealEstate ? re : pc; }
};

/// A line of the log, printed as three lines and an empty one: a repair, or a row the
/// run found wrong and left as it is (a receipt, snapshot or address row whose bill has
/// no master row).
struct Finding
{
    QString what;         ///< "Bill # " ... " has an incomplete ADJUSTMENT."
    QString action;       ///< "Action required by user: Re-enter the adjustment."
    bool repaired = true; ///< "Status: REPAIRED", else "Status: NOT REPAIRED"
    bool operator==(const Finding &) const = default;
};

/// A "Call Support." box: with the warning icon and the title "Verify Data", or with
/// neither (the program's own title shows).
struct Box
{
    QString text;
    bool warning = false;
    bool operator==(const Box &) const = default;
};

/// What a phase found, in walk order.
using Event = std::variant<Finding, Box>;
using Events = QList<Event>;

/// The title of the warning boxes.
QString boxTitle();

/// What a phase works with: the connection, the window's counters (progress is told
/// after each change, so the window can show them while the phase works), the
/// municipality word ("Township", "Borough" or "City") and where what it finds goes, in
/// walk order.
struct Run
{
    db::Connection &c;
    Counts &counts;
    QString municipalityWord;
    std::function<void()> progress;
    std::function<void(const Events &)> found;
    void changed() const
    {
        if (progress)
            progress();
    }
    /// Hands events on (none: nothing is called).
    void report(const Events &events) const
    {
        if (found && !events.isEmpty())
            found(events);
    }
};

/// A phase of the run, for both kinds in turn.
using Phase = void (*)(const Run &, data::BillKind);

/// The municipality word of a verify run: "Township" for a BTFlag "T", "Borough" for
/// "B", "City" for anything else (no tbl_Twpboro row, a null flag).
QString municipalityWord(const data::DistrictContext &district);

/// Clears each master flag whose rows are missing: AdjFlag or CAddrFlag "A" without
/// snapshot or address rows, a pay flag no receipt row of the bill carries (an
/// exonerated "X" has no receipt and stays). One finding per flag cleared.
void repairIncompleteTransactions(const Run &run, data::BillKind kind);

/// Compares each bill's county receipts with their voids and the master's county pay
/// flag; a box for every walk row of a bill that does not match. Writes nothing.
void crossReferenceReceipts(const Run &run, data::BillKind kind);

/// Removes the snapshots of every bill whose master AdjFlag is blank (a finding for
/// each snapshot row it had) and compares the last receipt to compare of every other
/// adjusted bill with its last snapshot (a box for each snapshot row when they differ).
void crossReferenceAdjustments(const Run &run, data::BillKind kind);

/// Compares each distributed receipt with its first distribution row: a box when there
/// is none or when the row's own body differs. Writes nothing.
void crossReferenceDistributions(const Run &run, data::BillKind kind);

/// Lists every receipt, snapshot and address row whose bill has no master row, as a
/// finding that is not repaired: nothing is deleted, nothing is counted on the window.
void listRowsWithoutBill(const Run &run, data::BillKind kind);

/// The phases in the order a run takes them.
QList<Phase> phases();

/// A statement with its bound values.
struct Statement
{
    QString sql;
    db::Params params;
};

/// Rows a block of a walk asks for.
inline constexpr int BlockRows = 1000;

/// A walk's rows read a block at a time in its order through a forward data::RowCursor,
/// each block starting after the last row taken from the block before, as the grid's
/// paging does: nothing the walk holds grows with its table.
struct Walk
{
    QString select;         ///< "SELECT ... FROM ...", without WHERE
    QStringList conditions; ///< joined by AND; the range's own is added after the first block
    db::Params params;      ///< the conditions' values
    QStringList order;      ///< the walk's order, unique over its rows; one column without wholeGroups
    QString keyField;       ///< the name in the result of the order's first column
    /// A block ends where the order's first column changes, so that the rows of one bill
    /// come in one block (a bill whose rows fill a block is read in a larger one).
    bool wholeGroups = false;

    /// The cursor's rows statement and its order.
    data::RowCursor::Statement rows() const;
    data::RowCursor::Forward forward() const;
    /// The statement of a block of at most rows, after the key of the last row taken
    /// (null: the first block): the cursor's own.
    Statement block(const db::Value &after, int rows) const;
};

/// Walks w a block at a time: each(block, n) for the first n rows of each block
/// (with wholeGroups, the last bill of a full block waits for the next one).
void walk(db::Connection &c, const Walk &w, const std::function<void(const db::Recordset &, int)> &each);

// The statements the phases run, each phase's in its order; the benchmark runs them bare.

/// The write that takes the lock first: it changes nothing.
Statement lockStatement(data::BillKind kind);
/// The master walk of the repairs: each bill's flags, whether it has snapshot and
/// address rows, and which bodies a receipt row carries a pay flag for.
Walk repairWalk(data::BillKind kind);
/// A repair: a master flag column set to a blank; the values are the blank and the bill.
QString clearFlagStatement(data::BillKind kind, const QString &column);
/// The receipt walk: every receipt of a bill number that paid the county, voided or
/// not, with the master's number and county flag.
Walk receiptWalk(data::BillKind kind);
/// The receipts of the receipt walk without a bill number, counted apart.
Statement receiptsWithoutBillNo(data::BillKind kind);
/// The snapshot walk, with the master's number and flag.
Walk snapshotWalk(data::BillKind kind);
/// The receipts to compare of the bills after the first value (null: from the first
/// bill) up to the second: those with a void row of another receipt of their bill.
Statement receiptsToCompare(data::BillKind kind, const db::Value &after, const db::Value &last);
/// The removal of a bill's snapshots; the value is the bill.
QString snapshotRemoval(data::BillKind kind);
/// The receipts of the distribution cross-reference, and the distribution rows of the
/// receipts after the first value (null: from the first) up to the second.
Walk distributedReceipts(data::BillKind kind);
Statement distributionRows(data::BillKind kind, const db::Value &after, const db::Value &last);
/// The receipts, snapshots and address rows whose bill has no master row.
Walk receiptsWithoutBill(data::BillKind kind);
Walk snapshotsWithoutBill(data::BillKind kind);
Walk addressesWithoutBill(data::BillKind kind);

/// The log's page: landscape letter, "Courier New" 8 bold, no header, a line that does
/// not fit going to the top of a new page.
report::PageSetup logSetup();
/// Begins the log's document and its first page; nothing is printed until a line is.
void beginLog(report::PageFrame &frame);
/// Prints the findings among events on the log, each as its three lines and an empty one.
void printFindings(report::PageFrame &frame, const Events &events);
/// The lines a finding prints, the empty one last.
QStringList linesOf(const Finding &finding);

} // namespace verify
