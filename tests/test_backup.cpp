#include "databasefile.h"
#include "datafilemail.h"
#include "dates.h"
#include "dialogs.h"
#include "filefault.h"
#include "files.h"
#include "form.h"
#include "frmBackupData.h"
#include "frmRestoreData.h"
#include "pinnedlocale.h"
#include "programtest.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "session.h"
#include "testdb.h"
#include "testfiles.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString countyTaxYear(db::Connection &c = MainConnection)
{
    return c.scalar(s("SELECT TaxYear FROM Millfile WHERE District = ? AND Ward = ?"), {s("00"), s("0")}).toString();
}

/// The county row's tax year in the database file at path, read through MainConnection.
QString countyTaxYearIn(const QString &path)
{
    MainConnection.execute(s("ATTACH DATABASE ? AS copy"), {path});
    const QString year =
        MainConnection.scalar(s("SELECT TaxYear FROM copy.Millfile WHERE District = ? AND Ward = ?"), {s("00"), s("0")})
            .toString();
    MainConnection.execute(s("DETACH DATABASE copy"));
    return year;
}

/// Any other window of the program, which the utilities close.
class frmOtherWindow : public Form
{
    Q_OBJECT
};

const QString ReconnectedCaption = s("2022 Brelwick County Tax Collector     Version 22.0.1");

/// A seeded database behind the data source, opened as MainConnection; the desktop
/// is a folder of the test's own (HOME is moved).
struct UtilityTest : test::ProgramTest
{
    QTemporaryDir home;
    std::optional<test::TestDatabase> t;

    void SetUp() override
    {
        ProgramTest::SetUp();
        setEnv("HOME", home.path().toUtf8());
        unsetEnv("XDG_CONFIG_HOME");
        QDir(home.path()).mkdir(s("Desktop"));
        setEnv("TAXCOLLECTOR_DATASOURCEPASSWORD", "test");
        core::setToday(QDate(2022, 12, 14));
    }
    void open(const QString &commandLine = {})
    {
        setCommandLine(commandLine);
        t.emplace(DataSourceName());
        t->seedMinimal();
        OpenMainConnection();
        ReadCurrentTaxYear();
        LoadDistrictContext(); // as start-up leaves them
        // Values the reconnection must set again.
        CurrentTaxYear = QString();
        SetMainWindowCaption(s("2022 Brelwick County Tax Collector - Test Township     Version 22.0.1"));
    }
    QString folder() const { return t->folder() + u'/'; }
    QString desktop() const { return home.path() + s("/Desktop/"); }
    QStringList files(const QString &dir, const QString &pattern) const
    {
        return QDir(dir).entryList({pattern}, QDir::Files);
    }
    void expectReconnected()
    {
        EXPECT_TRUE(MainConnection.isOpen());
        EXPECT_EQ(CurrentTaxYear.text(), s("2022"));
        EXPECT_TRUE(CurrentDistrict.hasDistrictRow()); // read again with the tax year
        EXPECT_EQ(MainWindowCaption(), ReconnectedCaption);
    }
    template <class F> void drive(const std::function<void(F &)> &steps)
    {
        dialogs.drive([&](Form &f) { steps(static_cast<F &>(f)); });
        instance<F>().ShowModal();
        EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
    }
};

// --- backup ----------------------------------------------------------------------

/// The texts a window shows, sorted and joined by "|": its labels, buttons and frames that are visible.
std::string visibleTexts(const QWidget &window)
{
    QStringList out;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w); label && !label->text().isEmpty())
            out << label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            out << button->text();
        else if (const auto *frame = qobject_cast<const QGroupBox *>(w))
            out << frame->title();
    }
    out.sort();
    return out.join(u'|').toStdString();
}

// A database on a server has no file here to copy: each window says only that the
// server's own backup serves, and its button copies nothing.
TEST_F(UtilityTest, OnAServerEachWindowSaysTheServersOwnBackupServes)
{
    open();
    const bool server = test::serverEngine();
    const auto check = [&](DatabaseFileDialog &f, CommandButton *action, const char *name) {
        if (server) {
            QStringList only{s("Current Database Information"), DatabaseFileDialog::serverBackupLine(), action->text(),
                             s("&Cancel")};
            only.sort();
            EXPECT_EQ(visibleTexts(f), only.join(u'|').toStdString()) << name;
        } else {
            EXPECT_EQ(visibleTexts(f).find(DatabaseFileDialog::serverBackupLine().toStdString()), std::string::npos)
                << name;
        }
        EXPECT_EQ(action->isEnabled(), !server) << name;
        EXPECT_EQ(f.txtFileName->isEnabled(), !server) << name;
    };
    drive<frmBackupData>([&](frmBackupData &f) {
        check(f, f.cmdBackup, "backup");
        if (server)
            f.cmdBackup_Click();
        f.Unload();
    });
    drive<frmRestoreData>([&](frmRestoreData &f) {
        check(f, f.cmdRestore, "restore");
        if (server)
            f.cmdRestore_Click();
        f.Unload();
    });
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(files(folder(), s("*.bkp")).isEmpty());
    EXPECT_TRUE(MainConnection.isOpen());
}

