/*
 * Looks up settings by key, letting an environment variable win over the INI file and the file
 * over the caller's default. Nothing is cached: each call resolves the path again through
 * filePath() and opens its own QSettings, so a changed variable counts from the next call. The
 * folder getters go through the same lookup, then create the folder they return.
 */
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace core::settings {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// "DataFolder" becomes TAXCOLLECTOR_DATAFOLDER: upper-casing adds no underscore between words.
QString envName(const char *key)
{
    return QStringLiteral("TAXCOLLECTOR_") + QString::fromLatin1(key).toUpper();
}

QString ensureFolder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

} // namespace

QString filePath()
{
    const QString env = qEnvironmentVariable("TAXCOLLECTOR_SETTINGS");
    // An empty variable counts as unset here, unlike in value().
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/BrelwickTaxCollector/settings.ini");
}

QString value(const char *key, const QString &defaultValue)
{
    const QString name = envName(key);
    // Tests for presence, not content: a variable set to nothing still overrides the file, with
    // empty text.
    if (qEnvironmentVariableIsSet(name.toLatin1().constData()))
        return qEnvironmentVariable(name.toLatin1().constData());
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(QString::fromLatin1(key), defaultValue).toString();
}

void setValue(const char *key, const QString &value)
{
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The file exists, readable by the user alone, before anything is written into it.
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        // NewOnly fails if the file has appeared since the check above, so existing settings are
        // not truncated.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
            f.close();
    }
    {
        // The inner scope destroys the QSettings object before the permissions are set below.
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QString::fromLatin1(key), value);
        s.sync();
    }
    QFile::setPermissions(path, OwnerOnly);
}

bool tightenFilePermissions()
{
    const QString path = filePath();
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!(info.permissions() & others))
        return false;
    const QSettings s(path, QSettings::IniFormat);
    if (!s.contains(QString::fromLatin1(DataSourcePassword)) && !s.contains(QString::fromLatin1(SmtpPassword)))
        return false;
    // A failed change also returns false, as if there had been nothing to do.
    return QFile::setPermissions(path, OwnerOnly);
}

QString dataFolder()
{
    return ensureFolder(value(DataFolder, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                              QStringLiteral("/BrelwickTaxCollector")));
}

QString pdfFolder()
{
    return ensureFolder(value(PdfFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                             QStringLiteral("/Tax Collector PDF")));
}

} // namespace core::settings
