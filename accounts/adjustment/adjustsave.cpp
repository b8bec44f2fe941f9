/*
 * Reads a bill with its adjustment and address rows, judges the real-estate entries, builds the
 * rows to store and writes them. Reading gives BillRows, and stampOf condenses these into the
 * stamp that writeAdjustment later compares with the database. checkREAccept recomputes the
 * amounts from the faces, and reSnapshotRow or reAddedMasterRow lays a REBillWrite out as a
 * database row. The two write functions refuse when the bill, or the added-bill counter, is no
 * longer as the window read it. Problems come back as Refusal values for the window to show; an
 * empty one means success.
 */
#include "adjustsave.h"
#include "transaction.h"

#include "changenotice.h"

namespace adjustment {

namespace {

const QString AdjustTitle = QStringLiteral("Adjust Tax Bill");

// The index tells the window which box of a group to go to: the levy line for Focus::Amount, or 0
// to 2 for Focus::Payment.
Refusal refusal(const QString &message, const QString &title, Icon icon, Focus focus = Focus::None, int index = 0)
{
    return Refusal{message, title, icon, focus, index};
}

bool blank(const QString &t)
{
    return t.trimmed().isEmpty();
}

// The order in which ACCEPT checks the face boxes: county debt before library.
constexpr int FaceCheckOrder[LineCount] = {County, C2Face, C1Face, Twp, S1Face, S2Face, S3Face, School, Sch1Face};

} // namespace

// --- The bill and its replay rows ------------------------------------------------------

data::CurrentBill BillRows::current(BillKind kind) const
{
    data::CurrentBill b;
    b.kind = kind;
    b.master = master;
    // When replay rows are missing, the result carries the master row alone. Otherwise both sets
    // stand on their last row, which the sort order of readBillRows makes the highest AdjNo and
    // the highest AddrID.
    if (integrity == data::Integrity::Ok) {
        b.snapshots = snapshots;
        b.snapshots.moveLast();
        b.addresses = addresses;
        b.addresses.moveLast();
    }
    return b;
}

BillRows readBillRows(db::Connection &c, BillKind kind, const QString &billNo)
{
    const data::KindInfo &k = data::info(kind);
    BillRows rows;
    rows.master = c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ?").arg(k.master), {billNo});
    // A number that is not on file returns with an empty master row set; callers test found()
    // before using the rest.
    if (rows.master.eof())
        return rows;
    if (rows.master.field(u"AdjFlag").toString() == QLatin1String("A")) {
        rows.snapshots =
            c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY BillNo, AdjNo").arg(k.adjust), {billNo});
        // The flag promises at least one snapshot, so none at all means the bill's present state
        // cannot be shown. The address rows are then not read, and the adjustment problem is the
        // one reported.
        if (rows.snapshots.recordCount() == 0) {
            rows.integrity = data::Integrity::IncompleteAdjustment;
            return rows;
        }
    }
    if (rows.master.field(u"CAddrFlag").toString() == QLatin1String("A")) {
        rows.addresses = c.query(
            QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY BillNo, AddrID").arg(k.address), {billNo});
        // The same rule holds for address changes: the flag without a row marks the bill
        // incomplete, while its snapshots stay available for replay.
        if (rows.addresses.recordCount() == 0)
            rows.integrity = data::Integrity::IncompleteAddress;
    }
    return rows;
}

namespace {

// AdjFlag is left out: the save sets it itself, and every other save that sets it
// also adds a snapshot, which the count shows.
data::CheckedRows checkedRows(BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    return {.table = k.master,
            .key = QStringLiteral("BillNo"),
            .ignored = {QStringLiteral("AdjFlag")},
            .counted = {k.adjust, k.address},
            .lockColumn = QStringLiteral("AdjFlag")};
}

} // namespace

BillStamp stampOf(BillKind kind, const BillRows &rows)
{
    // The two counts must follow the order of the counted tables in checkedRows, snapshots first
    // and addresses second, or the comparison at saving would set one table's count against the
    // other's.
    return data::rowsShown(checkedRows(kind), rows.master,
                           {rows.snapshots.recordCount(), rows.addresses.recordCount()});
}

BillStamp currentStamp(db::Connection &c, BillKind kind, const QString &billNo)
{
    // Uses the same checkedRows description as stampOf, which is what makes the two stamps
    // comparable.
    return data::rowsNow(c, checkedRows(kind), billNo);
}

QString billChangedMessage()
{
    return QStringLiteral("This bill was changed at another workstation after it was looked up. Nothing was "
                          "written. Please look the bill up again.");
}

QString addedNumberTakenMessage(const QString &billNo)
{
    return QStringLiteral("Bill number %1 was taken at another workstation after the action was chosen. Nothing "
                          "was written. Please choose the action again.")
        .arg(billNo.trimmed());
}

std::array<bool, 3> settledBodies(BillKind kind, const data::PayFlags &f, const std::array<bool, 3> &shown)
{
    std::array<bool, 3> out{};
    // A body that is not billed counts as settled, so that "all three settled" means nothing is
    // left to adjust.
    out[0] = !shown[0] || !data::isBlankFlag(f.county);
    out[1] = !shown[1] || !data::isBlankFlag(f.municipality);
    const QString school = f.school.trimmed();
    if (!shown[2])
        out[2] = true;
    else if (kind == BillKind::RealEstate && school == QLatin1String("I"))
        out[2] = !data::isBlankFlag(f.instalment[0]) && !data::isBlankFlag(f.instalment[1]) &&
                 !data::isBlankFlag(f.instalment[2]);
    else
        out[2] = !school.isEmpty();
    return out;
}

QString paidInFullMessage()
{
    return QStringLiteral("This account has already been paid in full. You cannot do an adjustment on this account.");
}

long long readAddedBillCounter(db::Connection &c, BillKind kind)
{
    // Reading reserves nothing. Two windows can be shown the same number, and writeAddedBill
    // decides which of them gets it.
    return c.scalar(QStringLiteral("SELECT BillNum FROM %1").arg(data::info(kind).billNum)).toInt();
}

// --- Accepting -------------------------------------------------------------------------

REAcceptCheck checkREAccept(db::Connection &c, const RERates &rates, const REAcceptEntries &in)
{
    // Checks run in a fixed order and the first failure returns, so the user sees one message at a
    // time. Refusals up to the typed instalments leave out.amounts empty; later ones carry the
    // recomputed amounts, which the window can show.
    REAcceptCheck out;
    const struct
    {
        const QString &text;
        const char *message;
        Focus focus;
    } numbers[] = {{in.assLand, "Assessed land must be numeric", Focus::AssLand},
                   {in.assImpr, "Assessed improvements must be numeric", Focus::AssImpr},
                   {in.hs, "Homestead Exclusion must be numeric", Focus::HSExclusion},
                   {in.fs, "Farmstead Exclusion must be numeric", Focus::FSExclusion}};
    for (const auto &n : numbers)
        if (!readNumber(n.text)) {
            out.refusal = refusal(QString::fromLatin1(n.message), AdjustTitle, Icon::None, n.focus);
            return out;
        }
    // An unreadable text and an amount that is too large are told apart by whether a value came
    // back, and each gets its own wording.
    const std::optional<Money> excFace = readAmount(in.excFace);
    if (!excFace || tooLarge(*excFace)) {
        out.refusal = refusal(excFace ? QStringLiteral("Exclusion Amount ") + tooLargeWords()
                                      : QStringLiteral("Exclusion Amount must be numeric"),
                              AdjustTitle, Icon::None, Focus::ExcFace);
        return out;
    }
    std::array<Money, LineCount> faces{};
    for (int line : FaceCheckOrder) {
        const std::optional<Money> a = readAmount(in.faces[size_t(line)]);
        if (!a || tooLarge(*a)) {
            out.refusal =
                refusal(a ? QStringLiteral("Amounts ") + tooLargeWords() : QStringLiteral("Amounts must be numeric"),
                        AdjustTitle, Icon::None, Focus::Amount, line);
            return out;
        }
        // Faces are stored by levy line, not by the order of checking, because recalcFromFaces
        // expects them in screen order.
        faces[size_t(line)] = *a;
    }
    // The typed instalments are tested for being readable and within the limit, but their values
    // are not passed on.
    for (int i = 0; i < 3; ++i) {
        const std::optional<Money> p = readAmount(in.payments[size_t(i)]);
        if (!p || tooLarge(*p)) {
            out.refusal = refusal(p ? QStringLiteral("Installment Amounts ") + tooLargeWords()
                                    : QStringLiteral("Installment Amounts must be numeric"),
                                  AdjustTitle, Icon::None, Focus::Payment, i);
            return out;
        }
    }
    // The instalments are judged as they will be written: split again from the faces.
    out.amounts = recalcFromFaces(rates, faces, in.kept);
    const Instalments &inst = out.amounts->instalments;
    // Kept instalments hold their amounts. With 500.00 already paid and the school total lowered
    // to 400.00, the other two would have to come to -100.00 to match it, which is refused here.
    for (const Money &p : inst.payment)
        if (p.isNegative()) {
            out.refusal =
                refusal(QStringLiteral(
                            "Installment Amounts cannot be less than zero. If an installment payment has already "
                            "been received, you may have to void that receipt first before adjusting this tax bill."),
                        AdjustTitle, Icon::Exclamation);
            return out;
        }
    // The sum can differ when paid instalments are fixed: three kept at 100.00 each cannot make up
    // a new school total of 330.00. The test is skipped when the school body is not ticked.
    if (in.schoolTicked && inst.payment[0] + inst.payment[1] + inst.payment[2] != out.amounts->totals[2]) {
        out.refusal = refusal(QStringLiteral("Payment Amounts must equal Total School Amount."),
                              QStringLiteral("Enter Amounts"), Icon::Exclamation, Focus::School);
        return out;
    }
    if (blank(in.reason)) {
        out.refusal = refusal(QStringLiteral("Reason must be specified"), QStringLiteral("Enter Reason"),
                              Icon::Exclamation, Focus::Reason);
        return out;
    }
    // An adjustment is done at this point. The control number, the name and the zero total are
    // checked for an added bill alone.
    if (!in.adding)
        return out;
    const QString controlTitle = QStringLiteral("Enter Control Number");
    // Leading zeros count towards the length: 001234 passes, 1234 is refused.
    if (!readNumber(in.control) || in.control.trimmed().size() != 6) {
        out.refusal =
            refusal(QStringLiteral("Invalid control number"), controlTitle, Icon::Exclamation, Focus::Control);
        return out;
    }
    if (blank(in.name)) {
        out.refusal = refusal(QStringLiteral("Name must be specified"), QStringLiteral("Enter Name"), Icon::Exclamation,
                              Focus::Name);
        return out;
    }
    // The control number must be new to ZRMaster; the query comes after the format and name
    // checks, so entries failing those do not reach the database.
    if (!c.query(QStringLiteral("SELECT Control FROM ZRMaster WHERE Control = ?"), {in.control}).eof()) {
        out.refusal = refusal(
            QStringLiteral("Control number already exists in the file. Please enter a different control number."),
            controlTitle, Icon::Exclamation, Focus::Control);
        return out;
    }
    // A zero grand total is a question, not a refusal: the caller asks it and goes on if the user
    // agrees.
    if (out.amounts->totals[3].isZero())
        out.zeroTotal =
            ZeroQuestion{QStringLiteral("Total Value is ZERO. Do you still want to add this bill with a ZERO value?."),
                         QStringLiteral("Add A Tax Bill"), QStringLiteral("Adding tax bill has been aborted.")};
    return out;
}

namespace {

QStringList column(db::Connection &c, const QString &sql)
{
    QStringList out;
    const db::Recordset rs = c.query(sql); // the rows live as long as their recordset
    for (const auto &row : rs.rows())
        out << row[0].toString();
    return out;
}

} // namespace

QStringList stateList(db::Connection &c)
{
    return column(c, QStringLiteral("SELECT State FROM tbl_States ORDER BY State"));
}

QStringList landUseList(db::Connection &c)
{
    return column(c, QStringLiteral("SELECT LandUse FROM tbl_LandUse ORDER BY LandUse"));
}

QString landUseDescription(db::Connection &c, const QString &landUse)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT Desc1 FROM tbl_LandUse WHERE LandUse = ?"), {landUse});
    // A land-use code that is not in the table gives an empty description, not an error.
    return rs.eof() ? QString() : rs.field(0).toString();
}

REFlags reFlags(const REBillWrite &w)
{
    REFlags f;
    // The exclusion flags depend on the tick as well as the amounts. Ticked with hs 5000 and fs 0,
    // the bill gets A and H but no F; unticked, the same amounts set none of the three.
    if (w.hfTicked) {
        f.hf = QStringLiteral("A");
        if (w.hs > 0)
            f.homestead = QStringLiteral("H");
        if (w.fs > 0)
            f.farmstead = QStringLiteral("F");
    }
    if (w.aaTicked)
        f.aa = QStringLiteral("A");
    return f;
}

std::pair<Money, Money> exclusionAmounts(const RERates &rates, Money excFace)
{
    // The exclusion uses the school percentages, the same ones that apply to the school levy
    // lines. The caller already has the face, so only the discount and penalty are returned.
    const Triple t = amountTriple(excFace, rates.schoolDiscount, rates.schoolPenalty);
    return {t.discount, t.penalty};
}

namespace {

QString lDesc50(const QString &d)
{
    // The text becomes exactly 50 characters: left() cuts a longer one, which leftJustified()
    // alone would not, and an 11-character description gets 39 blanks.
    return d.left(50).leftJustified(50);
}

// The levy lines, instalments and penalty instalments, in stored order.
void setAmounts(db::Row &r, const REBillWrite &w)
{
    for (int line = 0; line < LineCount; ++line) {
        // The discount and penalty columns are named after the face column with a letter in front,
        // so County is stored with DCounty and PCounty. Renaming a face column in lineColumn
        // therefore changes all three.
        const QString face = lineColumn(line);
        r.set(face, w.amounts.faces[size_t(line)]);
        r.set(QStringLiteral("D") + face, w.amounts.amounts[size_t(line)].first);
        r.set(QStringLiteral("P") + face, w.amounts.amounts[size_t(line)].second);
    }
    for (int i = 0; i < 3; ++i)
        r.set(QStringLiteral("Payment%1").arg(i + 1), w.amounts.instalments.payment[size_t(i)]);
    for (int i = 0; i < 3; ++i)
        r.set(QStringLiteral("PenPayment%1").arg(i + 1), w.amounts.instalments.penalty[size_t(i)]);
}

// Name through AssImpr, in column order; `other` gives the columns the window does not edit.
template <typename Other> void setBillBody(db::Row &r, const REBillWrite &w, const Other &other)
{
    // Both kinds of row share this part. The callable receives a column name and supplies its
    // value: the snapshot passes the shown bill's value on, an added bill gives empty text.
    r.set(QStringLiteral("Name"), w.name)
        .set(QStringLiteral("Map"), w.map)
        .set(QStringLiteral("CoOwner"), w.coOwner)
        .set(QStringLiteral("CareOf"), other("CareOf"))
        .set(QStringLiteral("Addr1"), w.addr1)
        .set(QStringLiteral("Addr2"), w.addr2)
        .set(QStringLiteral("Addr3"), other("Addr3"))
        .set(QStringLiteral("City"), w.city)
        .set(QStringLiteral("State"), w.state)
        .set(QStringLiteral("ZipCode"), w.zipCode)
        .set(QStringLiteral("ZipCode2"), w.zipCode2)
        .set(QStringLiteral("Desc1"), w.desc1)
        .set(QStringLiteral("Desc2"), w.desc2)
        .set(QStringLiteral("Desc3"), w.desc3)
        .set(QStringLiteral("SitusDesc1"), w.situsDesc1);
    for (const char *col : {"SitusStreetNumber", "SitusDirection", "SitusStreet", "SitusSuffix"})
        r.set(QString::fromLatin1(col), other(col));
    r.set(QStringLiteral("Acreage"), w.acreage)
        .set(QStringLiteral("LandUse"), w.landUse)
        .set(QStringLiteral("LDesc"), lDesc50(w.lDesc))
        .set(QStringLiteral("Trailer"), other("Trailer"))
        .set(QStringLiteral("AssLand"), w.assLand)
        .set(QStringLiteral("AssImpr"), w.assImpr);
}

/// An added bill's empty text columns are written as one space, an empty acreage as 0.
REBillWrite withAddedBlanks(REBillWrite w)
{
    // The argument is a copy, so the caller's entries stay as typed. The land-use description is
    // not in the list because lDesc50 pads it to 50 blanks anyway.
    for (QString *t : {&w.map, &w.name, &w.coOwner, &w.addr1, &w.addr2, &w.city, &w.state, &w.zipCode, &w.zipCode2,
                       &w.desc1, &w.desc2, &w.desc3, &w.situsDesc1, &w.deedRef, &w.landUse})
        if (t->isEmpty())
            *t = QStringLiteral(" ");
    if (w.acreage.isEmpty())
        w.acreage = QStringLiteral("0");
    return w;
}

} // namespace

db::Row reSnapshotRow(const REBillWrite &w, const data::CurrentBill &shown)
{
    const REFlags f = reFlags(w);
    // A snapshot is a full picture of the bill, not a list of differences, so each column the
    // window does not edit is copied from the bill as shown. Leaving one out would lose its value
    // in the adjusted bill.
    const auto carried = [&](const char *column) { return shown.field(QString::fromLatin1(column)); };
    db::Row r;
    r.set(QStringLiteral("Control"), w.control)
        .set(QStringLiteral("BillNo"), w.billNo)
        .set(QStringLiteral("AdjNo"), w.adjNo);
    setBillBody(r, w, carried);
    r.set(QStringLiteral("DeedRef"), w.deedRef);
    setAmounts(r, w);
    // HFFlag and the two exclusion flags follow the present ticks and amounts, while AAFlag is
    // carried over from the bill shown.
    r.set(QStringLiteral("AdjDate"), w.adjDate)
        .set(QStringLiteral("Reason"), w.reason)
        .set(QStringLiteral("AdjFlag"), QStringLiteral("A"))
        .set(QStringLiteral("MapRef"), carried("MapRef"))
        .set(QStringLiteral("Lot1"), carried("Lot1"))
        .set(QStringLiteral("AAFlag"), carried("AAFlag"))
        .set(QStringLiteral("HFFlag"), f.hf)
        .set(QStringLiteral("HomesteadFlag"), f.homestead)
        .set(QStringLiteral("FarmsteadFlag"), f.farmstead)
        .set(QStringLiteral("HSExclusion"), w.hs)
        .set(QStringLiteral("FSExclusion"), w.fs)
        .set(QStringLiteral("ExcFace"), w.excFace)
        .set(QStringLiteral("DExcFace"), w.dExcFace)
        .set(QStringLiteral("PExcFace"), w.pExcFace);
    return r;
}

db::Row reAddedMasterRow(const REBillWrite &entered, const data::DistrictContext &district)
{
    // Blanks are filled in before anything is laid out, so the flags and columns below all work
    // from the same completed entries.
    const REBillWrite w = withAddedBlanks(entered);
    const REFlags f = reFlags(w);
    const QString blankFlag = QStringLiteral(" ");
    const QString empty;
    db::Row r;
    r.set(QStringLiteral("District"), district.district)
        .set(QStringLiteral("Ward"), district.ward)
        .set(QStringLiteral("Control"), w.control)
        .set(QStringLiteral("BillNo"), w.billNo);
    setBillBody(r, w, [&](const char *) { return db::Value(empty); });
    r.set(QStringLiteral("MVLand"), 0).set(QStringLiteral("MVImpr"), 0).set(QStringLiteral("DeedRef"), w.deedRef);
    setAmounts(r, w);
    // One space means "not set" for these flags. The new bill thus reads as unpaid in
    // settledBodies, and readBillRows looks for no snapshots or address rows, of which it has
    // none.
    for (const char *col : {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag",
                            "CAddrFlag", "BankFlag", "SecondNotice", "Exempt"})
        r.set(QString::fromLatin1(col), blankFlag);
    // The year in the district's own row takes precedence; the context's year serves when there is
    // no such row.
    const QString taxYear =
        district.hasDistrictRow() ? district.districtRow.field(u"TaxYear").toString() : district.taxYear;
    r.set(QStringLiteral("TaxYear"), taxYear)
        .set(QStringLiteral("MapRef"), empty)
        .set(QStringLiteral("Lot1"), empty)
        .set(QStringLiteral("AAFlag"), f.aa)
        .set(QStringLiteral("HFFlag"), f.hf)
        .set(QStringLiteral("Defaulted"), empty)
        .set(QStringLiteral("TaxClaimFlag"), empty)
        .set(QStringLiteral("HomesteadFlag"), f.homestead)
        .set(QStringLiteral("FarmsteadFlag"), f.farmstead)
        .set(QStringLiteral("HSExclusion"), w.hs)
        .set(QStringLiteral("FSExclusion"), w.fs)
        .set(QStringLiteral("ExcFace"), w.excFace)
        .set(QStringLiteral("DExcFace"), w.dExcFace)
        .set(QStringLiteral("PExcFace"), w.pExcFace);
    return r;
}

Refusal writeAdjustment(db::Connection &c, BillKind kind, const db::Row &snapshot, const BillStamp &stamp)
{
    const data::KindInfo &k = data::info(kind);
    const QString billNo = snapshot.get(u"BillNo").toString();
    // The flag and the snapshot belong in one save. A flag without a snapshot would make
    // readBillRows report an incomplete adjustment, and a snapshot without the flag would not be
    // read at all. On a later adjustment the flag is already A, and the update changes nothing.
    const bool saved = data::checkedSave(c, checkedRows(kind), billNo, stamp, [&] {
        c.execute(QStringLiteral("UPDATE %1 SET AdjFlag = 'A' WHERE BillNo = ?").arg(k.master), {billNo});
        c.insert(k.adjust, snapshot);
        data::notifyChange(c, {data::Change::What::Adjustment, kind, billNo, QString()});
    });
    // A false result means the stamp taken at lookup no longer matched, so the user is asked to
    // look the bill up again.
    if (!saved)
        return refusal(billChangedMessage(), AdjustTitle, Icon::Exclamation);
    return {};
}

Refusal writeAddedBill(db::Connection &c, BillKind kind, long long counterShown, const db::Row &master,
                       const QString &reason, const QDate &adjDate)
{
    const data::KindInfo &k = data::info(kind);
    const QString billNo = master.get(u"BillNo").toString();
    const QString title = QStringLiteral("Add A Tax Bill");
    // The counter, the master row and the reason row stand or fall together: a return before the
    // commit must not use up a number without adding its bill.
    db::Transaction tx(c);
    // The counter moves on only from the number the window showed.
    const long long moved = c.execute(QStringLiteral("UPDATE %1 SET BillNum = ? WHERE BillNum = ?").arg(k.billNum),
                                      {counterShown + 1, counterShown});
    // The second test covers a counter that still matches although a bill with that number is
    // already on file. It runs after the update, and the refusal returns without committing.
    if (moved == 0 || !c.query(QStringLiteral("SELECT BillNo FROM %1 WHERE BillNo = ?").arg(k.master), {billNo}).eof())
        return refusal(addedNumberTakenMessage(billNo), title, Icon::Exclamation);
    c.insert(k.master, master);
    // The date and reason of the addition go into a table of their own, tied to the bill by its
    // number; reAddedMasterRow sets no column for either.
    db::Row adds;
    adds.set(QStringLiteral("Control"), master.get(u"Control"))
        .set(QStringLiteral("BillNo"), billNo)
        .set(QStringLiteral("AdjDate"), adjDate)
        .set(QStringLiteral("Reason"), reason);
    c.insert(k.adds, adds);
    data::notifyChange(c, {data::Change::What::Adjustment, kind, billNo, QString()});
    tx.commit();
    return {};
}

} // namespace adjustment
