#include "dialogs.h"
#include "files.h"
#include "form.h"
#include "frmParvolen.h"
#include "pinnedlocale.h"
#include "publicvariables.h"
#include "session.h"
#include "settings.h"
#include "startup.h"
#include "programtest.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <odbcinst.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <unistd.h>

#include <cerrno>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

struct StartupTest : test::ProgramTest
{
    void SetUp() override
    {
        ProgramTest::SetUp();
        installProgramServices(QString());
    }
};

} // namespace

TEST_F(StartupTest, APasswordCannotAddAKeywordToTheConnection)
{
    test::TestDatabase t;
    t.seedMinimal();
    const QString other = t.folder() + s("/other.db");
    for (const char *password : {"abc;Database=%1", "x}; DATABASE=%1", "{;Database=%1}"}) {
        setEnv("TAXCOLLECTOR_DATASOURCEPASSWORD", s(password).arg(other).toUtf8());
        frmParvolen main;
        ASSERT_TRUE(main.MDIForm_Load()) << password;
        EXPECT_EQ(CurrentTaxYear.text(), s("2022"));
        EXPECT_FALSE(QFileInfo::exists(other)) << password;
        dialogs.answer(mb::No);
        main.close();
    }
}

TEST_F(StartupTest, ACommandLineWordCannotAddAKeywordToTheConnection)
{
    test::TestDatabase t;
    t.seedMinimal();
    const QString other = t.folder() + s("/other.db");
    setCommandLine(s("2021;Database=") + other);
    dialogs.answer(mb::OK);
    {
        frmParvolen main;
        EXPECT_FALSE(main.MDIForm_Load()); // no data source of that name
        EXPECT_FALSE(main.databaseOpened());
    }
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST_F(StartupTest, ARefusedDatabaseIsNotWrittenAndNoBackupIsOffered)
{
    test::TestDatabase t;
    t.seedMinimal();
    t.connection().execute(s("DELETE FROM tbl_Twpboro"));
    t.insert(s("ZRMaster"), {{"BillNo", s("A1234")}, {"Control", s("000001")}});
    dialogs.answer(mb::OK);
    {
        frmParvolen main;
        EXPECT_FALSE(main.MDIForm_Load());
        EXPECT_FALSE(main.databaseOpened());
    } // closing asks nothing
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, s("Brelwick County Tax Collector System"));
    EXPECT_EQ(t.connection().scalar(s("SELECT BillNo FROM ZRMaster")).toString(), s("A1234"));
}

TEST_F(StartupTest, AMissingDatabaseFileIsNotCreated)
{
    TAX_SQLITE_ONLY("a missing database file");
    test::TestDatabase t;
    t.connection().close();
    QFile::remove(t.path());
    dialogs.answer(mb::OK);
    frmParvolen main;
    EXPECT_FALSE(main.MDIForm_Load());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text.section(u'\n', 0, 0), s("Tax Collector Database Not Available"));
    EXPECT_TRUE(dialogs.shown()[0].text.section(u'\n', 1).contains(s("does not exist")));
    EXPECT_FALSE(QFileInfo::exists(t.path()));
}

namespace {

/// Sets or clears the immutable attribute of a file or folder, which stops every writer,
/// root too; false where the file system or the user cannot set it.
bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// A database the program cannot write is named at start-up with what cannot be written
// (the file, or its folder where the write-ahead log goes) and the system's reason, and
// refused before any window opens. File modes do not stop root: as root the file or the
// folder is made immutable instead.
TEST_F(StartupTest, ADatabaseThatCannotBeWrittenIsNamedAtStartUp)
{
    TAX_SQLITE_ONLY("a database file and its folder");
    const bool root = ::geteuid() == 0;
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "the folder" : "the file");
        test::TestDatabase t;
        t.seedMinimal();
        t.connection().close(); // its write-ahead log goes with it
        const QString target = folder ? QFileInfo(t.path()).absolutePath() : t.path();
        const bool locked = root ? setImmutable(target, true)
                                 : QFile::setPermissions(target, folder ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                                        : QFileDevice::ReadOwner);
        if (!locked)
            GTEST_SKIP() << "this file system cannot make a file that root cannot write";
        struct Unlock
        {
            QString target;
            bool root;
            ~Unlock()
            {
                if (root)
                    setImmutable(target, false);
                else
                    QFile::setPermissions(target,
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            }
        } unlock{target, root};
        const QString reason = core::systemReason(root ? EPERM : EACCES);

        dialogs.answer(mb::OK);
        {
            frmParvolen main;
            EXPECT_FALSE(main.MDIForm_Load());
            EXPECT_FALSE(main.databaseOpened());
        } // closing asks nothing
        ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs.shown()[0].text,
                  s("Tax Collector Database Not Available\n") +
                      (folder ? s("The folder %1 of the database file cannot be written: %2. The database keeps its "
                                  "write-ahead log in that folder, beside the file, so nothing could be saved.")
                                    .arg(target, reason)
                              : s("The database file %1 cannot be written: %2.").arg(target, reason)));
        dialogs.clear();
    }
}