// The wait label covers the open database's name and folder, and leaves their captions whole.
TEST_F(UtilityTest, TheWaitLabelCoversTheNameAndFolderButNotTheirCaptions)
{
    open();
    for (DatabaseFileDialog *f : {static_cast<DatabaseFileDialog *>(&instance<frmBackupData>()),
                                  static_cast<DatabaseFileDialog *>(&instance<frmRestoreData>())}) {
        SCOPED_TRACE(f->Caption().toStdString());
        const QRect wait = f->lblMessage->geometry();
        for (Label *shown : {f->lblFileName1, f->lblLocation1})
            EXPECT_TRUE(wait.contains(shown->geometry())) << shown->objectName().toStdString();
        for (Label *caption : {f->lblFileName, f->lblLocation})
            EXPECT_FALSE(wait.intersects(caption->geometry())) << caption->objectName().toStdString();

        // While it shows, the picture under it is the wait text alone: other names and
        // folders behind it change nothing.
        f->lblMessage->setCaption(s("***  Please Wait  ***"));
        f->lblMessage->setVisible(true);
        f->lblMessage->raise();
        const auto picture = [&] { return f->fraCurrentDatabaseInfo->grab(wait).toImage(); };
        f->lblFileName1->setCaption(s("taxyear.db"));
        f->lblLocation1->setCaption(s("/home/collector/"));
        const QImage before = picture();
        f->lblFileName1->setCaption(s("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.db"));
        f->lblLocation1->setCaption(s("/WWWWWWWWWWWWWWWWWWWWWWW/WWWWWWWWWWWWWWWWWWWWWWW/WWWWWWWWWWWWWWWWWWWWWWWWW/"));
        EXPECT_EQ(picture(), before) << "the name or the folder shows through the wait label";
        f->lblMessage->setVisible(false);
        EXPECT_NE(picture(), before) << "the name and folder are not drawn where the label covers them";
        f->Unload();
    }
}

struct BackupCase
{
    const char *name;
    const char *commandLine;
    bool desktop;
    const char *desktopCopy; ///< nullptr: nothing on the desktop
};
void PrintTo(const BackupCase &c, std::ostream *os)
{
    *os << c.name;
}

class BackupCopies : public UtilityTest, public ::testing::WithParamInterface<BackupCase>
{
};

TEST_P(BackupCopies, CopiesTheFileWhileClosedAndReconnects)
{
    TAX_SQLITE_ONLY("copies of the database file");
    const BackupCase &c = GetParam();
    open(s(c.commandLine));
    instance<frmOtherWindow>().Show();
    write(folder() + s("Dist01taxyear-12142022.bkp"), "an earlier backup of the day");
    dialogs.answer(mb::OK);
    drive<frmBackupData>([&](frmBackupData &f) {
        EXPECT_EQ(f.Caption(), s("BACKUP Tax Collector Data"));
        EXPECT_EQ(f.lblFileName1->Caption(), s("taxyear.db"));
        EXPECT_EQ(f.lblLocation1->Caption(), folder());
        EXPECT_EQ(f.txtFileName->Text(), s("Dist01taxyear-12142022.bkp"));
        EXPECT_EQ(f.txtFileLocation->Text(), folder());
        f.chkDesktop->setValue(c.desktop ? 1 : 0);
        f.cmdBackup_Click();
        EXPECT_FALSE(f.isLoaded());
    });

    // The backup is the engine's own copy: a sound database with the data, not the
    // file's bytes.
    const QString backup = folder() + s("Dist01taxyear-12142022.bkp");
    EXPECT_EQ(files(folder(), s("*.bkp*")), QStringList{s("Dist01taxyear-12142022.bkp")});
    EXPECT_EQ(utilities::checkDatabaseCopy(MainConnection, backup), QString());
    const QStringList onDesktop = files(desktop(), s("*"));
    if (c.desktopCopy) {
        EXPECT_EQ(onDesktop, QStringList{s(c.desktopCopy)});
        EXPECT_EQ(bytes(desktop() + s(c.desktopCopy)), bytes(backup));
    } else {
        EXPECT_TRUE(onDesktop.isEmpty());
    }
    EXPECT_FALSE(isLoaded<frmOtherWindow>());
    expectReconnected();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("Your data has been backed up successfully!"));
    EXPECT_EQ(dialogs.shown()[0].title, s("Backup Tax Collector Database"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Information);
}

