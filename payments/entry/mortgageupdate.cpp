/*
 * Turns a mortgage company's payment file into receipts on real-estate bills. parseDisketteFile
 * cuts the text into Records, matchPeriod finds the period whose six-line total equals a record's
 * amount, creditOf decides which bodies that payment settles, and writeMortgagePayment books it in
 * one transaction. Matching and credit both read amounts through amountRow and payments::lineDue,
 * so the two work from the same figures. Failed records and refused credits come back as marked
 * records or status values, and the text functions at the end lay out the exception list. Waiting
 * for the file or the script blocks the calling thread.
 */
#include "mortgageupdate.h"
#include "transaction.h"

#include "changenotice.h"
#include "codepage.h"
#include "conventions.h"
#include "publicfunctions.h"
#include "receivepayment.h"
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <stdexcept>

namespace mortgage {

using data::BillKind;
using data::TaxingBody;

namespace {

/// The row that holds the bill's amounts: its last snapshot, else the master row.
const db::Recordset &amountRow(const data::CurrentBill &bill)
{
    return bill.hasSnapshot() ? bill.snapshots : bill.master;
}

const data::LevyLine &levyLine(const QString &face)
{
    // The match is exact, letter case included; a name missing from the real-estate levy table is
    // a programming error, so it throws instead of returning a status.
    for (const data::LevyLine &l : data::info(BillKind::RealEstate).levyLines)
        if (l.face == face)
            return l;
    throw std::logic_error("not a real-estate levy line");
}

} // namespace

Layout layoutOf(const data::DistrictContext &district)
{
    Layout l;
    const QString libraryName =
        district.hasCountyRow() ? district.countyRow.field(u"S1TaxName").toString().trimmed() : QString();
    if (!libraryName.isEmpty())
        l.libraryCaption = libraryName + QStringLiteral(":");
    l.twpCaption = district.municipalityWord(
        {QStringLiteral("Township:"), QStringLiteral("Borough:"), QStringLiteral("City:"), QStringLiteral("City:")});
    // Three slots; further rows have no place on the window.
    db::Recordset specials = district.specials;
    for (specials.moveFirst(); !specials.eof() && l.specialCaptions.size() < 3; specials.moveNext())
        l.specialCaptions << specials.field(u"Desc1").toString().trimmed() + QStringLiteral(":");
    return l;
}

QString openingPeriod(const data::DistrictContext &district, const QDate &today)
{
    if (!district.hasDistrictRow())
        return QStringLiteral("F");
    return data::PeriodCode(today, district.districtRow.field(u"DiscDate").toDate(),
                            district.districtRow.field(u"PenDate").toDate());
}

QString disketteFileName()
{
    return QStringLiteral("merovin.txt");
}

QString disketteFolder()
{
    return core::settings::value(core::settings::DisketteFolder, core::settings::dataFolder());
}

bool runInstallationScript(int timeoutMs)
{
    const QString script = QDir(core::settings::dataFolder()).filePath(QStringLiteral("RenFile.sh"));
    if (!QFileInfo(script).isFile())
        return false;
    QProcess p;
    p.setWorkingDirectory(core::settings::dataFolder());
    // The path goes to the shell as a separate argument, so blanks in the folder name do not split
    // it and the script needs no execute permission.
    p.start(QStringLiteral("/bin/sh"), {script});
    if (!p.waitForStarted())
        return false;
    if (!p.waitForFinished(timeoutMs)) {
        // Past the limit the script is killed, and the second wait lets it end before the QProcess
        // is destroyed.
        p.kill();
        p.waitForFinished();
    }
    return true;
}

std::optional<QString> waitForDisketteFile(const QString &folder, int timeoutMs)
{
    const QString path = QDir(folder).filePath(disketteFileName());
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The exact name only: the same name in capitals is another file here.
        if (QFileInfo(path).isFile() && QDir(folder).entryList(QDir::Files).contains(disketteFileName()))
            return path;
        // The clock is read after the look at the folder, so even a timeout of 0 looks once.
        if (clock.elapsed() > timeoutMs)
            return std::nullopt;
        QThread::msleep(200);
    }
}

