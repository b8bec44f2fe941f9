#include "files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString writeAll(int fd, QByteArrayView data)
{
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemReason(errno);
        }
        if (n == 0)
            return systemReason(EIO);
        p += n;
        left -= n;
    }
    return {};
}

QString makeFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Each folder from the top down; one that is there already is fine.
    for (qsizetype i = 1; i <= native.size(); ++i) {
        if (i < native.size() && native[i] != '/')
            continue;
        const QByteArray part = native.left(i);
        if (::mkdir(part.constData(), 0777) == 0)
            continue;
        const int error = errno;
        struct stat st;
        if (error == EEXIST && ::stat(part.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                continue;
            return systemReason(ENOTDIR);
        }
        return systemReason(error);
    }
    return {};
}

namespace {

/// Flushes a folder to the disk, so that a rename in it stands after a power loss.
void syncFolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QByteArray folder = QFile::encodeName(slash > 0 ? path.left(slash) : QStringLiteral("."));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

/// Whether path still names the file open on fd (not one made in its place since).
bool sameFile(int fd, const QByteArray &path)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

constexpr int RandomCharacters = 6;

QString randomPart()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < RandomCharacters; ++i)
        out += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
    return out;
}

QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

OwnTemporary::~OwnTemporary()
{
    remove();
}

void OwnTemporary::remove() noexcept
{
    if (!m_path.isEmpty() && !m_keep) {
        if (m_kind == Kind::File)
            ::unlink(QFile::encodeName(m_path).constData());
        else
            QDir(m_path).removeRecursively();
    }
    // The lock goes with the descriptor.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_keep = false;
}

QString OwnTemporary::create(const QString &folder, const QString &prefix, const QString &suffix, Access access,
                             Kind kind)
{
    remove();
    m_kind = kind;
    const mode_t mode = access == Access::UserAlone ? (kind == Kind::File ? 0600 : 0700)
                                                    : (kind == Kind::File ? 0666 : 0777);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = withSlash(folder) + prefix + randomPart() + suffix;
        const QByteArray native = QFile::encodeName(path);
        int fd = -1;
        if (kind == Kind::File) {
            fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        } else if (::mkdir(native.constData(), mode) == 0) {
            fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                ::rmdir(native.constData());
        }
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return systemReason(errno);
        }
        // Held until this goes. A cleaner that found it between its making and the lock
        // has taken it away: another name then.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameFile(fd, native)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_path = path;
        return {};
    }
    return systemReason(EEXIST);
}

QString OwnTemporary::renameTo(const QString &target)
{
    if (m_path.isEmpty())
        return systemReason(ENOENT);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0)
        return systemReason(errno);
    m_path.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    syncFolderOf(target);
    return {};
}

QString OwnTemporary::keepAs(const QString &name)
{
    m_keep = true;
    if (m_path.isEmpty() || m_kind != Kind::File)
        return m_path;
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype slash = name.lastIndexOf(u'/');
    const QByteArray from = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString to = attempt == 0 || dot <= slash ? (attempt == 0 ? name : name + u'.' + randomPart())
                                                        : name.left(dot) + u'.' + randomPart() + name.mid(dot);
        // A link never takes the place of a file already there.
        if (::link(from.constData(), QFile::encodeName(to).constData()) == 0) {
            ::unlink(from.constData());
            m_path = to;
            syncFolderOf(to);
            return m_path;
        }
        if (errno != EEXIST)
            break;
    }
    return m_path;
}

void removeLeftovers(const QString &folder, const QString &prefix, const QString &suffix)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({prefix + QStringLiteral("*") + suffix}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                                                    QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.size() != prefix.size() + RandomCharacters + suffix.size())
            continue;
        const QString path = dir.filePath(name);
        const QByteArray native = QFile::encodeName(path);
        struct stat st;
        if (::lstat(native.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
            continue;
        const bool folderEntry = S_ISDIR(st.st_mode);
        const int fd = ::open(native.constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (folderEntry ? O_DIRECTORY : 0));
        if (fd < 0)
            continue;
        // A writer that is alive holds its lock; one that was killed held it no longer.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, native)) {
            if (folderEntry)
                QDir(path).removeRecursively();
            else
                ::unlink(native.constData());
        }
        ::close(fd);
    }
}

PendingFile::PendingFile(QString path, Access access) : m_path(std::move(path)), m_access(access) {}

QString PendingFile::prepare(QByteArrayView data)
{
    const qsizetype slash = m_path.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? m_path.left(slash + 1) : QString();
    const QString prefix = u'.' + m_path.mid(slash + 1) + u'.';
    const QString suffix = QStringLiteral(".part");
    removeLeftovers(folder.isEmpty() ? QStringLiteral(".") : folder, prefix, suffix);
    if (const QString reason = m_file.create(folder, prefix, suffix, m_access); !reason.isEmpty())
        return reason;
    const int fd = m_file.handle();
    QString reason = writeAll(fd, data);
    if (reason.isEmpty() && ::fsync(fd) != 0)
        reason = systemReason(errno);
    if (!reason.isEmpty())
        m_file.remove();
    return reason;
}

QString PendingFile::commit()
{
    if (m_file.path().isEmpty())
        return systemReason(ENOENT);
    if (const QString reason = m_file.renameTo(m_path); !reason.isEmpty()) {
        m_file.keepAs(m_path + QStringLiteral(".part"));
        return reason;
    }
    return {};
}

} // namespace core
