/*
 * Finds a receipt, turns it into display text, decides whether Accept may go ahead, and writes the
 * void. Nothing is kept between calls: the caller carries the Lookup from lookupReceipt to
 * whyNotVoidable and then to voidReceipt, which uses its rows as the reference for spotting
 * changes made in between. voidReceipt does not test the lookup's status itself, so whyNotVoidable
 * must have returned None first. Table, amount and levy columns come from data::info(kind), which
 * lets the same code serve both kinds of bill.
 */
#include "voids.h"
#include "transaction.h"

#include "changenotice.h"
#include "conventions.h"
#include "currentbill.h"
#include "dates.h"
#include "publicfunctions.h"

namespace voids {

using data::BillKind;
using data::isBlankFlag;

namespace {

const QString AmountPattern = QStringLiteral("$###,###,##0.00");

// Trimmed, so a padded "I " also counts as an instalment; the comparison is case-sensitive.
bool isInstalmentFlag(const db::Value &flag)
{
    return flag.toString().trimmed() == QLatin1String("I");
}

// The three columns are summed first and rounded once: 10.004 + 0.004 + 0 gives 10.01, where
// rounding each part would give 10.00. The discount is added like the rest, so it lowers the line
// only when its column holds a negative amount.
core::Money lineAmount(const db::Recordset &row, const data::LevyLine &line)
{
    // The boxes show cents; the totals add what the boxes show.
    return core::roundHalfAway(
        row.field(line.face).toMoney() + row.field(line.discount).toMoney() + row.field(line.penalty).toMoney(), 2);
}

} // namespace

QString voidTitle()
{
    return QStringLiteral("Void Receipt");
}

QString alreadyVoidedMessage(const QString &voidDate)
{
    return QStringLiteral("Receipt Has Already Been Voided on ") + voidDate;
}

QString lookUpAgainMessage()
{
    return QStringLiteral("The receipt number was changed after the receipt was looked up. The receipt is looked "
                          "up again: check it, then press Accept again.");
}

QString receiptChangedMessage()
{
    return QStringLiteral("This receipt was changed at another workstation after it was looked up. The receipt was "
                          "NOT voided. It is looked up again: check it, then press Accept again.");
}

QString incompleteAdjustmentMessage(BillKind kind)
{
    if (kind == BillKind::RealEstate)
        return QStringLiteral("The system has detected an incomplete adjjustment change transaction. Please got to "
                              "the UTILITIES menu and run the VERIFY DATA INTEGRITY option to correct this issue.");
    return data::integrityMessage(data::Integrity::IncompleteAdjustment);
}

QString municipalDistributionCaption(const data::DistrictContext &district)
{
    return district.municipalityWord({QStringLiteral("Township Distribution #:"),
                                      QStringLiteral("Borough Distribution #:"), QStringLiteral("City Distribution #:"),
                                      QStringLiteral("City Distribution #:")});
}

// The checks run in a fixed order and the first that fails returns, leaving the later fields of
// the Lookup unfilled: an AlreadyVoided result has a receipt but no master or refund rows. Callers
// should test found() before using those.
Lookup lookupReceipt(db::Connection &c, const data::DistrictContext &district, BillKind kind, const QString &recnum)
{
    const data::KindInfo &k = data::info(kind);
    Lookup out;
    out.recnum = recnum;
    out.receipt = c.query(QStringLiteral("SELECT * FROM %1 WHERE Recnum = ?").arg(k.receipt), {recnum});
    if (out.receipt.eof()) {
        out.status = Lookup::Status::NotFound;
        return out;
    }
    // A void leaves the receipt row in its table, so finding the receipt does not show that it is
    // still live; a row in the void table decides. This comes before the master check, so a voided
    // receipt is reported as voided even if its bill is gone.
    const db::Recordset voided =
        c.query(QStringLiteral("SELECT VDate FROM %1 WHERE Recnum = ?").arg(k.voidReceipt), {recnum});
    if (!voided.eof()) {
        out.status = Lookup::Status::AlreadyVoided;
        out.voidedOn = voided.field(u"VDate").toString();
        return out;
    }
    const db::Value billNo = out.receipt.field(u"BillNo");
    out.master = c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ?").arg(k.master), {billNo});
    if (out.master.eof()) {
        out.status = Lookup::Status::NoMasterRow;
        return out;
    }
    // The snapshot count is queried only for a bill flagged "A"; other bills skip the second
    // query.
    if (out.master.field(u"AdjFlag").toString() == QLatin1String("A") &&
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = ?").arg(k.adjust), {billNo}).toInt() == 0) {
        out.status = Lookup::Status::IncompleteAdjustment;
        return out;
    }
    // voidReceipt reads the refunds again with this same ORDER BY and compares them row by row, so
    // the two orderings must stay alike.
    out.refunds = c.query(QStringLiteral("SELECT * FROM %1 WHERE RecNum = ? ORDER BY RecNum, RecNumID").arg(k.refund),
                          {out.receipt.field(u"Recnum")});
    const QString pending = data::RefundDistributionKey(district.taxYear);
    // One distributed refund is enough to set the flag. With a pending key of 202400, a blank
    // DisbNum or 202400 is still pending, while 202401 counts as distributed.
    for (out.refunds.moveFirst(); !out.refunds.eof(); out.refunds.moveNext()) {
        const QString key = out.refunds.field(u"DisbNum").toString();
        if (!key.trimmed().isEmpty() && key != pending)
            out.distributedRefunds = true;
    }
    // The loop leaves the recordset past its end; Lookup promises it on the first row.
    out.refunds.moveFirst();
    out.status = Lookup::Status::Found;
    return out;
}

QString refusalMessage(BillKind kind, const Lookup &lookup)
{
    switch (lookup.status) {
    case Lookup::Status::NotFound:
        return QStringLiteral("Receipt Number Not On File");
    case Lookup::Status::AlreadyVoided:
        return alreadyVoidedMessage(lookup.voidedOn);
    case Lookup::Status::NoMasterRow:
        return QStringLiteral("Bill Number Not On File");
    case Lookup::Status::IncompleteAdjustment:
        return incompleteAdjustmentMessage(kind);
    case Lookup::Status::Found:
        break;
    }
    return QString();
}

Display displayOf(BillKind kind, const db::Recordset &r)
{
    const data::KindInfo &k = data::info(kind);
    Display d;
    d.control = r.field(u"Control").toString();
    d.billNo = r.field(u"BillNo").toString();
    d.adjNo = r.field(u"AdjNo").toString();
    // Not every receipt table has a Map column, so it is read only where present; otherwise d.map
    // stays empty.
    if (r.hasField(u"Map"))
        d.map = r.field(u"Map").toString();
    d.name = r.field(u"Name").toString();
    d.dateReceived = r.field(u"RDate").toString();
    d.cDisbnum = r.field(u"CDisbNum").toString();
    d.tDisbnum = r.field(u"TDisbNum").toString();
    d.sDisbnum = r.field(u"SDisbNum").toString();
    d.payor = r.field(u"Payor").toString();
    d.checknum = r.field(u"Checknum").toString();

    // Overage is signed and part of the amount. With 100.00 in the amount columns and an Overage
    // of -5.00, the amount shown is 95.00 and the tendered line reports an underpayment of 5.00;
    // the wording carries the sign, so the size is made positive.
    const core::Money overage = r.field(u"Overage").toMoney();
    core::Money amount = overage;
    for (const QString &col : k.amountColumns)
        amount += r.field(col).toMoney();
    d.amount = FormatNumber(amount, AmountPattern);
    if (!overage.isZero()) {
        const core::Money size = overage.isNegative() ? -overage : overage;
        d.tendered =
            (overage.isNegative() ? QStringLiteral("***  Underpayment of ") : QStringLiteral("***  Overpayment of ")) +
            FormatNumber(size, u"#.00") + QStringLiteral(" tendered  ***");
    }

    // The body totals add the rounded line amounts, so they agree with the boxes to the cent.
    // Overage is not in them, so the grand total can differ from the amount box.
    core::Money county, municipal, school;
    for (const data::LevyLine &line : k.levyLines) {
        const core::Money m = lineAmount(r, line);
        d.lines << FormatNumber(m, AmountPattern);
        switch (line.body) {
        case data::TaxingBody::County:
            county += m;
            break;
        case data::TaxingBody::Municipality:
            municipal += m;
            break;
        case data::TaxingBody::School:
            school += m;
            break;
        }
    }
    d.cTotal = FormatNumber(county, AmountPattern);
    d.tTotal = FormatNumber(municipal, AmountPattern);
    d.sTotal = FormatNumber(school, AmountPattern);
    d.total = FormatNumber(county + municipal + school, AmountPattern);
    return d;
}

db::Row masterFlagReset(BillKind kind, const db::Recordset &receipt, const db::Recordset &master)
{
    const QString blank = QStringLiteral(" ");
    db::Row set;
    if (kind == BillKind::RealEstate) {
        // An empty set returned here makes voidReceipt skip the master's flag reset altogether.
        core::Money faces;
        for (const data::LevyLine &line : data::info(kind).levyLines)
            faces += receipt.field(line.face).toMoney();
        if (!receipt.field(u"Refund").toMoney().isZero() && faces.isZero())
            return set;
    }
    // The receipt's own flags choose what is cleared: one that paid only the county leaves
    // TPayFlag as the master has it.
    for (const char *flag : {"CPayFlag", "TPayFlag"})
        if (!isBlankFlag(receipt.field(QString::fromLatin1(flag))))
            set.set(QString::fromLatin1(flag), blank);

    const db::Value school = receipt.field(u"SPayFlag");
    // A school flag other than "I" is cleared by itself, without touching the instalment flags;
    // per-capita receipts always take this path.
    if (kind == BillKind::PerCapita || !isInstalmentFlag(school)) {
        if (!isBlankFlag(school))
            set.set(QStringLiteral("SPayFlag"), blank);
    } else {
        // The instalments other receipts paid stay paid, and keep the school at "I".
        bool othersRemain = false;
        // If the receipt paid the first instalment and the master shows the first and second paid,
        // the second remains: SPayFlag stays "I" and only the first flag is blanked. With just the
        // first paid, SPayFlag goes blank too.
        for (const QString &flag : data::info(kind).instalmentFlags)
            if (isBlankFlag(receipt.field(flag)) && !isBlankFlag(master.field(flag)))
                othersRemain = true;
        set.set(QStringLiteral("SPayFlag"), othersRemain ? QStringLiteral("I") : blank);
        for (const QString &flag : data::info(kind).instalmentFlags)
            if (!isBlankFlag(receipt.field(flag)))
                set.set(flag, blank);
    }
    // A receipt of the mortgage-company update carries the older single flag as well.
    if (kind == BillKind::RealEstate && receipt.hasField(u"PayFlag") && !isBlankFlag(receipt.field(u"PayFlag")))
        set.set(QStringLiteral("PayFlag"), blank);
    return set;
}

Refusal whyNotVoidable(const Lookup *last, const AcceptInput &in)
{
    // Tested before the reason and date, so a changed number is reported first. The match is
    // exact, as the lookup kept the number as typed; a null lookup counts as not looked up.
    if (!last || !last->found() || last->recnum != in.recnumInBox)
        return Refusal::NotLookedUp;
    if (in.reason.trimmed().isEmpty())
        return Refusal::NoReason;
    if (!core::parseDate(in.voidDate))
        return Refusal::BadVoidDate;
    return Refusal::None;
}

namespace {

// The receipt row as the lookup read it, but for the void date the void writes.
bool sameReceipt(const db::Recordset &now, const db::Recordset &shown)
{
    if (now.eof() || now.fieldCount() != shown.fieldCount())
        return false;
    // voidReceipt has already stamped VDate by the time it reads the row again, so comparing that
    // column would make the void see its own write as a change.
    for (int i = 0; i < now.fieldCount(); ++i)
        if (now.fieldName(i).compare(u"VDate", Qt::CaseInsensitive) != 0 && !(now.field(i) == shown.field(i)))
            return false;
    return true;
}

bool sameRows(const db::Recordset &now, const db::Recordset &shown)
{
    // Equal counts keep the indexing below in range. Rows are read by index, so neither
    // recordset's current position matters or moves.
    if (now.recordCount() != shown.recordCount() || now.fieldCount() != shown.fieldCount())
        return false;
    for (int r = 0; r < int(now.rows().size()); ++r)
        for (int i = 0; i < now.fieldCount(); ++i)
            if (!(now.rows()[size_t(r)][size_t(i)] == shown.rows()[size_t(r)][size_t(i)]))
                return false;
    return true;
}

} // namespace

// The caller tells the two refusals apart by alreadyVoidedOn and changed. voidDate goes only into
// the negated copy; entryDate also stamps the receipt.
Outcome voidReceipt(db::Connection &c, BillKind kind, const Lookup &lookup, const QString &reason,
                    const QDate &voidDate, const QDate &entryDate)
{
    const data::KindInfo &k = data::info(kind);
    const db::Value recnum = lookup.receipt.field(u"Recnum");
    Outcome out;

    db::Transaction tx(c);
    // The stamp first: it takes the write lock before anything is read again. Every
    // refusal below returns without commit, which rolls it back.
    c.execute(QStringLiteral("UPDATE %1 SET VDate = ? WHERE Recnum = ?").arg(k.receipt), {entryDate, recnum});
    // The master's row too, as a payment locks it: its flags are read below.
    c.execute(QStringLiteral("UPDATE %1 SET AdjFlag = AdjFlag WHERE BillNo = ?").arg(k.master),
              {lookup.receipt.field(u"BillNo")});
    // The lookup's own check may be out of date. If another workstation voided the receipt
    // meanwhile, its row is found here and no second negated copy is inserted.
    const db::Recordset voided =
        c.query(QStringLiteral("SELECT VDate FROM %1 WHERE Recnum = ?").arg(k.voidReceipt), {recnum});
    if (!voided.eof()) {
        out.alreadyVoidedOn = voided.field(u"VDate").toString();
        return out;
    }
    // Another workstation may have distributed the receipt or changed its refunds since
    // the lookup; the master's flags are taken as they now stand.
    const db::Recordset receipt = c.query(QStringLiteral("SELECT * FROM %1 WHERE Recnum = ?").arg(k.receipt), {recnum});
    const db::Recordset refunds =
        c.query(QStringLiteral("SELECT * FROM %1 WHERE RecNum = ? ORDER BY RecNum, RecNumID").arg(k.refund), {recnum});
    const db::Recordset master =
        c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ?").arg(k.master), {lookup.receipt.field(u"BillNo")});
    // A master row that has disappeared is reported as a change as well.
    if (!sameReceipt(receipt, lookup.receipt) || !sameRows(refunds, lookup.refunds) || master.eof()) {
        out.changed = true;
        return out;
    }

    // The master is the fresh one, so an instalment paid since the lookup still keeps the school
    // at "I".
    const db::Row flags = masterFlagReset(kind, lookup.receipt, master);
    // With no columns to set, the UPDATE would have an empty SET list and fail as SQL.
    if (!flags.columns.isEmpty()) {
        QStringList assignments;
        for (const QString &col : flags.columns)
            assignments << col + QStringLiteral(" = ?");
        db::Params params = flags.values;
        // Placeholders bind by position: the flag values come first, in column order, and BillNo
        // last for the WHERE.
        params.push_back(lookup.receipt.field(u"BillNo"));
        c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE BillNo = ?").arg(k.master, assignments.join(u", ")), params);
    }
    // Built from the looked-up row, which still holds the VDate from before the stamp above.
    c.insert(k.voidReceipt, data::NegatedVoidCopy(kind, lookup.receipt, voidDate, reason, entryDate));
    // Once any refund has been distributed, all of the receipt's refund rows stay, the pending
    // ones included.
    if (lookup.hasRefunds() && !lookup.distributedRefunds)
        c.execute(QStringLiteral("DELETE FROM %1 WHERE RecNum = ?").arg(k.refund), {recnum});
    data::notifyChange(c,
                       {data::Change::What::Void, kind, lookup.receipt.field(u"BillNo").toString(), recnum.toString()});
    tx.commit();
    // Set only after the commit, so a true value means the void is stored.
    out.voided = true;
    return out;
}

} // namespace voids