INSTANTIATE_TEST_SUITE_P(Backup, BackupCopies,
                         ::testing::Values(BackupCase{"FolderOnly", "", false, nullptr},
                                           // The desktop copy carries the command line after ".bkp".
                                           BackupCase{"AlsoDesktop", " TEST ", true,
                                                      "Dist01taxyear-12142022.bkp-TEST"}),
                         [](const auto &row) { return std::string(row.param.name); });

struct FailedBackupCase
{
    const char *name;
    const char *fileName;
    bool desktop;
    bool removeDesktop;
    bool refused;            ///< refused before anything closed; else failed copying
    const char *text;        ///< how the box begins; %1: the database folder, %2: the same without its last "/"
    long long fileLimit = 0; ///< the size past which no file may grow while the backup runs
};
void PrintTo(const FailedBackupCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailedBackup : public UtilityTest, public ::testing::WithParamInterface<FailedBackupCase>
{
};

// A backup that is refused or fails leaves its window open for another try, as a refused
// restore does; a refusal closes nothing and writes nothing.
TEST_P(FailedBackup, IsReportedAndTheWindowStays)
{
    TAX_SQLITE_ONLY("copies of the database file");
    const FailedBackupCase &c = GetParam();
    open();
    instance<frmOtherWindow>().Show();
    if (c.removeDesktop)
        QDir(desktop()).removeRecursively();
    QDir(folder()).mkdir(s("Dist01taxyear-12142022.bkp")); // a folder where the backup would go
    dialogs.answer(mb::OK);
    drive<frmBackupData>([&](frmBackupData &f) {
        if (c.fileName)
            f.txtFileName->setText(s(c.fileName));
        f.chkDesktop->setValue(c.desktop ? 1 : 0);
        {
            std::optional<test::FileLimit> full;
            if (c.fileLimit)
                full.emplace(c.fileLimit);
            f.cmdBackup_Click();
        }
        EXPECT_TRUE(f.isLoaded());
        EXPECT_TRUE(f.lblMessage->isHidden());
        f.Unload();
    });

    EXPECT_EQ(isLoaded<frmOtherWindow>(), c.refused);
    EXPECT_TRUE(MainConnection.isOpen());
    EXPECT_EQ(countyTaxYear(), s("2022"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(
        s(c.text).replace(s("%1"), folder()).replace(s("%2"), QDir::toNativeSeparators(QDir(folder()).absolutePath()))))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(dialogs.shown()[0].title, s("Backup Tax Collector Database"));
    EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), c.refused ? mb::Exclamation : mb::Critical);
    EXPECT_TRUE(files(QDir(folder()).filePath(s("..")), s("escape.bkp")).isEmpty());
    EXPECT_TRUE(files(folder(), s("*.bkp")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Backup, FailedBackup,
    ::testing::Values(FailedBackupCase{"DesktopMissing", "other.bkp", true, true, true, "The desktop folder "},
                      // A typed name never reaches another folder.
                      FailedBackupCase{"NameLeavesFolder", "../escape.bkp", false, false, true,
                                       "The file name ../escape.bkp leads out of its folder. Please enter the name "
                                       "of a file in %1"},
                      FailedBackupCase{"CopyFails", nullptr, false, false, false,
                                       "Your data has not been backed up.\n\n"},
                      // The engine's copy outgrows what the disk takes: the folder is named,
                      // not the statement.
                      FailedBackupCase{"DiskRefusesTheCopy", "copy.bkp", false, false, false,
                                       "Your data has not been backed up.\n\nThe backup could not be written to %2: "
                                       "the disk reported an error. Nothing was saved.",
                                       40000}),
    [](const auto &row) { return std::string(row.param.name); });

// The disk refuses even the connections the backup opens, and the program's connection
// opened again after it (the engine writes as it opens a database): both boxes say so in
// the program's words with the folder, never the driver's statement.
TEST_F(UtilityTest, AConnectionTheDiskKeepsFromOpeningIsToldInTheProgramsWords)
{
    TAX_SQLITE_ONLY("copies of the database file");
    open();
    // The program's connection is the database's last, and its write-ahead log is empty:
    // closing it for the backup removes the log and its shared-memory file, so each
    // opening under the limit must make a new shared-memory file of 32 KiB, which the
    // disk refuses.
    t->connection().close();
    ASSERT_EQ(MainConnection.scalar(s("PRAGMA wal_checkpoint(TRUNCATE)")).toInt(), 0); // not kept busy
    dialogs.answer(mb::OK).answer(mb::OK);
    drive<frmBackupData>([&](frmBackupData &f) {
        f.txtFileName->setText(s("copy.bkp"));
        f.chkDesktop->setValue(0);
        {
            test::FileLimit full(4096);
            f.cmdBackup_Click();
        }
        f.Unload();
    });
    const QString refused = s("The Tax Collector database could not be written to %1: the disk reported an error. "
                              "Nothing was saved.")
                                .arg(QDir::toNativeSeparators(QDir(folder()).absolutePath()));
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].text, s("Your data has not been backed up.\n\n") + refused);
    EXPECT_EQ(dialogs.shown()[1].text,
              s("The Tax Collector database could not be opened again. Close the program and start it again.\n\n") +
                  refused);
}

