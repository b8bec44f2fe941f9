/*
 * Runs a thread beside a session's statements and cancels one whose waits for locks add up to its
 * allowance. begin and end, called around a statement, post its state under m_mutex and signal
 * m_changed; run sleeps until a statement is running, then asks the server through waiting and
 * sums the time spent locked. The mutex is free while the server is asked but held while a cancel
 * is sent.
 */
#include "lockwatch.h"

#include "connection.h"
#include "dberror.h"

namespace db {

namespace {

/// Most statements are over before the first look: they cost the watch nothing more.
constexpr std::chrono::milliseconds FirstLook{50};
constexpr std::chrono::milliseconds Every{50};

} // namespace

LockWatch::LockWatch(QString connectionString, QString dsn, QString user, QString password)
    : m_connectionString(std::move(connectionString)), m_dsn(std::move(dsn)), m_user(std::move(user)),
      m_password(std::move(password))
{
    m_thread = std::thread([this] { run(); });
}

LockWatch::~LockWatch()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void LockWatch::begin(int backend, std::chrono::milliseconds allowed)
{
    {
        const std::lock_guard lock(m_mutex);
        // The new serial tells run that the statement it watched is gone, even when the next one
        // began before it took the mutex again and m_running is true once more.
        ++m_serial;
        m_running = true;
        m_cancelled = false;
        m_backend = backend;
        m_allowed = allowed;
        m_waited = {};
        m_started = std::chrono::steady_clock::now();
    }
    m_changed.notify_all();
}

std::chrono::milliseconds LockWatch::end(bool *cancelled)
{
    std::chrono::steady_clock::duration waited;
    {
        // A cancel on its way is sent before this returns: it never reaches a later statement.
        const std::lock_guard lock(m_mutex);
        m_running = false;
        waited = m_waited;
        *cancelled = m_cancelled;
    }
    m_changed.notify_all();
    return std::chrono::duration_cast<std::chrono::milliseconds>(waited);
}

bool LockWatch::waiting(int backend, bool *ok)
{
    *ok = false;
    try {
        if (!m_watcher || !m_watcher->isOpen()) {
            m_watcher = std::make_unique<Connection>();
            if (!m_connectionString.isEmpty())
                m_watcher->open(m_connectionString);
            else
                m_watcher->openDataSource(m_dsn, m_user, m_password);
        }
        const bool locked =
            m_watcher->scalar(QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = ?"), {backend})
                .toString() == u"Lock";
        *ok = true;
        return locked;
    } catch (const std::exception &) {
        // A failed connection is dropped so that the next call opens a fresh one. The exception
        // must not leave the watch's thread, where it would end the program.
        m_watcher.reset();
        return false;
    }
}

void LockWatch::cancel(int backend)
{
    try {
        m_watcher->scalar(QStringLiteral("SELECT pg_cancel_backend(CAST(? AS INTEGER))"), {backend});
        m_cancelled = true;
    } catch (const std::exception &) {
        m_watcher.reset();
    }
}

void LockWatch::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || m_running; });
        if (m_stop)
            return;
        const unsigned mine = m_serial;
        const int backend = m_backend;
        const auto over = [&] { return m_stop || !m_running || m_serial != mine; };
        if (m_changed.wait_for(lock, FirstLook, over))
            continue;
        // A lock seen at the first look is taken as waited for since the statement began.
        auto last = m_started;
        while (!over()) {
            // The query may take long, and begin, end and the destructor need the mutex meanwhile;
            // hence over() is asked again before the answer counts.
            lock.unlock();
            bool ok = false;
            const bool locked = waiting(backend, &ok);
            const auto now = std::chrono::steady_clock::now();
            lock.lock();
            if (over())
                break;
            if (!ok) {
                // Unseen: the server's own lock timeout is all the statement has.
                m_changed.wait(lock, over);
                break;
            }
            // With 100 ms allowed, a lock seen at 50 ms counts 50, and one still seen at 100 ms
            // reaches the limit and cancels. Time up to a look that sees no lock is not counted.
            if (locked)
                m_waited += now - last;
            last = now;
            if (m_waited >= m_allowed) {
                cancel(backend);
                m_changed.wait(lock, over);
                break;
            }
            m_changed.wait_for(lock, Every, over);
        }
    }
}

} // namespace db
