#include "files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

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

unsigned programFileMode(const QString &folder)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), &st) == 0 &&
        S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID) && (st.st_mode & S_IRGRP))
        return 0640;
    return 0600;
}

QString writeFailureWords(const QString &reason)
{
    const std::pair<int, const char *> words[] = {
        {ENOSPC, "no space is left on the disk"},
        {EDQUOT, "this account's share of the disk is used up"},
        {EFBIG, "the file is larger than the system lets it grow"},
        {EROFS, "the disk is read-only"},
        {EACCES, "this account may not write there"},
        {EPERM, "this account may not write there"},
        {EIO, "the disk could not be written (an input/output error)"},
        {ENOENT, "the folder does not exist"},
        {ENOTDIR, "a file of that name stands in the folder's place"},
    };
    for (const auto &[error, text] : words)
        if (reason == systemReason(error))
            return QString::fromLatin1(text);
    QString out = reason;
    if (!out.isEmpty())
        out[0] = out[0].toLower();
    return out;
}

namespace {

/// The folder a path names a file in.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash > 0 ? path.left(slash) : slash == 0 ? QStringLiteral("/") : QStringLiteral(".");
}

/// Flushes a folder to the disk, so that a rename in it stands after a power loss.
void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(folderOf(path));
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
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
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
    const mode_t mode =
        access == Access::UserAlone ? (kind == Kind::File ? 0600 : 0700) : (kind == Kind::File ? 0666 : 0777);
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

QString OwnTemporary::renameTo(const QString &target, Access access)
{
    if (m_path.isEmpty())
        return systemReason(ENOENT);
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0)
        return systemReason(errno);
    named(target, access);
    return {};
}

QString OwnTemporary::renameToFree(const QString &target, Access access)
{
    if (m_path.isEmpty())
        return systemReason(ENOENT);
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(target);
    // A link never takes the place of a file already there.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        named(target, access);
        return {};
    }
    const int error = errno;
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP)
        return systemReason(error);
    // A file system without links (a FAT stick): a rename that will not replace, else
    // one after a look (another writer could take the name between the two).
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
            return systemReason(errno);
        struct stat st;
        if (::lstat(to.constData(), &st) == 0)
            return systemReason(EEXIST);
        if (::rename(from.constData(), to.constData()) != 0)
            return systemReason(errno);
    }
    named(target, access);
    return {};
}

void OwnTemporary::named(const QString &target, Access access)
{
    m_path.clear();
    // Only now, with its name: a writer killed before leaves its temporary the user's alone.
    // A mode that cannot be given leaves the file the user's alone, which is safe.
    if (m_fd >= 0 && m_kind == Kind::File && access == Access::Usual)
        (void)::fchmod(m_fd, mode_t(programFileMode(folderOf(target))));
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    syncFolderOf(target);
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

namespace {

/// Removes every file or folder of the folder that a name test picks and no living
/// writer holds.
void removeUnheld(const QString &folder, const QString &pattern, const std::function<bool(const QString &)> &picked)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({pattern}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!picked(name))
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

const QString PartSuffix = QStringLiteral(".part");

/// The folder of a PendingFile's path and the prefix of its temporaries' names.
std::pair<QString, QString> temporaryPlace(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? path.left(slash + 1) : QString();
    return {folder.isEmpty() ? QStringLiteral(".") : folder, u'.' + path.mid(slash + 1) + u'.'};
}

} // namespace

void removeLeftovers(const QString &folder, const QString &prefix, const QString &suffix)
{
    removeUnheld(folder, prefix + QStringLiteral("*") + suffix,
                 [&](const QString &name) { return name.size() == prefix.size() + RandomCharacters + suffix.size(); });
}

void removePendingLeftovers(const QString &folder, const QString &namePrefix)
{
    const QString prefix = u'.' + namePrefix;
    removeUnheld(folder, prefix + QStringLiteral("*") + PartSuffix, [&](const QString &name) {
        // ".", a name, ".", six characters, ".part"
        const qsizetype dot = name.size() - PartSuffix.size() - RandomCharacters - 1;
        return dot >= prefix.size() && name[dot] == u'.';
    });
}

Leftovers pendingLeftovers(const QString &path)
{
    const auto [folder, prefix] = temporaryPlace(path);
    Leftovers out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({prefix + QStringLiteral("*") + PartSuffix}, QDir::Files | QDir::Hidden)) {
        if (name.size() != prefix.size() + RandomCharacters + PartSuffix.size())
            continue;
        const QString file = dir.filePath(name);
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            out.free << file;
        else
            out.held = true;
        ::close(fd);
    }
    return out;
}

