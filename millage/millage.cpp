/*
 * Reads, updates and inserts Millfile rows by district, ward and tax year, and holds the checks
 * and conversions that stand between box texts and stored values. Typed figures travel as
 * NumberEntry: firstNonNumber looks for the first one to refuse, and valueOf gives the value to
 * store. Dates go from text through datesOf into a row by setBillingDates. A check answers with a
 * Refusal, and an empty one means that nothing was found wrong. The functions keep no state
 * between calls; the connection is passed in.
 */
#include "millage.h"

#include "connection.h"
#include "dates.h"
#include "publicfunctions.h"

#include <QStringList>

namespace millage {

// A key with no row gives a recordset at its end, not an error, so callers test eof(). The year is
// trimmed here, as it is in the update and the insert, so the three agree on the key.
db::Recordset readMillfileRow(db::Connection &c, const MillKey &key)
{
    return c.query(QStringLiteral("SELECT * FROM Millfile WHERE District = ? AND Ward = ? AND TaxYear = ? "
                                  "ORDER BY District, Ward, TaxYear"),
                   {key.district, key.ward, key.taxYear.trimmed()});
}

// Column names become part of the statement text and only the values are bound, so the names must
// be the program's own. The set needs at least one column, or the SET clause would be empty.
long long updateMillfileRow(db::Connection &c, const MillKey &key, const db::Row &set)
{
    QStringList assignments;
    for (const QString &column : set.columns)
        assignments << column + QStringLiteral(" = ?");
    // Parameters bind by position: the new values first, in column order, then the three key
    // parts. Two columns make five parameters.
    db::Params params = set.values;
    params.push_back(key.district);
    params.push_back(key.ward);
    params.push_back(key.taxYear.trimmed());
    return c.execute(QStringLiteral("UPDATE Millfile SET %1 WHERE District = ? AND Ward = ? AND TaxYear = ?")
                         .arg(assignments.join(QStringLiteral(", "))),
                     params);
}

void insertMillfileRow(db::Connection &c, const MillKey &key, const db::Row &values)
{
    db::Row row;
    row.set(QStringLiteral("District"), key.district).set(QStringLiteral("Ward"), key.ward);
    row.set(QStringLiteral("TaxYear"), key.taxYear.trimmed());
    // Columns and values are parallel lists, so values must hold an entry for each column.
    for (qsizetype i = 0; i < values.columns.size(); ++i)
        row.set(values.columns[i], values.values[size_t(i)]);
    c.insert(QStringLiteral("Millfile"), row);
}

// The county's rates are a Millfile row like the others, kept under a fixed district and ward.
db::Recordset readCountyRow(db::Connection &c, const QString &taxYear)
{
    return readMillfileRow(c, {CountyDistrict, CountyWard, taxYear});
}

// Returns the whole table in key order; the caller reads the row it starts on, which has the
// lowest district and ward.
db::Recordset firstMunicipality(db::Connection &c)
{
    return c.query(QStringLiteral("SELECT * FROM tbl_Twpboro ORDER BY District, Ward"));
}

QString countyName(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT County FROM tbl_County")).toString();
}

// Accepts 1900 to 2100, both included, with blanks around the number ignored. "999" passes the
// digit test but fails the range, and "2101" fails it at the other end.
bool isTaxYear(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > 4)
        return false;
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > 0x7f)
            return false;
    const int year = t.toInt();
    return year >= 1900 && year <= 2100;
}

// A missing row and a missing column both give an empty text, so callers can read columns that an
// older database may lack.
QString shownText(const db::Recordset &row, QStringView column)
{
    if (row.eof() || !row.hasField(column))
        return QString();
    return row.field(column).toString().trimmed();
}

bool isYes(const db::Recordset &row, QStringView column)
{
    return shownText(row, column) == QLatin1String("Y");
}

// Unlike shownText this does not trim, and it never returns an empty text: "Early" gives "E",
// while an empty or missing value gives one blank.
QString letterOrBlank(const db::Recordset &row, QStringView column)
{
    const QString v = row.eof() || !row.hasField(column) ? QString() : row.field(column).toString();
    return v.isEmpty() ? QStringLiteral(" ") : v.left(1);
}

QString figuredDate(const QDate &date)
{
    return date.toString(QStringLiteral("M/d/yyyy"));
}