TEST_F(UtilityTest, ABackupTakenWhileAnotherWorkstationWritesHoldsOnlyWhatWasCommitted)
{
    TAX_SQLITE_ONLY("copies of the database file");
    open();
    db::Connection other;
    OpenDataSource(other);
    other.execute(s("INSERT INTO tbl_County (County) VALUES (?)"), {s("COMMITTED")});
    other.begin();
    other.execute(s("INSERT INTO tbl_County (County) VALUES (?)"), {s("NOT YET")});
    const QString target = folder() + s("during.bkp");
    EXPECT_EQ(utilities::backupDatabase(MainConnection, target), QString());
    other.commit();

    db::Connection copy;
    copy.open(s("Driver=SQLite3;Database=%1;NoCreat=1").arg(target));
    EXPECT_EQ(copy.scalar(s("SELECT COUNT(*) FROM tbl_County WHERE County = ?"), {s("COMMITTED")}).toInt(), 1);
    EXPECT_EQ(copy.scalar(s("SELECT COUNT(*) FROM tbl_County WHERE County = ?"), {s("NOT YET")}).toInt(), 0);
    EXPECT_TRUE(files(folder(), s("*.part")).isEmpty());
}

TEST_F(UtilityTest, ACopyThatIsNotATaxYearDatabaseIsNotABackup)
{
    TAX_SQLITE_ONLY("copies of the database file");
    open();
    const QString junk = folder() + s("junk.bkp");
    write(junk, "not a database");
    EXPECT_FALSE(utilities::checkDatabaseCopy(MainConnection, junk).isEmpty());
    db::Connection empty;
    empty.open(s("Driver=SQLite3;Database=%1").arg(folder() + s("empty.db")));
    empty.execute(s("CREATE TABLE Millfile (District TEXT, Ward TEXT)"));
    empty.close();
    EXPECT_TRUE(utilities::checkDatabaseCopy(MainConnection, folder() + s("empty.db")).contains(s("has no table")));
    // Nor is the database itself restored over itself.
    EXPECT_EQ(utilities::restoreDatabase(MainConnection, t->path(), folder() + s("self.tmp")).failure,
              t->path() + s(" is the database itself: it cannot be restored over itself."));
    EXPECT_FALSE(QFileInfo::exists(folder() + s("self.tmp")));
    EXPECT_TRUE(MainConnection.isOpen());
    EXPECT_EQ(countyTaxYear(), s("2022")); // the check leaves the connection on its own database
}

TEST(FileCopy, AFullDiskGivesTheSystemsReason)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    QTemporaryDir dir;
    const QString source = dir.filePath(s("source"));
    write(source, QByteArray(200000, 'x'));
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile full(s("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    EXPECT_EQ(core::copyAll(in, full), s("No space left on device"));
    in.close();

    // A disk that fills up half-way through a write: the rest, written again, is refused
    // with the system's reason (Qt alone reports "Unknown error").
    const QString target = dir.filePath(s("copy.bkp"));
    EXPECT_EQ(test::inChildWithFileLimit(100000,
                                         [&] {
                                             QFile from(source);
                                             QFile to(target);
                                             if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly))
                                                 return s("cannot open");
                                             return core::copyAll(from, to);
                                         }),
              s("File too large"));
    EXPECT_EQ(test::inChildWithFileLimit(100000, [&] { return core::copyFileReplacing(source, target); }),
              source + s(" could not be copied to ") + target + s(": File too large"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{s("copy.bkp"), s("source")}));
}

// --- restore ---------------------------------------------------------------------

TEST(SafetyCopy, IsNamedByDateAndTimeAndNeverReplacesAnEarlierOne)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QDate day(2022, 12, 14);
    const QString first = utilities::safetyCopyPath(folder, day, QTime(15, 25, 7));
    EXPECT_EQ(first, folder + s("Merovin 2022-12-14 03-25-07 PM.tmp"));
    write(first, "earlier");
    EXPECT_EQ(utilities::safetyCopyPath(folder, day, QTime(15, 25, 7)),
              folder + s("Merovin 2022-12-14 03-25-07 PM (2).tmp"));
    EXPECT_EQ(utilities::safetyCopyPath(folder, day, QTime(0, 5, 9)), folder + s("Merovin 2022-12-14 12-05-09 AM.tmp"));
}

