/*
 * Turns the unpaid real-estate bills into the lines of the returns file, saves the bytes and mails
 * the saved file. buildReturnsFile walks the bills with a cursor, works out the amounts with
 * returnsAmounts, tests the texts with unwritableText and appends the line that returnsRecord
 * makes. LineFields drives the columns read, the test and the line alike, so a field added there
 * reaches all three. Failures are handed back as texts or result members for the window to show,
 * and an empty text means success.
 */
#include "returnsfile.h"

#include "billcursor.h"
#include "codepage.h"
#include "files.h"
#include "mail.h"
#include "publicfunctions.h"
#include "quotedfield.h"
#include "readtransaction.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace yearend {

using data::BillKind;

namespace {

/// Where a field of the line comes from.
enum class Source { District, Ward, Master, Name, Amounts, Line };
/// How it is written: quoted text, a bare number, an amount.
enum class Form { Quoted, Number, Amount };

// An entry with source Master, Name or Amounts must have a column, since returnsRecord passes it
// to field() without a test.
struct Field
{
    const char16_t *column; ///< the column, or nothing for district, ward and the amounts
    Source source;
    Form form;
};

/// A bare number: plain decimal digits, a fraction only when there is one, never an
/// exponent; a null leaves the field empty.
QString number(const db::Value &v)
{
    switch (v.kind()) {
    case db::Value::Kind::Null:
        return QString();
    case db::Value::Kind::Integer:
        return QString::number(v.toInt());
    // Written with four decimals, then cut back: 1250.0000 becomes 1250 and 0.5000 becomes 0.5.
    // The loop stops at the decimal point, so the zeros of the whole part stay.
    case db::Value::Kind::Money: {
        QString t = v.toMoney().toString(4);
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
        return t;
    }
    // Read in the C locale, so the workstation's regional settings do not change what a point
    // means: " 012.50 " gives 12.5. A text that is no number goes out unchanged and without
    // quotes; an empty one leaves the field empty.
    case db::Value::Kind::Text: {
        bool ok = false;
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        return ok ? QString::number(d, 'f', QLocale::FloatingPointShortest) : v.toString();
    }
    default:
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
}

/// An amount as the pattern "######.00" shows it: rounded half away to cents, the whole
/// part without leading zeros (none below a dollar), a minus only when not zero.
void appendAmount(QString &out, core::Money m)
{
    // Units are ten-thousandths, so dividing by 100 after the rounding gives exact cents: 12.345
    // rounds to 12.35, which is 123500 units and 1235 cents. The sign is tested on the rounded
    // cents, so -0.004 becomes 0 and gets no minus.
    const std::int64_t cents = core::roundHalfAway(m, 2).units() / 100;
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    if (cents < 0)
        out += u'-';
    // Below a dollar nothing stands before the point. The two cent digits are written one by one
    // to keep a leading zero: 7 cents give ".07".
    if (magnitude >= 100)
        out += QString::number(magnitude / 100);
    out += u'.';
    out += QChar(u'0' + int(magnitude % 100 / 10));
    out += QChar(u'0' + int(magnitude % 10));
}

using S = Source;
using F = Form;

/// The 52 fields of a line, the eighteen amounts as one entry.
const Field LineFields[] = {
    {nullptr, S::District, F::Quoted},   {nullptr, S::Ward, F::Quoted},       {u"Control", S::Master, F::Quoted},
    {u"BillNo", S::Master, F::Quoted},   {u"Map", S::Master, F::Quoted},      {u"Name", S::Name, F::Quoted},
    {u"CoOwner", S::Name, F::Quoted},    {u"Addr1", S::Name, F::Quoted},      {u"Addr2", S::Name, F::Quoted},
    {u"City", S::Name, F::Quoted},       {u"State", S::Name, F::Quoted},      {u"ZipCode", S::Name, F::Quoted},
    {u"ZipCode2", S::Name, F::Quoted},   {u"Acreage", S::Amounts, F::Quoted}, {u"LandUse", S::Amounts, F::Quoted},
    {u"Trailer", S::Amounts, F::Quoted}, {u"Desc1", S::Amounts, F::Quoted},   {u"Desc2", S::Amounts, F::Quoted},
    {u"Desc3", S::Amounts, F::Quoted},   {u"DeedRef", S::Amounts, F::Quoted}, {u"AssLand", S::Amounts, F::Number},
    {u"AssImpr", S::Amounts, F::Number}, {u"MVLand", S::Master, F::Number},   {u"MVImpr", S::Master, F::Number},
    {nullptr, S::Line, F::Amount},       {u"Exempt", S::Master, F::Quoted},   {u"CAddrFlag", S::Master, F::Quoted},
    {u"AdjFlag", S::Master, F::Quoted},  {u"CPayFlag", S::Master, F::Quoted}, {u"TPayFlag", S::Master, F::Quoted},
    {u"SPayFlag", S::Master, F::Quoted}, {u"Pay1Flag", S::Master, F::Quoted}, {u"Pay2Flag", S::Master, F::Quoted},
    {u"Pay3Flag", S::Master, F::Quoted}, {u"TaxYear", S::Master, F::Quoted},
};

} // namespace

ReturnsAmounts returnsAmounts(const db::Recordset &master, const db::Recordset &amounts)
{
    ReturnsAmounts out;
    out.unpaid = data::unpaidBill(BillKind::RealEstate, master, amounts, data::PenaltyMeasure::Gross);
    const data::UnpaidBill &u = out.unpaid;
    // A bill that owes nothing keeps zero amounts; written() asks the same question, so it gets no
    // line either.
    if (!u.owes())
        return out;
    for (size_t i = 0; i < 9; ++i) {
        out.face[i] = u.face[qsizetype(i)];
        out.penalty[i] = u.penalty[qsizetype(i)];
    }
    // An instalment bill's school line: its unpaid instalments, without the school debt.
    constexpr size_t School = 7, SchoolDebt = 8;
    // The unpaid instalments are added to what the loop above copied into the school line. With
    // the first paid and the other two open at 100.00 and 110.00, its face grows by 210.00.
    if (u.instalmentBill && amounts.field(u"School").toMoney() + amounts.field(u"Sch1Face").toMoney() > core::Money()) {
        for (size_t n = 0; n < 3; ++n) {
            if (!u.instalmentUnpaid[n])
                continue;
            out.instalmentCarried[n] = true;
            out.face[School] += u.instalmentFace[n];
            out.penalty[School] += u.instalmentPenalty[n];
        }
        // Cleared in this branch only; when the condition fails, both school lines stay as
        // unpaidBill gave them.
        out.face[SchoolDebt] = out.penalty[SchoolDebt] = core::Money();
    }
    return out;
}

QString returnsFileName(const QString &district, const QString &taxYear)
{
    return QStringLiteral("RETURNS") + district + u'-' + taxYear + QStringLiteral(".txt");
}

// Follows LineFields from first to last, so the order of that table is the order of the fields in
// the file.
QString returnsRecord(const QString &district, const QString &ward, const db::Recordset &master,
                      const db::Recordset &nameRow, const db::Recordset &amountRow, const ReturnsAmounts &amounts)
{
    // One text, each field appended in its place: no list of fields to join.
    QString out;
    out.reserve(640);
    bool first = true;
    // The comma goes before every field but the first, which leaves none at the end of the line.
    // Each value must call this once, also the amounts that share one table entry.
    const auto next = [&] {
        if (!first)
            out += u',';
        first = false;
    };
    // Does not test the text for quotes or line breaks; buildReturnsFile runs unwritableText on
    // the same rows beforehand.
    const auto quote = [&](const QString &text) {
        next();
        out += u'"';
        out += text;
        out += u'"';
    };
    for (const Field &f : LineFields) {
        switch (f.source) {
        case S::District:
            quote(district);
            break;
        case S::Ward:
            quote(ward);
            break;
        case S::Line:
            // Face and penalty alternate, so levy line i fills fields 25 + 2i and 26 + 2i: the
            // school line, i = 7, lands in 39 and 40.
            for (size_t i = 0; i < 9; ++i) {
                next();
                appendAmount(out, amounts.face[i]);
                next();
                appendAmount(out, amounts.penalty[i]);
            }
            break;
        case S::Master:
        case S::Name:
        case S::Amounts: {
            const db::Recordset &row = f.source == S::Master ? master : f.source == S::Name ? nameRow : amountRow;
            const db::Value &v = row.field(f.column);
            if (f.form == F::Quoted) {
                quote(v.toString());
            } else {
                next();
                out += number(v);
            }
            break;
        }
        }
    }
    out += QStringLiteral("\r\n");
    return out;
}

QString unwritableText(const QString &district, const QString &ward, const db::Recordset &master,
                       const db::Recordset &nameRow, const db::Recordset &amountRow)
{
    // Takes its texts from the same rows as returnsRecord does; a change to the choice of row in
    // one must be made in the other, or the test covers a text that is not the one written.
    for (const Field &f : LineFields) {
        // Besides the numbers this skips the amounts entry, which has no column to look up below.
        if (f.form != F::Quoted)
            continue;
        // For district and ward this falls through to amountRow, but the row is then not read.
        const db::Recordset &row = f.source == S::Master ? master : f.source == S::Name ? nameRow : amountRow;
        const QString text = f.source == S::District ? district
                             : f.source == S::Ward   ? ward
                                                     : row.field(f.column).toString();
        const QString fault = core::quotedFieldFault(text);
        if (fault.isEmpty())
            continue;
        const QString column = f.source == S::District ? QStringLiteral("District")
                               : f.source == S::Ward   ? QStringLiteral("Ward")
                                                       : QString::fromUtf16(f.column);
        return QStringLiteral("Bill %1: its %2 text holds %3, which the returns file cannot carry. Nothing was "
                              "written; correct the text and create the file again.")
            .arg(master.field(u"BillNo").toString().trimmed(), column, fault);
    }
    return QString();
}

QString whyNoReturnsFile(const data::DistrictContext &district)
{
    if (district.collectorDistrict.eof())
        return QStringLiteral("The collector's district is not in tbl_District.");
    if (!district.hasDistrictRow())
        return QStringLiteral("There is no Millfile row for district %1-%2.").arg(district.district, district.ward);
    return QString();
}

QString returnsTaxYear(const data::DistrictContext &district)
{
    // Without a district row the year is empty text, and no field is asked for.
    return district.hasDistrictRow() ? district.districtRow.field(u"TaxYear").toString() : QString();
}

namespace {

/// The columns the file reads: its fields' and those its amounts are worked out from.
data::BillCursor::Columns returnsColumns()
{
    data::BillCursor::Columns out;
    for (const Field &f : LineFields) {
        // District, ward and the amounts entry name no column to select.
        if (!f.column)
            continue;
        const QString column = QString::fromUtf16(f.column);
        (f.source == S::Master ? out.master : f.source == S::Name ? out.address : out.snapshot) << column;
    }
    // These columns are not fields of the line themselves but feed its amounts. They have to be
    // added before the lists are joined into master below, or a bill that serves as its own amount
    // row would lack them.
    for (const data::LevyLine &l : data::info(BillKind::RealEstate).levyLines)
        out.snapshot << l.face << l.penalty;
    for (const char *c : {"Payment1", "Payment2", "Payment3", "PenPayment1", "PenPayment2", "PenPayment3"})
        out.snapshot << QString::fromLatin1(c);
    // A bill without an address change or a snapshot is its own name and amount row.
    out.master << out.address << out.snapshot;
    return out;
}

} // namespace

ReturnsFile buildReturnsFile(db::Connection &c, const data::DistrictContext &district)
{
    ReturnsFile out;
    const QString d = district.collectorDistrict.field(u"District").toString();
    const QString w = district.collectorDistrict.field(u"Ward").toString();
    // The selection and each block of it as of one moment, whatever another workstation
    // commits meanwhile.
    const db::ReadTransaction moment(c);
    // Built on the first call and kept, as the list depends on nothing that changes between runs.
    static const data::BillCursor::Columns columns = returnsColumns();
    data::BillCursor bills(c, BillKind::RealEstate, data::unpaidBillCondition(BillKind::RealEstate), columns);
    while (bills.next()) {
        // Tested before any row of the bill is used. The lines made so far are dropped, so a
        // stopped run cannot hand back part of a file.
        if (bills.integrity() != data::Integrity::Ok) {
            out.integrity = bills.integrity();
            out.bytes.clear();
            out.lines = 0;
            return out;
        }
        const ReturnsAmounts amounts = returnsAmounts(bills.master(), bills.amountRow());
        // The condition given to the cursor only picks candidates; the amounts worked out here
        // decide whether a bill gets a line.
        if (!amounts.written())
            continue;
        // Comes after the written() test, so a faulty text in a bill that gets no line does not
        // stop the run.
        if (QString fault = unwritableText(d, w, bills.master(), bills.nameRow(), bills.amountRow());
            !fault.isEmpty()) {
            out.unwritable = std::move(fault);
            out.bytes.clear();
            out.lines = 0;
            return out;
        }
        // The quoted texts have passed the code page test by now, so they can be converted to code
        // page 1252 here.
        core::appendWindows1252(out.bytes,
                                returnsRecord(d, w, bills.master(), bills.nameRow(), bills.amountRow(), amounts));
        ++out.lines;
    }
    // With no bill owing anything this is an empty file with integrity Ok, which is a valid result
    // and not a failure.
    return out;
}

Destination returnsDestination(const QString &desktopFolder, const QString &fileName)
{
    Destination out;
    // Refused here because QDir takes an empty path as the program's current folder, and the file
    // would end up there.
    if (desktopFolder.trimmed().isEmpty()) {
        out.refusal = QStringLiteral("The system names no desktop folder for this user.");
        return out;
    }
    const QString reason = core::makeFolder(desktopFolder);
    if (!reason.isEmpty()) {
        out.refusal = QStringLiteral("The desktop folder %1 cannot be made: %2").arg(desktopFolder, reason);
        return out;
    }
    out.path = QDir(desktopFolder).filePath(fileName);
    return out;
}

QString saveReturnsFile(const QString &path, QByteArrayView bytes)
{
    core::PendingFile file(path);
    QString reason = file.prepare(bytes);
    // Only a file prepared in full is committed; after a failed prepare its reason is kept and the
    // earlier file keeps its name.
    if (reason.isEmpty())
        reason = file.commit();
    if (reason.isEmpty())
        return reason;
    return QStringLiteral("It could not be written to %1: %2. Nothing was saved.")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), core::writeFailureWords(reason));
}

