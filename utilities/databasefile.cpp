#include "databasefile.h"

#include "database.h"
#include "session.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace utilities {

DatabaseFile DatabaseFile::fromPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

QString DatabaseFile::baseName() const
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

DatabaseFile mainDatabaseFile()
{
    return DatabaseFile::fromPath(db::Connection::dataSourceDatabase(DataSourceName()));
}

QString backupFileName(const QString &district, const QString &baseName, const QDate &date)
{
    return QStringLiteral("Dist") + district + baseName + u'-' + date.toString(QStringLiteral("MMddyyyy"))
           + QStringLiteral(".bkp");
}

QString safetyCopyPath(const QString &folder, const QDate &date, const QTime &time)
{
    const QString stem = QStringLiteral("Merovin ") + date.toString(QStringLiteral("yyyy-MM-dd")) + u' '
                         + QLocale::system().toString(time, QStringLiteral("hh-mm-ss AP"));
    QString path = folder + stem + QStringLiteral(".tmp");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + stem + QStringLiteral(" (%1).tmp").arg(n);
    return path;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/');
}

QString copyFileReplacing(const QString &source, const QString &target)
{
    const auto failed = [&](const QString &reason) {
        return QStringLiteral("%1 could not be copied to %2: %3").arg(source, target, reason);
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return failed(out.errorString());
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return failed(in.errorString()); // out is discarded unless committed
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return failed(out.errorString());
    }
    if (!out.commit())
        return failed(out.errorString());
    // The copy is as private as the database it was taken from.
    QFile::setPermissions(target, in.permissions());
    return {};
}

} // namespace utilities
