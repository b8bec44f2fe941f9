/*
 * Turns a Message and a Server into one SMTP exchange run by libcurl, and turns whatever goes
 * wrong into a MailError. serverFromSettings reads and validates the account; send checks
 * addresses, subject and encryption and loads the attachment before it touches the network, then
 * sets up the transfer and performs it. The server's replies are collected through libcurl's debug
 * callback so that a refusal can be quoted, and the final error text passes through masked before
 * it is thrown. The time limit is the one setting shared between calls and threads.
 */
#include "mail.h"

#include "settings.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QUuid>

#include <curl/curl.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace mail {

// what() gives the text as UTF-8 bytes, while text() keeps the QString for callers that show it.
MailError::MailError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

namespace {
// Held as a plain count of milliseconds, at first 60000, in an atomic because send may run on one
// thread while another changes the limit.
std::atomic<std::chrono::milliseconds::rep> limitMilliseconds{
    std::chrono::milliseconds(std::chrono::minutes(1)).count()};
} // namespace

std::chrono::milliseconds timeLimit()
{
    return std::chrono::milliseconds(limitMilliseconds.load());
}

std::chrono::milliseconds setTimeLimit(std::chrono::milliseconds limit)
{
    return std::chrono::milliseconds(limitMilliseconds.exchange(limit.count()));
}

std::optional<Security> securityOf(const QString &word)
{
    const QString w = word.trimmed().toLower();
    if (w == u"none")
        return Security::None;
    if (w == u"starttls")
        return Security::StartTls;
    if (w == u"tls")
        return Security::Tls;
    return std::nullopt;
}

int defaultPort(Security security)
{
    switch (security) {
    case Security::None:
        return 25;
    case Security::StartTls:
        return 587;
    case Security::Tls:
        return 465;
    }
    // Reached only by a value outside the enumeration, as a cast could make; the switch covers the
    // named ones.
    return 25;
}

Server serverFromSettings()
{
    using namespace core::settings;
    Server s;
    s.host = value(SmtpHost).trimmed();
    const QString security = value(SmtpSecurity, QStringLiteral("STARTTLS"));
    const std::optional<Security> sec = securityOf(security);
    if (!sec)
        throw MailError(QStringLiteral("The setting %1 is \"%2\": it must be None, STARTTLS or TLS.")
                            .arg(QString::fromLatin1(SmtpSecurity), security));
    s.security = *sec;
    // An empty port leaves s.port at 0, which effectivePort turns into the usual port of the
    // security. "2525" is taken as it is; "0", "70000" and "abc" throw.
    const QString port = value(SmtpPort).trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        s.port = port.toInt(&ok);
        if (!ok || s.port < 1 || s.port > 65535)
            throw MailError(QStringLiteral("The setting %1 is \"%2\": it must be a port number from 1 to 65535.")
                                .arg(QString::fromLatin1(SmtpPort), port));
    }
    // User and password are taken untrimmed, unlike host, port and sender, since a blank may
    // belong to them.
    s.user = value(SmtpUser);
    s.password = value(SmtpPassword);
    s.sender = value(SmtpSender).trimmed();
    return s;
}