// Works out the other six dates from the mail date, or gives nothing when that cannot be read.
// Mailing on 3/1/2024 gives discount to 4/30, face from 5/1 to 6/30, penalty from 7/1, last date
// 12/31/2024 and tax claim date 1/1/2025.
std::optional<BillingDates> figureDates(QStringView mailDate)
{
    const std::optional<QDate> mail = core::parseDate(mailDate);
    if (!mail)
        return std::nullopt;
    // QDate::addMonths keeps the day, or gives the last day of a shorter month.
    const QDate face1 = mail->addMonths(2);
    // Counted from the first face date, so a shortened day carries over: mailing on 12/31/2023
    // gives 2/29/2024 and then 4/29/2024, not 4/30.
    const QDate pen = face1.addMonths(2);
    BillingDates d;
    d.mail = figuredDate(*mail);
    d.face1 = figuredDate(face1);
    d.disc = figuredDate(face1.addDays(-1));
    d.pen = figuredDate(pen);
    d.face2 = figuredDate(pen.addDays(-1));
    d.last = QStringLiteral("12/31/%1").arg(mail->year());
    d.tax = QStringLiteral("1/1/%1").arg(mail->year() + 1);
    return d;
}

QString savingText()
{
    return QStringLiteral("   ***  Saving Data  ***\n\r***  Please Wait  ***");
}

// The order decides which message comes first when several dates are wrong: real estate before per
// capita.
std::vector<DateEntry> billingDateEntries(const BillingDates &re, const BillingDates &pc)
{
    return {
        {QStringLiteral("txtMailDate"), re.mail, QStringLiteral("Real Estate Mail Date Must Be A Valid Date")},
        {QStringLiteral("txtDiscDate"), re.disc, QStringLiteral("Real Estate Discount Date Must Be A Valid Date")},
        {QStringLiteral("txtFaceDate1"), re.face1, QStringLiteral("Real Estate First Face Date Must Be A Valid Date")},
        {QStringLiteral("txtFaceDate2"), re.face2, QStringLiteral("Real Estate Last Face Date Must Be A Valid Date")},
        {QStringLiteral("txtPenDate"), re.pen, QStringLiteral("Real Estate Penalty Date Must Be A Valid Date")},
        {QStringLiteral("txtLastDate"), re.last, QStringLiteral("Real Estate Last Tax Date Must Be A Valid Date")},
        {QStringLiteral("txtTaxDate"), re.tax, QStringLiteral("Real Estate Tax Claim Date Must Be A Valid Date")},
        {QStringLiteral("txtPCMailDate"), pc.mail, QStringLiteral("Per Capita Mail Date Must Be A Valid Date")},
        {QStringLiteral("txtPCDiscDate"), pc.disc, QStringLiteral("Per Capita Discount Date Must Be A Valid Date")},
        {QStringLiteral("txtPCFaceDate1"), pc.face1, QStringLiteral("Per Capita First Face Date Must Be A Valid Date")},
        {QStringLiteral("txtPCFaceDate2"), pc.face2, QStringLiteral("Per Capita Last Face Date Must Be A Valid Date")},
        {QStringLiteral("txtPCPenDate"), pc.pen, QStringLiteral("Per Capita Penalty Date Must Be A Valid Date")},
        {QStringLiteral("txtPCLastDate"), pc.last, QStringLiteral("Per Capita Last Tax Date Must Be A Valid Date")},
        {QStringLiteral("txtPCTaxDate"), pc.tax, QStringLiteral("Per Capita Tax Claim Date Must Be A Valid Date")},
    };
}

Refusal firstInvalidDate(const std::vector<DateEntry> &dates)
{
    for (const DateEntry &d : dates)
        if (!core::isDate(d.text))
            return {d.message, DatesTitle, d.box};
    return {};
}

NumberEntry rateEntry(const char *box, const char *column, const QString &text, const char *message, int decimals)
{
    NumberEntry e{QString::fromLatin1(box), QString::fromLatin1(column), text, QString::fromLatin1(message)};
    e.decimals = decimals;
    return e;
}

// The limit name does double duty: it opens the limit messages, and a name that is not empty is
// what makes firstNonNumber test the limits.
NumberEntry amountEntry(const char *box, const char *column, const QString &text, const char *message,
                        const char *limitName)
{
    NumberEntry e = rateEntry(box, column, text, message);
    e.kind = NumberEntry::Kind::Amount;
    e.limitName = QString::fromLatin1(limitName);
    return e;
}

