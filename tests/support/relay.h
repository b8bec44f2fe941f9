#pragma once

#include "testdb.h"

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace test {

/// A TCP relay between the driver and the server that can cut the connection the way a
/// network or a server does: the reply to the next COMMIT never reaches the client (the
/// server has committed), and new connections can be refused.
class Relay
{
public:
    explicit Relay(int serverPort) : m_serverPort(serverPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 16);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { loop(); });
    }
    ~Relay()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
        for (const auto &[client, server] : m_pairs) {
            ::close(client);
            ::close(server);
        }
    }
    int port() const { return m_port; }
    std::atomic<bool> dropCommitReply{false};
    std::atomic<bool> refuse{false};
    std::atomic<int> commitsCut{0};
    /// What the clients sent, a read at a time: one an exchange, as a client waits for
    /// each answer before it sends again.
    std::atomic<int> sends{0};

private:
    int connectServer() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(m_serverPort));
        if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }
    static bool sendAll(int fd, const char *data, ssize_t n)
    {
        while (n > 0) {
            const ssize_t sent = ::write(fd, data, size_t(n));
            if (sent <= 0)
                return false;
            data += sent;
            n -= sent;
        }
        return true;
    }
    void cut(size_t i)
    {
        ::close(m_pairs[i].first);
        ::close(m_pairs[i].second);
        m_pairs.erase(m_pairs.begin() + qsizetype(i));
    }
    void loop()
    {
        char buf[65536];
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const auto &[client, server] : m_pairs) {
                fds.push_back({client, POLLIN, 0});
                fds.push_back({server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            // A pair accepted now was not polled: it waits for the next round.
            const size_t polled = m_pairs.size();
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                const int server = refuse ? -1 : connectServer();
                if (server < 0)
                    ::close(client);
                else
                    m_pairs.push_back({client, server});
            }
            for (size_t i = polled; i-- > 0;) {
                const pollfd &c = fds[1 + 2 * i], &s = fds[2 + 2 * i];
                if (c.revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(m_pairs[i].first, buf, sizeof buf);
                    if (n <= 0) {
                        cut(i);
                        continue;
                    }
                    ++sends;
                    const bool commit =
                        dropCommitReply && std::string_view(buf, size_t(n)).find("COMMIT") != std::string_view::npos;
                    if (!sendAll(m_pairs[i].second, buf, n)) {
                        cut(i);
                        continue;
                    }
                    if (commit) {
                        // The server commits and answers; the answer goes nowhere.
                        pollfd answer{m_pairs[i].second, POLLIN, 0};
                        if (::poll(&answer, 1, 5000) > 0 && ::read(m_pairs[i].second, buf, sizeof buf) < 0)
                            answer.revents = 0;
                        dropCommitReply = false;
                        ++commitsCut;
                        cut(i);
                        continue;
                    }
                }
                if (s.revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(m_pairs[i].second, buf, sizeof buf);
                    if (n <= 0) {
                        cut(i);
                        continue;
                    }
                    if (!sendAll(m_pairs[i].first, buf, n))
                        cut(i);
                }
            }
        }
    }

    int m_serverPort;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::vector<std::pair<int, int>> m_pairs;
    std::thread m_thread;
};

/// The test database's server attributes with another port, as a connection string.
QString connectionThrough(const TestDatabase &t, int port);
/// The port of the test database's server.
int serverPort(const TestDatabase &t);
/// The server process of a connection's session.
long long sessionOf(db::Connection &c);
/// Ends a session from the test database's own connection (pg_terminate_backend) and
/// waits until the server has let it go; its client hears of it at its next call.
void endSession(TestDatabase &t, long long session);

} // namespace test
