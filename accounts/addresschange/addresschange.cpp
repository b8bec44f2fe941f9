/*
 * Looks a bill up with its address rows, checks a new address and stores it. readAddressBill
 * yields an AddressBill, from which stampOf takes the picture of what was shown; the accept check
 * for the bill's kind has to pass before reAddressRow or pcAddressRow builds the row, since the
 * builders check nothing, and writeAddressChange then stores that row under the stamp. The checks
 * answer with a Refusal, whose empty message means passed. No bill is kept between calls, so the
 * caller holds the bill and its stamp from lookup to save.
 */
#include "addresschange.h"
#include "transaction.h"

#include "changenotice.h"

#include <QRegularExpression>

namespace addresschange {

namespace {

bool blank(const QString &t)
{
    return t.trimmed().isEmpty();
}

// Table and column names cannot be bound as query parameters, so they are filled in as text from
// KindInfo and the Key choice; the value looked up stays a bound parameter.
QString masterQuery(const data::KindInfo &k, Key key)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
        .arg(k.master, key == Key::BillNo ? QStringLiteral("BillNo") : QStringLiteral("Control"));
}

// What the window showed of the master row: the name and address columns and CAddrFlag,
// and the address rows.
data::CheckedRows checkedRows(BillKind kind)
{
    // stampOf and currentStamp both start from this one description, so a column added here enters
    // the shown and the current picture alike and the two stay comparable.
    const data::KindInfo &k = data::info(kind);
    return {.table = k.master,
            .key = QStringLiteral("BillNo"),
            .columns = k.addressColumns + QStringList{QStringLiteral("CAddrFlag")},
            .counted = {k.address},
            .lockColumn = QStringLiteral("CAddrFlag")};
}

// Positions 1 to n present and digits.
bool digitsAt(const QString &text, int n)
{
    // Tested first, so that the loop never indexes past the end of a short text.
    if (text.size() < n)
        return false;
    // QChar::isDigit also accepts the digits of other scripts; the limit of 127 leaves 0 to 9.
    // With n = 5, "12,345" fails at its comma.
    for (int i = 0; i < n; ++i)
        if (!text.at(i).isDigit() || text.at(i).unicode() > 127)
            return false;
    return true;
}

} // namespace

// found() comes first, so CAddrFlag is not read from an empty result.
bool AddressBill::changed() const
{
    return found() && master.field(u"CAddrFlag").toString() == QLatin1String("A");
}

// Relies on the AddrID order of readAddressBill: the last row holds the highest number, so rows 1,
// 2 and 5 give 6. The method is const, so the cursor is moved on a local recordset.
int AddressBill::nextAddrId() const
{
    if (addresses.recordCount() == 0)
        return 1;
    db::Recordset last = addresses;
    last.moveLast();
    return int(last.field(u"AddrID").toInt()) + 1;
}

AddressBill readAddressBill(db::Connection &c, BillKind kind, Key key, const QString &value)
{
    const data::KindInfo &k = data::info(kind);
    AddressBill bill;
    bill.master = c.query(masterQuery(k, key), {value});
    // Covers both a bill not found and a bill without the flag: the address rows are not queried
    // and integrity stays Ok. The caller tells the two apart with found().
    if (!bill.changed())
        return bill;
    bill.addresses = c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY BillNo, AddrID").arg(k.address),
                             {bill.master.field(u"BillNo")});
    // A flagged master row must have at least one address row. Its absence is reported through
    // integrity, apart from found(), because the bill itself exists.
    if (bill.addresses.recordCount() == 0)
        bill.integrity = data::Integrity::IncompleteAddress;
    return bill;
}

// The address rows enter the stamp as a number: if two were shown and a third has been appended
// since, the stamp no longer matches.
AddressStamp stampOf(BillKind kind, const AddressBill &bill)
{
    return data::rowsShown(checkedRows(kind), bill.master, {bill.addresses.recordCount()});
}

AddressStamp currentStamp(db::Connection &c, BillKind kind, const QString &billNo)
{
    return data::rowsNow(c, checkedRows(kind), billNo);
}

QString billChangedMessage()
{
    return QStringLiteral("This bill was changed at another workstation after it was looked up. Nothing was written; "
                          "please look the bill up again.");
}

