#include "benchdb.h"

#include <sqlext.h>

#include "demodb.h"
#include "schema.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>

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

void ratioLine(const char *name, double program, double bare)
{
    std::printf("%s: program %.6f s, bare %.6f s, ratio %.2f\n", name, program, bare, bare > 0 ? program / bare : 0.0);
}

BarePages::BarePages(const QString &file, double points) : m_writer(file), m_font(QStringLiteral("Liberation Mono"))
{
    m_writer.setResolution(1440);
    m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
    m_font.setPixelSize(int(std::lround(points * 20)));
    m_font.setBold(true);
    m_font.setHintingPreference(QFont::PreferNoHinting);
    m_font.setKerning(false);
    m_painter.begin(&m_writer);
    m_painter.setFont(m_font);
    m_painter.setPen(Qt::black);
    const QFontMetricsF metrics(m_font, &m_writer);
    m_ascent = metrics.ascent();
    m_lineHeight = metrics.ascent() + metrics.descent();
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
    m_writer.newPage();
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

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        sqlite3_free(err);
    }
}

void execInTransaction(const QString &path, std::initializer_list<const char *> statements)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    exec(db, "BEGIN");
    for (const char *sql : statements)
        exec(db, sql);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

void SqliteRow::read(sqlite3_stmt *s)
{
    const int n = sqlite3_column_count(s);
    if (names.empty())
        for (int i = 0; i < n; ++i)
            names.emplace_back(sqlite3_column_name(s, i));
    text.assign(size_t(n), std::string());
    null.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        if (sqlite3_column_type(s, i) == SQLITE_NULL) {
            null[size_t(i)] = true;
            continue;
        }
        const unsigned char *v = sqlite3_column_text(s, i);
        text[size_t(i)] = v ? reinterpret_cast<const char *>(v) : "";
    }
}

int SqliteRow::index(const char *name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (qstricmp(names[i].c_str(), name) == 0)
            return int(i);
    return -1;
}

double SqliteRow::d(const char *name) const
{
    return isNull(name) ? 0 : std::strtod(s(name).c_str(), nullptr);
}

bool SqliteRow::blank(const char *flag) const
{
    if (isNull(flag))
        return true;
    for (char ch : s(flag))
        if (ch != ' ')
            return false;
    return true;
}

bool lastRow(sqlite3_stmt *stmt, const std::string &billNo, SqliteRow &out)
{
    sqlite3_bind_text(stmt, 1, billNo.c_str(), int(billNo.size()), SQLITE_TRANSIENT);
    bool found = false;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        out.read(stmt);
        found = true;
    }
    sqlite3_reset(stmt);
    return found;
}

} // namespace bench
