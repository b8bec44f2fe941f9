/*
 * Scans the stored texts for content the comma-separated files cannot hold and gathers what it
 * finds into one warning box. textTables lists the columns to look at in each table, textWalk
 * turns an entry into a keyed select, and findUnwritableTexts walks those selects and tests each
 * text. The code relies on one column order, keys, bill, texts, so a change to the select must be
 * matched by the offsets in the loop.
 */
#include "verifytexts.h"

#include "quotedfield.h"
#include "readtransaction.h"

using data::BillKind;

namespace verify {

// The receipt and void tables are listed for either kind; the master, address and adjustment
// tables follow for real estate only.
QList<TextTable> textTables(BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    const bool re = kind == BillKind::RealEstate;
    QStringList receiptTexts{QStringLiteral("Control"),  QStringLiteral("Recnum"),   QStringLiteral("Name"),
                             QStringLiteral("CPayFlag"), QStringLiteral("TPayFlag"), QStringLiteral("SPayFlag")};
    if (re)
        receiptTexts << QStringLiteral("Map") << QStringLiteral("Pay1Flag") << QStringLiteral("Pay2Flag")
                     << QStringLiteral("Pay3Flag");
    QList<TextTable> out;
    for (const QString &table : {k.receipt, k.voidReceipt})
        out.append({table, {QStringLiteral("Recnum")}, receiptTexts});
    if (!re)
        return out;
    const QStringList address{QStringLiteral("Name"),    QStringLiteral("CoOwner"), QStringLiteral("Addr1"),
                              QStringLiteral("Addr2"),   QStringLiteral("City"),    QStringLiteral("State"),
                              QStringLiteral("ZipCode"), QStringLiteral("ZipCode2")};
    const QStringList property{QStringLiteral("Acreage"), QStringLiteral("LandUse"), QStringLiteral("Trailer"),
                               QStringLiteral("Desc1"),   QStringLiteral("Desc2"),   QStringLiteral("Desc3"),
                               QStringLiteral("DeedRef")};
    QStringList master{QStringLiteral("Control"), QStringLiteral("Map")};
    master << address << property;
    for (const char *flag : {"Exempt", "CAddrFlag", "AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag",
                             "Pay2Flag", "Pay3Flag", "TaxYear"})
        master << QString::fromLatin1(flag);
    out.append({k.master, {QStringLiteral("BillNo")}, master});
    out.append({k.address, {QStringLiteral("BillNo"), QStringLiteral("AddrID")}, address});
    out.append({k.adjust, {QStringLiteral("BillNo"), QStringLiteral("AdjNo")}, property});
    return out;
}

Walk textWalk(const TextTable &t)
{
    Walk w;
    // BillNo is selected again as RowBill because some tables have it among their keys already.
    // The alias keeps the names apart and gives the bill a fixed place right after the keys.
    w.select = QStringLiteral("SELECT %1, BillNo AS RowBill, %2 FROM %3")
                   .arg(t.keys.join(QStringLiteral(", ")), t.texts.join(QStringLiteral(", ")), t.table);
    w.order = t.keys;
    w.keyField = t.keys.front();
    // A second key such as AddrID means that several rows can share one BillNo, so a block must
    // not end between them.
    w.wholeGroups = t.keys.size() > 1;
    return w;
}

void findUnwritableTexts(const Run &run, BillKind kind)
{
    constexpr qsizetype NamedRows = 20;
    QStringList found;
    qsizetype count = 0;
    const db::ReadTransaction moment(run.c);
    for (const TextTable &t : textTables(kind)) {
        // With the two keys of the address table, the bill is column 2 and the texts start at
        // column 3, so column 3 is t.texts[0].
        const size_t keys = size_t(t.keys.size()), bill = keys, texts = keys + 1;
        walk(run.c, textWalk(t), [&](const db::Recordset &block, int n) {
            for (int r = 0; r < n; ++r) {
                const db::RowView row = block.rows()[size_t(r)];
                for (size_t i = texts; i < row.size(); ++i) {
                    const QString fault = core::quotedFieldFault(row[i].toString());
                    if (fault.isEmpty())
                        continue;
                    // Counts texts, not rows: a row with two faulty texts counts twice. Counting
                    // goes on past the limit so that the closing line can give the rest: 23 faults
                    // name 20 and add "... and 3 more."
                    if (++count <= NamedRows)
                        found << QStringLiteral("%1, bill %2: %3 holds %4")
                                     .arg(t.table, row[bill].toString().trimmed(), t.texts[qsizetype(i - texts)],
                                          fault);
                }
            }
        });
    }
    if (count == 0)
        return;
    if (count > NamedRows)
        found << QStringLiteral("... and %1 more.").arg(count - NamedRows);
    run.report(
        {Box{QStringLiteral("These stored texts hold a line break, a double quote followed by a comma, or a "
                            "character the files' code page does not have, which a distribution file or the "
                            "returns file cannot carry: the file that would carry one is not written until it is "
                            "corrected.\n\n") +
                 found.join(u'\n'),
             true}});
}

} // namespace verify
