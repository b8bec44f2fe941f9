/*
 * Builds connection strings that lead a client through another port, such as a Relay's, and looks
 * up or ends server sessions by their process number.
 */
#include "relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace test {

QString connectionThrough(const TestDatabase &t, int port)
{
    QStringList parts{QStringLiteral("Driver={PostgreSQL Unicode}")};
    // Driver and Port are replaced; the other attributes pass unchanged, and the lines become one
    // string joined by semicolons.
    for (const QString &line : t.definition().split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(u"Driver=") && !line.startsWith(u"Port="))
            parts << line;
    parts << QStringLiteral("Port=%1").arg(port);
    return parts.join(u';');
}

int serverPort(const TestDatabase &t)
{
    for (const QString &line : t.definition().split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(u"Port="))
            return line.mid(5).toInt();
    // PostgreSQL's usual port, when the definition names none.
    return 5432;
}

long long sessionOf(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
}

void endSession(TestDatabase &t, long long session)
{
    t.connection().query(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER))"), {session});
    // At most 100 waits of 20 ms, about 2 s; after that it returns even if the session is still
    // listed.
    for (int i = 0;
         i < 100 && t.connection()
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {session})
                            .toInt() > 0;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace test
