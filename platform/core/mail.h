#pragma once

// Sending one message through an SMTP server, with libcurl: one recipient, a subject,
// a text and at most one attachment under its file name. The server comes from the
// settings; every failure is a MailError carrying the server's or the library's own
// words. The password goes to the server and nowhere else: no error text, log line or
// debug output holds it.

#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace mail {

/// How the connection to the server is protected.
enum class Security {
    None,     ///< plain SMTP (a relay on this computer or the office network)
    StartTls, ///< plain SMTP that must switch to TLS before anything is sent
    Tls,      ///< TLS from the first byte (SMTPS)
};

/// The security of a settings word: "None", "STARTTLS" or "TLS", in any letter case;
/// nullopt for any other word.
std::optional<Security> securityOf(const QString &word);
/// The usual port of a security: 25, 587 or 465.
int defaultPort(Security security);

/// An SMTP server and the account mail is sent from.
struct Server
{
    QString host;
    int port = 0; ///< 0: defaultPort(security)
    Security security = Security::StartTls;
    QString user;     ///< empty: the server takes mail without a log-on
    QString password; ///< never shown, printed or logged
    QString sender;   ///< the From address

    int effectivePort() const { return port > 0 ? port : defaultPort(security); }
};

/// One message.
struct Message
{
    QString to;
    QString subject;
    QString text;
    QString attachmentPath; ///< empty: no attachment
    QString attachmentName; ///< the name it goes under, without its folder; empty: the file's own name
};

/// How long the whole exchange of one message may take, from the connection to the
/// server's last answer: one minute.
std::chrono::milliseconds timeLimit();
/// Sets the time limit of every later send (tests make it short); returns the one before.
std::chrono::milliseconds setTimeLimit(std::chrono::milliseconds limit);

/// A failure to send, with the server's or the library's text.
class MailError : public std::runtime_error
{
public:
    explicit MailError(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

/// The server of the settings SmtpHost, SmtpPort, SmtpSecurity (default STARTTLS),
/// SmtpUser, SmtpPassword and SmtpSender. A security word or a port that cannot be
/// read throws MailError naming the setting.
Server serverFromSettings();

/// Sends the message and returns once the server has accepted it, or throws once the
/// time limit has passed. Throws MailError for every failure: a setting missing, an
/// address, subject or attachment name with a line break, an attachment that cannot be
/// read, a connection, TLS or log-on failure, a refusal by the server (its reply is
/// part of the text), the time limit. A password is never sent without encryption to
/// anything but this computer (a literal address in 127.0.0.0/8, ::1 or "localhost"):
/// that is refused before connecting. Blocks the calling thread; it may be any thread.
void send(const Server &server, const Message &message);

} // namespace mail
