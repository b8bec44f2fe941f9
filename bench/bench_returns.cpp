// Times the year-end returns file over a demo database with two thirds of its bills
// paid (some of them by school instalments, and some of the unpaid ones paying their
// school by instalments), from the selection to the file given its name, beside the
// same rows (the selection, each adjusted bill's latest snapshot and each moved bill's
// latest address row) read through bare ODBC, only the columns the file writes, each
// found by its place in the statement, and the same bytes written with stdio. The two
// files are compared.
//
//   bench_returns [--parcels N] [--runs N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first; the payments are marked on it (on a given database too).
//
// The program's file reads its bills as of one moment (one read transaction). A last run
// is made while another connection commits a write every 10 ms, as another workstation
// would: its line says how long the run was, how many of those commits went through
// meanwhile and the longest any of them waited, and how far the write-ahead log grew
// behind the run's snapshot.

#include "benchdb.h"
#include "connection.h"
#include "districtcontext.h"
#include "returnsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bareodbc.h"
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using bench::seconds;

/// Two bills in three paid; of the paid, one in three by instalments; of the unpaid, one
/// in three paying the school by instalments with the first paid, and one in three
/// with every instalment paid while the county and the municipality still owe.
void markPayments(const QString &path)
{
    bench::execInTransaction(
        path, {"UPDATE ZRMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' "
               "WHERE CAST(Control AS INTEGER) % 3 <> 0",
               "UPDATE ZRMaster SET SPayFlag = 'I', Pay1Flag = 'F', Pay2Flag = 'P', Pay3Flag = 'F' "
               "WHERE CAST(Control AS INTEGER) % 9 = 1",
               "UPDATE ZRMaster SET SPayFlag = 'I', Pay1Flag = 'F' WHERE CAST(Control AS INTEGER) % 9 = 3",
               "UPDATE ZRMaster SET SPayFlag = 'I', Pay1Flag = 'F', Pay2Flag = 'F', Pay3Flag = 'F' "
               "WHERE CAST(Control AS INTEGER) % 9 = 6"});
}

// ---- The bare side ----

void amount(std::string &out, long long cents)
{
    if (cents < 0) {
        out += '-';
        cents = -cents;
    }
    if (cents >= 100)
        out += std::to_string(cents / 100);
    out += '.';
    out += char('0' + cents % 100 / 10);
    out += char('0' + cents % 10);
}

/// The columns the file reads, in the order the statements name them: those of the
/// amount row (the master row or the bill's latest snapshot), of the name row (the
/// master row or its latest address row), then the master row's own.
constexpr const char *AmountColumns[] = {
    "County",   "C1Face",   "C2Face",   "Twp",         "S1Face",      "S2Face",      "S3Face",  "School",  "Sch1Face",
    "PCounty",  "PC1Face",  "PC2Face",  "PTwp",        "PS1Face",     "PS2Face",     "PS3Face", "PSchool", "PSch1Face",
    "Payment1", "Payment2", "Payment3", "PenPayment1", "PenPayment2", "PenPayment3", "Acreage", "LandUse", "Trailer",
    "Desc1",    "Desc2",    "Desc3",    "DeedRef",     "AssLand",     "AssImpr"};
enum Amount { Pen = 9, Payment1 = 18, PenPayment1 = 21, Acreage = 24, AssLand = 31, AssImpr = 32 };
constexpr const char *NameColumns[] = {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"};
constexpr const char *OwnColumns[] = {"Control",  "BillNo",    "Map",      "MVLand",   "MVImpr",
                                      "Exempt",   "CAddrFlag", "AdjFlag",  "CPayFlag", "TPayFlag",
                                      "SPayFlag", "Pay1Flag",  "Pay2Flag", "Pay3Flag", "TaxYear"};
enum Own { Control, BillNo, Map, MVLand, MVImpr, Exempt, CAddrFlag, AdjFlag, CPayFlag, SPayFlag = 10, Pay1Flag };
constexpr int OwnCount = int(std::size(OwnColumns)), AmountCount = int(std::size(AmountColumns));

using bench::columnList;
using bench::Fields;

void quoted(std::string &out, const Fields &r, int col)
{
    out += '"';
    out.append(r.raw(col), r.size(col));
    out += '"';
}

void number(std::string &out, const Fields &r, int col)
{
    if (r.isNull(col))
        return;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, r.d(col), std::chars_format::fixed);
    out.append(buf, res.ptr);
}