const QString BackupName = s("Dist01taxyear-12012022.bkp");

struct RestoreCase
{
    const char *name;
    bool fromDesktop;
    int pageSize; ///< the backup's page size; 0: as the backup made it
};
void PrintTo(const RestoreCase &c, std::ostream *os)
{
    *os << c.name;
}

class RestoreFrom : public UtilityTest, public ::testing::WithParamInterface<RestoreCase>
{
};

/// The page size of the database file at path.
int pageSize(const QString &path)
{
    db::Connection c;
    c.open(s("Driver=SQLite3;Database=%1;NoCreat=1").arg(path));
    return c.scalar(s("PRAGMA page_size")).toInt();
}

TEST_P(RestoreFrom, ReplacesTheDataBehindASafetyCopy)
{
    TAX_SQLITE_ONLY("copies of the database file");
    const RestoreCase &c = GetParam();
    open();
    const QString backup = (c.fromDesktop ? desktop() : folder()) + BackupName;
    ASSERT_EQ(utilities::backupDatabase(MainConnection, backup), QString());
    if (c.pageSize) {
        db::Connection copy;
        copy.open(s("Driver=SQLite3;Database=%1;NoCreat=1").arg(backup));
        copy.execute(s("PRAGMA journal_mode = DELETE")); // a write-ahead log keeps its page size
        copy.execute(s("PRAGMA page_size = %1").arg(c.pageSize));
        copy.execute(s("VACUUM"));
        copy.close();
        ASSERT_EQ(pageSize(backup), c.pageSize);
    }
    const int ownPageSize = pageSize(t->path());
    MainConnection.execute(s("UPDATE Millfile SET TaxYear = ?"), {s("2023")});

    dialogs.answer(mb::Yes).answer(mb::OK);
    drive<frmRestoreData>([&](frmRestoreData &f) {
        EXPECT_EQ(f.txtFileName->Text(), s("Dist01taxyear-mmddyyyy.bkp"));
        f.chkDesktop->setValue(c.fromDesktop ? 1 : 0);
        EXPECT_EQ(f.txtFileLocation->isHidden(), c.fromDesktop);
        f.txtFileName->setText(BackupName);
        f.cmdRestore_Click();
        EXPECT_FALSE(f.isLoaded());
    });

    EXPECT_EQ(countyTaxYear(), s("2022"));
    expectReconnected();
    EXPECT_EQ(utilities::checkDatabaseCopy(MainConnection, t->path()), QString());
    EXPECT_EQ(pageSize(t->path()), ownPageSize); // the database keeps its own
    const QStringList safety = files(folder(), s("Merovin 2022-12-14 *.tmp"));
    ASSERT_EQ(safety.size(), 1);
    // The engine's consistent copy of the data replaced.
    EXPECT_EQ(utilities::checkDatabaseCopy(MainConnection, folder() + safety[0]), QString());
    EXPECT_EQ(countyTaxYearIn(folder() + safety[0]), s("2023"));
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("Do you want to restore the file named '") + backup +
                                                   s("' with a date of '")));
    EXPECT_EQ(dialogs.shown()[0].style, mb::YesNo | mb::Question);
    EXPECT_EQ(dialogs.shown()[1].text, s("Your data has been restored successfully!"));
    EXPECT_EQ(dialogs.shown()[1].title, s("Restore Tax Collector Database"));
}

INSTANTIATE_TEST_SUITE_P(Restore, RestoreFrom,
                         ::testing::Values(RestoreCase{"Folder", false, 0}, RestoreCase{"Desktop", true, 0},
                                           // Pages of another size than the database's.
                                           RestoreCase{"PagesOf1KB", false, 1024}),
                         [](const auto &row) { return std::string(row.param.name); });

