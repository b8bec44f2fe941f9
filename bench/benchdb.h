#pragma once

// What the benchmarks share: a demo database made in a temporary folder, unless the
// command line names one.

#include "database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

class QElapsedTimer;

namespace bench {

/// The connection string of a database file through the SQLite ODBC driver.
QString connectionString(const QString &path);

/// A demo database of the given parcels (and 1,000 per-capita bills) in folder;
/// returns its path.
QString makeDemo(const QTemporaryDir &folder, int parcels);

/// The database to measure: the path given on the command line when it exists, else a
/// new demo database. Options "--name N" the caller reads are taken out of args first.
/// An empty result means the given path does not exist (the message is printed).
QString databaseFor(const QStringList &args, const QTemporaryDir &folder, int parcels);

/// The value of "--name N" in args, or the default.
int intOption(const QStringList &args, const char *name, int defaultValue);

/// The connection string of "--dsn NAME": NAME is a data source's name, or a whole
/// connection string when it holds '='. Empty without the option: the benchmark then
/// measures an SQLite file.
QString dataSourceOption(const QStringList &args);

/// What the figure names of an engine end in: nothing for SQLite, "_pg" for
/// PostgreSQL, else "_" and the engine's name in lower case.
std::string figureSuffix(const QString &engineName);

/// The time a timer has run, in seconds.
double seconds(const QElapsedTimer &timer);
/// The middle value (the upper of the two middles of an even count); 0 for none.
double median(std::vector<double> values);

/// The figure line every benchmark ends with, for scripts to read:
/// "NAME: program X s, bare Y s, ratio Z". name is one word.
void ratioLine(const char *name, double program, double bare);

} // namespace bench
