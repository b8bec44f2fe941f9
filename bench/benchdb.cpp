#include "benchdb.h"

#include <sqlext.h>

#include "demodb.h"
#include "schema.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include <cstdio>

namespace bench {

BareConnection::BareConnection(const QString &connectionString)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    QByteArray cs = connectionString.toUtf8();
    m_open = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR *>(cs.data()), SQL_NTS, nullptr,
                                            0, nullptr, SQL_DRIVER_NOPROMPT));
}

BareConnection::~BareConnection()
{
    if (m_open)
        SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

QString connectionString(const QString &path)
{
    return QStringLiteral("DRIVER=SQLite3;StepAPI=1;Database=") + path;
}

QString makeDemo(const QTemporaryDir &folder, int parcels)
{
    const QString path = folder.filePath(QStringLiteral("bench.db"));
    std::printf("making a demo database of %d parcels ...\n", parcels);
    db::Connection c;
    c.open(connectionString(path));
    data::createSchema(c);
    data::DemoOptions o;
    o.parcels = parcels;
    o.perCapita = 1000;
    data::makeDemoDatabase(c, o);
    return path;
}

int intOption(const QStringList &args, const char *name, int defaultValue)
{
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : defaultValue;
}

QString dataSourceOption(const QStringList &args)
{
    const int i = int(args.indexOf(QStringLiteral("--dsn")));
    if (i < 0 || i + 1 >= args.size())
        return QString();
    const QString dsn = args[i + 1];
    return dsn.contains(QLatin1Char('=')) ? dsn : QStringLiteral("DSN=") + dsn;
}

std::string figureSuffix(const QString &engineName)
{
    if (engineName.compare(u"SQLite", Qt::CaseInsensitive) == 0)
        return std::string();
    if (engineName.compare(u"PostgreSQL", Qt::CaseInsensitive) == 0)
        return "_pg";
    QString word;
    for (const QChar ch : engineName.toLower())
        if (ch.isLetterOrNumber())
            word += ch;
    return "_" + word.toStdString();
}

QString databaseFor(const QStringList &args, const QTemporaryDir &folder, int parcels)
{
    QString path;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i].startsWith(QLatin1String("--")))
            ++i; // an option and its value
        else
            path = args[i];
    }
    if (path.isEmpty())
        return makeDemo(folder, parcels);
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(path));
        return QString();
    }
    return path;
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString textOption(const QStringList &args, const char *name)
{
    const qsizetype i = args.indexOf(QString::fromLatin1(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

void printLetterToPdfFile(db::Connection &c)
{
    c.execute(QStringLiteral("DELETE FROM tbl_Printers WHERE PrinterType = ?"), {QStringLiteral("Letter")});
    c.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
              {QStringLiteral("Letter"), QStringLiteral("PDF File")});
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void printPeak(int pages)
{
    std::printf("memory: %.1f MB, %d pages\n", peakMegabytes(), pages);
    std::fflush(stdout);
}

std::pair<double, int> memorySide(const QString &side, const QStringList &args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--memory-side"), side} + args);
    child.waitForFinished(-1);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("memory: ([0-9.]+) MB, ([0-9]+) pages")).match(out);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "the %s side failed: %s\n", qPrintable(side), qPrintable(out));
        return {0, 0};
    }
    return {m.captured(1).toDouble(), m.captured(2).toInt()};
}

int newestPdfPages(const QDir &folder)
{
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    QFile f(files.isEmpty() ? QString() : files.first().filePath());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(f.readAll());
    int pages = 0;
    for (QRegularExpressionMatchIterator i =
             QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])")).globalMatch(text);
         i.hasNext(); i.next())
        ++pages;
    return pages;
}

void memoryLine(const std::string &name, double program, double bare)
{
    std::printf("%s_memory: program %.0f MB, bare %.0f MB, ratio %.2f\n", name.c_str(), program, bare,
                bare > 0 ? program / bare : 0.0);
}

std::pair<int, int> pdfMemoryFigure(const std::string &name, const QStringList &args, const QDir &pdfs)
{
    const auto [program, none] = memorySide(QStringLiteral("program"), args);
    const int printed = newestPdfPages(pdfs);
    const auto [bare, drawn] = memorySide(QStringLiteral("bare"), args);
    memoryLine(name, program, bare);
    return {printed, drawn};
}

