#include "relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

namespace test {

QString connectionThrough(const TestDatabase &t, int port)
{
    QStringList parts{QStringLiteral("Driver={PostgreSQL Unicode}")};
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
    return 5432;
}

} // namespace test
