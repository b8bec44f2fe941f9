// Times the year-end returns file over a demo database with two thirds of its bills
// paid (some of them by school instalments, and some of the unpaid ones paying their
// school by instalments), from the selection to the file given its name, beside the
// same rows (the selection, each adjusted bill's latest snapshot and each moved bill's
// latest address row) read through bare ODBC and the same bytes written with
// stdio. The two files are compared.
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
#include "database.h"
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

using bench::lastRow;
using bench::seconds;
using Row = bench::TextRow;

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

void quoted(std::string &out, const Row &r, const char *col)
{
    out += '"';
    out += r.s(col);
    out += '"';
}

void number(std::string &out, const Row &r, const char *col)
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
    bare::Stmt *district = nullptr, *master = nullptr, *adjust = nullptr, *address = nullptr;
    bare::prepare_v2(db, "SELECT District, Ward FROM tbl_District ORDER BY District, Ward", -1, &district, nullptr);
    bare::step(district);
    const std::string d = reinterpret_cast<const char *>(bare::column_text(district, 0));
    const std::string w = reinterpret_cast<const char *>(bare::column_text(district, 1));
    bare::prepare_v2(db,
                       "SELECT * FROM ZRMaster WHERE COALESCE(TRIM(CPayFlag), '') = '' OR COALESCE(TRIM(TPayFlag), "
                       "'') = '' OR COALESCE(TRIM(SPayFlag), '') = '' OR (SPayFlag = 'I' AND (COALESCE(TRIM(Pay1Flag), "
                       "'') = '' OR COALESCE(TRIM(Pay2Flag), '') = '' OR COALESCE(TRIM(Pay3Flag), '') = '')) "
                       "ORDER BY BillNo",
                       -1, &master, nullptr);
    bare::prepare_v2(db, "SELECT * FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo", -1, &adjust, nullptr);
    bare::prepare_v2(db, "SELECT * FROM ZRAddress WHERE BillNo = ? ORDER BY AddrID", -1, &address, nullptr);
    FILE *file = std::fopen(out.toLocal8Bit().constData(), "wb");
    Row m, snap, addr;
    std::string line;
    lines = 0;
    static const char *levy[9][2] = {{"County", "PCounty"}, {"C1Face", "PC1Face"}, {"C2Face", "PC2Face"},
                                     {"Twp", "PTwp"},       {"S1Face", "PS1Face"}, {"S2Face", "PS2Face"},
                                     {"S3Face", "PS3Face"}, {"School", "PSchool"}, {"Sch1Face", "PSch1Face"}};
    while (bare::step(master) == bare::ROW) {
        m.read(master);
        const bool moved = m.s("CAddrFlag") == "A", adjusted = m.s("AdjFlag") == "A";
        if (moved && !lastRow(address, m.s("BillNo"), addr))
            break;
        if (adjusted && !lastRow(adjust, m.s("BillNo"), snap))
            break;
        const Row &n = moved ? addr : m;
        const Row &a = adjusted ? snap : m;
        const auto faces = [&](int from, int to) {
            long long sum = 0;
            for (int i = from; i < to; ++i) {
                if (a.isNull(levy[i][0]))
                    return -1LL;
                sum += a.c(levy[i][0]);
            }
            return sum;
        };
        const bool owes[3] = {m.blank("CPayFlag") && faces(0, 3) > 0, m.blank("TPayFlag") && faces(3, 7) > 0,
                              m.blank("SPayFlag") && faces(7, 9) > 0};
        const bool instalments = m.s("SPayFlag") == "I";
        const bool unpaid[3] = {instalments && m.blank("Pay1Flag"), instalments && m.blank("Pay2Flag"),
                                instalments && m.blank("Pay3Flag")};
        const bool owedI = (unpaid[0] || unpaid[1] || unpaid[2]) && !a.isNull("Payment1") && !a.isNull("Payment2") &&
                           !a.isNull("Payment3") && a.c("Payment1") + a.c("Payment2") + a.c("Payment3") > 0;
        if (!owes[0] && !owes[1] && !owes[2] && !owedI)
            continue;
        long long face[9] = {}, pen[9] = {};
        const int bodyOf[9] = {0, 0, 0, 1, 1, 1, 1, 2, 2};
        for (int i = 0; i < 9; ++i)
            if (owes[bodyOf[i]]) {
                face[i] = a.c(levy[i][0]);
                pen[i] = a.c(levy[i][1]);
            }
        if (instalments && a.c("School") + a.c("Sch1Face") > 0) {
            const long long p1 =
                a.c("Payment1") != 0 && a.c("PenPayment1") == 0 ? a.c("PenPayment2") : a.c("PenPayment1");
            const long long pens[3] = {p1, a.c("PenPayment2"), a.c("PenPayment3")};
            const char *pays[3] = {"Payment1", "Payment2", "Payment3"};
            for (int i = 0; i < 3; ++i)
                if (unpaid[i]) {
                    face[7] += a.c(pays[i]);
                    pen[7] += pens[i];
                }
            face[8] = pen[8] = 0;
        }
        line.clear();
        line += '"' + d + "\",\"" + w + "\",";
        quoted(line, m, "Control"), line += ',';
        quoted(line, m, "BillNo"), line += ',';
        quoted(line, m, "Map"), line += ',';
        for (const char *col : {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"})
            quoted(line, n, col), line += ',';
        for (const char *col : {"Acreage", "LandUse", "Trailer", "Desc1", "Desc2", "Desc3", "DeedRef"})
            quoted(line, a, col), line += ',';
        number(line, a, "AssLand"), line += ',';
        number(line, a, "AssImpr"), line += ',';
        number(line, m, "MVLand"), line += ',';
        number(line, m, "MVImpr"), line += ',';
        for (int i = 0; i < 9; ++i) {
            amount(line, face[i]), line += ',';
            amount(line, pen[i]), line += ',';
        }
        bool first = true;
        for (const char *col : {"Exempt", "CAddrFlag", "AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag",
                                "Pay2Flag", "Pay3Flag", "TaxYear"}) {
            if (!first)
                line += ',';
            first = false;
            quoted(line, m, col);
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), file);
        ++lines;
    }
    std::fflush(file);
    fsync(fileno(file));
    std::fclose(file);
    for (bare::Stmt *s : {district, master, adjust, address})
        bare::finalize(s);
    bare::close(db);
    return seconds(t);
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
                const std::string sql = "BEGIN IMMEDIATE; UPDATE ZRMaster SET Name = Name WHERE rowid = "
                                        + std::to_string(1 + i % 1000) + "; COMMIT;";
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