namespace {

// These deleters let unique_ptr release libcurl's objects on every way out of send, which can
// throw at each check.
struct CurlDeleter
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter
{
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
struct ListDeleter
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

void initialiseLibrary()
{
    // libcurl's global set-up is to run once for the process; call_once also makes a second thread
    // wait until the first has finished it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// An address fit for an envelope and a header: no line break, blank or angle bracket.
void checkAddress(const QString &address, const QString &what)
{
    if (address.isEmpty())
        throw MailError(QStringLiteral("No %1 address is set.").arg(what));
    // A comma is refused too, as it would separate two addresses in a header. The error text shows
    // line breaks as blanks, so it stays on one line.
    for (const QChar ch : address)
        if (ch.isSpace() || ch == u'<' || ch == u'>' || ch.unicode() < 0x20 || ch == u',')
            throw MailError(QStringLiteral("The %1 address \"%2\" is not a mail address.")
                                .arg(what, QString(address).replace(u'\r', u' ').replace(u'\n', u' ')));
}

/// A header value as ASCII: plain when it is printable ASCII, else an encoded word.
QByteArray headerText(const QString &text)
{
    bool plain = true;
    for (const QChar ch : text)
        plain = plain && ch.unicode() >= 0x20 && ch.unicode() < 0x7f;
    if (plain)
        return text.toLatin1();
    // "Grüße" becomes =?UTF-8?B?R3LDvMOfZQ==?=, which carries the UTF-8 bytes through a header
    // that may hold only ASCII.
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

/// Lines ended by CR LF, as mail text is sent.
QByteArray mailLines(const QString &text)
{
    QString t = text;
    // Every kind of line end becomes a bare LF first; replacing LF at once would turn an existing
    // CR LF into CR CR LF. "a\r\nb\rc" ends as "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toUtf8();
}

/// A literal IPv4 address in 127.0.0.0/8, written in four plain decimal parts (a
/// leading zero or a short form could be read otherwise by the resolver).
bool isLoopbackIpv4(const QString &host)
{
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts.first() != u"127")
        return false;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.startsWith(u'0')))
            return false;
        for (const QChar ch : part)
            if (ch < u'0' || ch > u'9')
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

/// This computer itself: "localhost", a literal address in 127.0.0.0/8 or ::1 (in
/// brackets or not). A name that merely begins like one is another computer.
bool isLoopback(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0 || isLoopbackIpv4(host))
        return true;
    QString h = host;
    if (h.startsWith(u'[') && h.endsWith(u']'))
        h = h.mid(1, h.size() - 2);
    for (const QChar ch : h)
        if (!ch.isDigit() && !(ch >= u'a' && ch <= u'f') && !(ch >= u'A' && ch <= u'F') && ch != u':')
            return false;
    in6_addr address{};
    // Comparing the 16 parsed bytes rather than the text accepts every spelling of the address,
    // such as "0:0:0:0:0:0:0:1" beside "::1".
    return inet_pton(AF_INET6, h.toLatin1().constData(), &address) == 1 &&
           std::memcmp(&address, &in6addr_loopback, sizeof address) == 0;
}

/// The error text with every form of the password that the log-on sends put out of
/// sight: the text itself, its base64 (LOGIN), the base64 of PLAIN's "\0user\0password",
/// and any other base64 word that decodes to something holding the password.
QString masked(QString text, const QString &user, const QString &password)
{
    // An empty password would be found at every position and fill the text with stars.
    if (password.isEmpty())
        return text;
    const QString stars = QStringLiteral("********");
    const QByteArray secret = password.toUtf8();
    const QByteArray plain = '\0' + user.toUtf8() + '\0' + secret;
    // The order matters: the longer PLAIN form goes before the password's own, and the padded
    // before the unpadded. For user "u" and password "pw" these are "AHUAcHc=" and "cHc=";
    // replacing "cHc=" first would leave "AHUA" standing, and replacing "AHUAcHc" first would
    // leave the "=".
    for (const QByteArray &encoded : {plain.toBase64(), plain.toBase64(QByteArray::OmitTrailingEquals),
                                      secret.toBase64(), secret.toBase64(QByteArray::OmitTrailingEquals)})
        text.replace(QString::fromLatin1(encoded), stars);
    text.replace(password, stars);

    const auto isBase64 = [](QChar ch) {
        return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'+' ||
               ch == u'/' || ch == u'=';
    };
    QString out;
    qsizetype i = 0;
    // The text is cut into runs of base64 characters, and each run is decoded as a whole. Ordinary
    // words are decoded as well, but stay as they were unless the result holds the password. Other
    // characters, the stars among them, are copied.
    while (i < text.size()) {
        if (!isBase64(text.at(i))) {
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isBase64(text.at(end)))
            ++end;
        const QString word = text.mid(i, end - i);
        out += QByteArray::fromBase64(word.toLatin1()).contains(secret) ? stars : word;
        i = end;
    }
    return out;
}

/// The name an attachment goes under: its file name without any folder, and without
/// a line break or another control character that would start a header line.
QString attachmentNameOf(const Message &message)
{
    const QString given = message.attachmentName.isEmpty() ? message.attachmentPath : message.attachmentName;
    // Both kinds of slash count, so "C:\docs\a.pdf" gives "a.pdf". With no slash both searches
    // give -1, and the name starts at 0. A path ending in a slash leaves an empty name, which is
    // refused below.
    const QString name = given.mid(std::max(given.lastIndexOf(u'/'), given.lastIndexOf(u'\\')) + 1);
    for (const QChar ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            throw MailError(
                QStringLiteral("An attachment name cannot hold a line break or another control character."));
    if (name.isEmpty())
        throw MailError(QStringLiteral("The attachment \"%1\" has no file name.").arg(given));
    return name;
}

/// The replies of the server as the library reads them; only what comes in, so the
/// log-on the program sends (the password) is never seen here.
struct ServerReplies
{
    QByteArray pending; ///< lines of a reply not yet complete
    QString last;       ///< the last complete reply, its lines joined

    void add(const char *data, size_t size)
    {
        // Data may arrive cut anywhere, so bytes stay in pending until their line feed comes.
        // "550-No such user" and "550 Try again" are joined in last as one reply, whose first
        // digit then makes refusal return it.
        pending.append(data, qsizetype(size));
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            m_lines << QString::fromUtf8(line);
            // "250-..." goes on; "250 ..." (or a bare code) ends the reply.
            if (line.size() < 4 || line.at(3) != '-') {
                last = m_lines.join(u' ');
                m_lines.clear();
            }
        }
    }
    /// The last reply when it refused something (a 4xx or 5xx code).
    QString refusal() const { return !last.isEmpty() && (last.at(0) == u'4' || last.at(0) == u'5') ? last : QString(); }

private:
    QStringList m_lines;
};

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // Other kinds of debug data, including what is sent, are dropped here. libcurl expects 0 from
    // this callback.
    if (type == CURLINFO_HEADER_IN)
        static_cast<ServerReplies *>(user)->add(data, size);
    return 0;
}

