#include "files.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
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

PendingFile::PendingFile(QString path) : m_path(std::move(path)) {}

PendingFile::~PendingFile()
{
    if (m_prepared && !m_committed && !m_keep)
        ::unlink(QFile::encodeName(preparedPath()).constData());
}

QString PendingFile::prepare(QByteArrayView data)
{
    const QByteArray part = QFile::encodeName(preparedPath());
    // A .part left by a run that stopped half-way is written over.
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return systemReason(errno);
    m_prepared = true;
    QString reason = writeAll(fd, data);
    if (reason.isEmpty() && ::fsync(fd) != 0)
        reason = systemReason(errno);
    // Some file systems report a failed write only when the file closes.
    if (::close(fd) != 0 && reason.isEmpty())
        reason = systemReason(errno);
    if (!reason.isEmpty()) {
        ::unlink(part.constData());
        m_prepared = false;
    }
    return reason;
}

QString PendingFile::commit()
{
    if (!m_prepared)
        return systemReason(ENOENT);
    if (::rename(QFile::encodeName(preparedPath()).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_keep = true;
        return systemReason(errno);
    }
    m_committed = true;
    // The rename stands after a power loss only once the folder is on the disk.
    const qsizetype slash = m_path.lastIndexOf(u'/');
    const QByteArray folder = QFile::encodeName(slash > 0 ? m_path.left(slash) : QStringLiteral("."));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace core
