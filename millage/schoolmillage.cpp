/*
 * Looks up, checks and saves the millage values of a school district, which are stored once per
 * municipality of the school in Millfile. A lookup gives the first municipality's row to show and
 * a stamp of all of them; checkSchool turns the screen into values or a refusal, and writeSchool
 * writes those values only if a fresh stamp equals the earlier one. The list in schoolNumbers
 * drives the checks, the saved columns and the stamp alike. The override columns can be absent
 * from the table until addOverrideColumns has run.
 */
#include "schoolmillage.h"
#include "transaction.h"

#include "publicfunctions.h"
#include "schema.h"

namespace millage {

// The defaults are the program's own constants: a column definition takes no parameter.
const std::array<OverrideColumn, 3> OverrideColumns{{
    {"HSFSOverride", "VARCHAR(1) DEFAULT 'N' NOT NULL"},
    {"HSOverride", "DOUBLE PRECISION DEFAULT 0 NOT NULL"},
    {"FSOverride", "DOUBLE PRECISION DEFAULT 0 NOT NULL"},
}};

namespace {

// Names without a set: "Late" goes in front for the late set, nothing for the early one.
const char *const PaymentColumns[3] = {"Payment1Date", "Payment2Date", "Payment3Date"};

void setPayments(db::Row &row, const QString &prefix, const std::array<QDate, 3> &dates)
{
    for (size_t i = 0; i < dates.size(); ++i)
        row.set(prefix + QString::fromLatin1(PaymentColumns[i]), dates[i]);
}

QString yesNo(bool ticked)
{
    return ticked ? QStringLiteral("Y") : QStringLiteral("N");
}

// The columns of a district row the school form shows and its save writes.
const QStringList &schoolColumns()
{
    // Built once, on the first call. The empty screen serves only to get the column names out of
    // schoolNumbers; its texts are not used. A column that the save writes but this list lacks
    // would let another workstation's change to it be overwritten unnoticed.
    static const QStringList columns = [] {
        QStringList out;
        for (const NumberEntry &e : schoolNumbers(SchoolScreen{}))
            out << e.column;
        for (const char *c :
             {"S1TaxName", "HSFSOverride", "BillSchool", "BillSchoolPC", "SchoolFormula", "School1Formula"})
            out << QString::fromLatin1(c);
        // Only the late sets are compared, because a save never changes the early dates of a row
        // on file. "PCLate" and "MailDate" give PCLateMailDate.
        for (const char *frame : {"Late", "PCLate"})
            for (const char *date :
                 {"MailDate", "DiscDate", "FaceDate1", "FaceDate2", "PenDate", "LastDate", "TaxDate"})
                out << QString::fromLatin1(frame) + QString::fromLatin1(date);
        for (const char *payment : PaymentColumns)
            out << QStringLiteral("Late") + QString::fromLatin1(payment);
        return out;
    }();
    return columns;
}

MillKey keyOf(const db::RowView &m, const db::Recordset &municipalities, const QString &taxYear)
{
    // A row view is read by position, so the positions come from the recordset the row belongs to.
    // That recordset must hold both columns.
    return {m[size_t(municipalities.indexOf(u"District"))].toString(),
            m[size_t(municipalities.indexOf(u"Ward"))].toString(), taxYear};
}

// The refusal for the first row found otherwise than stamped.
Refusal changedSince(const SchoolStamp &was, const SchoolStamp &now)
{
    // An empty entry stands for no row. A row that appeared or vanished is reported ahead of
    // changed columns, wherever it is in the list: if the second municipality had no row and now
    // has one, the result is staleRow(true) even when the first one's columns differ too.
    for (size_t i = 0; i < was.rows.size() && i < now.rows.size(); ++i)
        if (was.rows[i].isEmpty() != now.rows[i].isEmpty())
            return staleRow(!now.rows[i].isEmpty());
    return changedRow();
}

} // namespace

OverrideAdditions addOverrideColumns(db::Connection &c)
{
    OverrideAdditions out;
    // Runs twice: first without a lock as a cheap test, then again under the lock, since another
    // workstation may have added the columns in between.
    const auto missing = [&c] {
        // The table's own column list, as the driver describes a query that returns no row.
        const db::Recordset columns = c.query(QStringLiteral("SELECT * FROM Millfile WHERE 1 = 0"));
        std::vector<const OverrideColumn *> lacking;
        for (const OverrideColumn &column : OverrideColumns)
            if (!columns.hasField(QString::fromLatin1(column.name)))
                lacking.push_back(&column);
        return lacking;
    };
    // Every opening after the first finds them, and takes no lock.
    if (missing().empty())
        return out;
    // Tells what the first test found, so it stays true even if the second finds nothing left to
    // add.
    out.wereMissing = true;
    QString adding;
    try {
        db::Transaction tx(c);
        // The lock has to come before the second look at the columns; otherwise two workstations
        // could both try to add the same one.
        data::lockTableDefinition(c, QStringLiteral("Millfile"));
        for (const OverrideColumn *column : missing()) {
            // Noted before the statement runs, so that the handler can name the column that
            // failed. It is still empty if the lock or the column query fails, and the handler
            // then names the table.
            adding = QString::fromLatin1(column->name);
            c.execute(QStringLiteral("ALTER TABLE Millfile ADD COLUMN %1 %2")
                          .arg(adding, QString::fromLatin1(column->definition)));
            out.added << adding;
        }
        tx.commit();
    } catch (const db::DbError &e) {
        // Nothing was committed, so columns added before the failure do not count. A database
        // error is returned in the result and not thrown on.
        out.added.clear();
        out.failed << (adding.isEmpty() ? QStringLiteral("Millfile") : adding) + QStringLiteral(": ") + e.text();
        out.error = e;
    }
    return out;
}

db::Recordset schoolMunicipalities(db::Connection &c, const QString &schoolName)
{
    // The order matters beyond display: stamps are compared position by position, and the first
    // row is the one whose values the form shows.
    return c.query(QStringLiteral("SELECT * FROM tbl_Twpboro WHERE SchoolName = ? ORDER BY District, Ward"),
                   {schoolName});
}

SchoolStamp schoolStamp(db::Connection &c, const db::Recordset &municipalities, const QString &taxYear)
{
    SchoolStamp out;
    // One entry per municipality, in the order of the recordset; a municipality without a Millfile
    // row still gets its entry, an empty one. Two stamps can be compared only when both were taken
    // for the same school and year.
    for (const db::RowView &m : municipalities.rows()) {
        // An override column not yet added reads as null.
        out.rows.push_back(rowStamp(readMillfileRow(c, keyOf(m, municipalities, taxYear)), schoolColumns()));
    }
    return out;
}

SchoolLookup lookUpSchool(db::Connection &c, const QString &schoolName, const QString &taxYear)
{
    SchoolLookup l;
    l.municipalities = schoolMunicipalities(c, schoolName);
    // The school is checked before the year, so when both are wrong the school is reported. After
    // either refusal the row and the stamp stay unset.
    if (l.municipalities.eof()) {
        l.refusal = {QStringLiteral("Invalid School District"), QStringLiteral("Enter School District"),
                     QStringLiteral("cboSchoolDistrict")};
        return l;
    }
    if (!isTaxYear(taxYear)) {
        l.refusal = {InvalidTaxYear, YearTitle, QStringLiteral("txtTaxYear")};
        return l;
    }
    // The first municipality stands for the whole school on the screen. A year without a row is no
    // refusal here: the row simply comes back empty.
    l.row = readMillfileRow(
        c, {l.municipalities.field(u"District").toString(), l.municipalities.field(u"Ward").toString(), taxYear});
    // Covers every municipality and not just the one shown, because the save writes to all of
    // them.
    l.stamp = schoolStamp(c, l.municipalities, taxYear);
    return l;
}

SchoolShown schoolShown(const db::Recordset &row)
{
    SchoolShown out;
    // Box and column names are given separately because some differ, as txtStebRatio and
    // SchoolStebRatio do.
    const auto show = [&](const char *box, const char *column) {
        out.boxes.emplace_back(QString::fromLatin1(box), shownText(row, QString::fromLatin1(column)));
    };
    show("txtSMR", "SMR");
    show("txtSD", "SD");
    show("txtSP", "SP");
    show("txtStebRatio", "SchoolStebRatio");
    show("txtMarketRatio", "SchoolMarketRatio");
    show("txtS1MR", "S1MR");
    show("txtS1TaxName", "S1TaxName");
    show("txtSchool1StebRatio", "School1StebRatio");
    show("txtSchool1MarketRatio", "School1MarketRatio");
    show("txtSPC", "SPC");
    show("txtPCSD", "PCSD");
    show("txtPCSP", "PCSP");
    show("txtSMO", "SMO");
    show("txtHSExclusion", "HSExclusion");
    show("txtFSExclusion", "FSExclusion");
    for (const char *column : {"HSOverride", "FSOverride"}) {
        const QString name = QString::fromLatin1(column);
        // The column test is needed for a table that has not yet received the override columns.
        const core::Money m = row.hasField(name) ? row.field(name).toMoney() : core::Money(); // null is 0
        out.boxes.emplace_back(QStringLiteral("txt") + name, FormatNumber(m, u"###,###.00"));
    }
    // The school's dates are its late set.
    for (const char *frame : {"", "PC"})
        for (const char *date : {"MailDate", "DiscDate", "FaceDate1", "FaceDate2", "PenDate", "LastDate", "TaxDate"}) {
            // For "PC" and "MailDate" the box is txtPCMailDate and the column PCLateMailDate, the
            // same column that writeSchool updates.
            const QString box = QString::fromLatin1(frame) + QString::fromLatin1(date);
            const QString column = QString::fromLatin1(frame) + QStringLiteral("Late") + QString::fromLatin1(date);
            out.boxes.emplace_back(QStringLiteral("txt") + box, shownText(row, column));
        }
    for (const char *payment : PaymentColumns)
        out.boxes.emplace_back(QStringLiteral("txt") + QString::fromLatin1(payment),
                               shownText(row, QStringLiteral("Late") + QString::fromLatin1(payment)));
    out.formula = isYes(row, u"SchoolFormula");
    out.school1Formula = isYes(row, u"School1Formula");
    out.overrideValues = isYes(row, u"HSFSOverride");
    out.billSchool = shownText(row, u"BillSchool");
    out.billSchoolPC = shownText(row, u"BillSchoolPC");
    return out;
}

std::vector<NumberEntry> schoolNumbers(const SchoolScreen &s)
{
    // The order is the order of checking, so it decides which bad box is reported first. A new
    // entry here also joins the saved columns and the stamp, and its column must therefore exist
    // in Millfile. The two exclusions are held to 2 decimals; the other rates keep all that are
    // typed.
    return {
        rateEntry("txtSMR", "SMR", s.smr, "School Real Estate Millage Rate must be numeric."),
        rateEntry("txtS1MR", "S1MR", s.s1mr, "School Special Millage Rate must be numeric."),
        rateEntry("txtSD", "SD", s.sd, "School Real Estate Discount Rate must be numeric."),
        rateEntry("txtSP", "SP", s.sp, "School Real Estate Penalty Rate must be numeric."),
        rateEntry("txtStebRatio", "SchoolStebRatio", s.stebRatio, "School Steb Ratio must be numeric."),
        rateEntry("txtMarketRatio", "SchoolMarketRatio", s.marketRatio, "School Market Ratio must be numeric."),
        rateEntry("txtSchool1StebRatio", "School1StebRatio", s.school1StebRatio,
                  "School Special Steb Ratio must be numeric."),
        rateEntry("txtSchool1MarketRatio", "School1MarketRatio", s.school1MarketRatio,
                  "School Special Market Ratio must be numeric."),
        amountEntry("txtSMO", "SMO", s.smo, "School Occupation Rate must be numeric.", "School Occupation Rate"),
        amountEntry("txtSPC", "SPC", s.spc, "School Per Capita Rate must be numeric.", "School Per Capita Rate"),
        rateEntry("txtPCSD", "PCSD", s.pcsd, "School Per Capita Discount Rate must be numeric."),
        rateEntry("txtPCSP", "PCSP", s.pcsp, "School Per Capita Penalty Rate must be numeric."),
        rateEntry("txtHSExclusion", "HSExclusion", s.hsExclusion, "Homestead Exclusion must be numeric.", 2),
        rateEntry("txtFSExclusion", "FSExclusion", s.fsExclusion, "Farmstead Exclusion must be numeric.", 2),
        amountEntry("txtHSOverride", "HSOverride", s.hsOverride, "Homestead Override Amount must be numeric.",
                    "Homestead Override Amount"),
        amountEntry("txtFSOverride", "FSOverride", s.fsOverride, "Farmstead Override Amount must be numeric.",
                    "Farmstead Override Amount"),
    };
}

SchoolAccept checkSchool(const SchoolScreen &s)
{
    SchoolAccept out;
    // Checks run from time frames to dates to numbers, and the first refusal ends them. The values
    // are filled in only when none is left.
    out.refusal = missingTimeFrame(u"School", s.reEarly || s.reLate, s.pcEarly || s.pcLate);
    if (out.refusal.refused())
        return out;
    std::vector<DateEntry> dates = billingDateEntries(s.re, s.pc);
    // The payment dates follow the fourteen billing dates, so a bad billing date is reported
    // first. Index 0 is txtPayment1Date.
    for (int i = 0; i < 3; ++i)
        dates.push_back({QStringLiteral("txtPayment%1Date").arg(i + 1), s.payments[size_t(i)],
                         QStringLiteral("Payment%1 Date Must Be A Valid Date").arg(i + 1)});
    out.refusal = firstInvalidDate(dates);
    if (out.refusal.refused())
        return out;

    const std::vector<NumberEntry> numbers = schoolNumbers(s);
    // Set before the number check, so the caller learns of the blank boxes even when another box
    // is refused. After a time frame or date refusal the list is empty.
    out.zeroBoxes = blankBoxes(numbers);
    out.refusal = firstNonNumber(numbers);
    if (out.refusal.refused())
        return out;

    SchoolValues &v = out.values;
    // The year becomes part of the row key, and the year check lets blanks around it pass.
    v.taxYear = s.taxYear.trimmed();
    // The dereference relies on firstNonNumber having passed the same entries; an entry without a
    // number would give an empty optional here.
    for (const NumberEntry &e : numbers)
        v.common.set(e.column, *valueOf(e));
    v.common.set(QStringLiteral("S1TaxName"), s.s1TaxName);
    v.common.set(QStringLiteral("HSFSOverride"), yesNo(s.overrideValues));
    // Not early means late, because the time frame check has made sure that one of the two is
    // chosen.
    v.common.set(QStringLiteral("BillSchool"), s.reEarly ? QStringLiteral("E") : QStringLiteral("L"));
    v.common.set(QStringLiteral("BillSchoolPC"), s.pcEarly ? QStringLiteral("E") : QStringLiteral("L"));
    v.common.set(QStringLiteral("SchoolFormula"), yesNo(s.formula));
    v.common.set(QStringLiteral("School1Formula"), yesNo(s.school1Formula));
    v.re = datesOf(s.re);
    v.pc = datesOf(s.pc);
    for (size_t i = 0; i < 3; ++i)
        v.payments[i] = dateOf(s.payments[i]);
    // The real estate choice alone decides where a new row's dates go, those of per capita
    // included.
    v.earlyBilling = s.reEarly;
    return out;
}

SchoolSaved writeSchool(db::Connection &c, const QString &schoolName, const SchoolValues &v, const SchoolStamp &stamp)
{
    SchoolSaved out;
    // The program never changes tbl_Twpboro, so its rows are read before the transaction,
    // whose first statements are then writes that change nothing: the school's
    // tbl_Twpboro rows, which a township save adding a row of one of its districts locks
    // too, and the year's Millfile rows. Both are locked before the rows are compared.
    const db::Recordset municipalities = schoolMunicipalities(c, schoolName);
    db::Transaction tx(c);
    c.execute(QStringLiteral("UPDATE tbl_Twpboro SET District = District WHERE SchoolName = ?"), {schoolName});
    c.execute(QStringLiteral("UPDATE Millfile SET TaxYear = TaxYear WHERE TaxYear = ?"), {v.taxYear.trimmed()});
    // Compared only after both locking updates, so no other save that takes these locks can slip
    // in between the comparison and the writes.
    if (const SchoolStamp now = schoolStamp(c, municipalities, v.taxYear); !(now == stamp)) {
        out.refusal = changedSince(stamp, now);
        return out; // rolled back
    }
    for (const db::RowView &m : municipalities.rows()) {
        const MillKey key = keyOf(m, municipalities, v.taxYear);
        // Kept free of dates until the insert branch; the late dates of an update go into a
        // separate copy.
        db::Row row = v.common;
        // A row on file keeps its early set: the screen's dates go into the late set,
        // which the form loads and the payment screen reads.
        db::Row update = row;
        setBillingDates(update, QStringLiteral("Late"), v.re);
        setBillingDates(update, QStringLiteral("PCLate"), v.pc);
        setPayments(update, QStringLiteral("Late"), v.payments);
        // A count of 0 means that the municipality has no row for the year, which leads to an
        // insert. One save can therefore update some municipalities and insert others, all in one
        // transaction.
        if (updateMillfileRow(c, key, update) != 0) {
            ++out.updated;
        } else {
            // A new row: the set of the real-estate time frame takes the dates, the other none.
            const QString filled = v.earlyBilling ? QString() : QStringLiteral("Late");
            // With early billing, MailDate, PCMailDate and Payment1Date take the dates, while
            // LateMailDate, PCLateMailDate and LatePayment1Date are set from null dates. With late
            // billing it is the other way round.
            const QString left = v.earlyBilling ? QStringLiteral("Late") : QString();
            setBillingDates(row, filled, v.re);
            setBillingDates(row, QStringLiteral("PC") + filled, v.pc);
            setPayments(row, filled, v.payments);
            setBillingDates(row, left, {});
            setBillingDates(row, QStringLiteral("PC") + left, {});
            setPayments(row, left, {});
            insertMillfileRow(c, key, row);
            ++out.inserted;
        }
    }
    // Read before the commit, while the locks are still held, so it shows exactly what this save
    // left. Taken later, it could include another workstation's change and hide it from the next
    // save's comparison.
    out.stamp = schoolStamp(c, municipalities, v.taxYear);
    tx.commit();
    return out;
}

} // namespace millage