std::vector<Record> parseDisketteFile(const QByteArray &content)
{
    // The company writes the Windows code page.
    const QString text = core::fromWindows1252(content);
    std::vector<Record> out;
    qsizetype pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        Record r;
        r.line = ++lineNo;
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), pos);
        // A last record without its line feed may have been cut off, so it is kept only as a
        // problem, even if all its fields are there.
        if (lf < 0) {
            r.raw = text.mid(pos);
            r.problem = QStringLiteral("the file ends inside the record");
            out.push_back(r);
            break;
        }
        QString line = text.mid(pos, lf - pos);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // pos moves past the line end before any field is checked, so a bad record can neither
        // stall the loop nor shift the next one.
        pos = lf + 1;
        r.raw = line;
        // Control 6, bill 5, amount 9 and check 6 make 26 characters; a line of exactly 26 can
        // still be readable and then has an all-blank payor.
        if (line.size() < 26) {
            r.problem = QStringLiteral("the record is too short");
            out.push_back(r);
            continue;
        }
        // Blanks around the digits are allowed, but a sign, a point or a blank between digits
        // fails the loop below: "  0012345" becomes 12345 cents, 123.45.
        const QString cents = line.mid(11, 9).trimmed();
        bool ok = !cents.isEmpty();
        for (QChar ch : cents)
            ok = ok && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (!ok) {
            r.problem = QStringLiteral("the amount is not a whole number of cents");
            out.push_back(r);
            continue;
        }
        // Set only after both checks, so an unreadable record carries just its line number, raw
        // text and problem.
        r.readable = true;
        r.control = line.left(6);
        r.billNo = data::BillNumber(line.mid(6, 5).trimmed());
        r.amount = core::Money::fromCents(cents.toLongLong());
        r.checknum = line.mid(20, 6).leftJustified(10, QLatin1Char(' '));
        // A payor runs to the line end, at most 30 characters; more are not kept.
        r.payor = line.mid(26, 30).leftJustified(50, QLatin1Char(' '));
        out.push_back(r);
    }
    return out;
}

const QStringList &mortgageLines()
{
    // periodAmounts adds these up by position, 0 and 1 for the county and 2 to 5 for the
    // municipality, so the order matters as much as the names, which must equal the face names of
    // the levy table.
    static const QStringList lines{QStringLiteral("County"), QStringLiteral("C1Face"), QStringLiteral("Twp"),
                                   QStringLiteral("S1Face"), QStringLiteral("S2Face"), QStringLiteral("S3Face")};
    return lines;
}

PeriodAmounts periodAmounts(const data::CurrentBill &bill, const QString &period)
{
    PeriodAmounts a;
    a.period = period;
    for (int i = 0; i < 6; ++i) {
        const payments::LineDue l = payments::lineDue(amountRow(bill), levyLine(mortgageLines()[i]), period);
        a.line[i] = l.shown;
        a.face[i] = l.face;
        a.discountDiff[i] = l.discountDiff;
        a.penaltyDiff[i] = l.penaltyDiff;
    }
    a.countyTotal = a.line[0] + a.line[1];
    a.municipalTotal = a.line[2] + a.line[3] + a.line[4] + a.line[5];
    a.total = a.countyTotal + a.municipalTotal;
    return a;
}

std::optional<QString> matchPeriod(const data::CurrentBill &bill, core::Money amount)
{
    // The order decides ties: if the discount and face totals are equal, "D" is returned. With
    // totals of 98.00, 100.00 and 110.00, an amount of 100.00 gives "F" and 99.00 gives nullopt.
    for (const char *p : {"D", "F", "P"}) {
        const QString period = QString::fromLatin1(p);
        if (core::roundHalfAway(periodAmounts(bill, period).total, 2) == amount)
            return period;
    }
    return std::nullopt;
}

bool isPaidByPayFlag(const data::CurrentBill &bill)
{
    const QString flag = bill.master.field(u"PayFlag").toString().trimmed();
    return flag == QLatin1String("D") || flag == QLatin1String("F") || flag == QLatin1String("P") ||
           flag == QLatin1String("X");
}

Credit creditOf(const data::CurrentBill &bill, const QString &period)
{
    const data::PayFlags flags = data::PayFlags::of(bill.master);
    const auto refused = [](Credit::Status status) {
        Credit c;
        c.status = status;
        return c;
    };
    Credit out;
    for (const TaxingBody body : {TaxingBody::County, TaxingBody::Municipality}) {
        core::Money faces;
        bool paysSome = false, leavesSome = false;
        for (const data::LevyLine &l : data::info(BillKind::RealEstate).levyLines) {
            if (l.body != body)
                continue;
            const payments::LineDue due = payments::lineDue(amountRow(bill), l, period);
            faces += due.face;
            // The reference picks which of the two to raise: paysSome for one of the six lines,
            // leavesSome for a line of the same body outside them.
            bool &some = mortgageLines().contains(l.face) ? paysSome : leavesSome;
            some = some || !due.shown.isZero();
        }
        // Open as the payment window opens a body: unpaid, with something billed.
        const QString &flag = body == TaxingBody::County ? flags.county : flags.municipality;
        // faces sums all lines of the body, so a body with nothing billed counts as closed even
        // when its flag is blank.
        const bool open = data::isBlankFlag(flag) && !faces.isZero();
        if (!open) {
            if (paysSome)
                return refused(Credit::Status::AlreadyPaid);
        } else if (!leavesSome) {
            out.bodies[size_t(body)] = true;
        } else if (paysSome) {
            // With 60.00 due on County and 15.00 on a county line outside the six, the payment
            // would settle only part of the body, so the whole record is refused.
            return refused(Credit::Status::PaidInPart);
        }
    }
    // This holds only when none of the six lines shows an amount, since a body with one is either
    // refused above or marked.
    if (!out.bodies[size_t(TaxingBody::County)] && !out.bodies[size_t(TaxingBody::Municipality)])
        return refused(Credit::Status::NothingDue);
    return out;
}

