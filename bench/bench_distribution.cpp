// Times a county distribution run over N real-estate receipts, its file included,
// beside the same work done bare: the same statements with the same bound values run
// through bare ODBC on the driver the program uses, and the same file written from the
// rows read (under a temporary name, flushed to the disk, then renamed), checked to be
// the program's byte for byte; each the median of five rounds, every round reversed
// before the next.
//
//   bench_distribution [--receipts N]

#include "bareodbc.h"
#include "benchdb.h"
#include "distributionfile.h"
#include "conventions.h"
#include "transaction.h"
#include "preparedstatement.h"
#include "demodb.h"
#include "publicvariables.h"
#include "runs.h"
#include "schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using bench::median;
using bench::seconds;

void insertReceipts(db::Connection &c, int count)
{
    const data::KindInfo &k = data::info(data::BillKind::RealEstate);
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"),  QStringLiteral("Name"),   QStringLiteral("Map"),
                     QStringLiteral("RDate")};
    cols << k.amountColumns << k.instalmentColumns << QStringLiteral("CPayFlag") << QStringLiteral("TPayFlag")
         << QStringLiteral("SPayFlag") << k.instalmentFlags << QStringLiteral("CDisbNum") << QStringLiteral("TDisbNum")
         << QStringLiteral("SDisbNum");
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    db::Transaction tx(c);
    db::PreparedStatement ins = c.prepare(QStringLiteral("INSERT INTO ZRReceipt (%1) VALUES (%2)")
                                              .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    const QDate first(2022, 3, 1);
    for (int i = 0; i < count; ++i) {
        const QDate entered = first.addDays(i / 1000);
        db::Params p;
        p.reserve(size_t(cols.size()));
        p.emplace_back(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        p.emplace_back(QStringLiteral("%1").arg(i % 999999, 6));
        p.emplace_back(0);
        p.emplace_back(data::ReceiptNumber(entered, i % 1000));
        p.emplace_back(QStringLiteral("TAXPAYER %1").arg(i));
        p.emplace_back(QStringLiteral("01-%1").arg(i));
        p.emplace_back(entered);
        for (qsizetype a = 0; a < k.amountColumns.size(); ++a)
            p.emplace_back(a % 3 == 0 ? core::Money::fromCents(10000 + i % 5000) : core::Money::fromCents(-(i % 300)));
        for (qsizetype a = 0; a < k.instalmentColumns.size(); ++a)
            p.emplace_back(core::Money());
        for (const char *flag : {"D", "F", "F", " ", " ", " "})
            p.emplace_back(QString::fromLatin1(flag));
        for (int key = 0; key < 3; ++key)
            p.emplace_back(data::blankDistributionKey());
        ins.execute(p);
    }
    tx.commit();
}

/// The run's statements through bare ODBC, values bound as the layer binds them.
class Bare
{
public:
    explicit Bare(const QString &path, int synchronous)
    {
        if (bare::open(bench::connectionString(path), &m_db) != bare::OK)
            throw std::runtime_error(bare::errmsg(m_db));
        exec(QStringLiteral("PRAGMA synchronous = %1").arg(synchronous));
    }
    ~Bare() { bare::close(m_db); }

    void exec(const QString &sql)
    {
        if (bare::exec(m_db, sql.toUtf8().constData()) != bare::OK)
            throw std::runtime_error(bare::errmsg(m_db));
    }
    /// Runs a statement, reading every field of every row as text, each row handed to
    /// row; the rows it returned or, for a write, the rows it changed.
    template <typename Row> long long run(const distribution::Statement &s, Row &&row)
    {
        bare::Stmt *st = nullptr;
        const QByteArray sql = s.sql.toUtf8();
        if (bare::prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != bare::OK)
            throw std::runtime_error(bare::errmsg(m_db));
        for (size_t i = 0; i < s.params.size(); ++i)
            bare::bind_value(st, int(i) + 1, s.params[i]);
        long long rows = 0;
        int rc;
        while ((rc = bare::step(st)) == bare::ROW) {
            ++rows;
            row(st);
        }
        const bool query = bare::column_count(st) > 0;
        bare::finalize(st);
        if (rc != bare::DONE)
            throw std::runtime_error(bare::errmsg(m_db));
        return query ? rows : bare::changes64(m_db);
    }
    long long run(const distribution::Statement &s)
    {
        return run(s, [](bare::Stmt *) {});
    }

private:
    bare::Db *m_db = nullptr;
};

/// A real-estate receipt or void row of a body's selection as its file line: the
/// quoted head, the row's texts quoted and its AdjNo whole, each levy's face and its
/// discount and penalty together as "######.00", the flags quoted, the quoted key.
void appendLine(std::string &out, bare::Stmt *s, const std::string &head, const std::string &tail, int levies)
{
    const auto text = [&](int c) {
        const unsigned char *v = bare::column_text(s, c);
        out += '"';
        out += v ? reinterpret_cast<const char *>(v) : "";
        out += '"';
    };
    const auto amount = [&](long long cents) {
        char buf[32];
        const long long a = cents < 0 ? -cents : cents;
        const int n = a >= 100 ? std::snprintf(buf, sizeof buf, "%s%lld.%02lld", cents < 0 ? "-" : "", a / 100, a % 100)
                               : std::snprintf(buf, sizeof buf, "%s.%02lld", cents < 0 ? "-" : "", a);
        out.append(buf, size_t(n));
    };
    out += head;
    for (int c : {0, 1}) {
        out += ',';
        text(c);
    }
    out += ',';
    out += std::to_string(bare::column_int64(s, 2));
    for (int c : {3, 4, 5}) { // Recnum, Name, Map
        out += ',';
        text(c);
    }
    int c = 6;
    for (int l = 0; l < levies; ++l, c += 3) {
        out += ',';
        amount(std::llround(bare::column_double(s, c) * 100));
        out += ',';
        amount(std::llround(bare::column_double(s, c + 1) * 100) + std::llround(bare::column_double(s, c + 2) * 100));
    }
    for (; c < bare::column_count(s); ++c) {
        out += ',';
        text(c);
    }
    out += tail;
}

/// The file written whole under a temporary name beside its own, flushed, renamed and
/// its folder flushed, as the program writes its files.
bool writeFile(const std::string &path, const std::string &content)
{
    const std::string temporary = path + ".bare-tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, content.data(), content.size()) == ssize_t(content.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    const std::string dir = path.substr(0, path.rfind('/'));
    if (const int d = ::open(dir.c_str(), O_RDONLY); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return ok;
}

/// The run through bare ODBC, its file included: every statement the program runs, in
/// its order, the file's lines made from the selected rows and written before the
/// commit, renamed after it.
double bareRun(Bare &bare, const distribution::RunStatements &st, const distribution::Setup &setup, const QString &key,
               const std::string &file, int &receipts)
{
    int levies = 0;
    for (const data::LevyLine &l : data::info(data::BillKind::RealEstate).levyLines)
        levies += l.body == data::TaxingBody::County ? 1 : 0;
    const std::string head = "\"" + setup.district.toStdString() + "\",\"" + setup.ward.toStdString() + "\"";
    const std::string tail = ",\"" + key.toStdString() + "\"\r\n";
    QElapsedTimer t;
    t.start();
    bare.exec(QStringLiteral("BEGIN"));
    bare.run(st.lock);
    bare.run(st.last);
    receipts = 0;
    std::string lines;
    std::vector<bool> selected;
    for (const distribution::RunStatements::Table &table : st.tables) {
        const long long n = bare.run(table.select, [&](bare::Stmt *s) { appendLine(lines, s, head, tail, levies); });
        selected.push_back(n > 0);
        if (!table.isVoid)
            receipts = int(n);
    }
    const std::string temporary = file + ".bare-prepared";
    if (!writeFile(temporary, lines))
        throw std::runtime_error("the bare file cannot be written");
    for (size_t i = 0; i < st.tables.size(); ++i) {
        if (!selected[i])
            continue;
        bare.run(st.tables[i].insert);
        bare.run(st.tables[i].stamp);
    }
    bare.run(st.recordNew);
    bare.exec(QStringLiteral("COMMIT"));
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        throw std::runtime_error("the bare file cannot be renamed");
    return seconds(t);
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int receipts = bench::intOption(app.arguments(), "--receipts", 50000);

    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_DATAFOLDER", tmp.path().toUtf8());
    const QString path = tmp.filePath(QStringLiteral("bench.db"));
    std::printf("making a demo database with %d receipts ...\n", receipts);
    db::Connection &c = MainConnection;
    c.open(bench::connectionString(path));
    data::createSchema(c);
    data::DemoOptions o;
    o.parcels = 2000;
    o.perCapita = 100;
    data::makeDemoDatabase(c, o);
    CurrentTaxYear =
        c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toString();
    QElapsedTimer t;
    t.start();
    insertReceipts(c, receipts);
    std::printf("inserted %d receipts (prepared, one transaction): %.2f s\n", receipts, seconds(t));
    // The bare connection syncs as the program's does (an engine-only setting).
    const int synchronous = int(c.scalar(QStringLiteral("PRAGMA synchronous")).toInt());

    const distribution::Setup setup =
        distribution::loadSetup(data::loadDistrictContext(c, CurrentTaxYear.trimmed()), data::BillKind::RealEstate);
    const distribution::RunRequest request{data::BillKind::RealEstate, data::TaxingBody::County, QDate(2022, 6, 30), 1};
    const distribution::RunStatements statements = distribution::runStatements(setup, request);
    const QString key = data::DistributionKey(setup.taxYear, request.number);
    const QString bareFile =
        tmp.filePath(QStringLiteral("bare-") + distribution::fileName(request.kind, setup.district, request.body, key));
    std::vector<double> program, bare;
    for (int round = 0; round < 5; ++round) {
        t.restart();
        const distribution::RunResult r = distribution::runBody(c, setup, request, {});
        program.push_back(seconds(t));
        const qint64 fileSize = QFile(r.file ? r.file->path : QString()).size();
        const QByteArray programFile = contentOf(r.file ? r.file->path : QString());
        distribution::reverse(c, setup, data::BillKind::RealEstate, {{data::TaxingBody::County, 1}});

        int bareReceipts = 0;
        double bareSeconds = 0;
        {
            // Open before the time starts and closed after it, as the program's connection is.
            Bare connection(path, synchronous);
            bareSeconds = bareRun(connection, statements, setup, key, bareFile.toStdString(), bareReceipts);
        }
        bare.push_back(bareSeconds);
        distribution::reverse(c, setup, data::BillKind::RealEstate, {{data::TaxingBody::County, 1}});
        const QByteArray bareContent = contentOf(bareFile);
        std::printf("round %d: program %.3f s (%d receipts, file of %d lines, %lld bytes), bare %.3f s (%d receipts, "
                    "%lld bytes)\n",
                    round + 1, program.back(), r.receipts, r.file ? r.file->lines : 0, fileSize, bare.back(),
                    bareReceipts, qlonglong(bareContent.size()));
        if (!r.file || !r.file->ok() || bareReceipts != r.receipts || bareContent != programFile) {
            std::fprintf(stderr, "the run and the bare statements differ\n");
            return 1;
        }
    }
    // The figure for scripts: the run with its file against the same work bare.
    bench::ratioLine("distribution", median(program), median(bare));
    c.close();
    return 0;
}