double bareRun(const QString &path, const QString &out, long long &lines)
{
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the report: the program's is open before its run.
    QElapsedTimer t;
    t.start();
    // Every row of one moment, as the program reads them in one read transaction.
    bare::exec(db, "BEGIN");
    bare::Stmt *district = nullptr, *master = nullptr;
    bare::prepare_v2(db, "SELECT District, Ward FROM tbl_District ORDER BY District, Ward", -1, &district, nullptr);
    bare::step(district);
    const std::string d = reinterpret_cast<const char *>(bare::column_text(district, 0));
    const std::string w = reinterpret_cast<const char *>(bare::column_text(district, 1));
    const std::string masterSql =
        "SELECT " + columnList(OwnColumns) + ", " + columnList(AmountColumns) + ", " + columnList(NameColumns) +
        " FROM ZRMaster WHERE COALESCE(TRIM(CPayFlag), '') = '' OR COALESCE(TRIM(TPayFlag), "
        "'') = '' OR COALESCE(TRIM(SPayFlag), '') = '' OR (SPayFlag = 'I' AND (COALESCE(TRIM(Pay1Flag), "
        "'') = '' OR COALESCE(TRIM(Pay2Flag), '') = '' OR COALESCE(TRIM(Pay3Flag), '') = '')) "
        "ORDER BY BillNo";
    bare::prepare_v2(db, masterSql.c_str(), -1, &master, nullptr);
    bench::LatestRows latest(db, columnList(AmountColumns), columnList(NameColumns));
    FILE *file = std::fopen(out.toLocal8Bit().constData(), "wb");
    const Fields m{master, 0};
    std::string line;
    lines = 0;
    while (bare::step(master) == bare::ROW) {
        const bool moved = m.is(CAddrFlag, 'A'), adjusted = m.is(AdjFlag, 'A');
        if (moved && !latest.addressOf(m.raw(BillNo)))
            break;
        if (adjusted && !latest.snapshotOf(m.raw(BillNo)))
            break;
        const Fields n = moved ? Fields{latest.address, 0} : Fields{master, OwnCount + AmountCount};
        const Fields a = adjusted ? Fields{latest.snapshot, 0} : Fields{master, OwnCount};
        const auto faces = [&](int from, int to) {
            long long sum = 0;
            for (int i = from; i < to; ++i) {
                if (a.isNull(i))
                    return -1LL;
                sum += a.c(i);
            }
            return sum;
        };
        const bool owes[3] = {m.blank(CPayFlag) && faces(0, 3) > 0, m.blank(CPayFlag + 1) && faces(3, 7) > 0,
                              m.blank(SPayFlag) && faces(7, 9) > 0};
        const bool instalments = m.is(SPayFlag, 'I');
        const bool unpaid[3] = {instalments && m.blank(Pay1Flag), instalments && m.blank(Pay1Flag + 1),
                                instalments && m.blank(Pay1Flag + 2)};
        const bool owedI = (unpaid[0] || unpaid[1] || unpaid[2]) && !a.isNull(Payment1) && !a.isNull(Payment1 + 1) &&
                           !a.isNull(Payment1 + 2) && a.c(Payment1) + a.c(Payment1 + 1) + a.c(Payment1 + 2) > 0;
        if (!owes[0] && !owes[1] && !owes[2] && !owedI)
            continue;
        long long face[9] = {}, pen[9] = {};
        const int bodyOf[9] = {0, 0, 0, 1, 1, 1, 1, 2, 2};
        for (int i = 0; i < 9; ++i)
            if (owes[bodyOf[i]]) {
                face[i] = a.c(i);
                pen[i] = a.c(Pen + i);
            }
        if (instalments && a.c(7) + a.c(8) > 0) {
            const long long p1 = a.c(Payment1) != 0 && a.c(PenPayment1) == 0 ? a.c(PenPayment1 + 1) : a.c(PenPayment1);
            const long long pens[3] = {p1, a.c(PenPayment1 + 1), a.c(PenPayment1 + 2)};
            for (int i = 0; i < 3; ++i)
                if (unpaid[i]) {
                    face[7] += a.c(Payment1 + i);
                    pen[7] += pens[i];
                }
            face[8] = pen[8] = 0;
        }
        line.clear();
        line += '"' + d + "\",\"" + w + "\",";
        for (const int col : {Control, BillNo, Map})
            quoted(line, m, col), line += ',';
        for (int col = 0; col < int(std::size(NameColumns)); ++col)
            quoted(line, n, col), line += ',';
        for (int col = Acreage; col < AssLand; ++col)
            quoted(line, a, col), line += ',';
        number(line, a, AssLand), line += ',';
        number(line, a, AssImpr), line += ',';
        number(line, m, MVLand), line += ',';
        number(line, m, MVImpr), line += ',';
        for (int i = 0; i < 9; ++i) {
            amount(line, face[i]), line += ',';
            amount(line, pen[i]), line += ',';
        }
        for (int col = Exempt; col < OwnCount; ++col) {
            if (col != Exempt)
                line += ',';
            quoted(line, m, col);
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), file);
        ++lines;
    }
    std::fflush(file);
    fsync(fileno(file));
    std::fclose(file);
    bare::finalize(district);
    bare::finalize(master);
    latest.finalize();
    bare::exec(db, "COMMIT");
    const double elapsed = seconds(t);
    bare::close(db);
    return elapsed;
}

