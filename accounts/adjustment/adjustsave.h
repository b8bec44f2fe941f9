#pragma once

// Looking a bill up for adjustment and saving: the bill as it stands with its replay
// rows, which bodies are settled, the checks of ACCEPT in their order, and the one
// transaction that writes a snapshot or an added bill, acting only on rows as the
// window read them. Real estate and per capita share the reading, the stamp and the
// writes; their checks and rows have entry points of their own. No widget here.

#include "adjustbill.h"
#include "checkedsave.h"
#include "conventions.h"
#include "currentbill.h"
#include "dbfwd.h"
#include "rows.h"

namespace adjustment {

// --- The bill and its replay rows ------------------------------------------------------

/// The rows the lookup replays: the master row, the snapshots in AdjNo order and the
/// address rows in AddrID order. A flag without its rows is an integrity problem; the
/// master row is there all the same, for the first message.
struct BillRows
{
    db::Recordset master, snapshots, addresses;
    data::Integrity integrity = data::Integrity::Ok;
    bool found() const { return !master.eof(); }
    /// The bill by the overlay rule, over the rows read.
    data::CurrentBill current(BillKind kind) const;
};
BillRows readBillRows(db::Connection &c, BillKind kind, const QString &billNo);

/// What a save checks inside its transaction: the bill's master row as the window read
/// it (AdjFlag aside), then how many snapshots and address rows it read.
using BillStamp = data::RowsShown;
BillStamp stampOf(BillKind kind, const BillRows &rows);
/// The stamp of the bill as it is now, read on c.
BillStamp currentStamp(db::Connection &c, BillKind kind, const QString &billNo);

/// The refusal a save gives when another workstation changed the bill meanwhile.
QString billChangedMessage();
/// The refusal of an added bill whose number another workstation took meanwhile.
QString addedNumberTakenMessage(const QString &billNo);

/// Which bodies are settled for an adjustment (hidden, or flagged paid or exonerated;
/// the real-estate school by instalments only when all three are paid).
std::array<bool, 3> settledBodies(BillKind kind, const data::PayFlags &flags, const std::array<bool, 3> &shown);
/// Every body settled: "This account has already been paid in full. ..."
QString paidInFullMessage();

/// The next added-bill counter, as the action choice reads it (0 when the row is missing).
long long readAddedBillCounter(db::Connection &c, BillKind kind);

// --- Accepting ---------------------------------------------------------------------------

/// The box a refusal puts the focus in (None: the focus stays).
enum class Focus {
    None,
    AssLand,
    AssImpr,
    HSExclusion,
    FSExclusion,
    ExcFace,
    Amount,
    Payment,
    School,
    Reason,
    Control,
    Name,
    Prefix,
    OccuCode,
    Birthdate
};
enum class Icon { None, Exclamation, Stop };

struct Refusal
{
    QString message, title;
    Icon icon = Icon::Exclamation;
    Focus focus = Focus::None;
    int index = 0; ///< which amount or instalment box
    bool refused() const { return !message.isEmpty(); }
};

/// The zero-total question of an added bill, and what its No says.
struct ZeroQuestion
{
    QString text, title, declined;
};

/// The real-estate screen as ACCEPT reads it (after its blank-to-zero step).
struct REAcceptEntries
{
    bool adding = false;
    QString assLand, assImpr, hs, fs, excFace;
    std::array<QString, LineCount> faces{};
    std::array<QString, 3> payments{};
    std::array<std::optional<Money>, 3> kept{};
    bool schoolTicked = false;
    QString reason, control, name;
};

struct REAcceptCheck
{
    Refusal refusal;
    /// Once the amount checks passed: the amounts recomputed from the faces, for the
    /// window to show whatever follows.
    std::optional<FacesResult> amounts;
    /// An added bill with a grand total of 0 asks this before anything is written.
    std::optional<ZeroQuestion> zeroTotal;
};
/// The checks of ACCEPT in order: the assessment and exclusion boxes numbers, the faces numeric, the instalments
/// numeric, the amounts recomputed (paid instalments kept), no instalment below zero, the instalments adding up to the
/// school total while the school is ticked, a reason; for an added bill a six-digit control number, a name, a control
/// number not on file and the zero-total question.
REAcceptCheck checkREAccept(db::Connection &c, const RERates &rates, const REAcceptEntries &in);

/// The entries of the state and land-use lists, in the tables' order.
QStringList stateList(db::Connection &c);
QStringList landUseList(db::Connection &c);

/// The land-use description of a code: Desc1 of its tbl_LandUse row, else empty.
QString landUseDescription(db::Connection &c, const QString &landUse);

/// Everything a real-estate save writes: the boxes' texts and the amounts behind them.
struct REBillWrite
{
    QString control, billNo;
    int adjNo = 0;
    QString name, map, coOwner, addr1, addr2, city, state, zipCode, zipCode2;
    QString desc1, desc2, desc3, situsDesc1, acreage, landUse, lDesc, deedRef;
    long long assLand = 0, assImpr = 0, hs = 0, fs = 0;
    FacesResult amounts;
    Money excFace, dExcFace, pExcFace;
    bool hfTicked = false, aaTicked = false;
    QString reason;
    QDate adjDate;
};

/// HFFlag, HomesteadFlag, FarmsteadFlag and AAFlag as ACCEPT sets them.
struct REFlags
{
    QString hf = QStringLiteral(" "), homestead = QStringLiteral(" "), farmstead = QStringLiteral(" "),
            aa = QStringLiteral(" ");
};
REFlags reFlags(const REBillWrite &w);

/// The exclusion's discount and penalty amounts, from the exclusion written.
std::pair<Money, Money> exclusionAmounts(const RERates &rates, Money excFace);

/// The snapshot row. The columns the window has no box for (care-of, third address
/// line, situs parts, trailer, map reference, lot, AA) come from the bill shown.
db::Row reSnapshotRow(const REBillWrite &w, const data::CurrentBill &shown);
/// The master row of an added bill: its empty text columns one space, an empty acreage 0.
db::Row reAddedMasterRow(const REBillWrite &entered, const data::DistrictContext &district);

/// Writes an adjustment in one transaction: the master's AdjFlag, then the snapshot
/// numbered w.adjNo, once the bill's rows are found as stamped. Returns the refusal
/// (nothing written) when they are not. A database error rolls back and propagates.
Refusal writeAdjustment(db::Connection &c, BillKind kind, const db::Row &snapshot, const BillStamp &stamp);
/// Writes an added bill in one transaction: the counter moved on from the number
/// shown (refused, nothing written, when it no longer stands there or the number is on
/// file), the master row and the adds row.
Refusal writeAddedBill(db::Connection &c, BillKind kind, long long counterShown, const db::Row &master,
                       const QString &reason, const QDate &adjDate);

} // namespace adjustment
