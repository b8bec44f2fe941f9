#include "runs.h"
#include "dberror.h"
#include "transaction.h"

#include "changenotice.h"
#include "conventions.h"
#include "dates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>

#include <stdexcept>

namespace distribution {

using data::BillKind;
using data::TaxingBody;

QString bodyName(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County:
        return QStringLiteral("County");
    case TaxingBody::Municipality:
        return QStringLiteral("Twp/Boro/City");
    case TaxingBody::School:
        return QStringLiteral("School");
    }
    return {};
}

QString bodyWord(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County:
        return QStringLiteral("COUNTY");
    case TaxingBody::Municipality:
        return QStringLiteral("TOWNSHIP/BOROUGH/CITY");
    case TaxingBody::School:
        return QStringLiteral("SCHOOL");
    }
    return {};
}

namespace {

QString payFlagColumn(TaxingBody body)
{
    return data::ctsCode(body) + QStringLiteral("PayFlag");
}

QString keyColumn(TaxingBody body)
{
    return data::ctsCode(body) + QStringLiteral("DisbNum");
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool nonZero(const db::Recordset &row, const char16_t *column)
{
    return row.field(column).toDouble() != 0.0; // a null rate counts as 0
}

/// The columns a file line shows, read from a receipt or void row.
QStringList lineColumns(BillKind kind, TaxingBody body)
{
    const data::KindInfo &k = data::info(kind);
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"), QStringLiteral("Name")};
    if (kind == BillKind::RealEstate)
        cols << QStringLiteral("Map");
    for (const data::LevyLine &l : k.levyLines)
        if (l.body == body)
            cols << l.face << l.discount << l.penalty;
    cols << payFlagColumn(body);
    if (body == TaxingBody::School)
        cols << k.instalmentFlags;
    return cols;
}

/// The distribution row of a body as columns and the expressions that fill them from
/// the selected row, with the values bound in them: the same row data::DistributionRow
/// makes of a receipt or void read into memory (a null amount is 0).
struct RowSelect
{
    QStringList columns, values;
    db::Params params;
};

RowSelect distributionRowSelect(BillKind kind, TaxingBody body, const QString &key)
{
    const data::KindInfo &k = data::info(kind);
    const bool school = body == TaxingBody::School;
    RowSelect r;
    const auto copied = [&](const QString &col) {
        r.columns << col;
        r.values << col;
    };
    const auto bound = [&](const QString &col, db::Value v) {
        r.columns << col;
        r.values << QStringLiteral("?");
        r.params.push_back(std::move(v));
    };
    const auto amount = [&](const QString &col) {
        r.columns << col;
        r.values << QStringLiteral("COALESCE(%1, ?)").arg(col);
        r.params.emplace_back(core::Money());
    };
    bound(QStringLiteral("CTS"), data::ctsCode(body));
    for (const char *col : {"Control", "BillNo", "AdjNo", "Recnum", "Name"})
        copied(QString::fromLatin1(col));
    if (kind == BillKind::RealEstate)
        copied(QStringLiteral("Map"));
    for (const data::LevyLine &l : k.levyLines)
        for (const QString &col : {l.face, l.discount, l.penalty}) {
            if (l.body == body)
                amount(col);
            else
                bound(col, core::Money());
        }
    const QString blank = QStringLiteral(" ");
    for (TaxingBody b : Bodies) {
        if (b == body)
            copied(payFlagColumn(b));
        else
            bound(payFlagColumn(b), blank);
    }
    for (const QString &f : k.instalmentFlags) {
        if (school)
            copied(f);
        else
            bound(f, blank);
    }
    for (TaxingBody b : Bodies)
        bound(keyColumn(b), b == body ? key : data::blankDistributionKey());
    for (const QString &col : k.instalmentColumns) {
        if (school)
            amount(col);
        else
            bound(col, core::Money());
    }
    return r;
}

db::Params joined(db::Params a, const db::Params &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The rows of a table a run read into its file: how many, and the last one's receipt number.
struct TableRead
{
    long long rows = 0;
    QString lastRecnum;
};

/// Adds the table's selected rows to the file, in Recnum order, a block at a time.
TableRead readTable(db::Connection &c, const RunStatements::Table &t, DistributionFile &file)
{
    TableRead out;
    for (;;) {
        db::Params params = t.block.params;
        params.emplace_back(out.lastRecnum);
        params.emplace_back(RunStatements::BlockRows);
        const db::Recordset block = c.query(t.block.sql, params);
        if (block.recordCount() == 0)
            return out;
        file.add(block);
        out.rows += block.recordCount();
        out.lastRecnum = block.rows().back()[size_t(block.indexOf(u"Recnum"))].toString();
        if (block.recordCount() < RunStatements::BlockRows)
            return out;
    }
}

Statement lastDistributionStatement(BillKind kind, TaxingBody body)
{
    return {QStringLiteral("SELECT Disbnum, DisbDate FROM tbl_DisbDates WHERE CTS = ? AND DisbType = ? "
                           "ORDER BY Disbnum DESC LIMIT 1"),
            {data::ctsCode(body), data::info(kind).disbType}};
}

} // namespace

Setup loadSetup(const data::DistrictContext &district, BillKind kind)
{
    Setup s;
    if (district.collectorDistrict.eof()) {
        s.missing = QStringLiteral("The collector's district is missing from tbl_District.");
        return s;
    }
    s.district = district.district;
    s.ward = district.ward;
    const db::Recordset &county = district.countyRow;
    const db::Recordset &row = district.districtRow;
    if (county.eof()) {
        s.missing = QStringLiteral("The county row (district 00, ward 0) is missing from Millfile.");
        return s;
    }
    if (row.eof()) {
        s.missing = QStringLiteral("The row of district %1, ward %2 is missing from Millfile.").arg(s.district, s.ward);
        return s;
    }
    s.taxYear = row.field(u"TaxYear").toString();

    if (kind == BillKind::RealEstate) {
        // The first three special taxes: the slots of the receipt.
        bool special = false;
        db::Recordset specials = district.specials;
        int taken = 0;
        for (specials.moveFirst(); !specials.eof() && taken < 3; specials.moveNext(), ++taken)
            special = special || specials.field(u"Mill").toDouble() != 0.0;
        s.offered[size_t(TaxingBody::County)] =
            nonZero(county, u"SMR") || nonZero(county, u"S1MR") || nonZero(row, u"LMR");
        s.offered[size_t(TaxingBody::Municipality)] = nonZero(row, u"TMR") || special;
        s.offered[size_t(TaxingBody::School)] =
            nonZero(row, u"SMR") || !row.field(u"S1TaxName").toString().trimmed().isEmpty();
    } else {
        s.offered[size_t(TaxingBody::County)] = nonZero(county, u"SPC") || nonZero(county, u"SMO");
        s.offered[size_t(TaxingBody::Municipality)] = nonZero(row, u"TPC") || nonZero(row, u"TMO");
        s.offered[size_t(TaxingBody::School)] = nonZero(row, u"SPC") || nonZero(row, u"SMO");
    }
    return s;
}

std::optional<LastDistribution> lastDistribution(db::Connection &c, BillKind kind, TaxingBody body)
{
    const Statement last = lastDistributionStatement(kind, body);
    const db::Recordset r = c.query(last.sql, last.params);
    if (r.eof())
        return std::nullopt;
    return LastDistribution{int(r.field(0).toInt()), r.field(1).toDate()};
}

QString proposedNumber(const std::optional<LastDistribution> &last)
{
    if (!last)
        return twoDigits(1);
    if (last->number >= data::MaxDistributionNumber)
        return {};
    return twoDigits(last->number + 1);
}

QString receiptCutOff(const QDate &date)
{
    return core::compactDate(date) + QStringLiteral("9999");
}

BodyCheck checkBody(TaxingBody body, const BodyBoxes &boxes)
{
    BodyCheck r;
    r.date = boxes.date;
    r.number = boxes.number;
    const QString name = bodyName(body);
    const auto refuse = [&](const QString &message, const QString &title, BodyCheck::Focus focus) {
        r.message = message;
        r.title = title;
        r.focus = focus;
        return r;
    };
    const QString dateTitle = QStringLiteral("Enter Distribution Date");
    const QString numberTitle = QStringLiteral("Enter Distribution Number");

    const std::optional<QDate> date = core::parseDate(boxes.date);
    if (!date)
        return refuse(name + QStringLiteral(" Distribution Date Must Be A Valid Date"), dateTitle,
                      BodyCheck::Focus::Date);
    r.date = core::shortDate(*date);
    if (!boxes.lastDate.trimmed().isEmpty()) {
        const std::optional<QDate> lastDate = core::parseDate(boxes.lastDate);
        if (lastDate && *lastDate > *date)
            return refuse(name + QStringLiteral(" Distribution Date Must Later Than Previous Distribution Date"),
                          dateTitle, BodyCheck::Focus::Date);
    }

    bool numeric = false;
    const int n = boxes.number.trimmed().toInt(&numeric);
    const QString lastText = boxes.lastNumber.trimmed();
    bool lastNumeric = false;
    const int last = lastText.toInt(&lastNumeric);
    // Number 99 is the last a key can carry: a 100th would repeat distribution 10's key.
    if (lastNumeric && last >= data::MaxDistributionNumber && !(numeric && n == last))
        return refuse(QStringLiteral("%1 Distribution Number Cannot Be More Than %2. Distribution %2 is the last "
                                     "%1 distribution that can be made; it may only be run again.")
                          .arg(name)
                          .arg(data::MaxDistributionNumber),
                      numberTitle, BodyCheck::Focus::Number);
    const QString invalid = QStringLiteral("Invalid ") + name + QStringLiteral(" Distribution Number");
    if (!numeric)
        return refuse(invalid, numberTitle, BodyCheck::Focus::Number);
    r.number = twoDigits(n);
    if (!lastText.isEmpty()) {
        if (n < 1 || !(n == last || n == last + 1))
            return refuse(invalid, numberTitle, BodyCheck::Focus::Number);
    } else if (n != 1) {
        return refuse(QStringLiteral("First ") + name + QStringLiteral(" Distribution Number Must Be 1"), numberTitle,
                      BodyCheck::Focus::Number);
    }
    return r;
}

RunStatements runStatements(const Setup &setup, const RunRequest &request)
{
    const data::KindInfo &k = data::info(request.kind);
    const TaxingBody body = request.body;
    const QString key = data::DistributionKey(setup.taxYear, request.number);
    const QString keyCol = keyColumn(body);
    const QString cts = data::ctsCode(body);
    const QString cutOff = receiptCutOff(request.date);
    RunStatements r;
    // It changes nothing, but as a write it takes the lock: SQLite's on the whole file,
    // a server's on the kind's receipt counter, a row that always exists and that every
    // payment of the kind advances first. A run of the same body elsewhere, or a payment,
    // waits for this one.
    r.lock = {QStringLiteral("UPDATE %1 SET ReceiptNum = ReceiptNum").arg(k.receiptNum), {}};
    r.last = lastDistributionStatement(request.kind, body);

    // Not yet distributed means a blank key; a null flag or key fails its test.
    const QString undistributed =
        QStringLiteral(" AND TRIM(%1) <> ? AND TRIM(%2) = ?").arg(payFlagColumn(body), keyCol);
    const QString lineCols = lineColumns(request.kind, body).join(QStringLiteral(", "));
    const RowSelect row = distributionRowSelect(request.kind, body, key);
    const auto table = [&](const QString &source, const QString &target, bool isVoid, const QString &where,
                           const db::Params &params) {
        RunStatements::Table t;
        t.name = source;
        t.isVoid = isVoid;
        t.select = {QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY Recnum").arg(lineCols, source, where), params};
        t.block = {QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND Recnum > ? ORDER BY Recnum LIMIT ?")
                       .arg(lineCols, source, where),
                   params};
        t.insert = {QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5 ORDER BY Recnum")
                        .arg(target, row.columns.join(QStringLiteral(", ")), row.values.join(QStringLiteral(", ")),
                             source, where),
                    joined(row.params, params)};
        t.stamp = {QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(source, keyCol, where), joined({key}, params)};
        return t;
    };
    r.tables[0] = table(k.receipt, k.distribution, false, QStringLiteral("Recnum <= ?") + undistributed,
                        {cutOff, QString(), QString()});
    // Real-estate voids count by their void date, per-capita voids by their receipt's entry date.
    r.tables[1] = request.kind == BillKind::RealEstate
                      ? table(k.voidReceipt, k.voidDistribution, true, QStringLiteral("VDate <= ?") + undistributed,
                              {request.date, QString(), QString()})
                      : table(k.voidReceipt, k.voidDistribution, true, QStringLiteral("Recnum <= ?") + undistributed,
                              {cutOff, QString(), QString()});
    r.recordNew = {QStringLiteral("INSERT INTO tbl_DisbDates (Disbnum, DisbDate, CTS, DisbType) VALUES (?, ?, ?, ?)"),
                   {request.number, request.date, cts, k.disbType}};
    r.recordRerun = {QStringLiteral("UPDATE tbl_DisbDates SET DisbDate = ? WHERE Disbnum = ? AND CTS = ? AND "
                                    "DisbType = ?"),
                     {request.date, request.number, cts, k.disbType}};
    return r;
}

RunResult runBody(db::Connection &c, const Setup &setup, const RunRequest &request, const RunHooks &hooks)
{
    const TaxingBody body = request.body;
    const QString name = bodyName(body);
    if (request.number < 1 || request.number > data::MaxDistributionNumber)
        throw std::invalid_argument(QStringLiteral("%1 distribution number %2 cannot be made: distribution "
                                                   "numbers run from 1 to %3.")
                                        .arg(name)
                                        .arg(request.number)
                                        .arg(data::MaxDistributionNumber)
                                        .toStdString());
    if (!request.date.isValid())
        throw std::invalid_argument(QStringLiteral("The %1 distribution date is not a date.").arg(name).toStdString());
    if (c.inTransaction())
        throw std::logic_error("A distribution run names its file when it commits: it cannot run inside another "
                               "transaction.");

    RunResult result;
    result.key = data::DistributionKey(setup.taxYear, request.number);
    const RunStatements st = runStatements(setup, request);
    bool emptyAccepted = false;
    for (;;) {
        {
            db::Transaction tx(c);
            // The write lock before any read: no other workstation writes between the
            // run's reads and its writes.
            c.execute(st.lock.sql, st.lock.params);
            const db::Recordset lastRow = c.query(st.last.sql, st.last.params);
            const std::optional<LastDistribution> last =
                lastRow.eof()
                    ? std::nullopt
                    : std::optional(LastDistribution{int(lastRow.field(0).toInt()), lastRow.field(1).toDate()});
            // A run stopped between its commit and its file's name is mended first.
            for (const Recovered &r : recoverFiles(c, setup, request.kind))
                if (hooks.recovered)
                    hooks.recovered(r);
            // What the window showed is still the last: else the run it meant was made,
            // or undone, elsewhere.
            if (const int nowLast = last ? last->number : 0; request.shownLast && nowLast != *request.shownLast) {
                result.refusal = changedElsewhereMessage(body, request.number, *request.shownLast, nowLast);
                return result; // rolled back: nothing written, no file
            }
            const bool rerun = last && last->number == request.number;
            const bool next = last ? request.number == last->number + 1 : request.number == 1;
            if (!rerun && !next)
                throw std::invalid_argument(QStringLiteral("%1 distribution number %2 is neither the last %1 "
                                                           "distribution nor the next one.")
                                                .arg(name, twoDigits(request.number))
                                                .toStdString());
            if (last && last->date.isValid() && request.date < last->date)
                throw std::invalid_argument(QStringLiteral("The %1 distribution date is before the last %1 "
                                                           "distribution's date.")
                                                .arg(name)
                                                .toStdString());

            // The file's lines first, the rows read once and a block at a time: a file
            // that cannot be written stops the body before any write.
            // Shared with the work that waits for the commit, which may outlive the run
            // when the commit's outcome is not known.
            const auto file =
                std::make_shared<DistributionFile>(request.kind, body, setup.district, setup.ward, result.key);
            const TableRead read[2] = {readTable(c, st.tables[0], *file), readTable(c, st.tables[1], *file)};
            if (read[0].rows > 0 || read[1].rows > 0 || emptyAccepted) {
                FileResult &f = result.file.emplace();
                f.path = file->path();
                f.lines = file->lines();
                f.error = file->prepare();
                if (!f.ok())
                    return result;

                for (size_t i = 0; i < 2; ++i) {
                    const RunStatements::Table &t = st.tables[i];
                    const long long n = read[i].rows;
                    if (n == 0)
                        continue;
                    if (hooks.progress)
                        hooks.progress(read[i].lastRecnum, t.isVoid);
                    const long long inserted = c.execute(t.insert.sql, t.insert.params);
                    const long long stamped = c.execute(t.stamp.sql, t.stamp.params);
                    // The write lock keeps the rows as they were read; anything else is a fault.
                    if (inserted != n || stamped != n)
                        throw std::runtime_error(QStringLiteral("The %1 distribution read %2 rows of %3 but wrote %4 "
                                                                "and stamped %5.")
                                                     .arg(name)
                                                     .arg(n)
                                                     .arg(t.name)
                                                     .arg(inserted)
                                                     .arg(stamped)
                                                     .toStdString());
                }
                const Statement &record = rerun ? st.recordRerun : st.recordNew;
                c.execute(record.sql, record.params);
                // The run's own mark, standing with its commit: what this desk's lines
                // are known by, whatever another desk makes of the same receipts.
                const QString token = newRunToken();
                c.execute(QStringLiteral("INSERT INTO DistributionRunMark (Token, DisbType, CTS, Disbnum) VALUES "
                                         "(?, ?, ?, ?)"),
                          {token, data::info(request.kind).disbType, data::ctsCode(body), request.number});
                // The file takes its name as the commit stands, before others hear of it;
                // lines kept for a commit whose answer was lost go once it is known not to.
                const auto named = std::make_shared<FileResult>();
                c.afterCommit(
                    [file, named, committed = hooks.committed] {
                        if (committed)
                            committed();
                        if (const QString reason = file->commit(); !reason.isEmpty()) {
                            named->error = reason;
                            named->keptAs = file->preparedPath();
                        }
                    },
                    [file] { file->discard(); });
                data::notifyChange(c, {data::Change::What::Distribution, request.kind, {}, {}});
                // A stop from here on may leave a run that stands: its lines say so first.
                if (const QString reason = file->markCommitting(token); !reason.isEmpty()) {
                    f.error = reason;
                    return result; // rolled back: nothing written, no file
                }
                if (hooks.marked)
                    hooks.marked();
                try {
                    tx.commit();
                } catch (const db::DbError &e) {
                    if (!e.isCommitUnknown())
                        throw;
                    // Its lines stay until the server says whether the run stands.
                    file->keepPrepared();
                    result.outcomeUnknown = true;
                    return result;
                }
                f.error = named->error;
                f.keptAs = named->keptAs;
                result.distributed = true;
                result.receipts = int(read[0].rows);
                result.voids = int(read[1].rows);
                return result;
            }
        } // rolled back: the question is asked while the run holds no lock
        if (!(hooks.distributeEmpty && hooks.distributeEmpty()))
            return result;
        emptyAccepted = true;
    }
}

namespace {

/// Whether every line of a file is a line of lines (each with its line end).
bool linesOf(const QByteArray &file, const QSet<QByteArray> &lines)
{
    // No lines are a distribution of no rows; a re-run's no lines say nothing of which
    // run they are.
    if (file.isEmpty())
        return lines.isEmpty();
    qsizetype from = 0;
    while (from < file.size()) {
        const qsizetype end = file.indexOf("\r\n", from);
        if (end < 0 || !lines.contains(file.mid(from, end + 2 - from)))
            return false;
        from = end + 2;
    }
    return true;
}

/// A file's bytes; nothing when there is no file to read.
std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

/// What becomes of a leftover a stopped run of this desk left.
enum class Fate { Name, Remove, Keep };

/// Whether the run of token, of the kind, body and number, stood: its mark is recorded.
bool markRecorded(db::Connection &c, const QString &token, BillKind kind, TaxingBody body, int number)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM DistributionRunMark WHERE Token = ? AND DisbType = ? AND "
                                   "CTS = ? AND Disbnum = ?"),
                    {token, data::info(kind).disbType, data::ctsCode(body), number})
               .toInt() > 0;
}

/// The numbers of a body's distributions of this tax year that lines in the folder wait
/// for: leftovers named ".", the file's name, ".", six characters, ".part".
QList<int> leftoverNumbers(BillKind kind, const Setup &setup, TaxingBody body)
{
    const QString head = data::info(kind).disbType + setup.district + fileWord(body) + setup.taxYear.left(4);
    QList<int> numbers;
    const QStringList names =
        QDir(folder()).entryList({u'.' + head + QStringLiteral("??.txt.??????.part")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        bool numeric = false;
        const int number = name.mid(1 + head.size(), 2).toInt(&numeric);
        if (!numeric || number < 1 || number > data::MaxDistributionNumber ||
            u'.' + fileName(kind, setup.district, body, data::DistributionKey(setup.taxYear, number)) !=
                name.left(name.size() - 12))
            continue;
        if (!numbers.contains(number))
            numbers << number;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

QList<Recovered> recoverFiles(db::Connection &c, const Setup &setup, BillKind kind)
{
    QList<Recovered> out;
    if (!setup.missing.isEmpty())
        return out;
    const data::KindInfo &k = data::info(kind);
    struct Leftover
    {
        TaxingBody body;
        int number;
        QString path, file, mark, token;
        Fate fate = Fate::Remove;
    };
    QList<Leftover> found;
    QList<qsizetype> unsure; // marked by a run whose mark is not (yet) recorded
    for (TaxingBody body : Bodies) {
        std::optional<std::optional<LastDistribution>> last;
        for (const int number : leftoverNumbers(kind, setup, body)) {
            const QString key = data::DistributionKey(setup.taxYear, number);
            const QString path = filePath(kind, setup.district, body, key);
            const core::Leftovers left = core::pendingLeftovers(path);
            if (left.held)
                continue; // a run at a living workstation names it
            for (const QString &file : left.free) {
                Leftover l{body, number, path, file, commitMark(file), QString()};
                // Unmarked lines are of a run stopped before it came to its commit.
                if (QFileInfo::exists(l.mark)) {
                    l.token = markToken(l.mark);
                    if (!l.token.isEmpty()) {
                        l.fate = markRecorded(c, l.token, kind, body, number) ? Fate::Name : Fate::Keep;
                        if (l.fate == Fate::Keep)
                            unsure << found.size();
                    } else {
                        // An older program's mark, which names no run: its lines stand for
                        // the last distribution when they are all lines of its rows.
                        if (!last)
                            last = lastDistribution(c, kind, body);
                        if (*last && (*last)->number == number) {
                            DistributionFile recorded(kind, body, setup.district, setup.ward, key);
                            const QString columns = lineColumns(kind, body).join(QStringLiteral(", "));
                            for (const QString &table : {k.distribution, k.voidDistribution})
                                recorded.add(
                                    c.query(QStringLiteral("SELECT %1 FROM %2 WHERE CTS = ? AND %3 = ? ORDER BY Recnum")
                                                .arg(columns, table, keyColumn(body)),
                                            {data::ctsCode(body), key}));
                            QSet<QByteArray> lines;
                            const QByteArray &all = recorded.contents();
                            for (qsizetype from = 0, end; (end = all.indexOf("\r\n", from)) >= 0; from = end + 2)
                                lines.insert(all.mid(from, end + 2 - from));
                            if (const std::optional<QByteArray> bytes = fileBytes(file);
                                bytes && linesOf(*bytes, lines))
                                l.fate = Fate::Name;
                        }
                    }
                }
                found << l;
            }
        }
    }

    // A mark not recorded is of a run that did not stand once its transaction is over:
    // inside one the caller holds the kind's run lock, else it is taken here, so that a
    // run's transaction still open on a server is waited for. When it cannot be taken in
    // time the lines are kept for a later look.
    if (!unsure.isEmpty()) {
        const auto settle = [&] {
            for (const qsizetype i : unsure) {
                Leftover &l = found[i];
                l.fate = markRecorded(c, l.token, kind, l.body, l.number) ? Fate::Name : Fate::Remove;
            }
        };
        if (c.inTransaction()) {
            settle();
        } else {
            try {
                db::Transaction tx(c);
                data::lockReceiptCounter(c, kind);
                settle();
            } catch (const db::DbError &e) {
                if (!e.isBusy())
                    throw;
                for (const qsizetype i : unsure)
                    found[i].fate = Fate::Keep;
            }
        }
    }

    for (qsizetype i = 0; i < found.size();) {
        // The leftovers of one name.
        qsizetype j = i;
        while (j < found.size() && found[j].path == found[i].path)
            ++j;
        const Leftover &first = found[i];
        Recovered r{kind, first.body, first.number, first.path, 0, QString(), QString()};
        bool named = false;
        const std::optional<QByteArray> standing = fileBytes(first.path);
        QByteArray namedLines; // what took the name
        for (; i < j; ++i) {
            const Leftover &l = found[i];
            if (l.fate == Fate::Keep)
                continue;
            QString reason;
            QByteArray taken;
            const bool now = core::takeLeftover(
                l.file, l.path, core::Access::Usual,
                [&](const QByteArray &contents) {
                    taken = contents;
                    return l.fate == Fate::Name;
                },
                &reason);
            if (reason.isEmpty())
                QFile::remove(l.mark); // named or removed; lines that are kept keep it
            if (now) {
                named = true;
                namedLines = taken;
                r.lines = int(taken.count("\r\n"));
                r.error.clear();
                r.keptAs.clear();
            } else if (!reason.isEmpty() && l.fate == Fate::Name && !named) {
                r.error = reason;
                r.keptAs = l.file;
            }
        }
        if ((named && namedLines != standing) || (!named && !r.error.isEmpty()))
            out << r;
    }

    // Marks whose lines are gone.
    const QDir dir(folder());
    const QString suffix = commitMark(QString());
    for (const QString &mark :
         dir.entryList({u'.' + k.disbType + setup.district + u'*' + suffix}, QDir::Files | QDir::Hidden))
        if (!QFileInfo::exists(dir.filePath(mark.chopped(suffix.size()))))
            QFile::remove(dir.filePath(mark));
    return out;
}

QString recoveredMessage(const Recovered &r)
{
    const QString head = QStringLiteral("%1 distribution %2 was made and recorded, but the program was stopped before "
                                        "its distribution file took its name:\n%3\n\n")
                             .arg(bodyName(r.body), twoDigits(r.number), QDir::toNativeSeparators(r.path));
    if (!r.error.isEmpty())
        return head + QStringLiteral("The lines its run wrote could not take that name: %1\n\nThey are in %2.")
                          .arg(r.error, QDir::toNativeSeparators(r.keptAs));
    return head + QStringLiteral("The %1 lines its run wrote have now taken that name.").arg(r.lines);
}

QString unknownOutcomeMessage(TaxingBody body, int number)
{
    return QStringLiteral("The connection to the Tax Collector database was lost as %1 distribution %2 was being "
                          "saved, and it could not be opened again: whether it was made is not known. Its "
                          "distribution file waits beside its name; once the database can be reached the program "
                          "gives it its name if the distribution stands, or removes it if not. Look at the last "
                          "distributions again then.")
        .arg(bodyName(body), twoDigits(number));
}

QString changedElsewhereMessage(TaxingBody body, int number, int shownLast, int nowLast)
{
    const QString name = bodyName(body);
    const QString after = QStringLiteral(" Nothing was distributed, and the distribution stopped there: the window "
                                         "now shows the last distributions as they stand.");
    if (nowLast == number && number == shownLast + 1)
        return QStringLiteral("%1 distribution %2 has been made at another workstation since this window showed the "
                              "last %1 distribution.")
                   .arg(name, twoDigits(number)) +
               after;
    return QStringLiteral("%1 distribution %2 was not made: the last %1 distribution was %3 when this window showed "
                          "it and is %4 now, changed at another workstation.")
               .arg(name, twoDigits(number), shownLast > 0 ? twoDigits(shownLast) : QStringLiteral("none"),
                    nowLast > 0 ? twoDigits(nowLast) : QStringLiteral("none")) +
           after;
}

QString fileFailureMessage(TaxingBody body, int number, const RunResult &result)
{
    const FileResult file = result.file.value_or(FileResult());
    if (result.distributed)
        return QStringLiteral("%1 distribution %2 has been made and recorded, but its distribution file could not "
                              "be given its name:\n%3\n%4\n\nIts lines are in %5.")
            .arg(bodyName(body), twoDigits(number), QDir::toNativeSeparators(file.path), file.error,
                 QDir::toNativeSeparators(file.keptAs));
    return QStringLiteral("%1 distribution %2 has not been made: its distribution file could not be written:\n%3\n"
                          "%4\n\nNothing was written for it, and the distribution stopped there.")
        .arg(bodyName(body), twoDigits(number), QDir::toNativeSeparators(file.path), file.error);
}

void reverse(db::Connection &c, const Setup &setup, BillKind kind, const QList<Reversal> &reversals)
{
    const data::KindInfo &k = data::info(kind);
    {
        db::Transaction tx(c);
        // The run's lock before the last distribution is read: a run elsewhere has
        // committed or has not begun.
        data::lockReceiptCounter(c, kind);
        for (const Reversal &r : reversals) {
            const std::optional<LastDistribution> last = lastDistribution(c, kind, r.body);
            if (!last || last->number != r.number)
                throw std::invalid_argument(QStringLiteral("%1 distribution %2 is not the last %1 distribution.")
                                                .arg(bodyName(r.body), twoDigits(r.number))
                                                .toStdString());
            const QString key = data::DistributionKey(setup.taxYear, r.number);
            const QString keyCol = keyColumn(r.body);
            for (const QString &table : {k.distribution, k.voidDistribution})
                c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyCol), {key});
            for (const QString &table : {k.receipt, k.voidReceipt})
                c.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, keyCol),
                          {data::blankDistributionKey(), key});
            c.execute(QStringLiteral("DELETE FROM tbl_DisbDates WHERE Disbnum = ? AND CTS = ? AND DisbType = ?"),
                      {r.number, data::ctsCode(r.body), k.disbType});
            // Lines a stopped run of it left at a desk are no longer of a distribution that stands.
            c.execute(QStringLiteral("DELETE FROM DistributionRunMark WHERE Disbnum = ? AND CTS = ? AND DisbType = ?"),
                      {r.number, data::ctsCode(r.body), k.disbType});
        }
        data::notifyChange(c, {data::Change::What::Distribution, kind, {}, {}});
        tx.commit();
    }
    for (const Reversal &r : reversals)
        removeFile(kind, setup.district, r.body, data::DistributionKey(setup.taxYear, r.number));
}

} // namespace distribution