bool takeLeftover(const QString &leftover, const QString &path, Access access,
                  const std::function<bool(const QByteArray &)> &accept, QString *reason)
{
    const QByteArray native = QFile::encodeName(leftover);
    const int fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const auto done = [fd](bool named) {
        ::close(fd);
        return named;
    };
    // Held while it is looked at: a cleaner or another taker passes it by.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameFile(fd, native))
        return done(false);
    QByteArray contents;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (reason)
                *reason = systemReason(errno);
            return done(false);
        }
        if (n == 0)
            break;
        contents.append(buffer, n);
    }
    if (!accept(contents)) {
        ::unlink(native.constData());
        return done(false);
    }
    if (::rename(native.constData(), QFile::encodeName(path).constData()) != 0) {
        if (reason)
            *reason = systemReason(errno);
        return done(false);
    }
    // With its name only: until then it stays the user's alone.
    if (access == Access::Usual)
        (void)::fchmod(fd, mode_t(programFileMode(folderOf(path))));
    syncFolderOf(path);
    return done(true);
}

PendingFile::PendingFile(QString path, Access access) : m_path(std::move(path)), m_access(access) {}

QString PendingFile::prepare(QByteArrayView data)
{
    const auto [folder, prefix] = temporaryPlace(m_path);
    removeLeftovers(folder, prefix, PartSuffix);
    // The user's alone until it takes its name.
    if (const QString reason = m_file.create(folder, prefix, PartSuffix, Access::UserAlone); !reason.isEmpty())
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
    if (const QString reason = m_file.renameTo(m_path, m_access); !reason.isEmpty()) {
        m_file.keepAs(m_path + QStringLiteral(".part"));
        return reason;
    }
    return {};
}

namespace {

/// The mode bits of Qt's permissions (the owner's, the group's and the others').
mode_t permissionBits(QFileDevice::Permissions p)
{
    mode_t m = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[qt, mode] : bits)
        if (p.testFlag(qt))
            m |= mode;
    return m;
}

} // namespace

QString copyAll(QIODevice &in, QFileDevice &out)
{
    // Written straight to the descriptor: Qt gives "Unknown error" for a write the disk
    // cut short, where writing the rest again gives the system's reason.
    if (!out.flush())
        return out.errorString();
    const int fd = out.handle();
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return in.errorString();
        if (n == 0)
            break;
        if (fd < 0) {
            if (out.write(buffer.constData(), n) != n)
                return out.errorString();
        } else if (const QString reason = writeAll(fd, QByteArrayView(buffer.constData(), n)); !reason.isEmpty()) {
            return reason;
        }
    }
    // The error of a failed flush is lost once the file closes: read it here.
    if (!out.flush())
        return out.errorString();
    return {};
}

QString copyFileReplacing(const QString &source, const QString &target)
{
    const auto failed = [&](const QString &reason) {
        return QStringLiteral("%1 could not be copied to %2: %3").arg(source, target, reason);
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(in.errorString());
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral("./") : target.left(slash + 1);
    const QString prefix = u'.' + target.mid(slash + 1) + u'.';
    const QString suffix = QStringLiteral(".part");
    removeLeftovers(folder, prefix, suffix);
    // Readable by the user alone until it is whole; then as private as its source.
    OwnTemporary part;
    if (const QString reason = part.create(folder, prefix, suffix, Access::UserAlone); !reason.isEmpty())
        return failed(reason);
    QFile out;
    if (!out.open(part.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return failed(out.errorString());
    if (const QString reason = copyAll(in, out); !reason.isEmpty())
        return failed(reason);
    out.close();
    if (::fsync(part.handle()) != 0 || ::fchmod(part.handle(), permissionBits(in.permissions())) != 0)
        return failed(systemReason(errno));
    if (const QString reason = part.renameTo(target); !reason.isEmpty())
        return failed(reason);
    return {};
}

} // namespace core