void check(CURLcode code, const char *what)
{
    if (code != CURLE_OK)
        throw MailError(QStringLiteral("The message could not be put together (%1): %2")
                            .arg(QString::fromLatin1(what), QString::fromUtf8(curl_easy_strerror(code))));
}

} // namespace

void send(const Server &server, const Message &message)
{
    if (server.host.isEmpty())
        throw MailError(QStringLiteral("No mail server is set (the setting %1).")
                            .arg(QString::fromLatin1(core::settings::SmtpHost)));
    // These characters would change how the URL built below is split: "a/b" would gain a path and
    // "a@b" a user name. A colon is let through because an IPv6 address needs it.
    for (const QChar ch : server.host)
        if (ch.isSpace() || ch == u'/' || ch == u'@' || ch == u'?' || ch == u'#')
            throw MailError(QStringLiteral("The mail server \"%1\" is not a host name.").arg(server.host));
    checkAddress(server.sender, QStringLiteral("sender's"));
    checkAddress(message.to, QStringLiteral("recipient's"));
    if (message.subject.contains(u'\r') || message.subject.contains(u'\n'))
        throw MailError(QStringLiteral("A subject cannot hold a line break."));
    if (!server.user.isEmpty() && server.security == Security::None && !isLoopback(server.host))
        throw MailError(QStringLiteral("The password of the mail server is not sent without encryption: set %1 to "
                                       "STARTTLS or TLS.")
                            .arg(QString::fromLatin1(core::settings::SmtpSecurity)));

    QByteArray attachment;
    QString attachmentName;
    if (!message.attachmentPath.isEmpty()) {
        attachmentName = attachmentNameOf(message);
        QFile file(message.attachmentPath);
        if (!file.open(QIODevice::ReadOnly))
            throw MailError(
                QStringLiteral("The attachment %1 cannot be read: %2").arg(message.attachmentPath, file.errorString()));
        attachment = file.readAll();
        // readAll returns whatever it got before a failure, so without this test a cut-off file
        // could be sent as if it were whole.
        if (file.error() != QFileDevice::NoError)
            throw MailError(
                QStringLiteral("The attachment %1 cannot be read: %2").arg(message.attachmentPath, file.errorString()));
    }

    initialiseLibrary();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw MailError(QStringLiteral("The mail library could not be started."));
    CURL *c = curl.get();

    const QString host =
        server.host.contains(u':') && !server.host.startsWith(u'[') ? u'[' + server.host + u']' : server.host;
    const QByteArray url =
        (server.security == Security::Tls ? QStringLiteral("smtps://") : QStringLiteral("smtp://")).toLatin1() +
        host.toUtf8() + ':' + QByteArray::number(server.effectivePort());
    const QByteArray from = '<' + server.sender.toUtf8() + '>';
    const QByteArray to = '<' + message.to.toUtf8() + '>';
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();

    check(curl_easy_setopt(c, CURLOPT_URL, url.constData()), "server");
    check(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps"), "protocols");
    // Keeps libcurl from using signals for its timeouts, which do not go well with threads; send
    // may run on any of them.
    check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L), "signals");
    // One limit for the whole exchange, however slowly a server drips its answers.
    const std::chrono::milliseconds limit = timeLimit();
    check(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(limit.count())), "time limit");
    // The clear text allowed to this computer goes to it, not through a proxy.
    if (server.security == Security::None)
        check(curl_easy_setopt(c, CURLOPT_NOPROXY, "*"), "proxy");
    check(curl_easy_setopt(c, CURLOPT_USE_SSL,
                           long(server.security == Security::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE)),
          "security");
    // Without a user no log-on data is given to libcurl, and a password set alone is left unused.
    if (!server.user.isEmpty()) {
        check(curl_easy_setopt(c, CURLOPT_USERNAME, user.constData()), "user");
        check(curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData()), "password");
    }
    check(curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData()), "sender");
    // libcurl keeps only the pointer to this list, so the list must outlive the transfer; the same
    // holds for headers and mime below.
    std::unique_ptr<curl_slist, ListDeleter> recipients(curl_slist_append(nullptr, to.constData()));
    check(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get()), "recipient");

    const QString domain = server.sender.contains(u'@') ? server.sender.section(u'@', -1) : QStringLiteral("localhost");
    const QList<QByteArray> headerLines{
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: " + from,
        "To: " + to,
        "Subject: " + headerText(message.subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + domain.toUtf8() + '>',
    };
    curl_slist *rawHeaders = nullptr;
    for (const QByteArray &line : headerLines)
        rawHeaders = curl_slist_append(rawHeaders, line.constData());
    std::unique_ptr<curl_slist, ListDeleter> headers(rawHeaders);
    check(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()), "headers");

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    const QByteArray text = mailLines(message.text);
    curl_mimepart *textPart = curl_mime_addpart(mime.get());
    check(curl_mime_data(textPart, text.constData(), size_t(text.size())), "text");
    check(curl_mime_type(textPart, "text/plain; charset=UTF-8"), "text");
    // Quoted-printable keeps accented letters and long lines intact through servers that take only
    // short lines of ASCII.
    check(curl_mime_encoder(textPart, "quoted-printable"), "text");
    const QByteArray name = attachmentName.toUtf8();
    // The path decides, not the size of the data, so an empty file still goes out as an
    // attachment.
    if (!message.attachmentPath.isEmpty()) {
        curl_mimepart *filePart = curl_mime_addpart(mime.get());
        check(curl_mime_data(filePart, attachment.constData(), size_t(attachment.size())), "attachment");
        check(curl_mime_filename(filePart, name.constData()), "attachment");
        check(curl_mime_type(filePart, "application/octet-stream"), "attachment");
        check(curl_mime_encoder(filePart, "base64"), "attachment");
    }
    check(curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get()), "message");

    char errorBuffer[CURL_ERROR_SIZE] = {};
    check(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer), "errors");
    ServerReplies replies;
    check(curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug), "replies");
    check(curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies), "replies");
    // The debug callback is called only while verbose is on; without this line replies would stay
    // empty and a refusal could not be quoted.
    check(curl_easy_setopt(c, CURLOPT_VERBOSE, 1L), "replies");

    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return;

    QString reason = QString::fromUtf8(curl_easy_strerror(result));
    const QString detail = QString::fromUtf8(errorBuffer).trimmed();
    if (!detail.isEmpty() && detail != reason)
        reason += QStringLiteral(": ") + detail;
    const QString refusal = replies.refusal();
    // A timeout is named before any refusal, as an earlier 4xx or 5xx reply need not be what ended
    // the exchange. A limit of 1500 ms reads "1.5 seconds", one of 1000 ms "1 second".
    if (result == CURLE_OPERATION_TIMEDOUT) {
        reason =
            QStringLiteral("the mail server did not finish within %1 %2 (%3)")
                .arg(QString::number(double(limit.count()) / 1000.0),
                     limit == std::chrono::seconds(1) ? QStringLiteral("second") : QStringLiteral("seconds"), reason);
    } else if (!refusal.isEmpty()) {
        reason = QStringLiteral("the mail server answered \"%1\" (%2)").arg(refusal, reason);
    }
    if (!reason.endsWith(u'.'))
        reason += u'.';
    // The reason is appended instead of passed through arg, so a "%1" in a server's reply stays
    // plain text.
    QString error =
        QStringLiteral("Sending mail through %1 port %2 failed: ").arg(server.host).arg(server.effectivePort()) +
        reason;
    // A server may echo the log-on it refuses; the password goes no further in any form.
    throw MailError(masked(error, server.user, server.password));
}

} // namespace mail
