/*
 * Loads, shows, checks and writes the millage row of one district and ward for a tax year.
 * lookUpTownship gathers the municipality, the county row, the school's letters and the district
 * row; townshipShown turns these into box texts. checkTownship goes the other way, from box texts
 * to column values, and writeTownship stores them in one transaction. Nothing is kept here between
 * calls, so the caller must carry the loaded row and the four letters from the load to the write,
 * which uses them to detect changes made elsewhere.
 */
#include "townshipmillage.h"
#include "transaction.h"

#include "publicfunctions.h"

namespace millage {

namespace {

void show(TownshipShown &out, const db::Recordset &row, const char *box, const char *column)
{
    out.boxes.emplace_back(QString::fromLatin1(box), shownText(row, QString::fromLatin1(column)));
}

// A missing row and a missing column also give 0, so the caller can format the result without a
// check of its own.
core::Money moneyOf(const db::Recordset &row, QStringView column)
{
    return row.eof() || !row.hasField(column) ? core::Money() : row.field(column).toMoney(); // null is 0
}

// 9999 cents is 99.99, the highest tolerance or fee accepted; 99.99 itself passes.
const core::Money MaxAmount = core::Money::fromCents(9999);

} // namespace

bool isNumericText(QStringView text)
{
    return core::parseNumber(text, 10).has_value();
}

// Setting District to itself keeps the data as it is but still makes the database lock the row.
// The lock lasts only as long as the transaction, so call this inside the one that does the
// insert.
void lockMunicipality(db::Connection &c, const QString &district, const QString &ward)
{
    c.execute(QStringLiteral("UPDATE tbl_Twpboro SET District = District WHERE District = ? AND Ward = ?"),
              {district, ward});
}

db::Recordset municipalityRow(db::Connection &c, const QString &district, const QString &ward)
{
    return c.query(QStringLiteral("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?"), {district, ward});
}

// A school can span several districts and wards, and only the first row in District, Ward order is
// read; the ORDER BY keeps that choice the same from call to call. EXISTS tests membership without
// joining, so no Millfile row comes back twice. A null schoolId equals nothing in SQL and so ends
// in the "L" defaults.
SchoolTimeFrame schoolTimeFrame(db::Connection &c, const db::Value &schoolId, const QString &taxYear)
{
    const db::Recordset row =
        c.query(QStringLiteral("SELECT m.BillSchool, m.BillSchoolPC FROM Millfile m WHERE m.TaxYear = ? AND EXISTS "
                               "(SELECT 1 FROM tbl_Twpboro t WHERE t.District = m.District AND t.Ward = m.Ward "
                               "AND t.SchoolID = ?) ORDER BY m.District, m.Ward"),
                {taxYear.trimmed(), schoolId});
    SchoolTimeFrame out;
    // The defaults stand only when no row exists. A row whose letter is null gives a blank, not
    // "L".
    if (!row.eof()) {
        out.billSchool = letterOrBlank(row, u"BillSchool");
        out.billSchoolPC = letterOrBlank(row, u"BillSchoolPC");
    }
    return out;
}

// The checks run in a fixed order and the first failure returns at once, leaving the later members
// unread. newRecord() therefore tells something only when stop is None: after a stop, an empty
// districtRow merely means it was never looked for.
TownshipLookup lookUpTownship(db::Connection &c, const MillKey &key)
{
    TownshipLookup l;
    l.municipality = municipalityRow(c, key.district, key.ward);
    if (l.municipality.eof()) {
        l.stop = TownshipLookup::Stop::District;
        l.refusal = {QStringLiteral("Invalid District"), QStringLiteral("Enter District"),
                     QStringLiteral("txtDistrict")};
        return l;
    }
    if (!isTaxYear(key.taxYear)) {
        l.stop = TownshipLookup::Stop::Year;
        l.refusal = {InvalidTaxYear, YearTitle, QStringLiteral("txtTaxYear")};
        return l;
    }
    l.countyRow = readCountyRow(c, key.taxYear);
    if (l.countyRow.eof()) {
        l.stop = TownshipLookup::Stop::County;
        // The box name stays empty because no single box is at fault; the county row has to be
        // added first.
        l.refusal = {QStringLiteral("County Millage Record Not Found. County Millage Record For This Tax Year "
                                    "Must Be Added First."),
                     YearTitle,
                     {}};
        return l;
    }
    l.billCounty = letterOrBlank(l.countyRow, u"BillCounty");
    l.billCountyPC = letterOrBlank(l.countyRow, u"BillCountyPC");
    // The school comes from the municipality row, which is why the district check must pass before
    // this call.
    l.school = schoolTimeFrame(c, l.municipality.field(u"SchoolID"), key.taxYear);
    l.districtRow = readMillfileRow(c, key);
    return l;
}

QString toleranceText(core::Money m)
{
    return FormatNumber(m, u"$###.00");
}

// The county row and the district row use the same column names for different levies: SMR of the
// county row goes to txtCMR, while SMR of the district row is the school's rate and goes to
// txtSMR. Swapping the two recordsets would compile and show wrong rates.
TownshipShown townshipShown(const TownshipLookup &l)
{
    TownshipShown out;
    const db::Recordset &county = l.countyRow;
    show(out, county, "txtCMR", "SMR");
    show(out, county, "txtCD", "SD");
    show(out, county, "txtCP", "SP");
    show(out, county, "txtC1MR", "S1MR");
    show(out, county, "txtC1TaxName", "S1TaxName");
    show(out, county, "txtCPC", "SPC");
    show(out, county, "txtCMO", "SMO");
    show(out, county, "txtPCCD", "PCSD");
    show(out, county, "txtPCCP", "PCSP");
    if (l.newRecord()) {
        // A new row starts from the county's tolerance and fee, as stored.
        for (const char *column : {"Tolerance", "CertFee"}) {
            const db::Value v = county.field(QString::fromLatin1(column));
            out.boxes.emplace_back(QStringLiteral("txt") + QString::fromLatin1(column),
                                   NullToZero(v).toString().trimmed());
        }
        // The escrow flags stay false and the two Bill letters empty, since a new row has none
        // stored.
        return out;
    }

    const db::Recordset &row = l.districtRow;
    show(out, row, "txtTMR", "TMR");
    show(out, row, "txtTD", "TD");
    show(out, row, "txtTP", "TP");
    show(out, row, "txtLMR", "LMR");
    show(out, row, "txtTPC", "TPC");
    show(out, row, "txtTMO", "TMO");
    show(out, row, "txtPCTD", "PCTD");
    show(out, row, "txtPCTP", "PCTP");
    show(out, row, "txtSMR", "SMR");
    show(out, row, "txtSD", "SD");
    show(out, row, "txtSP", "SP");
    show(out, row, "txtS1MR", "S1MR");
    show(out, row, "txtS1TaxName", "S1TaxName");
    show(out, row, "txtSPC", "SPC");
    show(out, row, "txtSMO", "SMO");
    show(out, row, "txtPCSD", "PCSD");
    show(out, row, "txtPCSP", "PCSP");
    // The empty prefix gives Line1 to Line7 and ZRPhone, the second LateLine1 to LateLine7 and
    // LateZRPhone. Each box is named "txt" plus its column, so LateLine3 fills txtLateLine3.
    for (const char *prefix : {"", "Late"}) {
        const QString p = QString::fromLatin1(prefix);
        for (int i = 1; i <= 7; ++i) {
            const QString column = p + QStringLiteral("Line%1").arg(i);
            out.boxes.emplace_back(QStringLiteral("txt") + column, shownText(row, column));
        }
        out.boxes.emplace_back(QStringLiteral("txt") + p + QStringLiteral("ZRPhone"),
                               shownText(row, p + QStringLiteral("ZRPhone")));
    }
    for (const char *prefix : {"", "PC"}) {
        const QString p = QString::fromLatin1(prefix);
        for (const char *date : {"MailDate", "DiscDate", "FaceDate1", "FaceDate2", "PenDate", "LastDate", "TaxDate"}) {
            const QString column = p + QString::fromLatin1(date);
            out.boxes.emplace_back(QStringLiteral("txt") + column, shownText(row, column));
        }
    }
    out.boxes.emplace_back(QStringLiteral("txtTolerance"), toleranceText(moneyOf(row, u"Tolerance")));
    out.boxes.emplace_back(QStringLiteral("txtCertFee"), toleranceText(moneyOf(row, u"CertFee")));
    // Null is ruled out before the conversion, and only exactly 1 counts as ticked, matching the 1
    // or 0 that checkTownship writes.
    out.printEscrow = !row.field(u"PrintEscrow").isNull() && row.field(u"PrintEscrow").toDouble() == 1;
    out.latePrintEscrow = !row.field(u"LatePrintEscrow").isNull() && row.field(u"LatePrintEscrow").toDouble() == 1;
    out.billTwp = shownText(row, u"BillTwp");
    out.billTwpPC = shownText(row, u"BillTwpPC");
    return out;
}

TownshipAccept checkTownship(const TownshipScreen &s)
{
    TownshipAccept out;
    // One ticked box of each early/late pair is enough here. The letters set at the end rely on
    // this.
    out.refusal = missingTimeFrame(u"Twp/Boro/City", s.reEarly || s.reLate, s.pcEarly || s.pcLate);
    if (out.refusal.refused())
        return out;
    out.refusal = firstInvalidDate(billingDateEntries(s.re, s.pc));
    if (out.refusal.refused())
        return out;

    // The order matters twice: the first entry that is no number decides the message, and the code
    // below picks entries by position, 0 to 7 as plain values and 8 and 9 as the tolerance and the
    // fee. Insert a new entry only together with those indexes.
    const std::vector<NumberEntry> numbers{
        rateEntry("txtTMR", "TMR", s.tmr, "Twp/Boro/City Real Estate Millage Rate must be numeric."),
        rateEntry("txtLMR", "LMR", s.lmr, "Library Millage Rate must be numeric."),
        rateEntry("txtTD", "TD", s.td, "Twp/Boro/City Real Estate Discount Rate must be numeric."),
        rateEntry("txtTP", "TP", s.tp, "Twp/Boro/City Real Estate Penalty Rate must be numeric."),
        amountEntry("txtTMO", "TMO", s.tmo, "Twp/Boro/City Occupation Rate must be numeric.",
                    "Twp/Boro/City Occupation Rate"),
        amountEntry("txtTPC", "TPC", s.tpc, "Twp/Boro/City Per Capita Rate must be numeric",
                    "Twp/Boro/City Per Capita Rate"),
        rateEntry("txtPCTD", "PCTD", s.pctd, "Twp/Boro/City Per Capita Discount Rate must be numeric"),
        rateEntry("txtPCTP", "PCTP", s.pctp, "Twp/Boro/City Per Capita Penalty Rate must be numeric"),
        amountEntry("txtTolerance", "Tolerance", s.tolerance, "Overage/Underage Tolerance must be numeric"),
        amountEntry("txtCertFee", "CertFee", s.certFee, "certification fee must be numeric"),
    };
    // Recorded before the number check, so the zeros reach the caller even when another box is
    // then refused.
    for (const QString &box : blankBoxes(numbers))
        out.rewrites.emplace_back(box, QStringLiteral("0"));
    out.refusal = firstNonNumber(numbers);
    if (out.refusal.refused())
        return out;

    // The two amounts in 0 to 99.99, each shown "$###.00" once it passes; what is
    // written is what the box then shows, to the cent.
    struct Range
    {
        // Refers into numbers, which must stay alive and unchanged while ranges is used.
        const NumberEntry &entry;
        const char *below, *above;
    };
    std::array<core::Money, 2> amounts{};
    const Range ranges[2] = {
        {numbers[8], "Overage/Underage Tolerance cannot be less than zero",
         "Overage/Underage Tolerance cannot be greater than $99.99"},
        {numbers[9], "Certification Fee cannot be less than zero", "Certification Fee cannot be greater than $99.99"},
    };
    for (size_t i = 0; i < 2; ++i) {
        // Dereferencing is possible because firstNonNumber has already refused any entry without a
        // value.
        const core::Money m = valueOf(ranges[i].entry)->toMoney();
        // The limits apply to the amount before rounding, so 99.994 is refused rather than rounded
        // down to 99.99.
        if (m < core::Money() || m > MaxAmount) {
            out.refusal = {QString::fromLatin1(m < core::Money() ? ranges[i].below : ranges[i].above), RatesTitle,
                           ranges[i].entry.box};
            return out;
        }
        // An entry of 12.345 becomes 12.35 here, the box gets "$12.35" and the column the same
        // 12.35. If the fee then fails, the tolerance's rewrite is already in the list and stands.
        amounts[i] = core::roundHalfAway(m, 2);
        out.rewrites.emplace_back(ranges[i].entry.box, toleranceText(amounts[i]));
    }

    db::Row &v = out.values;
    for (size_t i = 0; i < 8; ++i)
        v.set(numbers[i].column, *valueOf(numbers[i]));
    for (int i = 1; i <= 7; ++i)
        v.set(QStringLiteral("Line%1").arg(i), s.lines[size_t(i - 1)]);
    v.set(QStringLiteral("ZRPhone"), s.phone);
    v.set(QStringLiteral("PrintEscrow"), s.printEscrow ? 1 : 0);
    for (int i = 1; i <= 7; ++i)
        v.set(QStringLiteral("LateLine%1").arg(i), s.lateLines[size_t(i - 1)]);
    v.set(QStringLiteral("LateZRPhone"), s.latePhone);
    v.set(QStringLiteral("LatePrintEscrow"), s.latePrintEscrow ? 1 : 0);
    setBillingDates(v, QString(), datesOf(s.re));
    setBillingDates(v, QStringLiteral("PC"), datesOf(s.pc));
    // Texts nothing reads; every save leaves them empty.
    for (const char *empty : {"PLine1", "PLine2", "LatePLine1", "LatePLine2"})
        v.set(QString::fromLatin1(empty), QString());
    // With both boxes of a pair ticked, early wins. "L" needs no test of reLate, because the time
    // frame check refused a pair with neither ticked.
    v.set(QStringLiteral("BillTwp"), s.reEarly ? QStringLiteral("E") : QStringLiteral("L"));
    v.set(QStringLiteral("BillTwpPC"), s.pcEarly ? QStringLiteral("E") : QStringLiteral("L"));
    v.set(QStringLiteral("Tolerance"), amounts[0]);
    v.set(QStringLiteral("CertFee"), amounts[1]);
    return out;
}

Saved writeTownship(db::Connection &c, const MillKey &key, const db::Recordset &shown, const db::Row &values,
                    const LoadedLetters &letters)
{
    Saved out;
    // The refusals below return before commit, so the lock-taking updates leave nothing behind.
    db::Transaction tx(c);
    if (!shown.eof()) {
        // A write that changes nothing comes first: it takes the write lock, and finding
        // no row says the row went since the load. Then the row as it now is, by the
        // columns the save writes, against the row the window showed.
        if (updateMillfileRow(c, key, db::Row().set(QStringLiteral("TaxYear"), key.taxYear.trimmed())) == 0) {
            out.refusal = staleRow(false);
            return out;
        }
        // Only the columns in values are compared. Another workstation changing the school's SMR
        // meanwhile does not refuse this save, as this save does not write SMR; a changed TMR
        // does.
        if (rowStamp(readMillfileRow(c, key), values.columns) != rowStamp(shown, values.columns)) {
            out.refusal = changedRow();
            return out;
        }
        updateMillfileRow(c, key, values);
        out.message = QStringLiteral("Record Changed");
    } else {
        // Writes that change nothing come first. The district's own row, which the load
        // found and which every save adding a row of the district locks too, takes the
        // lock while the new row is not there to lock; then finding the row says
        // another workstation added it since the load.
        lockMunicipality(c, key.district, key.ward);
        if (updateMillfileRow(c, key, db::Row().set(QStringLiteral("TaxYear"), key.taxYear.trimmed())) != 0) {
            out.refusal = staleRow(true);
            return out;
        }
        // The four letters go only into a new row. An update leaves the stored ones alone, so a
        // billing choice saved by the county or school form is not overwritten with the letters
        // from the load.
        db::Row row = values;
        row.set(QStringLiteral("BillCounty"), letters.billCounty);
        row.set(QStringLiteral("BillCountyPC"), letters.billCountyPC);
        row.set(QStringLiteral("BillSchool"), letters.billSchool);
        row.set(QStringLiteral("BillSchoolPC"), letters.billSchoolPC);
        insertMillfileRow(c, key, row);
        out.message = QStringLiteral("Record Added");
    }
    // Read back before the commit, while the row is still locked, so the caller gets the row as
    // this save left it.
    out.row = readMillfileRow(c, key);
    tx.commit();
    return out;
}

} // namespace millage