// Another workstation has the database open while this one restores: it reads the
// restored data at once, and what it writes then is in the database this one opens.
TEST_F(UtilityTest, ARestoreWritesIntoTheDatabaseAnotherWorkstationHasOpen)
{
    TAX_SQLITE_ONLY("copies of the database file");
    open();
    ASSERT_EQ(utilities::backupDatabase(MainConnection, folder() + BackupName), QString());
    db::Connection &other = t->connection();
    MainConnection.execute(s("UPDATE Millfile SET TaxYear = ?"), {s("2023")});
    ASSERT_EQ(countyTaxYear(other), s("2023"));

    dialogs.answer(mb::Yes).answer(mb::OK);
    drive<frmRestoreData>([&](frmRestoreData &f) {
        f.txtFileName->setText(BackupName);
        f.cmdRestore_Click();
    });
    ASSERT_EQ(dialogs.texts().last(), s("Your data has been restored successfully!"));
    EXPECT_EQ(countyTaxYear(other), s("2022"));
    other.execute(s("UPDATE Millfile SET SMR = ? WHERE District = ?"), {33.0, s("01")});
    EXPECT_DOUBLE_EQ(MainConnection.scalar(s("SELECT SMR FROM Millfile WHERE District = ?"), {s("01")}).toDouble(),
                     33.0);
    MainConnection.reopen();
    EXPECT_DOUBLE_EQ(MainConnection.scalar(s("SELECT SMR FROM Millfile WHERE District = ?"), {s("01")}).toDouble(),
                     33.0);
    expectReconnected();
}

struct FailedRestoreCase
{
    const char *name;
    const char *reason; ///< what the box says after "Your data has not been restored."; nullptr: the busy words
};
void PrintTo(const FailedRestoreCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailedRestore : public UtilityTest, public ::testing::WithParamInterface<FailedRestoreCase>
{
};

// A restore that cannot be made says why in the program's words and leaves the database as
// it was, no safety copy beside it and the window open for another try.
TEST_P(FailedRestore, LeavesTheDatabaseAndNoSafetyCopy)
{
    TAX_SQLITE_ONLY("copies of the database file");
    const FailedRestoreCase &c = GetParam();
    const bool busy = !c.reason;
    open();
    ASSERT_EQ(utilities::backupDatabase(MainConnection, folder() + BackupName), QString());
    MainConnection.execute(s("UPDATE Millfile SET TaxYear = ?"), {s("2023")});
    std::optional<test::FileLimit> full;
    db::Connection &other = t->connection();
    if (busy) {
        // Another workstation in the middle of a write past the wait.
        other.begin();
        other.execute(s("UPDATE tbl_County SET County = County"));
        MainConnection.setBusyWait(std::chrono::milliseconds(200));
    } else {
        // The backup's rows outgrow the disk half-way through the restore; the safety copy
        // of the database, far smaller, fits.
        db::Connection copy;
        copy.open(s("Driver=SQLite3;Database=%1;NoCreat=1").arg(folder() + BackupName));
        copy.execute(s("CREATE TABLE Filler (Bytes BLOB)"));
        copy.execute(s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                       "INSERT INTO Filler SELECT randomblob(32768) FROM n"));
        copy.close();
        const QString wal = t->path() + s("-wal");
        full.emplace(2 * (QFileInfo(t->path()).size() + QFileInfo(wal).size()) + 1000000);
    }

    dialogs.answer(mb::Yes).answer(mb::OK);
    drive<frmRestoreData>([&](frmRestoreData &f) {
        f.txtFileName->setText(BackupName);
        f.cmdRestore_Click();
        EXPECT_TRUE(f.isLoaded());
        EXPECT_TRUE(f.lblMessage->isHidden());
        f.Unload();
    });
    full.reset();
    if (busy)
        other.rollback();
    MainConnection.setBusyWait(db::Connection::DefaultBusyWait);
    ASSERT_EQ(dialogs.shown().size(), 2);
    const QString said = dialogs.shown()[1].text;
    const QString notRestored = s("Your data has not been restored.\n\n");
    if (busy)
        EXPECT_EQ(said, notRestored + Form::busyMessage());
    else
        EXPECT_TRUE(said.startsWith(notRestored) && said.contains(s(c.reason))) << said.toStdString();
    EXPECT_EQ(dialogs.shown()[1].style, mb::Critical);
    EXPECT_EQ(countyTaxYear(), s("2023"));
    EXPECT_EQ(utilities::checkDatabaseCopy(MainConnection, t->path()), QString());
    EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {s("Filler")}).toInt(), 0);
    EXPECT_TRUE(files(folder(), s("*.tmp*")).isEmpty());
    EXPECT_TRUE(files(folder(), s(".dbcopy-*")).isEmpty());
    EXPECT_TRUE(MainConnection.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Restore, FailedRestore,
                         ::testing::Values(FailedRestoreCase{"Busy", nullptr},
                                           FailedRestoreCase{"DiskFull", " could not be restored into "}),
                         [](const auto &row) { return std::string(row.param.name); });

class RestoreInvalid : public UtilityTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(RestoreInvalid, LeavesTheDatabaseAsItWas)
{
    TAX_SQLITE_ONLY("copies of the database file");
    open();
    const QByteArray notADatabase = GetParam();
    write(folder() + BackupName, notADatabase);
    const QByteArray original = bytes(t->path());

