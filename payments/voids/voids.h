#pragma once

// Voiding a receipt: the lookup that puts a receipt on the void form, what the form
// shows of it, and the void itself. No widgets here; both void forms call these with
// their own kind.

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"
#include "districtcontext.h"
#include "money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace voids {

/// The title of every box of the void forms.
QString voidTitle();
/// "Receipt Has Already Been Voided on " and the void row's date.
QString alreadyVoidedMessage(const QString &voidDate);
/// Accept's refusal when the Receipt # box no longer holds the receipt on screen.
QString lookUpAgainMessage();
/// Accept's refusal when the receipt or its refunds changed at another workstation
/// since the lookup.
QString receiptChangedMessage();
/// The integrity text the lookup shows for an adjusted bill without snapshots (the
/// real-estate form has its own wording).
QString incompleteAdjustmentMessage(data::BillKind kind);

/// What a lookup found for the number in the Receipt # box.
struct Lookup
{
    enum class Status { NotFound, AlreadyVoided, NoMasterRow, IncompleteAdjustment, Found };
    Status status = Status::NotFound;
    QString recnum;        ///< the number looked up, exactly as typed
    QString voidedOn;      ///< AlreadyVoided: the void row's VDate as text
    db::Recordset receipt; ///< the receipt row
    db::Recordset master;  ///< the bill's master row
    db::Recordset refunds; ///< the receipt's refund rows, on the first row
    bool distributedRefunds = false;

    bool found() const { return status == Status::Found; }
    bool hasRefunds() const { return refunds.recordCount() > 0; }
};

/// Looks a receipt up by its number as typed (not trimmed or padded). A refund counts
/// as distributed when its DisbNum is set and is not the district's tax year followed
/// by "00".
Lookup lookupReceipt(db::Connection &c, const data::DistrictContext &district, data::BillKind kind,
                     const QString &recnum);

/// The caption of the municipality's distribution box by its kind; an unknown flag
/// reads "City Distribution #:".
QString municipalDistributionCaption(const data::DistrictContext &district);

/// The refusal text of a lookup that found no receipt to void (empty when Found).
QString refusalMessage(data::BillKind kind, const Lookup &lookup);

/// The receipt as the void form shows it: every amount formatted "$###,###,##0.00".
struct Display
{
    QString control, billNo, adjNo, map, name, dateReceived;
    QString cDisbnum, tDisbnum, sDisbnum, payor, checknum;
    QString amount;    ///< all amount columns and Overage
    QString tendered;  ///< the over- or underpayment line, empty when Overage is 0
    QStringList lines; ///< face + D + P of each levy line, in the kind's order
    QString cTotal, tTotal, sTotal, total;
};
Display displayOf(data::BillKind kind, const db::Recordset &receipt);

/// The pay-flag columns of the master row a void resets, with their new values; empty
/// when nothing changes. Only bodies and instalments the receipt paid are reset; the
/// school of an instalment receipt stays "I" while another receipt's instalment stays
/// paid. A real-estate receipt with a refund and no face amount leaves the bill alone.
db::Row masterFlagReset(data::BillKind kind, const db::Recordset &receipt, const db::Recordset &master);

/// What Accept holds against the screen: the looked-up receipt, and the boxes.
struct AcceptInput
{
    QString recnumInBox;
    QString reason;
    QString voidDate;
};

/// Why Accept must not void, checked before anything is written.
enum class Refusal { None, NoReason, BadVoidDate, NotLookedUp };
Refusal whyNotVoidable(const Lookup *lastLookup, const AcceptInput &in);

/// The outcome of a void.
struct Outcome
{
    bool voided = false;
    QString alreadyVoidedOn; ///< set when a void row appeared since the lookup
    bool changed = false;    ///< the receipt or its refunds are not as the lookup read them
};

/// Voids the looked-up receipt in one transaction: the receipt's VDate (the entry date,
/// first: it takes the write lock), the master flags as the master now stands, the
/// negated copy and, when none of them was distributed, the receipt's refunds. Refused
/// (nothing written) when the receipt already has a void row, or when the receipt row
/// or its refunds are no longer as the lookup read them.
Outcome voidReceipt(db::Connection &c, data::BillKind kind, const Lookup &lookup, const QString &reason,
                    const QDate &voidDate, const QDate &entryDate);

} // namespace voids
