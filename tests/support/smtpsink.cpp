/*
 * Plays a mail server on the loopback address for tests: a thread of its own takes one connection
 * at a time, speaks enough SMTP to accept logons and mail, and keeps each message that arrives
 * whole, refused or not. The test's settings and the kept messages are shared with that thread
 * under m_mutex. Refusals and stalls go by number, counted from 1 over the sink's life. Messages
 * are stored raw; the subject, text and attachments are parsed out of the bytes at each call.
 */
#include "smtpsink.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <QElapsedTimer>

#include <future>
#include <optional>

namespace test {

namespace {

/// The header block and the body of a message or a part.
struct Entity
{
    QList<std::pair<QString, QString>> headers; ///< unfolded, in order
    QByteArray body;

    // Names compare without regard to case; the first of several equal headers wins, and a missing
    // one gives an empty text.
    QString header(const QString &name) const
    {
        for (const auto &[n, v] : headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

Entity parseEntity(const QByteArray &raw)
{
    Entity e;
    // The first blank line parts head from body, and split + 4 steps over its two CR LF pairs.
    // Without one the whole input is head and the body stays empty.
    qsizetype split = raw.indexOf("\r\n\r\n");
    const QByteArray head = split < 0 ? raw : raw.left(split);
    e.body = split < 0 ? QByteArray() : raw.mid(split + 4);
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.isEmpty())
            continue;
        // A line that begins with a blank or tab continues the header before it and is joined to
        // it by one space.
        if ((l.startsWith(' ') || l.startsWith('\t')) && !e.headers.isEmpty()) {
            e.headers.last().second += u' ' + QString::fromUtf8(l.trimmed());
            continue;
        }
        const qsizetype colon = l.indexOf(':');
        if (colon > 0)
            e.headers.append(
                {QString::fromUtf8(l.left(colon)).trimmed(), QString::fromUtf8(l.mid(colon + 1)).trimmed()});
    }
    return e;
}

/// A parameter of a structured header (boundary, filename), quotes removed.
QString parameter(const QString &value, const QString &name)
{
    // For multipart/mixed; boundary="x1" the second piece matches and x1 is returned.
    for (const QString &piece : value.split(u';')) {
        const QString p = piece.trimmed();
        if (p.startsWith(name + u'=', Qt::CaseInsensitive)) {
            QString v = p.mid(name.size() + 1).trimmed();
            if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

QByteArray quotedPrintable(const QByteArray &in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char ch = in.at(i);
        if (ch != '=') {
            out += ch;
            continue;
        }
        // Skips the CR LF here and the = by the loop's own step, so the two lines join.
        if (in.mid(i + 1, 2) == "\r\n") { // a soft line break
            i += 2;
            continue;
        }
        bool ok = false;
        // =41 gives the byte 0x41, the letter A; an = with no hex number after it is kept as it
        // stands.
        const int code = in.mid(i + 1, 2).toInt(&ok, 16);
        if (ok) {
            out += char(code);
            i += 2;
        } else {
            out += ch;
        }
    }
    return out;
}

QByteArray decoded(const Entity &e)
{
    const QString encoding = e.header(QStringLiteral("Content-Transfer-Encoding")).toLower();
    if (encoding == u"base64")
        return QByteArray::fromBase64(QByteArray(e.body).replace("\r\n", ""));
    if (encoding == u"quoted-printable")
        return quotedPrintable(e.body);
    return e.body;
}

/// The parts of a multipart entity.
QList<Entity> parts(const Entity &e)
{
    const QString boundary = parameter(e.header(QStringLiteral("Content-Type")), QStringLiteral("boundary"));
    QList<Entity> out;
    if (boundary.isEmpty())
        return out;
    const QByteArray delimiter = "--" + boundary.toUtf8();
    // The added CR LF lets a delimiter on the body's first line match like the later ones.
    const QByteArray body = "\r\n" + e.body;
    qsizetype at = body.indexOf("\r\n" + delimiter);
    while (at >= 0) {
        qsizetype start = at + 2 + delimiter.size();
        if (body.mid(start, 2) == "--")
            break;
        start = body.indexOf("\r\n", start);
        if (start < 0)
            break;
        start += 2;
        // The CR LF before a delimiter belongs to the delimiter, not to the part. The delimiter
        // that ends one part also opens the next, and a part with none after it is left out.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        out.append(parseEntity(body.mid(start, next - start)));
        at = next;
    }
    return out;
}

/// Decodes =?charset?B?...?= and =?charset?Q?...?= words (UTF-8 and ASCII).
QString decodeWords(const QString &value)
{
    QString out;
    qsizetype i = 0;
    while (i < value.size()) {
        const qsizetype start = value.indexOf(QStringLiteral("=?"), i);
        if (start < 0) {
            out += value.mid(i);
            break;
        }
        const qsizetype q1 = value.indexOf(u'?', start + 2);
        const qsizetype q2 = q1 < 0 ? -1 : value.indexOf(u'?', q1 + 1);
        // Searching from q2 + 1 keeps the ? before the text from pairing with an = that starts it.
        // In =?UTF-8?Q?=C3=A9?= q1 is 7, q2 is 9 and end is 16, so the text is =C3=A9, decoded to
        // é.
        const qsizetype end = q2 < 0 ? -1 : value.indexOf(QStringLiteral("?="), q2 + 1);
        if (end < 0) {
            out += value.mid(i);
            break;
        }
        out += value.mid(i, start - i);
        const QChar kind = value.at(q1 + 1).toUpper();
        const QByteArray text = value.mid(q2 + 1, end - q2 - 1).toLatin1();
        // Underscores turn to spaces before the escapes are decoded, so one written as =5F
        // survives.
        out += QString::fromUtf8(kind == u'B' ? QByteArray::fromBase64(text)
                                              : quotedPrintable(QByteArray(text).replace('_', ' ')));
        i = end + 2;
    }
    return out;
}

QString angleless(QString address)
{
    address = address.trimmed();
    const qsizetype lt = address.indexOf(u'<');
    const qsizetype gt = address.lastIndexOf(u'>');
    // Drops a display name before the brackets and parameters after them: <box> SIZE=100 gives
    // box.
    if (lt >= 0 && gt > lt)
        return address.mid(lt + 1, gt - lt - 1);
    return address;
}

} // namespace

QString SmtpSink::Message::header(const QString &name) const
{
    return parseEntity(data).header(name);
}

QString SmtpSink::Message::subject() const
{
    return decodeWords(header(QStringLiteral("Subject")));
}

QString SmtpSink::Message::text() const
{
    const Entity top = parseEntity(data);
    if (!top.header(QStringLiteral("Content-Type")).startsWith(u"multipart/", Qt::CaseInsensitive))
        return QString::fromUtf8(decoded(top));
    // The first plain part without a file name is the text; an attached text file has a name and
    // is passed over. Parts inside a nested multipart are not looked at.
    for (const Entity &p : parts(top))
        if (p.header(QStringLiteral("Content-Type")).startsWith(u"text/plain", Qt::CaseInsensitive) &&
            parameter(p.header(QStringLiteral("Content-Disposition")), QStringLiteral("filename")).isEmpty())
            return QString::fromUtf8(decoded(p));
    return {};
}

QList<SmtpSink::Message::Attachment> SmtpSink::Message::attachments() const
{
    QList<Attachment> out;
    for (const Entity &p : parts(parseEntity(data))) {
        const QString name = parameter(p.header(QStringLiteral("Content-Disposition")), QStringLiteral("filename"));
        if (!name.isEmpty())
            out.append({name, p.header(QStringLiteral("Content-Type")).section(u';', 0, 0).trimmed(), decoded(p)});
    }
    return out;
}

SmtpSink::SmtpSink()
{
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    m_thread = std::thread([this, &listening] { run(&listening); });
    // Waits until the thread has reported its port; the promise is a local that the thread uses by
    // reference, so the constructor may not return sooner. A port of 0 means that listening
    // failed.
    m_port = port.get();
}

SmtpSink::~SmtpSink()
{
    // Set before the join, as the thread's accept loop ends only when it sees the flag.
    m_stop = true;
    m_thread.join();
}

void SmtpSink::refuse(int n, const QString &reply)
{
    std::lock_guard lock(m_mutex);
    // n counts the messages that arrived, refused ones included: after refuse(1, ...) alone, the
    // client's second try is message 2 and is accepted. An empty reply refuses nothing.
    m_refusals.insert(n, reply);
}

void SmtpSink::offerLogOn(const QByteArray &mechanisms)
{
    std::lock_guard lock(m_mutex);
    // Read once at the start of a session, so a change holds from the next one.
    m_mechanisms = mechanisms;
}

void SmtpSink::refuseLogOnEchoing()
{
    std::lock_guard lock(m_mutex);
    m_refuseLogOn = true;
}

void SmtpSink::stall(int n, Stall how)
{
    std::lock_guard lock(m_mutex);
    m_stalls.insert(n, how);
}

QList<SmtpSink::Message> SmtpSink::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

QList<SmtpSink::Message> SmtpSink::accepted() const
{
    QList<Message> out;
    for (const Message &m : messages())
        if (!m.refused)
            out.append(m);
    return out;
}

void SmtpSink::run(std::promise<quint16> *listening)
{
    // Made in this thread, as Qt's sockets must be used in the thread they belong to.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        listening->set_value(0);
        return;
    }
    listening->set_value(server.serverPort());
    int sessions = 0;
    while (!m_stop) {
        if (!server.waitForNewConnection(50))
            continue;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        if (!socket)
            continue;
        std::optional<Stall> stalled;
        {
            std::lock_guard lock(m_mutex);
            if (m_stalls.contains(++sessions))
                stalled = m_stalls.value(sessions);
        }
        if (stalled)
            stallOn(*socket, *stalled);
        else
            serve(*socket);
    }
}

void SmtpSink::stallOn(QTcpSocket &socket, Stall how)
{
    // 220- marks an SMTP greeting line with more to follow, so the client never gets a finished
    // greeting however long it reads.
    const QByteArray drip = "220-sink.test is slow today\r\n";
    qsizetype next = 0;
    QElapsedTimer clock;
    clock.start();
    while (!m_stop && clock.elapsed() < StallMilliseconds && socket.state() == QAbstractSocket::ConnectedState) {
        if (how == Stall::Trickle) {
            // One byte a turn, and a turn waits up to 50 ms; with another kind of stall the client
            // hears nothing.
            socket.write(drip.mid(next, 1));
            socket.flush();
            next = (next + 1) % drip.size();
        }
        if (socket.waitForReadyRead(50))
            socket.readAll();
    }
    socket.abort();
}

void SmtpSink::serve(QTcpSocket &socket)
{
    QByteArray buffer;
    bool open = true;
    const auto reply = [&](const QByteArray &text) {
        socket.write(text + "\r\n");
        socket.waitForBytesWritten(2000);
    };
    // One line without its CR LF; false when the client went away or the sink stops.
    const auto readLine = [&](QByteArray &line) {
        int idle = 0;
        for (;;) {
            // Bytes beyond the first line stay in buffer for the next call, so lines sent together
            // are still handled one by one.
            const qsizetype end = buffer.indexOf("\r\n");
            if (end >= 0) {
                line = buffer.left(end);
                buffer.remove(0, end + 2);
                return true;
            }
            if (m_stop || socket.state() != QAbstractSocket::ConnectedState || idle > 200)
                return false;
            if (socket.waitForReadyRead(50))
                buffer += socket.readAll();
            else
                ++idle; // 10 s without a byte ends the session
        }
    };

    QByteArray mechanisms;
    bool refuseLogOn = false;
    {
        std::lock_guard lock(m_mutex);
        mechanisms = m_mechanisms;
        refuseLogOn = m_refuseLogOn;
    }
    reply("220 sink.test ESMTP ready");
    Message current;
    QByteArray line;
    while (open && readLine(line)) {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray command = words.value(0).toUpper();
        const QByteArray argument = line.mid(command.size()).trimmed();
        if (command == "EHLO") {
            reply("250-sink.test\r\n250-AUTH " + mechanisms + "\r\n250 8BITMIME");
        } else if (command == "HELO") {
            reply("250 sink.test");
        } else if (command == "AUTH") {
            const QByteArray mechanism = words.value(1).toUpper();
            QByteArray initial = words.value(2);
            QByteArray echo = line;
            if (mechanism == "PLAIN") {
                if (initial.isEmpty()) {
                    reply("334 ");
                    if (!readLine(initial))
                        break;
                    echo += ' ' + initial;
                }
                if (refuseLogOn) {
                    reply("535 5.7.8 Authentication failed: " + echo);
                    continue;
                }
                // The decoded response is identity, user and password with a zero byte between
                // them, so fields 1 and 2 are the ones kept.
                const QList<QByteArray> fields = QByteArray::fromBase64(initial).split('\0');
                current.user = fields.size() > 1 ? QString::fromUtf8(fields.at(1)) : QString();
                current.password = fields.size() > 2 ? QString::fromUtf8(fields.at(2)) : QString();
                reply("235 2.7.0 Authentication successful");
            } else if (mechanism == "LOGIN") {
                QByteArray user = initial, password;
                if (user.isEmpty()) {
                    reply("334 VXNlcm5hbWU6");
                    if (!readLine(user))
                        break;
                }
                reply("334 UGFzc3dvcmQ6");
                if (!readLine(password))
                    break;
                if (refuseLogOn) {
                    reply("535 5.7.8 Authentication failed: " + echo + ' ' + user + ' ' + password);
                    continue;
                }
                current.user = QString::fromUtf8(QByteArray::fromBase64(user));
                current.password = QString::fromUtf8(QByteArray::fromBase64(password));
                reply("235 2.7.0 Authentication successful");
            } else {
                reply("504 5.5.4 Unrecognized authentication type");
            }
        } else if (command == "MAIL") {
            current.from = angleless(QString::fromUtf8(argument.mid(argument.indexOf(':') + 1)));
            current.to.clear();
            reply("250 2.1.0 Ok");
        } else if (command == "RCPT") {
            current.to << angleless(QString::fromUtf8(argument.mid(argument.indexOf(':') + 1)));
            reply("250 2.1.5 Ok");
        } else if (command == "DATA") {
            reply("354 End data with <CR><LF>.<CR><LF>");
            QByteArray data;
            bool ended = false;
            QByteArray dataLine;
            while (readLine(dataLine)) {
                if (dataLine == ".") {
                    ended = true;
                    break;
                }
                // The client doubles a dot that begins a line, so that a line with a lone dot can
                // end the data; ..x is stored as .x.
                if (dataLine.startsWith('.'))
                    dataLine.remove(0, 1);
                data += dataLine + "\r\n";
            }
            // The client went away or the sink stopped before the closing dot: the half message is
            // not kept.
            if (!ended)
                break;
            Message m = current;
            m.data = data;
            QString refusal;
            {
                std::lock_guard lock(m_mutex);
                // The numbering and the append share one lock: with two messages kept, this one is
                // number 3. It is stored before the reply goes out, so a client that has its
                // answer finds the message in messages().
                refusal = m_refusals.value(int(m_messages.size()) + 1);
                m.refused = !refusal.isEmpty();
                m_messages.append(m);
            }
            reply(refusal.isEmpty() ? QByteArray("250 2.0.0 Ok: queued") : refusal.toUtf8());
            // User and password stay, so later mail in the session carries the logon too.
            current.from.clear();
            current.to.clear();
        } else if (command == "RSET") {
            current.from.clear();
            current.to.clear();
            reply("250 2.0.0 Ok");
        } else if (command == "NOOP") {
            reply("250 2.0.0 Ok");
        } else if (command == "QUIT") {
            reply("221 2.0.0 Bye");
            open = false;
        } else {
            reply("502 5.5.2 Command not recognized");
        }
    }
    socket.disconnectFromHost();
    // Gives the last reply up to a second to leave before the socket is destroyed.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

} // namespace test