    instance<frmOtherWindow>().Show();
    dialogs.answer(mb::Yes).answer(mb::OK);
    drive<frmRestoreData>([&](frmRestoreData &f) {
        f.txtFileName->setText(BackupName);
        f.cmdRestore_Click();
        // Refused as the other refusals are: the window stays, nothing closed.
        EXPECT_TRUE(f.isLoaded());
        f.Unload();
    });

    EXPECT_TRUE(isLoaded<frmOtherWindow>());
    EXPECT_EQ(bytes(t->path()), original);
    EXPECT_EQ(bytes(folder() + BackupName), notADatabase);
    // Refused before anything was written: no safety copy is left behind.
    EXPECT_TRUE(files(folder(), s("Merovin *.tmp")).isEmpty());
    EXPECT_TRUE(MainConnection.isOpen());
    EXPECT_EQ(countyTaxYear(), s("2022"));
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].text, s("This is not a valid tax collector database to restore!"));
    EXPECT_EQ(dialogs.shown()[1].style, mb::Critical);
}

// An empty file opens as an empty database without the county row.
INSTANTIATE_TEST_SUITE_P(Restore, RestoreInvalid, ::testing::Values("not a database\n", ""),
                         [](const auto &row) { return std::string(*row.param ? "TextFile" : "EmptyFile"); });

struct RefusalCase
{
    const char *name;
    const char *fileName;
    bool exists;
    std::vector<int> answers;
    std::vector<const char *> texts; ///< how each box begins; %1: the chosen file's full path
};
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class RestoreRefused : public UtilityTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RestoreRefused, ChangesNothingAndStaysOpen)
{
    TAX_SQLITE_ONLY("copies of the database file");
    const RefusalCase &c = GetParam();
    open();
    QDir(folder()).mkdir(s("sub"));
    const QString chosen = folder() + s(c.fileName);
    if (c.exists) {
        ASSERT_EQ(utilities::backupDatabase(MainConnection, chosen), QString());
    }
    const QByteArray original = bytes(t->path());
    for (int a : c.answers)
        dialogs.answer(a);

    drive<frmRestoreData>([&](frmRestoreData &f) {
        f.txtFileName->setText(s(c.fileName));
        f.cmdRestore_Click();
        EXPECT_TRUE(f.isLoaded());
    });

    ASSERT_EQ(dialogs.shown().size(), qsizetype(c.texts.size())) << dialogs.texts().join(u'\n').toStdString();
    for (size_t i = 0; i < c.texts.size(); ++i)
        EXPECT_TRUE(dialogs.shown()[i].text.startsWith(s(c.texts[i]).replace(s("%1"), chosen)))
            << dialogs.shown()[i].text.toStdString();
    EXPECT_EQ(bytes(t->path()), original);
    EXPECT_TRUE(files(folder(), s("*.tmp")).isEmpty());
    EXPECT_TRUE(MainConnection.isOpen());
}

const char *const Missing = "The file named %1 does not exist. Please enter a valid file name";
const char *const Question = "Do you want to restore the file named '%1' with a date of '";
const char *const NotRestored = "File Not Restored";

INSTANTIATE_TEST_SUITE_P(
    Restore, RestoreRefused,
    ::testing::Values(
        RefusalCase{"TemplateName", "Dist01taxyear-mmddyyyy.bkp", false, {mb::OK}, {Missing}},
        // A name that leads into another folder is refused as such.
        RefusalCase{"NameLeavesFolder",
                    "sub/Dist01taxyear-12012022.bkp",
                    true,
                    {mb::OK},
                    {"The file name sub/Dist01taxyear-12012022.bkp leads out of its folder."}},
        RefusalCase{"Declined", "Dist01taxyear-12012022.bkp", true, {mb::No, mb::OK}, {Question, NotRestored}},
        RefusalCase{"OtherDistrictDeclined",
                    "Dist07taxyear-12012022.bkp",
                    true,
                    {mb::Yes, mb::No, mb::OK},
                    {Question,
                     "WARNING - You have selected a file that has a different district number than "
                     "the file currently in use. Do you want to proceed with the restore operation "
                     "using the file 'Dist07taxyear-12012022.bkp' ?",
                     NotRestored}},
        // Too short to hold a district: always the warning.
        RefusalCase{"ShortName", "x.bkp", true, {mb::Yes, mb::No, mb::OK}, {Question, "WARNING - ", NotRestored}}),
    [](const auto &row) { return std::string(row.param.name); });

// --- a copy killed half-way --------------------------------------------------------

