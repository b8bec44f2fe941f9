#pragma once

// The phases of a verify run over the tax-year database: the repairs of incomplete
// transactions, the receipt, adjustment and distribution cross-references, and the log
// of the repairs. No widget code: the window hands each phase the connection, its
// counters and the municipality word, and plays what the phase found once it returns.
//
// A phase is one transaction. One that writes takes the write lock with its first
// statement, before it reads, and commits once; one that fails rolls back and has found
// nothing. So no box waits while the database is locked: the window shows the boxes
// and prints the findings after the phase, in walk order.
//
// Each phase reads its tables whole, in a few set-based queries, and walks the rows
// in memory in the walk's order; what it finds is what the walk row by row would find.

#include "billkind.h"
#include "database.h"
#include "districtcontext.h"
#include "pageframe.h"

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

/// A repair, printed on the log as three lines and an empty one.
struct Finding
{
    QString what;   ///< "Bill # " ... " has an incomplete ADJUSTMENT."
    QString action; ///< "Action required by user: Re-enter the adjustment."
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
/// after each change, so the window can show them while the phase works) and the
/// municipality word ("Township", "Borough" or "City").
struct Run
{
    db::Connection &c;
    Counts &counts;
    QString municipalityWord;
    std::function<void()> progress;
    void changed() const
    {
        if (progress)
            progress();
    }
};

/// The municipality word of a verify run: "Township" for a BTFlag "T", "Borough" for
/// "B", "City" for anything else (no tbl_Twpboro row, a null flag).
QString municipalityWord(const data::DistrictContext &district);

/// Clears each master flag whose rows are missing: AdjFlag or CAddrFlag "A" without
/// snapshot or address rows, a pay flag no receipt row of the bill carries (an
/// exonerated "X" has no receipt and stays). One finding per flag cleared.
Events repairIncompleteTransactions(const Run &run, data::BillKind kind);

/// Compares each bill's county receipts with their voids and the master's county pay
/// flag; a box for every walk row of a bill that does not match. Writes nothing.
Events crossReferenceReceipts(const Run &run, data::BillKind kind);

/// Removes the snapshots of every bill whose master AdjFlag is blank (a finding for
/// each snapshot row it had) and compares the last receipt to compare of every other
/// adjusted bill with its last snapshot (a box for each snapshot row when they differ).
Events crossReferenceAdjustments(const Run &run, data::BillKind kind);

/// Compares each distributed receipt with its first distribution row: a box when there
/// is none or when the row's own body differs. Writes nothing.
Events crossReferenceDistributions(const Run &run, data::BillKind kind);

/// A statement with its bound values.
struct Statement
{
    QString sql;
    db::Params params;
};

// The statements the phases run, each phase's in its order; the benchmark runs them bare.

/// The write that takes the lock first: it changes nothing.
Statement lockStatement(data::BillKind kind);
/// The master walk of the repairs: each bill's flags, whether it has snapshot and
/// address rows, and which bodies a receipt row carries a pay flag for.
Statement repairWalk(data::BillKind kind);
/// A repair: a master flag column set to a blank; the values are the blank and the bill.
QString clearFlagStatement(data::BillKind kind, const QString &column);
/// The receipt walk: every receipt that paid the county, voided or not, with the master's number and county flag.
Statement receiptWalk(data::BillKind kind);
/// The snapshot walk, with the master's number and flag.
Statement snapshotWalk(data::BillKind kind);
/// The receipts to compare: those with a void row of another receipt of their bill.
Statement receiptsToCompare(data::BillKind kind);
/// The removal of a bill's snapshots; the value is the bill.
QString snapshotRemoval(data::BillKind kind);
/// The receipts of the distribution cross-reference, and every distribution row.
Statement distributedReceipts(data::BillKind kind);
Statement distributionRows(data::BillKind kind);

/// The log's page: landscape letter, "Courier New" 8 bold, no header, a line that does
/// not fit going to the top of a new page.
report::PageSetup logSetup();
/// Begins the log's document and its first page; nothing is printed until a line is.
void beginLog(report::PageFrame &frame);
/// Prints the findings among events on the log, each as its three lines and an empty one.
void printFindings(report::PageFrame &frame, const Events &events);

} // namespace verify