// A blank text counts as zero of the entry's own kind, so an empty result always means text that
// could not be read.
std::optional<db::Value> valueOf(const NumberEntry &entry)
{
    const bool amount = entry.kind == NumberEntry::Kind::Amount;
    if (entry.text.trimmed().isEmpty())
        return amount ? db::Value(core::Money()) : db::Value(0.0);
    if (amount) {
        if (const std::optional<core::Money> m = core::Money::parse(entry.text))
            return db::Value(*m);
        return std::nullopt;
    }
    if (const std::optional<double> n = core::parseNumber(entry.text, entry.decimals))
        return db::Value(*n);
    return std::nullopt;
}

// Stops at the first entry that fails. The largest and smallest printed amounts are themselves
// allowed; only values beyond them are refused.
Refusal firstNonNumber(const std::vector<NumberEntry> &entries)
{
    for (const NumberEntry &e : entries) {
        const std::optional<db::Value> v = valueOf(e);
        if (!v)
            return {e.message, RatesTitle, e.box};
        if (e.limitName.isEmpty())
            continue;
        const core::Money m = v->toMoney();
        if (m > core::LargestPrintedAmount)
            return {e.limitName + QStringLiteral(" cannot be greater than ") +
                        FormatNumber(core::LargestPrintedAmount, u"$###,###,##0.00"),
                    RatesTitle, e.box};
        if (m < core::SmallestPrintedAmount)
            return {e.limitName + QStringLiteral(" cannot be less than ") +
                        FormatNumber(core::SmallestPrintedAmount, u"$###,###,##0.00"),
                    RatesTitle, e.box};
    }
    return {};
}

std::vector<QString> blankBoxes(const std::vector<NumberEntry> &entries)
{
    std::vector<QString> out;
    for (const NumberEntry &e : entries)
        if (e.text.trimmed().isEmpty())
            out.push_back(e.box);
    return out;
}

// Turns a row into "column=value" texts that can be compared later. No row gives an empty list,
// and a column the row lacks reads the same as an empty value.
QStringList rowStamp(const db::Recordset &row, const QStringList &columns)
{
    QStringList texts;
    if (!row.eof())
        for (const QString &column : columns)
            texts << column + u'=' + (row.hasField(column) ? row.field(column).toString() : QString());
    return texts;
}

Refusal staleRow(bool nowOnFile)
{
    return {nowOnFile ? QStringLiteral("Another workstation has added this millage record since it was looked "
                                       "up. Nothing was saved: clear the screen and look the tax year up again.")
                      : QStringLiteral("This millage record is no longer on file. Nothing was saved: clear the "
                                       "screen and look the tax year up again."),
            SaveTitle,
            {}};
}

Refusal changedRow()
{
    return {QStringLiteral("Another workstation has changed this millage record since it was looked up. Nothing "
                           "was saved: clear the screen and look the tax year up again."),
            SaveTitle,
            {}};
}

// Real estate is tested first, so with both choices missing only its message is given.
Refusal missingTimeFrame(QStringView body, bool reChosen, bool pcChosen)
{
    if (!reChosen)
        return {
            body.toString() + QStringLiteral(" Real Estate Billing Time Frame must be selected."), TimeFrameTitle, {}};
    if (!pcChosen)
        return {body.toString() + QStringLiteral(" Per Capita/Occupation Billing Time Frame must be selected."),
                TimeFrameTitle,
                {}};
    return {};
}

// Early wins if both are set; with neither the result is empty, not a blank.
QString timeFrameLetter(bool early, bool late)
{
    if (early)
        return QStringLiteral("E");
    if (late)
        return QStringLiteral("L");
    return QString();
}

// Text that is no date becomes an invalid QDate, so callers wanting a message must check the text
// beforehand.
QDate dateOf(const QString &text)
{
    return core::parseDate(text).value_or(QDate());
}

// The order must match the column list in setBillingDates, which pairs the two by position.
FrameDates datesOf(const BillingDates &d)
{
    return {dateOf(d.mail), dateOf(d.disc), dateOf(d.face1), dateOf(d.face2),
            dateOf(d.pen),  dateOf(d.last), dateOf(d.tax)};
}

void setBillingDates(db::Row &row, const QString &prefix, const FrameDates &dates)
{
    static const char16_t *const columns[7] = {u"MailDate", u"DiscDate", u"FaceDate1", u"FaceDate2",
                                               u"PenDate",  u"LastDate", u"TaxDate"};
    for (size_t i = 0; i < dates.size(); ++i)
        row.set(prefix + QString::fromUtf16(columns[i]), dates[i]);
}

} // namespace millage
