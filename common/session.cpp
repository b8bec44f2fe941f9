#include "session.h"

#include "connection.h"
#include "dberror.h"
#include "publicvariables.h"
#include "settings.h"

#include <QFile>
#include <QFileInfo>

namespace {
QString g_commandLine;
std::function<void(const QString &)> g_captionHook;
QString g_caption;
} // namespace

QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

void setCommandLine(const QString &commandLine)
{
    g_commandLine = commandLine;
}

QString DataSourceName()
{
    QString name = QString::fromLatin1(EditionDataSource);
    const QString extra = g_commandLine.trimmed();
    if (!extra.isEmpty())
        name += QStringLiteral("-") + extra;
    return name;
}

void OpenNamedDataSource(db::Connection &c, const QString &name, const QString &user, const QString &password)
{
    // A file engine's driver makes an empty database where the file is missing; a
    // server's Database is the name of a database on it. Which one it is, only the
    // driver knows once connected: a file that was missing is refused then, and the
    // empty one the driver just made goes again.
    const QString file = db::Connection::dataSourceDatabase(name);
    const bool missing = !file.isEmpty() && !QFileInfo::exists(file);
    c.openDataSource(name, user, password);
    if (missing && c.isFileEngine()) {
        c.close();
        const QFileInfo made(file);
        if (made.exists() && made.size() == 0)
            QFile::remove(file);
        throw db::DbError(QStringLiteral("The database %1 of the data source %2 does not exist.").arg(file, name), {});
    }
}

void OpenDataSource(db::Connection &c)
{
    OpenNamedDataSource(c, DataSourceName(), QString(), core::settings::value(core::settings::DataSourcePassword));
}

void OpenMainConnection()
{
    OpenDataSource(MainConnection);
}

QString ReadCurrentTaxYear()
{
    const db::Recordset county = MainConnection.query(
        QStringLiteral("SELECT TaxYear FROM Millfile WHERE District = ? AND Ward = ? ORDER BY TaxYear"),
        {QStringLiteral("00"), QStringLiteral("0")});
    if (county.eof())
        throw db::DbError(QStringLiteral("The county row of Millfile is missing."), {});
    const QString year = county.field(u"TaxYear").toString();
    CurrentTaxYear = year;
    return year;
}

void LoadDistrictContext()
{
    CurrentDistrict = runDistrict();
}

data::DistrictContext runDistrict()
{
    return data::loadDistrictContext(MainConnection, CurrentTaxYear.trimmed());
}

QString ReconnectedTitle(const QString &taxYear)
{
    return taxYear + QStringLiteral(" Brelwick County Tax Collector     Version ") + VersionText();
}

void setMainWindowCaptionHook(std::function<void(const QString &)> hook)
{
    g_captionHook = std::move(hook);
}

void SetMainWindowCaption(const QString &caption)
{
    g_caption = caption;
    if (g_captionHook)
        g_captionHook(caption);
}

QString MainWindowCaption()
{
    return g_caption;
}
