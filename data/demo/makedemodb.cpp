// makedemodb: writes a new demo tax-year database file through the SQLite ODBC driver.

#include "demodb.h"
#include "connection.h"
#include "schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// Reports one refusal on stderr and hands back the exit code, so main can end with "return
// fail(...)" and stdout carries no error text.
int fail(const QString &message)
{
    QTextStream(stderr) << "makedemodb: " << message << Qt::endl;
    return 1;
}

// Gives the option's value, or its default when it was not passed, as a number. Text such as
// "12x", or a number beyond long long, gives nullopt. The range is not judged here: "-5" comes
// back as -5 and is left to whyNotDemoOptions.
std::optional<long long> count(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    bool ok = false;
    const long long n = parser.value(option).toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("makedemodb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates a demo tax-year database for a fictional Brelwick County district, tax year 2022, "
                       "as a new SQLite file. An existing file is never overwritten."));
    parser.addHelpOption();
    // The defaults shown in the help and parsed when an option is left out come from DemoOptions
    // itself, so a change there needs no second edit here.
    const data::DemoOptions defaults;
    const QCommandLineOption parcels(
        QStringLiteral("parcels"),
        QStringLiteral("Real-estate bills of the duplicate (default %1).").arg(defaults.parcels), QStringLiteral("N"),
        QString::number(defaults.parcels));
    const QCommandLineOption perCapita(QStringLiteral("percapita"),
                                       QStringLiteral("Per-capita bills (default %1).").arg(defaults.perCapita),
                                       QStringLiteral("N"), QString::number(defaults.perCapita));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the random choices; the same seed gives the same "
                                                 "database (default %1).")
                                      .arg(defaults.seed),
                                  QStringLiteral("N"), QString::number(defaults.seed));
    const QCommandLineOption serverIndexes(
        QStringLiteral("server-search-indexes"),
        QStringLiteral("Prints the statements that make the grids' search indexes on a PostgreSQL server, each "
                       "ending in \";\" on a line of its own, and creates no file."));
    const QCommandLineOption programTables(
        QStringLiteral("program-tables"),
        QStringLiteral("Prints the statements that make the program's own tables, each ending in \";\" on a line "
                       "of its own, and creates no file."));
    parser.addOption(parcels);
    parser.addOption(perCapita);
    parser.addOption(seed);
    parser.addOption(serverIndexes);
    parser.addOption(programTables);
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("The database file to create."));
    // Ends the process itself after --help or an unknown option; what follows runs only with
    // options declared above.
    parser.process(app);

    // Both printing modes return before the path is looked at, so neither needs one. With both
    // options given, only the index statements are printed.
    if (parser.isSet(serverIndexes)) {
        QTextStream out(stdout);
        for (const QString &statement : data::searchIndexStatements(true))
            out << statement << ";\n";
        return 0;
    }

    if (parser.isSet(programTables)) {
        QTextStream out(stdout);
        for (const QString &statement : data::programTableStatements())
            out << statement << ";\n";
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1 || args.first().isEmpty())
        return fail(QStringLiteral("give the path of the database file to create (see --help)."));

    data::DemoOptions o;
    const auto nParcels = count(parser, parcels), nPerCapita = count(parser, perCapita);
    bool seedOk = false;
    // The seed is read unsigned, since count's signed long long could not hold the upper half of
    // DemoOptions::seed.
    o.seed = parser.value(seed).toULongLong(&seedOk);
    if (!nParcels || !nPerCapita || !seedOk)
        return fail(QStringLiteral("--parcels, --percapita and --seed take whole numbers."));
    // Clamped before the cast to int, with one step left outside the range at either end, so a
    // wrong count stays recognisably wrong. For example, 4294968296 (2^32 + 1000) would narrow to
    // a plausible 1000; here it becomes 500001, which whyNotDemoOptions can tell from a valid
    // count.
    o.parcels = int(std::clamp<long long>(*nParcels, -1, data::MaxDemoBills + 1LL));
    o.perCapita = int(std::clamp<long long>(*nPerCapita, -1, data::MaxDemoBills + 1LL));
    const QString why = data::whyNotDemoOptions(o);
    if (!why.isEmpty())
        return fail(why);

    const QFileInfo target(args.first());
    const QString path = target.absoluteFilePath();
    // exists() follows a link, so a link to a missing target counts as absent; isSymLink() catches
    // that case. The removal in the catch block below relies on this check having refused anything
    // that stood at the path.
    if (target.exists() || target.isSymLink())
        return fail(QStringLiteral("%1 exists already; it is not overwritten.").arg(path));
    // SQLite creates a missing file but not a missing folder; asking here gives a clearer message
    // than the driver's.
    if (!QFileInfo(target.absolutePath()).isDir())
        return fail(QStringLiteral("the folder %1 does not exist.").arg(target.absolutePath()));
    // The path goes unquoted into the connection string below, where ";" ends a value: "a;b.db"
    // would be read as the database "a".
    if (path.contains(QLatin1Char(';')))
        return fail(QStringLiteral("the path must not contain \";\"."));

    // Declared outside the try so that the counts outlive the connection. The connection is
    // declared inside it, so unwinding destroys it before the handler removes the file.
    data::DemoSummary s;
    try {
        db::Connection c;
        c.open(QStringLiteral("DRIVER=SQLite3;Database=%1").arg(path));
        // The tables must exist before makeDemoDatabase fills them. Its own transaction undoes
        // only the rows, so after a failure the file and its schema would remain without the
        // removal in the handler.
        data::createSchema(c);
        s = data::makeDemoDatabase(c, o);
    } catch (const std::exception &e) {
        // The file did not exist before: whatever is there now is ours and unfinished.
        QFile::remove(path);
        return fail(QString::fromUtf8(e.what()));
    }

    QTextStream(stdout) << path << ": tax year 2022, " << s.parcels << " real-estate bills and " << s.addedBills
                        << " added (" << s.adjustedBills << " adjusted, " << s.addressChanges
                        << " with address changes), " << s.perCapita << " per-capita bills and " << s.pcAddedBills
                        << " added (" << s.pcAdjustedBills << " adjusted, " << s.pcAddressChanges
                        << " with address changes)" << Qt::endl;
    return 0;
}