TEST_F(StartupTest, TheConnectionWritesDurably)
{
    test::TestDatabase t;
    t.seedMinimal();
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    // The wait for another workstation's lock is the program's, whatever the data source
    // says, and a reconnect keeps it.
    for (int pass = 0; pass < 2; ++pass) {
        if (test::serverEngine()) {
            EXPECT_EQ(MainConnection.engine(), db::Connection::Engine::PostgreSQL);
            EXPECT_FALSE(MainConnection.isFileEngine());
            EXPECT_EQ(MainConnection.scalar(s("SHOW lock_timeout")).toString(), s("30s"));
        } else {
            EXPECT_EQ(MainConnection.engineName(), s("SQLite"));
            EXPECT_TRUE(MainConnection.isFileEngine());
            EXPECT_EQ(MainConnection.scalar(s("PRAGMA synchronous")).toInt(), 2); // FULL
            // Half on each of the two runs the driver gives a busy statement.
            EXPECT_EQ(MainConnection.scalar(s("PRAGMA busy_timeout")).toInt(), 15000);
        }
        MainConnection.reopen();
    }
    if (!test::serverEngine())
        dialogs.answer(mb::No); // a server asks no backup question
    main.close();
}

// A server's Database names a database on it, not a file: start-up takes it, and a
// server that cannot be reached gives the message of any data source that fails.
TEST_F(StartupTest, AServerDataSourceIsNotTakenForAFile)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the client library's words in C's
    if (!test::serverEngine())
        GTEST_SKIP() << "needs a server engine";
    {
        test::TestDatabase t;
        t.seedMinimal();
        ASSERT_FALSE(QFileInfo::exists(db::Connection::dataSourceDatabase(t.dsn())));
        frmParvolen main;
        ASSERT_TRUE(main.MDIForm_Load());
        EXPECT_EQ(CurrentTaxYear.text(), s("2022"));
        main.close(); // a server asks no backup question
    }
    dialogs.clear();
    test::TestDatabase t;
    t.connection().close();
    // The same definition with a port no server listens on.
    QString unreachable = t.definition();
    unreachable.remove(QRegularExpression(s("(?im)^Port=.*\\n")));
    QFile ini(QString::fromLocal8Bit(qgetenv("ODBCINI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[%1]\n%2Port=1\n").arg(t.dsn(), unreachable).toUtf8());
    ini.close();
    SQLWritePrivateProfileString(t.dsn().toUtf8().constData(), "Port", "1", "odbc.ini");
    dialogs.answer(mb::OK);
    frmParvolen main;
    EXPECT_FALSE(main.MDIForm_Load());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text.section(u'\n', 0, 0), s("Tax Collector Database Not Available"));
    EXPECT_TRUE(dialogs.shown()[0].text.section(u'\n', 1).contains(s("port 1 failed")))
        << dialogs.shown()[0].text.toStdString();
}

TEST_F(StartupTest, TheSettingsFileIsTheUsersAlone)
{
    const QString path = core::settings::filePath();
    QFile::remove(path);
    const mode_t old = umask(022);
    core::settings::setValue(core::settings::PdfFolder, s("/tmp"));
    umask(old);
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << "group or others may read it";
    EXPECT_FALSE(core::settings::tightenFilePermissions()); // no password in it yet

    core::settings::setValue(core::settings::DataSourcePassword, s("secret"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    test::TestDatabase t;
    t.seedMinimal();
    setEnv("TAXCOLLECTOR_DATASOURCEPASSWORD", "test");
    {
        dialogs.answer(mb::OK); // said once
        frmParvolen main;
        ASSERT_TRUE(main.MDIForm_Load());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.shown()[0].text.contains(path));
        EXPECT_FALSE(dialogs.shown()[0].text.contains(s("secret")));
        dialogs.answer(mb::No);
        main.close();
    }
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    EXPECT_FALSE(core::settings::tightenFilePermissions());
    QFile::remove(path);
}

TEST_F(StartupTest, TheAddedBillRepairIgnoresLetterCase)
{
    test::TestDatabase t;
    t.seedMinimal();
    t.insert(s("ZRMaster"), {{"BillNo", s("a1234")}, {"Control", s("000001")}});
    t.insert(s("PCRefund"), {{"BillNo", s("A1234 ")}, {"RecNum", s("1")}, {"RecNumID", 1}});
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    EXPECT_EQ(t.connection().scalar(s("SELECT BillNo FROM ZRMaster")).toString(), s("A01234"));
    EXPECT_EQ(t.connection().scalar(s("SELECT BillNo FROM PCRefund")).toString(), s("A01234"));
    dialogs.answer(mb::No);
    main.close();
}
