/*
 * Makes writes fail for lack of room in two ways: by lowering the process's file size limit, in a
 * forked child or for the life of an object, and by filling a small tmpfs. Only the soft limit is
 * changed, so it can be raised again. SIGXFSZ has to be ignored meanwhile, since its default
 * action ends the process instead of letting the write fail. Both fill methods of the small disk
 * return false unless the mount succeeded.
 */
#include "filefault.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>

#include <QDir>
#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

QString inChildWithFileLimit(long long limit, const std::function<QString()> &f)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        return QStringLiteral("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = rlim_t(limit);
        ::setrlimit(RLIMIT_FSIZE, &r);
        // Whatever f changes in memory is lost with the child; only its text goes back, through
        // the pipe, which the file size limit doesn't touch.
        const QByteArray out = f().toUtf8();
        // A short or failed write becomes exit status 1, which the parent reports. _exit skips the
        // exit handlers and stream buffers inherited from the parent.
        const ssize_t written = ::write(fds[1], out.constData(), size_t(out.size()));
        ::_exit(written == out.size() ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray in;
    char buf[4096];
    // Read to the end before waitpid: a child with more text than the pipe holds would block in
    // write and never exit. The end comes only because the parent has closed its own writing side.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n > 0)
            in.append(buf, n);
        else if (errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Also taken when a signal ended the child; text already read is then dropped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child failed");
    return QString::fromUtf8(in);
}

FileLimit::FileLimit(long long limit)
{
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    // An unlimited value becomes -1 here and turns back into RLIM_INFINITY when the destructor
    // casts it.
    m_before = (long long)r.rlim_cur;
    r.rlim_cur = rlim_t(limit);
    ::setrlimit(RLIMIT_FSIZE, &r);
}

FileLimit::~FileLimit()
{
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    // The limit is restored before the handler, so no write meets the lowered limit with the
    // signal active again.
    r.rlim_cur = rlim_t(m_before);
    ::setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, m_handler);
}

} // namespace test

namespace test {

SmallDisk::SmallDisk(int kilobytes, int files)
{
    // A writable array, because mkdtemp puts the chosen name over the X's.
    char folder[] = "/tmp/small-disk-XXXXXX";
    if (!::mkdtemp(folder)) {
        m_refusal = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_path = QString::fromLocal8Bit(folder);
    QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (files > 0)
        options += ",nr_inodes=" + QByteArray::number(files);
    if (::mount("tax-small-disk", folder, "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        // The reason is read from errno before rmdir can change it. With the path cleared, the
        // destructor has nothing to undo.
        m_refusal =
            QStringLiteral("a small disk cannot be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::rmdir(folder);
        m_path.clear();
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_path.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(m_path);
    // Detached even while something still holds a file open in it.
    if (m_mounted)
        ::umount2(native.constData(), MNT_DETACH);
    ::rmdir(native.constData());
}

bool SmallDisk::fillLeaving(long long bytes)
{
    if (!m_mounted)
        return false;
    const QByteArray filler = QFile::encodeName(QDir(m_path).filePath(QStringLiteral("filler")));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    bool ok = true;
    for (;;) {
        struct statvfs st;
        if (::statvfs(QFile::encodeName(m_path).constData(), &st) != 0) {
            ok = false;
            break;
        }
        // Asked anew each round, since space is used up in whole blocks. With 4096-byte blocks,
        // 12288 free and bytes 5000, it writes 4096, then 3192, which takes a full block and
        // leaves 4096.
        const long long free = (long long)st.f_bavail * (long long)st.f_frsize;
        if (free <= bytes)
            break;
        if (::write(fd, block.constData(), size_t(std::min<long long>(block.size(), free - bytes))) <= 0) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

bool SmallDisk::fillNamesLeaving(int files)
{
    if (!m_mounted)
        return false;
    int made = 0;
    for (;; ++made) {
        const QByteArray name = QFile::encodeName(QDir(m_path).filePath(QStringLiteral("filler-%1").arg(made)));
        // O_EXCL refuses a filler-0 left by an earlier call, and the method then returns false;
        // emptyFiller clears such names.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != ENOSPC)
                return false;
            break;
        }
        ::close(fd);
    }
    if (made < files)
        return false;
    // The last ones made go: with 5 made and files 2, filler-3 and filler-4 are removed.
    for (int i = made - files; i < made; ++i)
        QFile::remove(QDir(m_path).filePath(QStringLiteral("filler-%1").arg(i)));
    return true;
}

void SmallDisk::emptyFiller()
{
    const QDir dir(m_path);
    for (const QString &name : dir.entryList({QStringLiteral("filler*")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

} // namespace test
