/*
 * Checks the county millage screen and saves it as the county's row for a tax year. checkCounty
 * returns either the first refusal or the values ready to store, and writeCounty adds or changes
 * the row inside one transaction. The list from countyNumbers ties each box to its column, so the
 * checks and the saved rates cannot drift apart. writeCounty also needs the recordset the window
 * showed: it decides between adding and changing, and it is how a save by someone else in the
 * meantime is noticed.
 */
#include "countymillage.h"
#include "transaction.h"

namespace millage {

// The second text of each entry is the column its value is saved under, so it must be a column of
// Millfile. A box added here is checked and saved without further changes.
std::vector<NumberEntry> countyNumbers(const CountyScreen &s)
{
    return {
        rateEntry("txtCMR", "SMR", s.cmr, "County Real Estate Millage Rate must be numeric."),
        rateEntry("txtC1MR", "S1MR", s.c1mr, "County Special Millage Rate must be numeric."),
        rateEntry("txtCD", "SD", s.cd, "County Real Estate Discount Rate must be numeric."),
        rateEntry("txtCP", "SP", s.cp, "County Real Estate Penalty Rate must be numeric."),
        amountEntry("txtCMO", "SMO", s.cmo, "County Occupation Rate must be numeric.", "County Occupation Rate"),
        amountEntry("txtCPC", "SPC", s.cpc, "County Per Capita Rate must be numeric.", "County Per Capita Rate"),
        rateEntry("txtPCCD", "PCSD", s.pccd, "County Per Capita Discount Rate must be numeric."),
        rateEntry("txtPCCP", "PCSP", s.pccp, "County Per Capita Penalty Rate must be numeric."),
    };
}

CountyAccept checkCounty(const CountyScreen &s)
{
    CountyAccept out;
    out.refusal = missingTimeFrame(u"County", s.reEarly || s.reLate, s.pcEarly || s.pcLate);
    if (out.refusal.refused())
        return out;
    out.refusal = firstInvalidDate(billingDateEntries(s.re, s.pc));
    if (out.refusal.refused())
        return out;

    const std::vector<NumberEntry> numbers = countyNumbers(s);
    // Taken before the number check, so the blank boxes are reported even when another box is
    // refused.
    out.zeroBoxes = blankBoxes(numbers);
    out.refusal = firstNonNumber(numbers);
    if (out.refusal.refused())
        return out;

    CountyValues &v = out.values;
    v.taxYear = s.taxYear.trimmed();
    // firstNonNumber has passed all the entries, so valueOf has a value to dereference for each.
    for (const NumberEntry &e : numbers)
        v.rates.set(e.column, *valueOf(e));
    v.c1TaxName = s.c1TaxName;
    v.re = datesOf(s.re);
    v.pc = datesOf(s.pc);
    // Early wins if both flags are set. A missing choice is the time frame check's concern, so L
    // is not meant to stand for no choice.
    v.reLetter = s.reEarly ? QStringLiteral("E") : QStringLiteral("L");
    v.pcLetter = s.pcEarly ? QStringLiteral("E") : QStringLiteral("L");
    return out;
}

Saved writeCounty(db::Connection &c, const CountyValues &v, const db::Recordset &shown)
{
    Saved out;
    const bool addMode = shown.eof();
    db::Transaction tx(c);
    // A write first, before the row is looked at again: the county's own row, which every
    // county save locks (a year with no row yet has no Millfile row to lock). The county
    // row is then compared with what the window showed, before the letters change it.
    c.execute(QStringLiteral("UPDATE tbl_County SET County = County"));
    const db::Recordset now = readCountyRow(c, v.taxYear);
    // Catches both directions: a row added since the window showed none, and a shown row that has
    // since gone. staleRow is told which it was.
    if (now.eof() != addMode) {
        out.refusal = staleRow(!now.eof());
        return out; // rolled back
    }
    // The same set serves the comparison and the update, so a column added to it is also guarded
    // against changes by others.
    db::Row set = v.rates;
    set.set(QStringLiteral("S1TaxName"), v.c1TaxName);
    set.set(QStringLiteral("BillCounty"), v.reLetter).set(QStringLiteral("BillCountyPC"), v.pcLetter);
    setBillingDates(set, QString(), v.re);
    setBillingDates(set, QStringLiteral("PC"), v.pc);
    // Only the columns about to be written are compared. A change elsewhere in the row does not
    // refuse the save, and the update leaves it alone.
    if (!addMode && rowStamp(now, set.columns) != rowStamp(shown, set.columns)) {
        out.refusal = changedRow();
        return out;
    }
    // There is no district in the condition, so every row of the tax year gets the county's
    // letters. When adding, the new row does not exist yet and gets its letters with the insert
    // below.
    c.execute(QStringLiteral("UPDATE Millfile SET BillCounty = ?, BillCountyPC = ? WHERE TaxYear = ?"),
              {v.reLetter, v.pcLetter, v.taxYear});

    const MillKey key{CountyDistrict, CountyWard, v.taxYear};
    if (addMode) {
        db::Row row;
        // The columns this screen has no box for start at zero in a new row.
        for (const char *zero : {"TMR", "LMR", "TMO", "TPC", "TD", "TP"})
            row.set(QString::fromLatin1(zero), 0.0);
        for (qsizetype i = 0; i < v.rates.columns.size(); ++i)
            row.set(v.rates.columns[i], v.rates.values[size_t(i)]);
        row.set(QStringLiteral("S1TaxName"), v.c1TaxName);
        // The empty prefix gives Line1 to Line7 and PLine1 to PLine2, and Late gives LateLine1 to
        // LatePLine2: eighteen empty texts in all.
        for (const char *prefix : {"", "Late"}) {
            for (int i = 1; i <= 7; ++i)
                row.set(QString::fromLatin1(prefix) + QStringLiteral("Line%1").arg(i), QString());
            for (int i = 1; i <= 2; ++i)
                row.set(QString::fromLatin1(prefix) + QStringLiteral("PLine%1").arg(i), QString());
        }
        setBillingDates(row, QString(), v.re);
        // The screen has one set of dates for each kind of bill, so the late sets are stored
        // empty.
        setBillingDates(row, QStringLiteral("Late"), {});
        setBillingDates(row, QStringLiteral("PC"), v.pc);
        setBillingDates(row, QStringLiteral("PCLate"), {});
        // A blank flag is one space.
        const QString blank = QStringLiteral(" ");
        row.set(QStringLiteral("BillCounty"), v.reLetter).set(QStringLiteral("BillTwp"), blank);
        row.set(QStringLiteral("BillSchool"), blank).set(QStringLiteral("BillCountyPC"), v.pcLetter);
        row.set(QStringLiteral("BillTwpPC"), blank).set(QStringLiteral("BillSchoolPC"), blank);
        insertMillfileRow(c, key, row);
        out.message = QStringLiteral("Record Added");
    } else {
        updateMillfileRow(c, key, set);
        out.message = QStringLiteral("Record Changed");
    }
    // Read inside the transaction, after the writes, so the returned row holds what this save
    // stored. The commit comes last: if the reading throws, nothing is saved.
    out.row = readCountyRow(c, v.taxYear);
    tx.commit();
    return out;
}

} // namespace millage
