/*
 * Checks the entries of a per-capita bill on ACCEPT and builds the rows that a save stores.
 * checkPCAccept takes the boxes as text and stops at the first failure, returning a refusal with
 * its message and the box to focus. When the amounts pass, it also hands back the computed faces,
 * discounts and penalties, in the form PCBillWrite holds them. The snapshot row and the added
 * bill's master row share setPerson, so both carry the same person, address, occupation and amount
 * columns. The row builders touch no database; the check only reads one, for an added bill.
 */
#include "pcadjust.h"

#include "connection.h"
#include "dates.h"
#include "names.h"

namespace adjustment {

namespace {

const QString AdjustTitle = QStringLiteral("Adjust Tax Bill");

Refusal refusal(const QString &message, const QString &title, Icon icon, Focus focus = Focus::None, int index = 0)
{
    return Refusal{message, title, icon, focus, index};
}

} // namespace

// Indexed by the same line number as the faces and pcLineColumn. A change of order here alone
// would make a refusal name the wrong line.
const char *const PCLineWords[PCLineCount] = {
    "County Per Capita", "County Occupation", "Township/Borough/City Per Capita", "Township/Borough/City Occupation",
    "School Per Capita", "School Occupation"};

// Test the refusal before using the amounts: an added bill refused for its control number or name
// already has them filled in.
PCAcceptCheck checkPCAccept(db::Connection &c, const PCRates &rates, const PCAcceptEntries &in)
{
    PCAcceptCheck out;
    if (in.reason.trimmed().isEmpty()) {
        out.refusal = refusal(QStringLiteral("Reason must be specified"), QStringLiteral("Enter Reason"),
                              Icon::Exclamation, Focus::Reason);
        return out;
    }
    if (in.occuCode.trimmed().isEmpty()) {
        out.refusal = refusal(QStringLiteral("Occupation Status Code must be specified."),
                              QStringLiteral("Enter Status Code"), Icon::Exclamation, Focus::OccuCode);
        return out;
    }
    // A blank birth date passes and stays unset; text that is present must parse. The date reaches
    // the result only after the amounts pass.
    std::optional<QDate> birthdate;
    if (!in.birthdate.trimmed().isEmpty()) {
        birthdate = core::parseDate(in.birthdate.trimmed());
        if (!birthdate) {
            out.refusal = refusal(QStringLiteral("Birthdate must be a valid date"), QStringLiteral("Enter Birthdate"),
                                  Icon::Exclamation, Focus::Birthdate);
            return out;
        }
    }
    std::array<Money, PCLineCount> faces{};
    for (int i = 0; i < PCLineCount; ++i) {
        const std::optional<Money> a = readAmount(in.faces[size_t(i)]);
        if (!a) {
            out.refusal = refusal(QStringLiteral("Amounts must be numeric"), AdjustTitle, Icon::None, Focus::Amount, i);
            return out;
        }
        if (a->isNegative() || tooLarge(*a)) {
            out.refusal = refusal(QString::fromLatin1(PCLineWords[i]) +
                                      (a->isNegative() ? QStringLiteral(" Amounts must be positive")
                                                       : QStringLiteral(" Amounts ") + tooLargeWords()),
                                  AdjustTitle, Icon::None, Focus::Amount, i);
            return out;
        }
        faces[size_t(i)] = *a;
    }
    // Computed before the added-bill checks because an adjusted bill returns just below and the
    // zero-total test needs the faces.
    out.amounts = pcTriples(rates, faces);
    out.birthdate = birthdate;
    // An adjusted bill is finished here: its control number, name and zero total are not checked.
    if (!in.adding)
        return out;
    const QString controlTitle = QStringLiteral("Enter Control Number");
    // Only the length after trimming counts, not the kind of character: "AB1234" passes, "12345"
    // does not.
    if (in.control.trimmed().size() != 6) {
        out.refusal =
            refusal(QStringLiteral("Invalid control number"), controlTitle, Icon::Exclamation, Focus::Control);
        return out;
    }
    if (in.name.trimmed().isEmpty()) {
        out.refusal = refusal(QStringLiteral("Name must be specified"), QStringLiteral("Enter Name"), Icon::Exclamation,
                              Focus::Prefix);
        return out;
    }
    // The lookup goes by Control alone, with no district or ward, so one row anywhere in PCMaster
    // is enough to refuse.
    if (!c.query(QStringLiteral("SELECT Control FROM PCMaster WHERE Control = ?"), {in.control}).eof()) {
        out.refusal = refusal(
            QStringLiteral("Control number already exists in the file. Please enter a different control number."),
            controlTitle, Icon::Exclamation, Focus::Control);
        return out;
    }
    // Negative faces were refused above, so a zero total means that all six faces are zero. This
    // is a question for the user and leaves the refusal unset.
    if (pcTotal(*out.amounts).isZero())
        out.zeroTotal =
            ZeroQuestion{QStringLiteral("Total Value is ZERO. Do you still want to add this bill with a ZERO value?."),
                         QStringLiteral("Add A Tax Bill"), QStringLiteral("Adding tax bill has been aborted!")};
    return out;
}

// Adds the faces only; the discount and penalty amounts are other prices of the same tax, not
// further charges.
Money pcTotal(const std::array<Triple, PCLineCount> &amounts)
{
    Money t;
    for (const Triple &x : amounts)
        t += x.face;
    return t;
}

namespace {

// Sets the columns that both rows share. Values go in as they stand, so any filling of blanks must
// be done before the call.
void setPerson(db::Row &r, const PCBillWrite &w)
{
    r.set(QStringLiteral("Name"), w.name)
        .set(QStringLiteral("Prefix"), w.prefix)
        .set(QStringLiteral("LName"), w.lName)
        .set(QStringLiteral("FName"), w.fName)
        .set(QStringLiteral("MName"), w.mName)
        .set(QStringLiteral("Suffix"), w.suffix)
        .set(QStringLiteral("Relationship"), w.relationship)
        .set(QStringLiteral("Addr1"), w.addr1)
        .set(QStringLiteral("Addr2"), w.addr2)
        .set(QStringLiteral("StreetNumber"), w.streetNumber)
        .set(QStringLiteral("StreetName"), w.streetName)
        .set(QStringLiteral("City"), w.city)
        .set(QStringLiteral("State"), w.state)
        .set(QStringLiteral("ZipCode"), w.zipCode)
        .set(QStringLiteral("ZipCode2"), w.zipCode2)
        .set(QStringLiteral("OccuCode"), w.occuCode)
        .set(QStringLiteral("OccuDesc"), w.occuDesc)
        .set(QStringLiteral("OccuValue"), w.occuValue);
    // Without a date the column is left out of the row altogether, rather than set to an empty
    // value.
    if (w.birthdate)
        r.set(QStringLiteral("Birthdate"), *w.birthdate);
    // The three amounts of a line go to related columns: a face column X has its discount in DX
    // and its penalty in PX.
    for (int i = 0; i < PCLineCount; ++i) {
        const QString face = pcLineColumn(i);
        r.set(face, w.amounts[size_t(i)].face);
        r.set(QStringLiteral("D") + face, w.amounts[size_t(i)].discount);
        r.set(QStringLiteral("P") + face, w.amounts[size_t(i)].penalty);
    }
}

/// An added bill's empty text columns are written as one space, a blank occupation value
/// as 0. Name and Addr2 follow their parts: where a part is filled, the line is composed
/// again from the parts (blank parts drop out).
PCBillWrite withAddedBlanks(PCBillWrite w)
{
    // Both flags must be taken before the loop below, which turns empty parts into a space;
    // afterwards isEmpty would be false for them. With only the suffix missing, the name is
    // composed again; with all five parts given, it stays as entered.
    const bool nameRecomposed =
        w.prefix.isEmpty() || w.fName.isEmpty() || w.lName.isEmpty() || w.mName.isEmpty() || w.suffix.isEmpty();
    const bool streetRecomposed = w.streetNumber.isEmpty() || w.streetName.isEmpty();
    for (QString *t :
         {&w.name, &w.prefix, &w.fName, &w.lName, &w.mName, &w.suffix, &w.relationship, &w.addr1, &w.addr2,
          &w.streetNumber, &w.streetName, &w.city, &w.state, &w.zipCode, &w.zipCode2, &w.occuCode, &w.occuDesc})
        if (t->isEmpty())
            *t = QStringLiteral(" ");
    // Trimmed, unlike the text columns, so a value of spaces also becomes 0.
    if (w.occuValue.trimmed().isEmpty())
        w.occuValue = QStringLiteral("0");
    if (nameRecomposed)
        w.name = data::BuildFullName(w.prefix, w.fName, w.mName, w.lName, w.suffix).name;
    if (streetRecomposed)
        w.addr2 = data::BuildStreetAddress(w.streetNumber, w.streetName);
    return w;
}

} // namespace

// Uses the values as entered, without the blank filling of the master row, and adds the
// adjustment's number, date, reason and flag.
db::Row pcSnapshotRow(const PCBillWrite &w)
{
    db::Row r;
    r.set(QStringLiteral("Control"), w.control)
        .set(QStringLiteral("BillNo"), w.billNo)
        .set(QStringLiteral("AdjNo"), w.adjNo);
    setPerson(r, w);
    r.set(QStringLiteral("AdjDate"), w.adjDate)
        .set(QStringLiteral("Reason"), w.reason)
        .set(QStringLiteral("AdjFlag"), QStringLiteral("A"));
    return r;
}

// Blanks are filled in a copy, so the caller's values stay as entered and can still serve for a
// snapshot.
db::Row pcAddedMasterRow(const PCBillWrite &entered, const data::DistrictContext &district)
{
    const PCBillWrite w = withAddedBlanks(entered);
    db::Row r;
    r.set(QStringLiteral("District"), district.district)
        .set(QStringLiteral("Ward"), district.ward)
        .set(QStringLiteral("Control"), w.control)
        .set(QStringLiteral("BillNo"), w.billNo);
    setPerson(r, w);
    for (const char *col :
         {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag", "BankFlag", "SecondNotice", "Exempt"})
        r.set(QString::fromLatin1(col), QStringLiteral(" "));
    // The district row's tax year takes precedence; the context's own year is used only when there
    // is no such row.
    r.set(QStringLiteral("TaxYear"),
          district.hasDistrictRow() ? district.districtRow.field(u"TaxYear").toString() : district.taxYear);
    return r;
}

} // namespace adjustment