QString returnsMailLine(const data::DistrictContext &district)
{
    return QStringLiteral("Real Estate RETURNS PROOF & DATABASE for Tax Year ") + returnsTaxYear(district) +
           QStringLiteral(" - District ") + district.collectorDistrict.field(u"District").toString() + u'-' +
           district.collectorDistrict.field(u"Ward").toString();
}

QString mailReturnsFile(const QString &recipient, const QString &path, const QString &fileName, const QString &line)
{
    // A setting of blanks only counts as missing, and this is found out before the server settings
    // are read.
    if (recipient.trimmed().isEmpty())
        return QStringLiteral("The setting %1 is missing: it holds the mail address of the county's tax claim "
                              "office. Nothing was sent.")
            .arg(QString::fromLatin1(core::settings::ReturnsMailRecipient));
    // The server settings are read inside the try as well, so a MailError from there also comes
    // back as text. Any other exception passes on to the caller.
    try {
        mail::send(mail::serverFromSettings(), {recipient.trimmed(), line, line, path, fileName});
    } catch (const mail::MailError &e) {
        return e.text();
    }
    return QString();
}

QString createTitle()
{
    return QStringLiteral("Create Left For Collections File");
}

QString createdMessage()
{
    return QStringLiteral("Left For Collections File is created and on your desktop.");
}

QString mailTitle()
{
    return QStringLiteral("Email Left For Collections File");
}

QString mailedMessage()
{
    return QStringLiteral("The Left For Collections file has been emailed to the County");
}

QString mailErrorMessage(const QString &reason)
{
    return QStringLiteral("Error Sending Email.\n\n") + reason;
}

// The reason follows as a paragraph of its own, so it has to read as a full sentence, as the texts
// of whyNoReturnsFile and saveReturnsFile do.
QString notCreatedMessage(const QString &reason)
{
    return QStringLiteral("The Left For Collections File was not created.\n\n") + reason;
}

} // namespace yearend
