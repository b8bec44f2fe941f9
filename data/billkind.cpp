/*
 * Holds the per-kind facts of the real estate and per capita tables as data, so that other code
 * can run one path for both kinds. Two builders fill a KindInfo each. Inside a builder the levy
 * lines come first, the amount columns are derived from them, and the snapshot columns are joined
 * from those lists. info() builds both records once and hands out references to them. The fixed
 * lists of payor columns and bill number tables are kept the same way.
 */
#include "billkind.h"

namespace data {

// The switch has no default and ends in an empty string, so a value outside the three bodies gives
// an empty code rather than a wrong one. DistributionRow writes the result into the CTS column.
QString ctsCode(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County:
        return QStringLiteral("C");
    case TaxingBody::Municipality:
        return QStringLiteral("T");
    case TaxingBody::School:
        return QStringLiteral("S");
    }
    return QString();
}

namespace {

// Derives the discount and penalty names from the face name, so "C1Face" gives "DC1Face" and
// "PC1Face". A levy line whose three columns broke this pattern could not be made here.
LevyLine line(const char *face, TaxingBody body)
{
    const QString f = QString::fromLatin1(face);
    return {f, QStringLiteral("D") + f, QStringLiteral("P") + f, body};
}

// Keeps the three columns of a line together: face, discount, penalty, then the next line.
// "County" and "C1Face" give County, DCounty, PCounty, C1Face, DC1Face, PC1Face.
QStringList amountColumnsOf(const QList<LevyLine> &lines)
{
    QStringList out;
    for (const LevyLine &l : lines)
        out << l.face << l.discount << l.penalty;
    return out;
}

// The order of the steps matters: amountColumns reads levyLines, and snapshotColumns reads
// amountColumns and instalmentColumns. Moving one up would join a list that is still empty, with
// no error.
KindInfo makeRealEstate()
{
    KindInfo k;
    k.kind = BillKind::RealEstate;
    // The table names below are spelled out in full, so changing the prefix alone renames none of
    // them.
    k.prefix = QStringLiteral("ZR");
    k.disbType = QStringLiteral("RE");
    k.master = QStringLiteral("ZRMaster");
    k.adjust = QStringLiteral("ZRAdjust");
    k.address = QStringLiteral("ZRAddress");
    k.adds = QStringLiteral("ZRAdds");
    k.billNum = QStringLiteral("ZRBillNum");
    k.receipt = QStringLiteral("ZRReceipt");
    k.receiptNum = QStringLiteral("ZRReceiptNum");
    k.voidReceipt = QStringLiteral("ZRVoidReceipt");
    k.refund = QStringLiteral("ZRRefund");
    k.distribution = QStringLiteral("ZRDistribution");
    k.voidDistribution = QStringLiteral("ZRVoidDistribution");
    k.comments = QStringLiteral("ZRComments");
    k.lateBillAddress = QStringLiteral("ZRLateBillAddress");
    using B = TaxingBody;
    // The body is given for each line because the name does not show it: S1Face to S3Face are
    // municipal, while Sch1Face belongs to the school. unpaidBill returns its amounts by position
    // in this list, so the order matters to its callers too.
    k.levyLines = {line("County", B::County),       line("C1Face", B::County),       line("C2Face", B::County),
                   line("Twp", B::Municipality),    line("S1Face", B::Municipality), line("S2Face", B::Municipality),
                   line("S3Face", B::Municipality), line("School", B::School),       line("Sch1Face", B::School)};
    // Nine lines with three columns each give the 27 names.
    k.amountColumns = amountColumnsOf(k.levyLines);
    k.instalmentColumns = {QStringLiteral("Payment1"),    QStringLiteral("Payment2"),    QStringLiteral("Payment3"),
                           QStringLiteral("PenPayment1"), QStringLiteral("PenPayment2"), QStringLiteral("PenPayment3")};
    k.instalmentFlags = {QStringLiteral("Pay1Flag"), QStringLiteral("Pay2Flag"), QStringLiteral("Pay3Flag")};
    k.addressColumns = {QStringLiteral("Name"),    QStringLiteral("CoOwner"), QStringLiteral("CareOf"),
                        QStringLiteral("Addr1"),   QStringLiteral("Addr2"),   QStringLiteral("Addr3"),
                        QStringLiteral("City"),    QStringLiteral("State"),   QStringLiteral("ZipCode"),
                        QStringLiteral("ZipCode2")};
    // Comes to 73 columns: 27 named here, the 27 amounts, 6 instalment amounts and 13 at the end.
    // ExcFace, DExcFace and PExcFace are listed by hand because they are not a levy line, so code
    // that walks levyLines or amountColumns does not touch them.
    k.snapshotColumns =
        QStringList{QStringLiteral("AdjNo"),
                    QStringLiteral("Name"),
                    QStringLiteral("Map"),
                    QStringLiteral("CoOwner"),
                    QStringLiteral("CareOf"),
                    QStringLiteral("Addr1"),
                    QStringLiteral("Addr2"),
                    QStringLiteral("Addr3"),
                    QStringLiteral("City"),
                    QStringLiteral("State"),
                    QStringLiteral("ZipCode"),
                    QStringLiteral("ZipCode2"),
                    QStringLiteral("Desc1"),
                    QStringLiteral("Desc2"),
                    QStringLiteral("Desc3"),
                    QStringLiteral("SitusDesc1"),
                    QStringLiteral("SitusStreetNumber"),
                    QStringLiteral("SitusDirection"),
                    QStringLiteral("SitusStreet"),
                    QStringLiteral("SitusSuffix"),
                    QStringLiteral("Acreage"),
                    QStringLiteral("LandUse"),
                    QStringLiteral("LDesc"),
                    QStringLiteral("Trailer"),
                    QStringLiteral("Assland"),
                    QStringLiteral("AssImpr"),
                    QStringLiteral("DeedRef")} +
        k.amountColumns + k.instalmentColumns +
        QStringList{QStringLiteral("AdjDate"),       QStringLiteral("Reason"),        QStringLiteral("MapRef"),
                    QStringLiteral("Lot1"),          QStringLiteral("AAFlag"),        QStringLiteral("HFFlag"),
                    QStringLiteral("HomesteadFlag"), QStringLiteral("FarmsteadFlag"), QStringLiteral("HSExclusion"),
                    QStringLiteral("FSExclusion"),   QStringLiteral("ExcFace"),       QStringLiteral("DExcFace"),
                    QStringLiteral("PExcFace")};
    return k;
}

// Leaves instalmentColumns and instalmentFlags empty. Loops over them then do nothing for this
// kind, which is why NegatedVoidCopy and DistributionRow need no test of the kind there.
KindInfo makePerCapita()
{
    KindInfo k;
    k.kind = BillKind::PerCapita;
    k.prefix = QStringLiteral("PC");
    k.disbType = QStringLiteral("PC");
    k.master = QStringLiteral("PCMaster");
    k.adjust = QStringLiteral("PCAdjust");
    k.address = QStringLiteral("PCAddress");
    k.adds = QStringLiteral("PCAdds");
    k.billNum = QStringLiteral("PCBillNum");
    k.receipt = QStringLiteral("PCReceipt");
    k.receiptNum = QStringLiteral("PCReceiptNum");
    k.voidReceipt = QStringLiteral("PCVoidReceipt");
    k.refund = QStringLiteral("PCRefund");
    k.distribution = QStringLiteral("PCDistribution");
    k.voidDistribution = QStringLiteral("PCVoidDistribution");
    k.comments = QStringLiteral("PCComments");
    k.lateBillAddress = QStringLiteral("PCLateBillAddress");
    using B = TaxingBody;
    // Two lines for each body, so amountColumns comes to 18 names. Here the first letter of the
    // face does match the body's CTS code.
    k.levyLines = {line("CPerCapita", B::County),       line("COccupation", B::County),
                   line("TPerCapita", B::Municipality), line("TOccupation", B::Municipality),
                   line("SPerCapita", B::School),       line("SOccupation", B::School)};
    k.amountColumns = amountColumnsOf(k.levyLines);
    // Shared by addressColumns and snapshotColumns, so a column added here reaches both lists.
    const QStringList nameAndAddress{
        QStringLiteral("Name"),         QStringLiteral("Prefix"),     QStringLiteral("LName"),
        QStringLiteral("FName"),        QStringLiteral("MName"),      QStringLiteral("Suffix"),
        QStringLiteral("Relationship"), QStringLiteral("Addr1"),      QStringLiteral("Addr2"),
        QStringLiteral("StreetNumber"), QStringLiteral("StreetName"), QStringLiteral("City"),
        QStringLiteral("State"),        QStringLiteral("ZipCode"),    QStringLiteral("ZipCode2")};
    k.addressColumns = nameAndAddress;
    // Comes to 40 columns: AdjNo, the 15 of name and address, 4 of occupation and birth, the 18
    // amounts, and AdjDate with Reason.
    k.snapshotColumns = QStringList{QStringLiteral("AdjNo")} + nameAndAddress +
                        QStringList{QStringLiteral("OccuCode"), QStringLiteral("OccuDesc"), QStringLiteral("OccuValue"),
                                    QStringLiteral("Birthdate")} +
                        k.amountColumns + QStringList{QStringLiteral("AdjDate"), QStringLiteral("Reason")};
    return k;
}

} // namespace

