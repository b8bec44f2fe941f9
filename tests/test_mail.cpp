// The mail layer against the tests' own SMTP sink: what reaches the server, and every
// failure reported with the server's or the library's words and never the password.

#include "mail.h"
#include "programtest.h"
#include "qttexts.h"
#include "settings.h"
#include "smtpsink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// googletest builds a new fixture for each test, so the sink starts without messages and the
// folder empty. That is why tests can expect exact counts such as one accepted message.
struct MailTest : test::ProgramTest
{
    test::SmtpSink sink;
    QTemporaryDir folder;

    // A baseline that the sink accepts, with no user and no password. Tests take a copy and change
    // only the fields they are about.
    mail::Server server() const
    {
        mail::Server srv;
        srv.host = s("127.0.0.1");
        srv.port = sink.port();
        srv.security = mail::Security::None;
        srv.sender = s("collector@township.example");
        return srv;
    }
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and do not compile in a
    // function that returns one. The QFile is closed, and so flushed, on return, before a send
    // reads the path. Writing the same name again replaces the earlier content.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(s(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    /// The message of a send that must fail, or empty text when it went.
    QString failureOf(const mail::Server &srv, const mail::Message &m)
    {
        // Only MailError is turned into text; another exception type passes through and fails the
        // test. An unexpected success gives an empty string, so a check that the text contains
        // some words fails as well.
        try {
            mail::send(srv, m);
        } catch (const mail::MailError &e) {
            return e.text();
        }
        return {};
    }
};

TEST_F(MailTest, TheServerGetsOneRecipientTheSubjectTheTextAndTheFileUnderItsName)
{
    // CR LF line ends, a line that begins with a dot, single-byte text past ASCII.
    const QByteArray bytes = "\"07\",\"2\",\"000001\"\r\n.leading dot\r\n\xe9t\xe9\r\n";
    const QString path = file("RE07County202403.txt", bytes);
    mail::send(server(), {s("county@brelwick.example"), s("County R/E Distribution # 03 - District 07-2"),
                          s("County R/E Distribution # 03 - District 07-2"), path, QString()});

    const QList<test::SmtpSink::Message> got = sink.accepted();
    // ASSERT stops the test here when the count is wrong; going on would index an empty list.
    ASSERT_EQ(got.size(), 1);
    const test::SmtpSink::Message &m = got[0];
    EXPECT_EQ(m.from, s("collector@township.example"));
    EXPECT_EQ(m.to, QStringList{s("county@brelwick.example")});
    EXPECT_EQ(m.subject(), s("County R/E Distribution # 03 - District 07-2"));
    EXPECT_EQ(m.text().trimmed(), s("County R/E Distribution # 03 - District 07-2"));
    EXPECT_EQ(m.header(s("To")), s("<county@brelwick.example>"));
    EXPECT_FALSE(m.header(s("Date")).isEmpty());
    ASSERT_EQ(m.attachments().size(), 1);
    EXPECT_EQ(m.attachments()[0].name, s("RE07County202403.txt"));
    // Compared byte for byte, so a changed line end, a lost leading dot or a \xe9 turned into
    // UTF-8 would all show.
    EXPECT_EQ(m.attachments()[0].bytes, bytes);
    EXPECT_TRUE(m.user.isEmpty()) << "no user: no log-on";
}

TEST_F(MailTest, AnAttachmentGoesUnderTheNameGivenAndATextPastAsciiArrivesWhole)
{
    // The name on disk and the name given in the send differ only in case, so the check on the
    // attachment's name tells which one was used. The content is 5000 + 3 = 5003 bytes, and the
    // closing \xff bytes can never be part of valid UTF-8.
    const QString path = file("MEROVIN.ZIP", QByteArray(5000, '\x01') + QByteArray(3, '\xff'));
    mail::send(server(), {s("it@brelwick.example"), s("Data file - Caf\u00e9"), s("Line one\nLine two \u00e9"), path,
                          s("Merovin.zip")});
    const QList<test::SmtpSink::Message> got = sink.accepted();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].subject(), s("Data file - Caf\u00e9"));
    // The lone \n of the text arrives as CR LF, the line end that mail uses.
    EXPECT_EQ(got[0].text().trimmed(), s("Line one\r\nLine two \u00e9"));
    ASSERT_EQ(got[0].attachments().size(), 1);
    EXPECT_EQ(got[0].attachments()[0].name, s("Merovin.zip"));
    EXPECT_EQ(got[0].attachments()[0].bytes.size(), 5003);
}

