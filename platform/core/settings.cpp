#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace core::settings {

namespace {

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
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/BrelwickTaxCollector/settings.ini");
}

QString value(const char *key, const QString &defaultValue)
{
    const QString name = envName(key);
    if (qEnvironmentVariableIsSet(name.toLatin1().constData()))
        return qEnvironmentVariable(name.toLatin1().constData());
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(QString::fromLatin1(key), defaultValue).toString();
}

void setValue(const char *key, const QString &value)
{
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QString::fromLatin1(key), value);
        s.sync();
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString dataFolder()
{
    return ensureFolder(value(DataFolder, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                              + QStringLiteral("/BrelwickTaxCollector")));
}

QString pdfFolder()
{
    return ensureFolder(value(PdfFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                             + QStringLiteral("/Tax Collector PDF")));
}

} // namespace core::settings
