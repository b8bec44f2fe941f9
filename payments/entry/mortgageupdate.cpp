#include "mortgageupdate.h"

#include "changenotice.h"
#include "codepage.h"
#include "conventions.h"
#include "publicfunctions.h"
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace mortgage {

using data::BillKind;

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
    p.start(QStringLiteral("/bin/sh"), {script});
    if (!p.waitForStarted())
        return false;
    if (!p.waitForFinished(timeoutMs)) {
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
        if (lf < 0) {
            r.raw = text.mid(pos);
            r.problem = QStringLiteral("the file ends inside the record");
            out.push_back(r);
            break;
        }
        QString line = text.mid(pos, lf - pos);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        pos = lf + 1;
        r.raw = line;
        if (line.size() < 26) {
            r.problem = QStringLiteral("the record is too short");
            out.push_back(r);
            continue;
        }
        const QString cents = line.mid(11, 9).trimmed();
        bool ok = !cents.isEmpty();
        for (QChar ch : cents)
            ok = ok && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (!ok) {
            r.problem = QStringLiteral("the amount is not a whole number of cents");
            out.push_back(r);
            continue;
        }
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
    static const QStringList lines{QStringLiteral("County"), QStringLiteral("C1Face"), QStringLiteral("Twp"),
                                   QStringLiteral("S1Face"), QStringLiteral("S2Face"), QStringLiteral("S3Face")};
    return lines;
}

PeriodAmounts periodAmounts(const data::CurrentBill &bill, const QString &period)
{
    PeriodAmounts a;
    a.period = period;
    const bool discount = period == QLatin1String("D");
    const bool penalty = period == QLatin1String("P");
    for (int i = 0; i < 6; ++i) {
        const QString &face = mortgageLines()[i];
        a.face[i] = bill.amount(face);
        if (discount) {
            a.line[i] = bill.amount(QStringLiteral("D") + face);
            a.discountDiff[i] = a.line[i] - a.face[i];
        } else if (penalty) {
            a.line[i] = bill.amount(QStringLiteral("P") + face);
            a.penaltyDiff[i] = a.line[i] - a.face[i];
        } else {
            a.line[i] = a.face[i];
        }
    }
    a.countyTotal = a.line[0] + a.line[1];
    a.municipalTotal = a.line[2] + a.line[3] + a.line[4] + a.line[5];
    a.total = a.countyTotal + a.municipalTotal;
    return a;
}

std::optional<QString> matchPeriod(const data::CurrentBill &bill, core::Money amount)
{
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
    return flag == QLatin1String("D") || flag == QLatin1String("F") || flag == QLatin1String("P")
           || flag == QLatin1String("X");
}

namespace {

// Every row and value alike.
bool sameRows(db::Recordset now, db::Recordset read)
{
    if (now.recordCount() != read.recordCount() || now.fieldCount() != read.fieldCount())
        return false;
    for (now.moveFirst(), read.moveFirst(); !now.eof(); now.moveNext(), read.moveNext())
        for (int i = 0; i < now.fieldCount(); ++i)
            if (now.fieldName(i).compare(read.fieldName(i), Qt::CaseInsensitive) != 0 || !(now.field(i) == read.field(i)))
                return false;
    return true;
}

} // namespace

MortgageWrite writeMortgagePayment(db::Connection &c, const data::CurrentBill &bill, const Record &record,
                                   const QString &period, const QDate &received, const QDate &entryDate)
{
    const PeriodAmounts a = periodAmounts(bill, period);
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
    c.execute(QStringLiteral("UPDATE ZRMaster SET PayFlag = ? WHERE BillNo = ?"), {period, record.billNo});

    db::Row row;
    row.set(QStringLiteral("Control"), bill.text(u"Control"));
    row.set(QStringLiteral("BillNo"), record.billNo);
    row.set(QStringLiteral("AdjNo"), bill.adjNo());
    row.set(QStringLiteral("Recnum"), *recnum);
    row.set(QStringLiteral("Name"), bill.text(u"Name").trimmed());
    row.set(QStringLiteral("Map"), bill.text(u"Map").trimmed());
    row.set(QStringLiteral("RDate"), received);
    for (int i = 0; i < 6; ++i) {
        const QString &face = mortgageLines()[i];
        row.set(face, a.face[i]);
        row.set(QStringLiteral("D") + face, a.discountDiff[i]);
        row.set(QStringLiteral("P") + face, a.penaltyDiff[i]);
    }
    row.set(QStringLiteral("Overage"), core::Money());
    row.set(QStringLiteral("Refund"), core::Money());
    row.set(QStringLiteral("Payor"), record.payor);
    row.set(QStringLiteral("Checknum"), record.checknum);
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
    const QString five(5, QLatin1Char(' '));
    return QStringLiteral(" ") + r.control + five + r.billNo + QString(4, QLatin1Char(' '))
           + FormatRight(r.amount, u"$#,###,###.00") + five + r.payor + five + r.checknum;
}

QString unreadableLine(const Record &r)
{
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