namespace {

// The credit as the payment window's write takes a payment: the credited bodies ticked,
// each in the period matched; no instalments.
payments::Payment creditPayment(const data::CurrentBill &bill, const Record &record, const QString &period,
                                const Credit &credit, const QDate &received)
{
    payments::Payment p;
    p.kind = BillKind::RealEstate;
    p.billNo = record.billNo;
    p.control = bill.text(u"Control");
    p.name = bill.text(u"Name").trimmed();
    p.map = bill.text(u"Map").trimmed();
    p.adjNo = bill.adjNo();
    p.received = received;
    p.payor[0] = record.payor;
    p.checknum = record.checknum;
    for (size_t b = 0; b < 3; ++b) {
        p.ticks.body[b] = credit.bodies[b];
        p.periods.code[b] = period;
    }
    // All the levy lines go in, whatever was credited; the ticks tell which bodies are paid.
    for (const data::LevyLine &l : data::info(BillKind::RealEstate).levyLines)
        p.due.lines.push_back(payments::lineDue(amountRow(bill), l, period));
    return p;
}

// Every row and value alike.
bool sameRows(db::Recordset now, db::Recordset read)
{
    if (now.recordCount() != read.recordCount() || now.fieldCount() != read.fieldCount())
        return false;
    for (now.moveFirst(), read.moveFirst(); !now.eof(); now.moveNext(), read.moveNext())
        for (int i = 0; i < now.fieldCount(); ++i)
            if (now.fieldName(i).compare(read.fieldName(i), Qt::CaseInsensitive) != 0 ||
                !(now.field(i) == read.field(i)))
                return false;
    return true;
}

} // namespace

MortgageWrite writeMortgagePayment(db::Connection &c, const data::CurrentBill &bill, const Record &record,
                                   const QString &period, const QDate &received, const QDate &entryDate)
{
    MortgageWrite out;
    db::Transaction tx(c);
    const std::optional<QString> recnum = data::takeReceiptNumber(c, BillKind::RealEstate, entryDate);
    if (!recnum) {
        out.status = MortgageWrite::Status::CounterFull;
        return out;
    }
    // Then the bill's rows, each by a write that changes nothing, and the bill again under
    // the lock: paid, adjusted or changed at another workstation since it was read, it is
    // not credited. Returning rolls the counter back.
    c.execute(QStringLiteral("UPDATE ZRMaster SET AdjFlag = AdjFlag WHERE BillNo = ?"), {record.billNo});
    c.execute(QStringLiteral("UPDATE ZRAdjust SET AdjFlag = AdjFlag WHERE BillNo = ?"), {record.billNo});
    const data::CurrentBillLookup now = data::loadCurrentBill(c, BillKind::RealEstate, record.billNo);
    if (!now.bill || !sameRows(now.bill->master, bill.master) || !sameRows(now.bill->snapshots, bill.snapshots)) {
        out.status = MortgageWrite::Status::BillChanged;
        return out;
    }
    // Decided from the rows read under the lock, so the pay flags written below rest on them and
    // not on what the caller saw.
    const Credit credit = creditOf(*now.bill, period);
    if (!credit.credited()) {
        out.status = MortgageWrite::Status::NotCredited;
        out.credit = credit.status;
        return out;
    }
    const payments::Payment p = creditPayment(*now.bill, record, period, credit, received);
    payments::markPaid(c, p);
    // isPaidByPayFlag looks for this value, which is how a second run recognises the bill as
    // credited.
    c.execute(QStringLiteral("UPDATE ZRMaster SET PayFlag = ? WHERE BillNo = ?"), {period, record.billNo});

    db::Row row = payments::receiptRow(p, *recnum);
    row.set(QStringLiteral("PayFlag"), period);
    row.set(QStringLiteral("DisbNum"), data::blankDistributionKey());
    c.insert(QStringLiteral("ZRReceipt"), row);
    data::notifyChange(c, {data::Change::What::Payment, BillKind::RealEstate, record.billNo, *recnum});
    tx.commit();
    out.receipt = *recnum;
    return out;
}

QString exceptionHeading()
{
    return QStringLiteral("Control #   Bill #          Amount                 Payor                   Check #");
}

QString exceptionLine(const Record &r)
{
    // The payor and check number arrive padded to 50 and 10 characters by parseDisketteFile, which
    // keeps the check column in place; only a readable record has these fields.
    const QString five(5, QLatin1Char(' '));
    return QStringLiteral(" ") + r.control + five + r.billNo + QString(4, QLatin1Char(' ')) +
           FormatRight(r.amount, u"$#,###,###.00") + five + r.payor + five + r.checknum;
}

QString unreadableLine(const Record &r)
{
    // raw is appended after the arg calls, so a percent sign in the company's text is not taken
    // for a placeholder.
    return QStringLiteral(" Line %1 cannot be read (%2): ").arg(r.line).arg(r.problem) + r.raw;
}

QString summaryMessage(int credited, int notCredited, int unreadable)
{
    return QStringLiteral("Payments credited: %1\nPayments not credited (on the exception list): %2\n"
                          "Records that cannot be read (on the exception list): %3")
        .arg(credited)
        .arg(notCredited)
        .arg(unreadable);
}

} // namespace mortgage
