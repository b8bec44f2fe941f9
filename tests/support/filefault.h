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
