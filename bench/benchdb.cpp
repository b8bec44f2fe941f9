#include "benchdb.h"

#include "demodb.h"
#include "schema.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

#include <cstdio>

namespace bench {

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

} // namespace bench
