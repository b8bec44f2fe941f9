#pragma once

// Within the print code only: every call to the print server, on a thread of its own with
// a time limit, the test stand-in it answers from, and the words of a printer's state
// that a queue's state and a job's end are both told in.

#include "printerror.h"
#include "printhooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace print::detail {

/// The stand-in print system while a test sets one.
std::optional<QueueSystem> testSystemCopy();

/// How long a call to the print server is waited for (setServerAnswerLimit).
int serverAnswerLimit();
/// How long the window's thread blocks on a call before it takes its events meanwhile.
constexpr int BlockMs = 30;

/// Thrown by a call whose request got no answer (the connection failed or timed out).
struct NoAnswer
{
};

/// One call to the print server, on a thread of its own over a connection of its own,
/// waited for limitMs at most: a call that has not answered by then is given up (its
/// connection shut) and ServerSilent names printer. The window's thread takes its events
/// while it waits. connect: the call needs the server (test stand-ins do not).
template <class T>
T askServer(const QString &printer, bool connect, std::function<T(http_t *)> call, int limitMs = serverAnswerLimit())
{
    struct Asked
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        bool silent = false;
        bool connected = false;
        bool abandoned = false;
        int fd = -1;
        QEventLoop *loop = nullptr;
        std::optional<T> answer;
        std::exception_ptr failure;
    };
    const auto asked = std::make_shared<Asked>();
    std::thread([asked, connect, call = std::move(call), limitMs] {
        http_t *http = nullptr;
        bool silent = false;
        if (connect) {
            http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, limitMs, nullptr);
            silent = http == nullptr;
            if (http) {
                // Each wait for the server ends after the limit.
                httpSetTimeout(http, limitMs / 1000.0, nullptr, nullptr);
                const std::lock_guard<std::mutex> lock(asked->mutex);
                asked->fd = httpGetFd(http);
                silent = asked->abandoned;
            }
        }
        const bool connected = !connect || http != nullptr;
        std::optional<T> answer;
        std::exception_ptr failure;
        if (!silent) {
            try {
                answer.emplace(call(http));
            } catch (const NoAnswer &) {
                silent = true;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        {
            const std::lock_guard<std::mutex> lock(asked->mutex);
            asked->fd = -1;
        }
        if (http)
            httpClose(http);
        const std::lock_guard<std::mutex> lock(asked->mutex);
        asked->done = true;
        asked->silent = silent;
        asked->connected = connected;
        asked->answer = std::move(answer);
        asked->failure = failure;
        if (asked->loop)
            QMetaObject::invokeMethod(asked->loop, &QEventLoop::quit, Qt::QueuedConnection);
        asked->cv.notify_all();
    }).detach();

    QElapsedTimer clock;
    clock.start();
    const QCoreApplication *app = QCoreApplication::instance();
    const bool window = app && QThread::currentThread() == app->thread();
    std::unique_lock<std::mutex> lock(asked->mutex);
    asked->cv.wait_for(lock, std::chrono::milliseconds(window ? std::min(BlockMs, limitMs) : limitMs),
                       [&] { return asked->done; });
    if (!asked->done && window) {
        // The window keeps painting and its timers keep running; the keyboard and mouse wait.
        QEventLoop loop;
        asked->loop = &loop;
        lock.unlock();
        QTimer::singleShot(int(std::max<qint64>(0, limitMs - clock.elapsed())), &loop, &QEventLoop::quit);
        {
            const std::lock_guard<std::mutex> check(asked->mutex);
            if (asked->done)
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        lock.lock();
        asked->loop = nullptr;
    }
    if (!asked->done) {
        // Given up: its connection is shut, so that nothing it sent goes on.
        asked->abandoned = true;
        if (asked->fd >= 0)
            ::shutdown(asked->fd, SHUT_RDWR);
        throw ServerSilent(printer, limitMs);
    }
    if (asked->silent)
        throw ServerSilent(printer, asked->connected ? limitMs : 0);
    if (asked->failure)
        std::rethrow_exception(asked->failure);
    return std::move(*asked->answer);
}

QStringList keywords(ipp_attribute_t *attr);
QString text(ipp_t *response, const char *name);

using Response = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

/// A queue's state as the print server gives it.
QueueState stateOf(const std::optional<QueueSystem> &test, const QString &queue);
/// A queue's state. A pool counts as stopped once every member has stopped, and as out
/// of paper once every member is (its members' no-paper keywords then its own).
QueueState effectiveState(const std::optional<QueueSystem> &test, const QString &queue);

QString withoutFullStop(QString text);
/// A printer reason without its severity ("media-empty-report" is "media-empty").
QString reasonBase(const QString &reason);
/// Keywords in the collector's words, where there are plain ones, each once.
QString wordsOf(const QStringList &reasons);
/// Why a printer cannot be reached, in its own words or else its keywords'; empty when
/// neither says so.
QString unreachableWhy(const QStringList &reasons, const QString &message);

/// The jobs followed so far are no longer followed.
void stopFollowingJobs();

} // namespace print::detail