TEST_F(MailTest, TheUserAndPasswordLogOnAtTheServer)
{
    mail::Server srv = server();
    srv.user = s("collector");
    srv.password = s("pa55-w0rd!");
    // With both the path and the name empty, the message goes without an attachment.
    mail::send(srv, {s("county@brelwick.example"), s("Subject"), s("Text"), QString(), QString()});
    const QList<test::SmtpSink::Message> got = sink.accepted();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].user, s("collector"));
    EXPECT_EQ(got[0].password, s("pa55-w0rd!"));
    EXPECT_TRUE(got[0].attachments().isEmpty());
}

TEST_F(MailTest, TheLogOnNeverReachesTheProgramsOutput)
{
    mail::Server srv = server();
    srv.user = s("collector");
    srv.password = s("pa55-w0rd!");
    // The library's trace is on for the server's replies: what it would print goes
    // through our callback, never to the error output.
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    // Text already waiting in the stderr buffer must leave now, or it would land in the captured
    // file. The second flush, before descriptor 2 is put back, does the opposite: it pushes what
    // the send wrote into the capture.
    std::fflush(stderr);
    // Keeps a second descriptor on the real error output so it can be restored. The swap is made
    // at descriptor level because a C library writes there directly, past any C++ stream.
    const int saved = ::dup(2);
    ASSERT_GE(saved, 0);
    ::dup2(captured.handle(), 2);
    mail::send(srv, {s("county@brelwick.example"), s("Subject"), s("Text"), QString(), QString()});
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The mail must really have gone with its log-on; otherwise an output without the password
    // would prove nothing.
    ASSERT_EQ(sink.accepted().size(), 1);
    // dup2 shares the file offset with captured, so whatever was written moved it forward; reading
    // has to start again at byte 0.
    captured.seek(0);
    const QByteArray out = captured.readAll();
    // The password as typed, in base64, and as the PLAIN log-on sends it: NUL, user, NUL,
    // password. The length is given, 1 + 9 + 1 + 10 = 21, because a QByteArray made from the bare
    // literal would end at the first NUL.
    for (const QByteArray &secret : {QByteArray("pa55-w0rd!"), QByteArray("pa55-w0rd!").toBase64(),
                                     QByteArray("\0collector\0pa55-w0rd!", 21).toBase64()})
        EXPECT_FALSE(out.contains(secret)) << out.toStdString();
    EXPECT_FALSE(out.contains("AUTH")) << out.toStdString();
}

TEST_F(MailTest, ARefusalCarriesTheServersReplyAndNeverThePassword)
{
    sink.refuse(1, s("554 5.7.1 Attachment refused by policy"));
    mail::Server srv = server();
    srv.user = s("collector");
    srv.password = s("pa55-w0rd!");
    const QString error = failureOf(srv, {s("county@brelwick.example"), s("S"), s("T"), QString(), QString()});
    EXPECT_TRUE(error.contains(s("554 5.7.1 Attachment refused by policy"))) << error.toStdString();
    EXPECT_FALSE(error.contains(s("pa55-w0rd!")));
    // The sink keeps a refused message in messages(), marked as refused, but leaves it out of
    // accepted().
    EXPECT_TRUE(sink.accepted().isEmpty());
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_TRUE(sink.messages()[0].refused);
}

