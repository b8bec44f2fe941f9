#pragma once

// A small SMTP server of the tests' own on 127.0.0.1: it takes every message the
// program sends, keeps it, and refuses the messages a test names. It runs in a thread
// of its own, since the program's send blocks the thread that calls it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class QTcpSocket;

namespace test {

class SmtpSink
{
public:
    /// One message as the sink received it.
    struct Message
    {
        QString from;           ///< MAIL FROM, without the angle brackets
        QStringList to;         ///< every RCPT TO
        QString user, password; ///< what the client logged on with (AUTH PLAIN or LOGIN)
        QByteArray data;        ///< the message as sent after DATA, dots unstuffed
        bool refused = false;   ///< the sink refused it at the end of DATA

        /// A top-level header's value, unfolded; empty when absent.
        QString header(const QString &name) const;
        /// The Subject header, encoded words decoded.
        QString subject() const;
        /// The decoded text/plain part.
        QString text() const;
        struct Attachment
        {
            QString name;
            QString type;
            QByteArray bytes;
        };
        /// The parts with a file name, decoded.
        QList<Attachment> attachments() const;
    };

    /// Listens on 127.0.0.1 at a free port.
    SmtpSink();
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    quint16 port() const { return m_port; }

    /// Refuses the n-th message (from 1) at the end of its DATA with this reply.
    void refuse(int n, const QString &reply = QStringLiteral("554 5.7.1 Message refused by the test sink"));
    /// The log-on mechanisms the sink offers ("PLAIN LOGIN" unless told).
    void offerLogOn(const QByteArray &mechanisms);
    /// Refuses every log-on with a 535 reply that repeats what the client sent for it,
    /// as some servers do.
    void refuseLogOnEchoing();

    /// How a session that stalls behaves, for StallMilliseconds; then the sink hangs up.
    enum class Stall {
        Silent,  ///< takes the connection and never says a word
        Trickle, ///< drips an endless greeting, one byte at a time
    };
    static constexpr int StallMilliseconds = 10000;
    /// Stalls the n-th connection (from 1).
    void stall(int n, Stall how);
    /// Every message whose DATA ended, refused ones included, in order.
    QList<Message> messages() const;
    /// The messages the sink accepted.
    QList<Message> accepted() const;

private:
    void run(std::promise<quint16> *listening);
    void serve(QTcpSocket &socket);
    void stallOn(QTcpSocket &socket, Stall how);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    QList<Message> m_messages;
    QHash<int, QString> m_refusals;
    QByteArray m_mechanisms = "PLAIN LOGIN";
    bool m_refuseLogOn = false;
    QHash<int, Stall> m_stalls;
};

} // namespace test
