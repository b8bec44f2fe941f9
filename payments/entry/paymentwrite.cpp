// The write of a payment: the new pay flags, the receipt row, and the one transaction.
#include "receivepayment.h"
#include "preparedstatement.h"
#include "transaction.h"

#include "changenotice.h"
#include "paymentfields.h"

#include <deque>

namespace payments {

using namespace fields;

namespace {

QString flagOrBlank(const QString &f)
{
    return f.isEmpty() ? Blank : f;
}

QStringList amountColumns(BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    return k.amountColumns + k.instalmentColumns;
}

// The statements of a payment, by kind.
QString lockMaster(BillKind kind)
{
    return QStringLiteral("UPDATE %1 SET AdjFlag = AdjFlag WHERE BillNo = ?").arg(data::info(kind).master);
}

QString lockSnapshots(BillKind kind)
{
    return QStringLiteral("UPDATE %1 SET AdjFlag = AdjFlag WHERE BillNo = ?").arg(data::info(kind).adjust);
}

QString flagsAndAmounts(BillKind kind)
{
    const QStringList flags =
        QStringList{QStringLiteral("CPayFlag"), QStringLiteral("TPayFlag"), QStringLiteral("SPayFlag")} +
        data::info(kind).instalmentFlags;
    return QStringLiteral("SELECT %1, AdjFlag, %2 FROM %3 WHERE BillNo = ?")
        .arg(flags.join(QStringLiteral(", ")), amountColumns(kind).join(QStringLiteral(", ")), data::info(kind).master);
}

QString snapshotAmounts(BillKind kind)
{
    return QStringLiteral("SELECT AdjNo, %1 FROM %2 WHERE BillNo = ? ORDER BY AdjNo")
        .arg(amountColumns(kind).join(QStringLiteral(", ")), data::info(kind).adjust);
}

/// The insert of a row of these columns into table, made again only when the columns
/// are not those of the last row inserted there.
const QString &insertText(const QString &table, const QStringList &columns)
{
    struct Made
    {
        QString table;
        QStringList columns;
        QString sql;
    };
    thread_local std::deque<Made> made; // a table each: the two receipt tables
    for (Made &m : made) {
        if (m.table != table)
            continue;
        if (m.columns != columns)
            m = {table, columns, db::Connection::insertStatement(table, columns)};
        return m.sql;
    }
    return made.emplace_back(Made{table, columns, db::Connection::insertStatement(table, columns)}).sql;
}

} // namespace

NewFlags newPayFlags(const Payment &p)
{
    NewFlags f;
    for (int b = 0; b < 3; ++b)
        f.body[size_t(b)] = p.ticks.body[size_t(b)] ? flagOrBlank(p.periods.of(b)) : Blank;
    for (int i = 0; i < 3; ++i)
        f.pay[size_t(i)] = Blank;
    if (p.kind == BillKind::RealEstate)
        for (int i = 0; i < 3; ++i)
            if (p.ticks.pay[size_t(i)]) {
                f.body[School] = QStringLiteral("I");
                f.pay[size_t(i)] = flagOrBlank(p.totals.instPeriod[size_t(i)].trimmed());
            }
    return f;
}

db::Row receiptRow(const Payment &p, const QString &receiptNumber)
{
    const data::KindInfo &k = data::info(p.kind);
    const bool re = p.kind == BillKind::RealEstate;
    const bool byInstalments = re && p.ticks.body[School] && p.ticks.anyInstalment();
    const NewFlags flags = newPayFlags(p);

    // Every column once, in this order: appended, not looked up.
    db::Row r;
    r.add(QStringLiteral("Control"), p.control);
    r.add(QStringLiteral("BillNo"), p.billNo);
    r.add(QStringLiteral("AdjNo"), p.adjNo);
    r.add(QStringLiteral("Recnum"), receiptNumber);
    r.add(QStringLiteral("Name"), p.name);
    if (re)
        r.add(QStringLiteral("Map"), p.map);
    r.add(QStringLiteral("RDate"), p.received);
    for (qsizetype i = 0; i < k.levyLines.size(); ++i) {
        const data::LevyLine &line = k.levyLines[i];
        const LineDue &due = p.due.lines[size_t(i)];
        Money face, d, pen;
        if (p.ticks.body[size_t(bodyIndex(line.body))]) {
            if (byInstalments && line.body == data::TaxingBody::School) {
                // Instalments: the school line holds the ticked faces and penalty
                // differences, the school debt line nothing.
                if (line.face.compare(QLatin1String("School"), Qt::CaseInsensitive) == 0) {
                    for (int n = 0; n < 3; ++n)
                        if (p.ticks.pay[size_t(n)])
                            face += p.due.inst[size_t(n)].face;
                    pen = p.totals.schoolPenaltyDiff;
                }
            } else {
                face = due.face;
                d = due.discountDiff;
                pen = due.penaltyDiff;
            }
        }
        r.add(line.face, face);
        r.add(line.discount, d);
        r.add(line.penalty, pen);
    }
    r.add(QStringLiteral("Overage"), p.overage);
    r.add(QStringLiteral("Refund"), p.refund);
    const QStringList &payor = data::payorColumns();
    for (int i = 0; i < payor.size(); ++i)
        r.add(payor[i], p.payor[size_t(i)]);
    r.add(QStringLiteral("Checknum"), p.checknum);
    r.add(QStringLiteral("CPayFlag"), flags.body[County]);
    r.add(QStringLiteral("TPayFlag"), flags.body[Municipality]);
    r.add(QStringLiteral("SPayFlag"), flags.body[School]);
    for (const char *col : {"CDisbNum", "TDisbNum", "SDisbNum"})
        r.add(QString::fromLatin1(col), data::blankDistributionKey());
    if (re) {
        for (int n = 0; n < 3; ++n)
            r.add(QString::fromUtf16(InstFaceNames[n]),
                  byInstalments && p.ticks.pay[size_t(n)] ? p.due.inst[size_t(n)].face : Money());
        for (int n = 0; n < 3; ++n)
            r.add(QString::fromUtf16(InstPenaltyNames[n]),
                  byInstalments && p.ticks.pay[size_t(n)] ? p.totals.instPenaltyDiff[size_t(n)] : Money());
        for (int n = 0; n < 3; ++n)
            r.add(QString::fromUtf16(InstFlagNames[n]), flags.pay[size_t(n)]);
    }
    return r;
}

namespace {

// The amounts of the bill as they are now: its last snapshot's when the master says it
// was adjusted, else the master's own; nullopt for a flag without its snapshots.
std::optional<ShownAmounts> currentAmounts(db::Connection &c, BillKind kind, const QString &billNo,
                                           const db::Recordset &master)
{
    if (master.field(u"AdjFlag").toString() != QLatin1String("A"))
        return shownAmounts(kind, master, 0);
    db::Recordset snapshots = c.prepared(data::kindText<snapshotAmounts>(kind)).query({billNo});
    if (snapshots.recordCount() == 0)
        return std::nullopt;
    snapshots.moveLast();
    return shownAmounts(kind, snapshots, int(snapshots.field(u"AdjNo").toInt()));
}

} // namespace

ShownAmounts shownAmounts(BillKind kind, const db::Recordset &amountRow, int adjNo)
{
    ShownAmounts a;
    a.adjNo = adjNo;
    for (const QString &column : amountColumns(kind))
        a.amounts.push_back(money(amountRow, column));
    return a;
}

ShownAmounts shownAmounts(const data::CurrentBill &bill)
{
    return shownAmounts(bill.kind, bill.hasSnapshot() ? bill.snapshots : bill.master, bill.adjNo());
}

PaymentWrite writePayment(db::Connection &c, const Payment &p, const QDate &entryDate)
{
    const data::KindInfo &k = data::info(p.kind);
    PaymentWrite out;
    db::Transaction tx(c);
    // The counter first: it takes the write lock, and when it is full nothing at all is
    // written.
    const std::optional<QString> recnum = data::takeReceiptNumber(c, p.kind, entryDate);
    if (!recnum) {
        out.status = PaymentWrite::Status::CounterFull;
        return out;
    }
    // Then the rows checked below, each by a write that changes nothing: the master's row
    // (an adjustment and an address change lock it first, a void right after its
    // receipt) and the bill's snapshots.
    // A window takes payment after payment: its statements stay prepared, their texts made once.
    c.prepared(data::kindText<lockMaster>(p.kind)).execute({p.billNo});
    c.prepared(data::kindText<lockSnapshots>(p.kind)).execute({p.billNo});
    // The flags again, under the lock: another workstation may have paid or voided since
    // the lookup. Returning rolls the counter back.
    const db::Recordset master = c.prepared(data::kindText<flagsAndAmounts>(p.kind)).query({p.billNo});
    if (master.eof() || !data::PayFlags::of(master).sameAs(p.shownFlags)) {
        out.status = PaymentWrite::Status::BillChanged;
        out.refusal = master.eof() ? QString() : whyNotPayable(data::PayFlags::of(master), p.shownBodies);
        if (out.refusal.isEmpty())
            out.refusal = billChangedMessage();
        return out;
    }
    // The amounts too: an adjustment elsewhere leaves the flags as they were.
    if (currentAmounts(c, p.kind, p.billNo, master) != p.shownAmounts) {
        out.status = PaymentWrite::Status::BillChanged;
        out.refusal = billChangedMessage();
        return out;
    }

    markPaid(c, p);
    db::Row receipt = receiptRow(p, *recnum);
    c.prepared(insertText(k.receipt, receipt.columns)).execute(receipt.values);
    data::notifyChange(c, {data::Change::What::Payment, p.kind, p.billNo, *recnum});
    tx.commit();
    out.receipt = std::move(receipt);
    return out;
}

void markPaid(db::Connection &c, const Payment &p)
{
    const NewFlags flags = newPayFlags(p);
    QStringList sets;
    db::Params params;
    static const char *const bodyFlags[3] = {"CPayFlag", "TPayFlag", "SPayFlag"};
    for (int b = 0; b < 3; ++b)
        if (p.ticks.body[size_t(b)] || (b == School && flags.body[School] == QLatin1String("I"))) {
            sets << QString::fromLatin1(bodyFlags[b]) + QStringLiteral(" = ?");
            params.push_back(flags.body[size_t(b)]);
        }
    if (p.kind == BillKind::RealEstate)
        for (int n = 0; n < 3; ++n)
            if (p.ticks.pay[size_t(n)]) {
                sets << QString::fromUtf16(InstFlagNames[n]) + QStringLiteral(" = ?");
                params.push_back(flags.pay[size_t(n)]);
            }
    if (!sets.isEmpty()) {
        params.push_back(p.billNo);
        c.prepared(QStringLiteral("UPDATE %1 SET %2 WHERE BillNo = ?")
                       .arg(data::info(p.kind).master, sets.join(QStringLiteral(", "))))
            .execute(params);
    }
}

} // namespace payments