/// Another workstation's writes while the run reads: a one-row update committed every
/// 10 ms on a connection of its own, timed from its BEGIN to its COMMIT.
class WritesElsewhere
{
public:
    explicit WritesElsewhere(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 30000);
        m_thread = std::thread([this] {
            for (long long i = 0; !m_stop; ++i) {
                QElapsedTimer t;
                t.start();
                const std::string sql =
                    "BEGIN IMMEDIATE; UPDATE ZRMaster SET Name = Name WHERE rowid = " + std::to_string(1 + i % 1000) +
                    "; COMMIT;";
                if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++m_commits;
                else
                    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                m_longest = std::max(m_longest, seconds(t));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~WritesElsewhere()
    {
        stop();
        sqlite3_close(m_db);
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    long long commits() const { return m_commits; }
    double longest() const { return m_longest; }

private:
    sqlite3 *m_db = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_commits{0};
    double m_longest = 0;
};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int runs = std::max(1, bench::intOption(args, "--runs", 3));
    QTemporaryDir tmp;
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;
    markPayments(path);

    db::Connection c;
    c.open(bench::connectionString(path));
    const QString taxYear =
        c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toString();
    const int bills = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster")).toInt();
    const QString programFile = tmp.filePath(QStringLiteral("program.txt"));
    const QString bareFile = tmp.filePath(QStringLiteral("bare.txt"));

    std::vector<double> program, bare;
    int lines = 0;
    long long bareLines = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const data::DistrictContext district = data::loadDistrictContext(c, taxYear);
        const yearend::ReturnsFile file = yearend::buildReturnsFile(c, district);
        const QString reason = yearend::saveReturnsFile(programFile, file.bytes);
        program.push_back(seconds(t));
        lines = file.lines;
        if (!reason.isEmpty())
            std::printf("  not written: %s\n", qPrintable(reason));
        bare.push_back(bareRun(path, bareFile, bareLines));
        std::printf("  run %d: program %.2f s, bare %.2f s\n", r + 1, program.back(), bare.back());
    }
    QFile a(programFile), b(bareFile);
    const bool same = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    std::printf("returns file of %d bills: %d lines (bare %lld), the same bytes: %s\n", bills, lines, bareLines,
                same ? "yes" : "no");
    bench::ratioLine("returns_file", bench::median(program), bench::median(bare));

    {
        WritesElsewhere other(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const long long before = other.commits();
        const qint64 walBefore = QFileInfo(path + QStringLiteral("-wal")).size();
        QElapsedTimer t;
        t.start();
        const data::DistrictContext district = data::loadDistrictContext(c, taxYear);
        const yearend::ReturnsFile file = yearend::buildReturnsFile(c, district);
        const double run = seconds(t);
        const long long during = other.commits() - before;
        const qint64 walAfter = QFileInfo(path + QStringLiteral("-wal")).size();
        other.stop();
        std::printf("returns_file_one_moment: %d lines in %.2f s while another connection committed %lld writes "
                    "(the longest waited %.3f s); the write-ahead log %.1f MB before, %.1f MB after\n",
                    file.lines, run, during, other.longest(), double(walBefore) / 1e6, double(walAfter) / 1e6);
    }
    return 0;
}