TEST_F(MailTest, EveryFailureIsAnErrorWithItsReasonAndNothingIsSent)
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 lets the system choose a free port. The probe closes at the end of
        // the block, so the number stays known while nobody listens on it.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString attachment = file("a.txt", "x");
    // A line break is legal in a Unix file name, so a header line can also come in through the
    // path when no attachment name is given.
    const QString brokenName = file("a.txt\nX-Injected: yes", "x");
    // Each row spoils one working server and message through change; says is a piece of the error
    // text that must come back, compared without regard to case.
    const struct
    {
        const char *name;
        std::function<void(mail::Server &, mail::Message &)> change;
        const char *says;
    } rows[] = {
        {"no host", [](mail::Server &srv, mail::Message &) { srv.host.clear(); }, "SmtpHost"},
        {"no sender", [](mail::Server &srv, mail::Message &) { srv.sender.clear(); }, "sender"},
        {"no recipient", [](mail::Server &, mail::Message &m) { m.to.clear(); }, "recipient"},
        {"a header line break", [](mail::Server &, mail::Message &m) { m.to = s("a@b.example\r\nBcc: x@y.example"); },
         "not a mail address"},
        {"a subject line break", [](mail::Server &, mail::Message &m) { m.subject = s("a\r\nBcc: x"); }, "line break"},
        {"an attachment name with a header line",
         [](mail::Server &, mail::Message &m) { m.attachmentName = s("a.txt\r\nBcc: x@y.example"); }, "line break"},
        {"a file name with a header line", [&](mail::Server &, mail::Message &m) { m.attachmentPath = brokenName; },
         "line break"},
        {"a missing attachment", [](mail::Server &, mail::Message &m) { m.attachmentPath = s("/nonexistent/f.txt"); },
         "/nonexistent/f.txt"},
        {"nobody listening", [&](mail::Server &srv, mail::Message &) { srv.port = closedPort; }, "connect"},
        // The sink offers no STARTTLS: a connection that must be encrypted is not made in the clear.
        {"no TLS offered", [](mail::Server &srv, mail::Message &) { srv.security = mail::Security::StartTls; },
         "STARTTLS"},
        {"a password in the clear",
         [](mail::Server &srv, mail::Message &) {
             // An address reserved for documentation, so not this computer. The row sets a user
             // but no password, since the loop below gives every row one.
             srv.host = s("192.0.2.1");
             srv.user = s("collector");
         },
         "without encryption"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Server and message are built anew for each row, so one row's damage cannot cause the
        // next row's error.
        mail::Server srv = server();
        srv.password = s("pa55-w0rd!");
        mail::Message m{s("county@brelwick.example"), s("S"), s("T"), attachment, QString()};
        row.change(srv, m);
        const QString error = failureOf(srv, m);
        EXPECT_TRUE(error.contains(s(row.says), Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_FALSE(error.contains(s("pa55-w0rd!")));
    }
    // messages() lists refused mails too, so this also rules out a message that reached the sink
    // and was turned down there.
    EXPECT_TRUE(sink.messages().isEmpty());
}

TEST_F(MailTest, AnAttachmentGoesUnderItsFileNameWithoutAnyFolder)
{
    const QString path = file("RE07County202403.txt", "x");
    // An empty name falls back to the file name of the path; the other two lose their folders,
    // whether these are written with / or with \.
    for (const char *name :
         {"", "/home/collector/Distributions/RE07County202403.txt", "..\\Distributions\\RE07County202403.txt"}) {
        SCOPED_TRACE(name);
        mail::send(server(), {s("county@brelwick.example"), s("S"), s("T"), path, s(name)});
        const QList<test::SmtpSink::Message> got = sink.accepted();
        // The sink is shared by all turns and its list grows with each send, so the newest message
        // is the last one.
        ASSERT_FALSE(got.isEmpty());
        ASSERT_EQ(got.last().attachments().size(), 1);
        EXPECT_EQ(got.last().attachments()[0].name, s("RE07County202403.txt"));
    }
}

TEST_F(MailTest, APasswordGoesInTheClearOnlyToThisComputer)
{
    // The false rows only resemble a loopback host: names that begin with 127 or localhost, a
    // leading zero, a shortened address, and an IPv4 address from elsewhere wrapped in IPv6. The
    // true rows cover the whole 127 range, localhost in either case, and ::1 with or without
    // brackets.
    const struct
    {
        const char *host;
        bool thisComputer;
    } rows[] = {
        {"127.mail.example", false},
        {"127.0.0.1.nip.example", false},
        {"localhost.example", false},
        {"0127.0.0.1", false}, // read as octal by the resolver: 87.0.0.1
        {"127.1", false},
        {"::ffff:192.0.2.1", false},
        {"127.0.0.1", true},
        {"127.255.0.9", true},
        {"localhost", true},
        {"LocalHost", true},
        {"::1", true},
        {"[::1]", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.host);
        mail::Server srv = server();
        srv.host = s(row.host);
        srv.user = s("collector");
        srv.password = s("pa55-w0rd!");
        const QString error = failureOf(srv, {s("county@brelwick.example"), s("S"), s("T"), QString(), QString()});
        // Only the encryption refusal is judged. A loopback host where the sink does not listen
        // may still fail to connect, and that error passes because it lacks these words.
        EXPECT_EQ(error.contains(s("without encryption")), !row.thisComputer) << error.toStdString();
    }
}

TEST_F(MailTest, AServerThatEchoesTheLogOnItRefusesShowsNoFormOfThePassword)
{
    sink.refuseLogOnEchoing();
    const QByteArray password = "pa55-w0rd!";
    // The two mechanisms carry the password differently: PLAIN encodes user and password together,
    // LOGIN encodes each by itself. An echo therefore shows a different string for each.
    for (const char *mechanism : {"PLAIN", "LOGIN"}) {
        SCOPED_TRACE(mechanism);
        sink.offerLogOn(mechanism);
        mail::Server srv = server();
        srv.user = s("collector");
        srv.password = QString::fromLatin1(password);
        const QString error = failureOf(srv, {s("county@brelwick.example"), s("S"), s("T"), QString(), QString()});
        EXPECT_TRUE(error.contains(s("535 5.7.8 Authentication failed"))) << error.toStdString();
        // The asterisks show that the reply was masked and not dropped: its code and words are
        // still there for the user.
        EXPECT_TRUE(error.contains(s("********"))) << error.toStdString();
        // A server may echo base64 without its closing = signs. The 10-byte password encodes to 16
        // characters of which the last two are =, so a search for the padded form alone would miss
        // such an echo.
        for (const QByteArray &secret :
             {password, password.toBase64(), password.toBase64(QByteArray::OmitTrailingEquals),
              QByteArray("\0collector\0", 11).append(password).toBase64(),
              QByteArray("\0collector\0", 11).append(password).toBase64(QByteArray::OmitTrailingEquals)})
            EXPECT_FALSE(error.contains(QString::fromLatin1(secret))) << error.toStdString();
    }
    EXPECT_TRUE(sink.messages().isEmpty());
}

TEST_F(MailTest, OneMessageHasOneTimeLimitHoweverTheServerStalls)
{
    struct ShortLimit
    {
        // setTimeLimit returns the limit it replaces. The destructor puts that back however the
        // test ends, so later tests in the same process do not run with one second.
        std::chrono::milliseconds before = mail::setTimeLimit(std::chrono::milliseconds(1000));
        ~ShortLimit() { mail::setTimeLimit(before); }
    } limit;
    // Pins the normal limit of one minute.
    EXPECT_EQ(limit.before, std::chrono::minutes(1));
    // A trickle answers every few milliseconds: only a limit on the whole exchange ends it.
    const test::SmtpSink::Stall stalls[] = {test::SmtpSink::Stall::Silent, test::SmtpSink::Stall::Trickle};
    int session = 0;
    for (const test::SmtpSink::Stall how : stalls) {
        SCOPED_TRACE(how == test::SmtpSink::Stall::Silent ? "silent" : "trickle");
        // Sessions count from 1, and each turn makes one connection: the first send is session 1,
        // the second is session 2.
        sink.stall(++session, how);
        QElapsedTimer clock;
        clock.start();
        const QString error =
            failureOf(server(), {s("county@brelwick.example"), s("S"), s("T"), file("a.txt", "x"), QString()});
        const qint64 took = clock.elapsed();
        EXPECT_TRUE(error.contains(s("did not finish within 1 second"))) << error.toStdString();
        // The lower bound shows that the send really waited for the limit and did not fail at once
        // for another reason. The upper one leaves a slow machine room above the 1000 ms.
        EXPECT_GE(took, 900);
        EXPECT_LT(took, 4000);
    }
    EXPECT_TRUE(sink.messages().isEmpty());
}

TEST_F(MailTest, TheServerComesFromTheSettings)
{
    // The spaces around the host are there on purpose: the value must come back trimmed.
    setEnv("TAXCOLLECTOR_SMTPHOST", " mail.example ");
    setEnv("TAXCOLLECTOR_SMTPPORT", "2525");
    setEnv("TAXCOLLECTOR_SMTPSECURITY", "tls");
    setEnv("TAXCOLLECTOR_SMTPUSER", "collector");
    setEnv("TAXCOLLECTOR_SMTPPASSWORD", "pw");
    setEnv("TAXCOLLECTOR_SMTPSENDER", "collector@township.example");
    mail::Server srv = mail::serverFromSettings();
    EXPECT_EQ(srv.host, s("mail.example"));
    EXPECT_EQ(srv.effectivePort(), 2525);
    EXPECT_EQ(srv.security, mail::Security::Tls);
    EXPECT_EQ(srv.user, s("collector"));
    EXPECT_EQ(srv.password, s("pw"));
    EXPECT_EQ(srv.sender, s("collector@township.example"));

    // No port: the security's usual one.
    setEnv("TAXCOLLECTOR_SMTPPORT", "");
    // The security words are read without regard to case: tls, STARTTLS and None are all accepted.
    // An empty port counts as not set, which gives 587 for STARTTLS and 25 for no encryption.
    setEnv("TAXCOLLECTOR_SMTPSECURITY", "STARTTLS");
    EXPECT_EQ(mail::serverFromSettings().effectivePort(), 587);
    setEnv("TAXCOLLECTOR_SMTPSECURITY", "None");
    EXPECT_EQ(mail::serverFromSettings().effectivePort(), 25);

    for (const auto &[name, value] :
         {std::pair{"TAXCOLLECTOR_SMTPSECURITY", "ssl"}, std::pair{"TAXCOLLECTOR_SMTPPORT", "smtp"}}) {
        SCOPED_TRACE(name);
        // Both settings go back to valid values before one is spoiled, so the exception can come
        // only from the setting named in the trace.
        setEnv("TAXCOLLECTOR_SMTPSECURITY", "none");
        setEnv("TAXCOLLECTOR_SMTPPORT", "");
        setEnv(name, value);
        EXPECT_THROW(mail::serverFromSettings(), mail::MailError);
    }
}

TEST_F(MailTest, ASettingsFileWithTheMailPasswordIsMadeTheUsersAlone)
{
    // Moves the settings file into the temporary folder, so the test writes its password there and
    // not in the user's own settings.
    setEnv("TAXCOLLECTOR_SETTINGS", folder.filePath(s("settings.ini")).toUtf8());
    core::settings::setValue(core::settings::SmtpPassword, s("pw"));
    const QString path = core::settings::filePath();
    // Opens the file to other users first, so that tightening has something to take away.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_TRUE(core::settings::tightenFilePermissions());
    // In Qt's permission flags the last two hex digits are the group's and the others' rights.
    // ReadOther is 0x0004, so without the tightening this mask would leave 4 and not 0.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
}

} // namespace