void ratioLine(const char *name, double program, double bare)
{
    std::printf("%s: program %.6f s, bare %.6f s, ratio %.2f\n", name, program, bare, bare > 0 ? program / bare : 0.0);
}

BarePages::BarePages(const QString &file, double points) : m_font(QStringLiteral("Liberation Mono"))
{
    // The metrics of the PDF's device in both cases, so the pages break alike.
    QBuffer nowhere;
    QPdfWriter metricsDevice(&nowhere);
    if (!file.isEmpty())
        m_writer = std::make_unique<QPdfWriter>(file);
    for (QPdfWriter *w : {&metricsDevice, m_writer.get()})
        if (w) {
            w->setResolution(1440);
            w->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
        }
    m_font.setPixelSize(int(std::lround(points * 20)));
    m_font.setBold(true);
    m_font.setHintingPreference(QFont::PreferNoHinting);
    m_font.setKerning(false);
    const QFontMetricsF metrics(m_font, &metricsDevice);
    m_ascent = metrics.ascent();
    m_lineHeight = metrics.ascent() + metrics.descent();
    if (m_writer) {
        m_painter.begin(m_writer.get());
        m_painter.setFont(m_font);
        m_painter.setPen(Qt::black);
    } else {
        beginPicture();
    }
}

void BarePages::beginPicture()
{
    m_pictures.push_back(std::make_unique<QPicture>());
    m_painter.begin(m_pictures.back().get());
    m_painter.setFont(m_font);
    m_painter.setPen(Qt::black);
}

void BarePages::line(const QString &text)
{
    if (!text.isEmpty()) {
        m_painter.drawText(QPointF(0, m_y + m_ascent), text);
        if (m_keepTexts)
            m_texts.append(text);
    }
    m_y += m_lineHeight;
}

void BarePages::newPage()
{
    if (m_writer) {
        m_writer->newPage();
    } else {
        m_painter.end();
        beginPicture();
    }
    ++m_pages;
    m_y = 0;
}

void BarePages::end()
{
    m_painter.end();
}

QString amount(long long cents, int width, bool grouped)
{
    const bool negative = cents < 0;
    const unsigned long long a =
        negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    QString whole = a >= 100 ? QString::number(a / 100) : QString();
    if (grouped)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    QString out = (negative ? QStringLiteral("-") : QString()) + whole + u'.' +
                  QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return out.rightJustified(width);
}

QString count(long long n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return ((n < 0 ? QStringLiteral("-") : QString()) + digits).rightJustified(7);
}

long long cents(double stored)
{
    return std::llround(stored * 100);
}

QStringList receiptColumns(data::BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"), QStringLiteral("Name")};
    if (kind == data::BillKind::RealEstate)
        cols << QStringLiteral("Map");
    cols << QStringLiteral("RDate") << k.amountColumns << k.instalmentColumns << QStringLiteral("CPayFlag")
         << QStringLiteral("TPayFlag") << QStringLiteral("SPayFlag") << k.instalmentFlags << QStringLiteral("CDisbNum")
         << QStringLiteral("TDisbNum") << QStringLiteral("SDisbNum");
    return cols;
}

QString insertStatement(const QString &table, const QStringList &columns)
{
    const QStringList marks(columns.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString firstDifference(const QStringList &program, const QStringList &bare)
{
    for (qsizetype i = 0; i < std::min(program.size(), bare.size()); ++i)
        if (program[i] != bare[i])
            return QStringLiteral("text %1: program \"%2\", bare \"%3\"").arg(i).arg(program[i], bare[i]);
    if (program.size() != bare.size())
        return QStringLiteral("program %1 texts, bare %2").arg(program.size()).arg(bare.size());
    return QStringLiteral("none");
}

void exec(bare::Db *db, const char *sql)
{
    char *err = nullptr;
    if (bare::exec(db, sql, nullptr, nullptr, &err) != bare::OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        bare::free(err);
    }
}

void execInTransaction(const QString &path, std::initializer_list<const char *> statements)
{
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    exec(db, "BEGIN");
    for (const char *sql : statements)
        exec(db, sql);
    exec(db, "COMMIT");
    bare::close(db);
}

} // namespace bench
