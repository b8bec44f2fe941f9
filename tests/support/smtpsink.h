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
    /// Every message whose DATA ended, refused ones included, in order.
    QList<Message> messages() const;
    /// The messages the sink accepted.
    QList<Message> accepted() const;

private:
    void run(std::promise<quint16> *listening);
    void serve(QTcpSocket &socket);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    QList<Message> m_messages;
    QHash<int, QString> m_refusals;
};

} // namespace test