// Accepts more than plain digits: "$1,234.50", "-.5" and "1D3" pass, while "." fails for want of a
// digit and "12-34" for its inner sign. Passing is therefore not enough for a ZIP code, and the
// callers go on to digitsAt.
bool readsAsNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*\$?\s*[+-]?\s*\$?\s*((\d[\d,]*)(\.\d*)?|\.\d+)([eEdD][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

// "1234a" is refused as not numeric; "1234" and "-12345" read as numbers but lack five leading
// digits, so they get the second message. The text is not trimmed for that test, so a leading
// blank is refused as well.
Refusal checkZipCode(const QString &text)
{
    const QString title = QStringLiteral("Enter Zip Code");
    if (blank(text))
        return {};
    if (!readsAsNumber(text))
        return {QStringLiteral("Zip Code Must Be Numeric"), title, Field::ZipCode};
    if (!digitsAt(text, 5))
        return {QStringLiteral("Invalid Zip Code"), title, Field::ZipCode};
    return {};
}

Refusal checkZipCode2(const QString &text)
{
    const QString title = QStringLiteral("Enter Zip Code Extension");
    if (blank(text))
        return {};
    if (!readsAsNumber(text))
        return {QStringLiteral("Zip Code Extension Must Be Numeric"), title, Field::ZipCode2};
    // The extension needs four leading digits: "123" is numeric and still refused.
    if (!digitsAt(text, 4))
        return {QStringLiteral("Invalid Zip Code Extension"), title, Field::ZipCode2};
    return {};
}

// The comparison takes case and blanks as they stand: with "PA" in the list, "pa" and "PA " are
// refused. A blank text passes, so a caller that requires a state must test for it first.
Refusal checkState(const QStringList &states, const QString &text)
{
    if (blank(text) || states.contains(text, Qt::CaseSensitive))
        return {};
    return {QStringLiteral("Invalid State"), QStringLiteral("Enter State"), Field::State};
}

QStringList stateList(db::Connection &c)
{
    QStringList out;
    db::Recordset rs = c.query(QStringLiteral("SELECT State FROM tbl_States ORDER BY State"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.field(u"State").toString();
    return out;
}

// "Moved" becomes "Moved USPS Address Change"; for an empty reason the outer trim removes the
// leading blank. The addition is 20 characters long, so a reason of 31 grows to 51 and fails the
// width check of Accept.
QString uspsReason(const QString &reason)
{
    return (reason.trimmed() + QStringLiteral(" USPS Address Change")).trimmed();
}

Refusal checkREAccept(const QStringList &states, const REAddress &a)
{
    if (blank(a.name))
        return {QStringLiteral("Name must be specified"), QStringLiteral("Enter Name"), Field::Name};
    if (blank(a.city))
        return {QStringLiteral("City Must Be Specified"), QStringLiteral("Enter City"), Field::City};
    if (blank(a.reason))
        return {QStringLiteral("Reason must be specified"), QStringLiteral("Enter Reason"), Field::Reason};
    // Pressed with the mouse, Accept skips the boxes' own checks: they are made again here.
    for (const Refusal &r : {checkZipCode(a.zipCode), checkZipCode2(a.zipCode2), checkState(states, a.state)})
        if (r.refused())
            return r;
    // The columns' widths: a longer text is refused, never cut.
    const struct
    {
        // A reference into the address being checked, which outlives this local table.
        const QString &text;
        int width;
        const char *label;
        Field field;
    } widths[] = {{a.name, 50, "name", Field::Name},
                  {a.coOwner, 50, "co-owner", Field::CoOwner},
                  {a.careOf, 50, "care-of", Field::CareOf},
                  {a.addr1, 50, "first address line", Field::Addr1},
                  {a.addr2, 50, "second address line", Field::Addr2},
                  {a.addr3, 50, "third address line", Field::Addr3},
                  {a.city, 35, "city", Field::City},
                  {a.state, 2, "state", Field::State},
                  {a.reason, 50, "reason", Field::Reason}};
    // The first text over its width decides the message and the box: a city of 36 characters is
    // refused against 35.
    for (const auto &w : widths)
        if (w.text.size() > w.width)
            return {QStringLiteral("The %1 is longer than the %2 characters it can hold. Nothing was written.")
                        .arg(QString::fromLatin1(w.label))
                        .arg(w.width),
                    QStringLiteral("Change Address"), w.field};
    return {};
}

// Bill number, control number and map come from the master row, not from the typed address. BillNo
// must be set, because writeAddressChange reads it back from the row to find the master.
db::Row reAddressRow(const db::Recordset &master, int addrId, const REAddress &a, const QDate &changeDate)
{
    db::Row r;
    r.set(QStringLiteral("Control"), master.field(u"Control"))
        .set(QStringLiteral("BillNo"), master.field(u"BillNo"))
        .set(QStringLiteral("AddrID"), addrId)
        .set(QStringLiteral("Name"), a.name)
        .set(QStringLiteral("Map"), master.field(u"Map").toString().trimmed())
        .set(QStringLiteral("CoOwner"), a.coOwner)
        .set(QStringLiteral("CareOf"), a.careOf)
        .set(QStringLiteral("Addr1"), a.addr1)
        .set(QStringLiteral("Addr2"), a.addr2)
        .set(QStringLiteral("Addr3"), a.addr3)
        .set(QStringLiteral("City"), a.city)
        .set(QStringLiteral("State"), a.state)
        .set(QStringLiteral("ZipCode"), a.zipCode)
        .set(QStringLiteral("ZipCode2"), a.zipCode2)
        .set(QStringLiteral("ADate"), changeDate)
        .set(QStringLiteral("Reason"), a.reason)
        .set(QStringLiteral("Reportable"), QString::fromLatin1(a.reportable ? "1" : "0"))
        .set(QStringLiteral("USPS"), QString::fromLatin1(a.usps ? "1" : "0"));
    return r;
}

namespace {

Refusal tooLong(const char *label, int width, Field field)
{
    return {QStringLiteral("The %1 is longer than the %2 characters it can hold. Nothing was written.")
                .arg(QString::fromLatin1(label))
                .arg(width),
            QStringLiteral("Change Address"), field};
}

} // namespace

Refusal checkPCZipCode(const QString &text)
{
    // The blank test has to come before checkZipCode, which lets a blank pass.
    if (blank(text))
        return {QStringLiteral("Zip Code Must Be Specified"), QStringLiteral("Enter Zip Code"), Field::ZipCode};
    return checkZipCode(text);
}

Refusal checkPCAccept(const QStringList &states, const PCAddress &a)
{
    // The name is composed from its parts, so the refusal points to the first-name box.
    if (blank(a.name))
        return {QStringLiteral("Name must be specified"), QStringLiteral("Enter Name"), Field::FName};
    if (blank(a.city))
        return {QStringLiteral("City Must Be Specified"), QStringLiteral("Enter City"), Field::City};
    // checkState passes a blank, so a missing state has to be caught here.
    if (blank(a.state))
        return {QStringLiteral("State Must Be Specified"), QStringLiteral("Enter State"), Field::State};
    // Pressed with the mouse, Accept skips the state box's own check: it is made again here.
    for (const Refusal &r : {checkState(states, a.state), checkPCZipCode(a.zipCode), checkZipCode2(a.zipCode2)})
        if (r.refused())
            return r;
    // Unlike in checkREAccept, the reason comes after the ZIP checks: when both are wrong, the ZIP
    // message is the one shown.
    if (blank(a.reason))
        return {QStringLiteral("Reason must be specified"), QStringLiteral("Enter Reason"), Field::Reason};
    // The composed name and addr2 are not listed: they are held to ComposedWidth while being
    // composed.
    const struct
    {
        const QString &text;
        int width;
        const char *label;
        Field field;
    } widths[] = {{a.relationship, 50, "relationship", Field::None},
                  {a.addr1, 50, "care-of line", Field::CareOf},
                  {a.streetNumber, 10, "street number", Field::StreetNumber},
                  {a.streetName, 50, "street name", Field::StreetName},
                  {a.city, 35, "city", Field::City},
                  {a.state, 2, "state", Field::State},
                  {a.reason, 50, "reason", Field::Reason}};
    for (const auto &w : widths)
        if (w.text.size() > w.width)
            return tooLong(w.label, w.width, w.field);
    return {};
}

// Stores the composed lines beside their parts, Name with the name fields and Addr2 with the
// street fields. Nothing is recomposed here, so the caller must pass lines that agree with the
// parts.
db::Row pcAddressRow(const db::Recordset &master, int addrId, const PCAddress &a, const QDate &changeDate)
{
    db::Row r;
    r.set(QStringLiteral("Control"), master.field(u"Control"))
        .set(QStringLiteral("BillNo"), master.field(u"BillNo"))
        .set(QStringLiteral("AddrID"), addrId)
        .set(QStringLiteral("Name"), a.name)
        .set(QStringLiteral("Prefix"), a.prefix)
        .set(QStringLiteral("LName"), a.lName)
        .set(QStringLiteral("FName"), a.fName)
        .set(QStringLiteral("MName"), a.mName)
        .set(QStringLiteral("Suffix"), a.suffix)
        .set(QStringLiteral("Relationship"), a.relationship)
        .set(QStringLiteral("Addr1"), a.addr1)
        .set(QStringLiteral("Addr2"), a.addr2)
        .set(QStringLiteral("StreetNumber"), a.streetNumber)
        .set(QStringLiteral("StreetName"), a.streetName)
        .set(QStringLiteral("City"), a.city)
        .set(QStringLiteral("State"), a.state)
        .set(QStringLiteral("ZipCode"), a.zipCode)
        .set(QStringLiteral("ZipCode2"), a.zipCode2)
        .set(QStringLiteral("ADate"), changeDate)
        .set(QStringLiteral("Reason"), a.reason)
        .set(QStringLiteral("Reportable"), QString::fromLatin1(a.reportable ? "1" : "0"))
        .set(QStringLiteral("USPS"), QString::fromLatin1(a.usps ? "1" : "0"));
    return r;
}

// The refusal carries no field, so its focus stays Field::None and names no box.
Refusal writeAddressChange(db::Connection &c, BillKind kind, const db::Row &row, const AddressStamp &stamp)
{
    const data::KindInfo &k = data::info(kind);
    const QString billNo = row.get(u"BillNo").toString();
    const bool saved = data::checkedSave(c, checkedRows(kind), billNo, stamp, [&] {
        // Without this flag changed() would be false at the next lookup and the appended row would
        // not be read. A bill changed before is simply given "A" again.
        c.execute(QStringLiteral("UPDATE %1 SET CAddrFlag = ? WHERE BillNo = ?").arg(k.master),
                  {QStringLiteral("A"), billNo});
        c.insert(k.address, row);
        data::notifyChange(c, {data::Change::What::AddressChange, kind, billNo, QString()});
    });
    if (!saved)
        return {billChangedMessage(), QStringLiteral("Change Address")};
    return {};
}

} // namespace addresschange
