#pragma once

// How long a write's statement on a server waits for another connection's lock, looked
// at from a connection of its own while the statement runs. Private to this library.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace db {

class Connection;

class LockWatch
{
public:
    /// Opens its connection to a server when a statement first runs long: the connection
    /// string, or the data source, user and password (open takes them as given).
    LockWatch(QString connectionString, QString dsn, QString user, QString password);
    ~LockWatch();
    LockWatch(const LockWatch &) = delete;
    LockWatch &operator=(const LockWatch &) = delete;

    /// A statement of the session backend begins, which may wait allowed for locks in all;
    /// past that the watch cancels it.
    void begin(int backend, std::chrono::milliseconds allowed);
    /// The statement ended: how long it waited for locks, and whether the watch cancelled it.
    std::chrono::milliseconds end(bool *cancelled);

private:
    void run();
    /// Whether backend waits for a lock now; false with *ok false when it cannot be seen.
    bool waiting(int backend, bool *ok);
    /// Cancels backend's statement (the mutex held, so the cancel never meets a later one).
    void cancel(int backend);

    const QString m_connectionString, m_dsn, m_user, m_password;
    std::unique_ptr<Connection> m_watcher; ///< used by the watch's thread alone
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false, m_running = false, m_cancelled = false;
    unsigned m_serial = 0; ///< counts the statements watched
    int m_backend = 0;
    std::chrono::milliseconds m_allowed{0};
    std::chrono::steady_clock::duration m_waited{};
    std::chrono::steady_clock::time_point m_started;
    std::thread m_thread;
};

} // namespace db
