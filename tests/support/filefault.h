#pragma once

// A full disk, injected: work run in a child process whose files may not grow past a
// limit, with SIGXFSZ ignored, so a write that reaches the limit is cut short and the
// next one fails with "File too large", as a disk that fills up half-way through.

#include <QString>

#include <functional>

namespace test {

/// Runs f in a forked child whose files may grow to limit bytes; the text f returns.
/// The child does nothing but f: no database, no windows.
QString inChildWithFileLimit(long long limit, const std::function<QString()> &f);

/// The same limit on this process while it lives, for work that needs the database and
/// the windows: only files that grow past limit while it lives are refused.
class FileLimit
{
public:
    explicit FileLimit(long long limit);
    ~FileLimit();
    FileLimit(const FileLimit &) = delete;
    FileLimit &operator=(const FileLimit &) = delete;

private:
    long long m_before;
    void (*m_handler)(int);
};

} // namespace test

namespace test {

/// A file system of its own, a few kilobytes large, mounted (tmpfs) on a temporary folder
/// while this lives: a disk that fills up as a real one does ("No space left on
/// device"). Mounting needs the right to; where it is refused, mounted() is false and
/// refusal() says why, for the test to skip with.
class SmallDisk
{
public:
    /// files: how many files and folders it holds at most (0: as many as the system gives).
    explicit SmallDisk(int kilobytes, int files = 0);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &refusal() const { return m_refusal; }
    const QString &path() const { return m_path; }
    /// Fills it with one file until only about bytes are left free; whether it could.
    bool fillLeaving(long long bytes);
    /// Makes empty files until no other file can be made, then removes files of them: that
    /// many files can still be made; whether it could.
    bool fillNamesLeaving(int files);
    /// Removes what fillLeaving and fillNamesLeaving wrote.
    void emptyFiller();

private:
    QString m_path;
    QString m_refusal;
    bool m_mounted = false;
};

} // namespace test