// Run only as the child of KilledHalfWay: one step again and again, on a connection of
// its own, until it is killed.
TEST(KilledChild, DISABLED_TakesOneStepAgainAndAgain)
{
    const QString step = qEnvironmentVariable("TAX_KILLED_STEP");
    const QString target = qEnvironmentVariable("TAX_KILLED_TARGET");
    db::Connection c;
    c.open(s("Driver=SQLite3;Database=%1;NoCreat=1").arg(qEnvironmentVariable("TAX_KILLED_DATABASE")));
    for (;;) {
        if (step == u"backup")
            utilities::backupDatabase(c, target);
        else if (step == u"restore")
            utilities::restoreDatabase(c, qEnvironmentVariable("TAX_KILLED_SOURCE"), target);
        else
            utilities::zipDatabase(c, s("taxyear.db"), target);
    }
}

struct KilledCase
{
    const char *step;
    const char *target; ///< in the folder of copies
};
void PrintTo(const KilledCase &c, std::ostream *os)
{
    *os << c.step;
}

class KilledHalfWay : public UtilityTest, public ::testing::WithParamInterface<KilledCase>
{
public:
    QString copies() const { return folder() + s("copies/"); }
    QStringList entries() const
    {
        return QDir(copies()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    /// What the step's child left in the folder of copies when it was killed as soon as
    /// anything of its own showed there; empty when it was killed between two copies.
    QStringList killChildHalfWay(const QStringList &before)
    {
        const pid_t child = test::startChildTests(
            "KilledChild.*", {"TAX_KILLED_STEP=" + std::string(GetParam().step),
                              "TAX_KILLED_TARGET=" + (copies() + s(GetParam().target)).toStdString(),
                              "TAX_KILLED_DATABASE=" + t->path().toStdString(),
                              "TAX_KILLED_SOURCE=" + (copies() + BackupName).toStdString()});
        EXPECT_GT(child, 0);
        const auto own = [&] {
            QStringList out;
            for (const QString &name : entries())
                if (!before.contains(name) && name != s(GetParam().target))
                    out << name;
            return out;
        };
        QElapsedTimer waited;
        waited.start();
        while (own().isEmpty() && waited.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return own();
    }
};

// A backup, a restore or a zip killed half-way leaves its temporary copy of the database
// readable by the user alone, and the next of its kind removes it before it starts.
TEST_P(KilledHalfWay, LeavesItsCopyToTheUserAloneAndTheNextOfItsKindRemovesIt)
{
    TAX_SQLITE_ONLY("copies of the database file");
    open();
    ASSERT_TRUE(QDir().mkpath(copies()));
    ASSERT_EQ(utilities::backupDatabase(MainConnection, copies() + BackupName), QString());
    const QStringList before = entries();

    QStringList left;
    for (int attempt = 0; attempt < 50 && left.isEmpty(); ++attempt)
        left = killChildHalfWay(before);
    ASSERT_FALSE(left.isEmpty()) << "no kill caught the child half-way";
    for (const QString &name : left) {
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(copies() + name).constData(), &st), 0) << name.toStdString();
        EXPECT_EQ(st.st_mode & 077, 0u) << name.toStdString() << " is open to others";
    }

    const QString step = s(GetParam().step);
    const QString target = copies() + s(GetParam().target);
    if (step == u"backup") {
        EXPECT_EQ(utilities::backupDatabase(MainConnection, target), QString());
    } else if (step == u"restore") {
        EXPECT_TRUE(utilities::restoreDatabase(MainConnection, copies() + BackupName, target).ok());
    } else {
        EXPECT_EQ(utilities::zipDatabase(MainConnection, s("taxyear.db"), target), QString());
    }
    QStringList expected = before;
    expected << s(GetParam().target);
    expected.sort();
    QStringList now = entries();
    now.sort();
    EXPECT_EQ(now, expected);
    EXPECT_EQ(countyTaxYear(), s("2022"));
}

INSTANTIATE_TEST_SUITE_P(Copies, KilledHalfWay,
                         ::testing::Values(KilledCase{"backup", "killed.bkp"},
                                           // The restore's safety copy of the database it replaces.
                                           KilledCase{"restore", "safety.tmp"}, KilledCase{"zip", "killed.zip"}),
                         [](const auto &row) { return std::string(row.param.step); });

// A typed name holding a NUL would reach the system as a shorter name: refused as the
// names that leave their folder are.
TEST(BackupNames, ANameHoldingANulIsNoPlainFileName)
{
    EXPECT_TRUE(utilities::isPlainFileName(s("Dist01taxyear-12142022.bkp")));
    EXPECT_FALSE(utilities::isPlainFileName(s("Dist01taxyear.bkp") + QChar(0) + s(".old")));
    EXPECT_FALSE(utilities::isPlainFileName(QString(QChar(0))));
}

} // namespace

#include "test_backup.moc"