// The returned reference stays valid for the rest of the program, so callers may hold it instead
// of copying. A kind other than RealEstate gets the per capita record.
const KindInfo &info(BillKind kind)
{
    // Both records are built on the first call, whichever kind is asked for, and are const
    // afterwards. C++ runs the initialisation of a local static once even when threads meet here.
    static const KindInfo re = makeRealEstate();
    static const KindInfo pc = makePerCapita();
    return kind == BillKind::RealEstate ? re : pc;
}

// NegatedVoidCopy copies these seven columns unchanged from receipt to void row, so a name added
// here must exist in both tables.
const QStringList &payorColumns()
{
    static const QStringList cols{QStringLiteral("Payor"),    QStringLiteral("PAddr1"), QStringLiteral("PAddr2"),
                                  QStringLiteral("PCity"),    QStringLiteral("PState"), QStringLiteral("PZipCode"),
                                  QStringLiteral("PZipCode2")};
    return cols;
}

// Nine tables of each kind, real estate first. The names are written out apart from those in
// KindInfo, so a table renamed there must be renamed here as well.
const QStringList &billNumberTables()
{
    static const QStringList tables{QStringLiteral("ZRMaster"),
                                    QStringLiteral("ZRAdds"),
                                    QStringLiteral("ZRAdjust"),
                                    QStringLiteral("ZRAddress"),
                                    QStringLiteral("ZRReceipt"),
                                    QStringLiteral("ZRVoidReceipt"),
                                    QStringLiteral("ZRDistribution"),
                                    QStringLiteral("ZRVoidDistribution"),
                                    QStringLiteral("ZRRefund"),
                                    QStringLiteral("PCMaster"),
                                    QStringLiteral("PCAdds"),
                                    QStringLiteral("PCAdjust"),
                                    QStringLiteral("PCAddress"),
                                    QStringLiteral("PCReceipt"),
                                    QStringLiteral("PCVoidReceipt"),
                                    QStringLiteral("PCDistribution"),
                                    QStringLiteral("PCVoidDistribution"),
                                    QStringLiteral("PCRefund")};
    return tables;
}

} // namespace data
