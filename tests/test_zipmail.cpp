// The zip archive class over libzip, and the two forms that zip the data file and mail
// it, through the tests' SMTP sink.

#include "czip.h"
#include "databasefile.h"
#include "dialogs.h"
#include "filefault.h"
#include "form.h"
#include "frmEmailDataFile.h"
#include "frmEmailDataFileCounty.h"
#include "pinnedlocale.h"
#include "programtest.h"
#include "publicvariables.h"
#include "session.h"
#include "smtpsink.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <stdexcept>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Opening for writing empties an existing file, so a second call replaces its content whole, as
// the tests that change a file rely on. The bytes reach the disk when f closes at the end of the
// function. ASSERT_TRUE leaves only this helper; the calling test runs on with the failure
// recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that needs
// real bytes checks the size first.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The entries of an archive, in its order; empty when it cannot be opened.
QStringList entriesOf(const QString &path)
{
    QStringList out;
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return out;
    // libzip counts entries as a signed number but takes the index as an unsigned one, hence the
    // cast.
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        out << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    // Closes without writing anything back; the archive was only read.
    zip_discard(za);
    return out;
}

/// The bytes of one entry.
QByteArray entryBytes(const QString &path, const QString &entry)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return {};
    QByteArray out;
    // An entry that is not in the archive gives no handle, and the result stays empty, as it does
    // for an archive that cannot be opened.
    if (zip_file_t *f = zip_fopen(za, entry.toUtf8().constData(), 0)) {
        char buffer[4096];
        zip_int64_t n;
        // zip_fread gives 0 at the end and -1 on an error. Both end the loop, so after an error
        // the bytes read up to then are returned.
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            out.append(buffer, qsizetype(n));
        zip_fclose(f);
    }
    zip_discard(za);
    return out;
}

// --- the zip class ------------------------------------------------------------------

struct ZipClass : ::testing::Test
{
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(s(name)); }
    void SetUp() override
    {
        // The set is chosen for the rows below: c.log falls outside *.txt, sub/d.txt is reached
        // only by recursion, and the two files named a.txt collide once their folders are dropped.
        // Their contents differ so that a test can tell which one was stored.
        writeFile(path("data/a.txt"), "alpha");
        writeFile(path("data/b.txt"), "bravo");
        writeFile(path("data/c.log"), "charlie");
        writeFile(path("data/sub/d.txt"), "delta");
        writeFile(path("other/a.txt"), "another alpha");
    }
};

TEST_F(ZipClass, TheFileSpecsCountFromOneAndAnIndexOutsideIsAnError)
{
    archive::cZip z;
    EXPECT_FALSE(z.StoreFolderNames());
    EXPECT_FALSE(z.RecurseSubDirs());
    // Three specs take the indexes 1 to 3, so 0 and 4 are the nearest ones outside. After
    // ClearFileSpecs() even 1 is outside.
    for (const char *spec : {"one", "two", "three"})
        z.AddFileSpec(s(spec));
    EXPECT_EQ(z.FileSpecCount(), 3);
    EXPECT_EQ(z.FileSpec(1), s("one"));
    EXPECT_EQ(z.FileSpec(3), s("three"));
    EXPECT_THROW(z.FileSpec(0), std::out_of_range);
    EXPECT_THROW(z.FileSpec(4), std::out_of_range);
    z.ClearFileSpecs();
    EXPECT_EQ(z.FileSpecCount(), 0);
    EXPECT_THROW(z.FileSpec(1), std::out_of_range);
}

// One row: the specs and options given to the class, and the entries they must produce, in archive
// order. The first entry of each row has to be data/a.txt, because the test reads that entry back
// and expects "alpha".
struct EntryCase
{
    const char *name;
    std::vector<const char *> specs; ///< inside the test's folder
    bool folders, recurse;
    std::vector<const char *> entries; ///< %1: the folder's path without its leading "/"
};
// GoogleTest finds this by the argument's type and prints the row's name in its messages instead
// of the bytes of the struct.
void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << c.name;
}

struct ZipEntries : ZipClass, ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(ZipEntries, TheFileSpecsAndOptionsGiveTheEntries)
{
    const EntryCase &c = GetParam();
    archive::cZip z;
    z.setZipFile(path("out.zip"));
    z.setStoreFolderNames(c.folders);
    z.setRecurseSubDirs(c.recurse);
    for (const char *spec : c.specs)
        z.AddFileSpec(path(spec));
    QStringList told;
    // Has to be set before Zip(), which calls it while it runs. Each call reports one entry, so
    // the messages collected in told line up one to one with the entries.
    z.Progress = [&](int count, const QString &message) {
        EXPECT_EQ(count, 1);
        told << message;
    };
    ASSERT_EQ(z.Zip(), QString());
    // Drops the leading "/": for a folder /tmp/x the row's "%1/data/a.txt" becomes
    // tmp/x/data/a.txt, the form in which the entry is stored.
    const QString folder = dir.path().mid(1);
    QStringList expected, adding;
    for (const char *e : c.entries) {
        expected << s(e).replace(s("%1"), folder);
        // out.zip does not exist before the run, so every entry is told as added and none as
        // updated.
        adding << s("adding: ") + expected.last();
    }
    // Lists are compared with their order, so entries stored in another order fail as well.
    EXPECT_EQ(entriesOf(path("out.zip")), expected);
    EXPECT_EQ(told, adding);
    EXPECT_EQ(entryBytes(path("out.zip"), expected.front()), QByteArray("alpha"));
}

// The row's name becomes part of the test's name, so it must be unique within the suite and made
// of letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Zip, ZipEntries,
    ::testing::Values(
        EntryCase{"BareName", {"data/a.txt"}, false, false, {"a.txt"}},
        // Folders kept, without the leading "/".
        EntryCase{"WithFolders", {"data/a.txt"}, true, false, {"%1/data/a.txt"}},
        EntryCase{"Pattern", {"data/*.txt"}, false, false, {"a.txt", "b.txt"}},
        EntryCase{
            "PatternInSubfolders", {"data/*.txt"}, true, true, {"%1/data/a.txt", "%1/data/b.txt", "%1/data/sub/d.txt"}},
        // The same file named twice is one entry.
        EntryCase{"NamedTwice", {"data/a.txt", "data/a.txt"}, false, false, {"a.txt"}}),
    [](const auto &row) { return std::string(row.param.name); });

// One row of specs that Zip() must refuse. Only the end of the reason is given, since what comes
// before it is not compared.
struct RefusedCase
{
    const char *name;
    std::vector<const char *> specs;
    bool recurse;
    const char *reason; ///< how the reason ends
};
void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

struct ZipRefused : ZipClass, ::testing::WithParamInterface<RefusedCase>
{
};

// A run that cannot take every file spec writes nothing: the archive stays as it was.
TEST_P(ZipRefused, LeavesTheArchiveAsItWas)
{
    // The "No such file or directory" of the MissingFile row is the system's own text and changes
    // with the message language. The pin lasts as long as this object, so it covers both runs
    // below.
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    const RefusedCase &c = GetParam();
    archive::cZip z;
    z.setZipFile(path("out.zip"));
    // A first good run leaves an archive with one entry, so that there is something the refused
    // run could damage.
    z.AddFileSpec(path("data/c.log"));
    ASSERT_EQ(z.Zip(), QString());
    const QByteArray before = bytesOf(path("out.zip"));
    z.ClearFileSpecs();
    z.setRecurseSubDirs(c.recurse);
    // In the MissingFile row the first spec is good and only the second fails; a.txt must not get
    // into the archive on the strength of its own spec.
    for (const char *spec : c.specs)
        z.AddFileSpec(path(spec));
    const QString reason = z.Zip();
    EXPECT_TRUE(reason.endsWith(s(c.reason))) << reason.toStdString();
    // Comparing the bytes is stricter than comparing the entries: an archive rewritten with the
    // same names but other bytes would fail here.
    EXPECT_EQ(bytesOf(path("out.zip")), before);
}

INSTANTIATE_TEST_SUITE_P(
    Zip, ZipRefused,
    ::testing::Values(RefusedCase{"MissingFile", {"data/a.txt", "data/none.txt"}, false, "No such file or directory"},
                      RefusedCase{"NothingMatches", {"data/*.csv"}, false, "no file matches."},
                      RefusedCase{"FolderWithoutRecursion", {"data/sub"}, false, "is a folder."},
                      // Two files, one bare name.
                      RefusedCase{
                          "OneNameTwice", {"data/a.txt", "other/a.txt"}, false, "would both be the entry a.txt."}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ZipClass, MoreThanTheLimitOfFileSpecsIsAnErrorBeforeTheArchiveIsTouched)
{
    archive::cZip z;
    z.setZipFile(path("out.zip"));
    // The limit counts specs, not files: the same file named MaxFileSpecs times is still accepted
    // and gives a single entry.
    for (int i = 0; i < archive::cZip::MaxFileSpecs; ++i)
        z.AddFileSpec(path("data/a.txt"));
    ASSERT_EQ(z.Zip(), QString());
    EXPECT_EQ(entriesOf(path("out.zip")), QStringList{s("a.txt")});
    z.setZipFile(path("other.zip"));
    // This is the spec one past the limit. Adding it does not throw; the error comes from Zip()
    // and Delete(), and other.zip is not created by either.
    z.AddFileSpec(path("data/b.txt"));
    EXPECT_THROW(z.Zip(), std::out_of_range);
    EXPECT_THROW(z.Delete(), std::out_of_range);
    EXPECT_FALSE(QFileInfo::exists(path("other.zip")));
}

TEST_F(ZipClass, ASecondRunUpdatesItsEntriesAndDeleteRemovesTheNamedOnes)
{
    archive::cZip z;
    z.setZipFile(path("out.zip"));
    z.AddFileSpec(path("data/*.txt"));
    ASSERT_EQ(z.Zip(), QString());
    // Replaces the file after it was zipped, so the second run has new bytes to store under an
    // entry name that already exists.
    writeFile(path("data/a.txt"), "alpha again");
    QStringList told;
    z.Progress = [&](int, const QString &message) { told << message; };
    z.ClearFileSpecs();
    z.AddFileSpec(path("data/a.txt"));
    z.AddFileSpec(path("data/c.log"));
    ASSERT_EQ(z.Zip(), QString());
    // The same call tells the two cases apart: a.txt was in the archive from the first run, c.log
    // was not. b.txt was not named this time and stays as it was.
    EXPECT_EQ(told, (QStringList{s("updating: a.txt"), s("adding: c.log")}));
    EXPECT_EQ(entryBytes(path("out.zip"), s("a.txt")), QByteArray("alpha again"));

    told.clear();
    z.ClearFileSpecs();
    // For Delete() the specs are matched against entry names, not against files on the disk, so no
    // folder is put before the pattern. The Progress callback set above is still in place and
    // receives these messages too.
    z.AddFileSpec(s("*.txt"));
    ASSERT_EQ(z.Delete(), QString());
    EXPECT_EQ(told, (QStringList{s("deleting: a.txt"), s("deleting: b.txt")}));
    EXPECT_EQ(entriesOf(path("out.zip")), QStringList{s("c.log")});
    z.ClearFileSpecs();
    z.AddFileSpec(s("a.txt"));
    // A spec that matches no entry gives a reason instead of an empty string, and the archive
    // keeps its remaining entry.
    EXPECT_TRUE(z.Delete().endsWith(s("no entry of the archive matches.")));
    EXPECT_EQ(entriesOf(path("out.zip")), QStringList{s("c.log")});
}

TEST_F(ZipClass, TheCheckFindsAnotherEntryAnotherSizeAndABadChecksum)
{
    // Bytes that do not compress, so that the archive's middle is the entry's data.
    QByteArray content(20000, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run.
    QRandomGenerator random(7);
    for (char &c : content)
        c = char(random.bounded(256));
    writeFile(path("big.db"), content);
    archive::cZip z;
    z.setZipFile(path("one.zip"));
    z.AddFileSpec(path("big.db"));
    ASSERT_EQ(z.Zip(), QString());
    // The check takes the archive, the entry name it must hold and the file it must be a copy of.
    // An empty string means that all of it agrees.
    EXPECT_EQ(archive::checkSingleEntry(path("one.zip"), s("big.db"), path("big.db")), QString());
    EXPECT_TRUE(archive::checkSingleEntry(path("one.zip"), s("other.db"), path("big.db")).contains(s("not other.db")));
    // One byte more, 20001 against 20000, so the entry name fits and the size is what differs.
    writeFile(path("longer.db"), content + "x");
    EXPECT_TRUE(archive::checkSingleEntry(path("one.zip"), s("big.db"), path("longer.db")).contains(s("bytes")));
    QByteArray changed = content;
    // Flips the lowest bit of the last byte. Name and size still agree, so only a comparison of
    // the content can find the difference.
    changed[changed.size() - 1] = char(changed.back() ^ 1);
    writeFile(path("changed.db"), changed);
    EXPECT_TRUE(
        archive::checkSingleEntry(path("one.zip"), s("big.db"), path("changed.db")).contains(s("is not the file")));

    z.setZipFile(path("two.zip"));
    // The specs are not cleared first: big.db is still in the list from one.zip, and together with
    // a.txt it makes the two entries.
    z.AddFileSpec(path("data/a.txt"));
    ASSERT_EQ(z.Zip(), QString());
    EXPECT_TRUE(archive::checkSingleEntry(path("two.zip"), s("big.db"), path("big.db")).contains(s("2 entries")));

    // One byte of the stored data changed: the archive no longer reads back whole.
    QByteArray damaged = bytesOf(path("one.zip"));
    // Makes sure the archive was read and that its data did not shrink, which the choice of the
    // middle byte below depends on.
    ASSERT_GT(damaged.size(), content.size());
    // The archive's own records stand before and after the data, so the middle byte belongs to the
    // entry. XOR with a value other than zero is sure to change it. This overwrites one.zip and so
    // comes after all the checks that need it whole.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    writeFile(path("one.zip"), damaged);
    EXPECT_FALSE(archive::checkSingleEntry(path("one.zip"), s("big.db"), path("big.db")).isEmpty());
}

// --- the zip-and-mail forms -----------------------------------------------------------

struct MailForm
{
    const char *name;
    // A function rather than a form, because the rows are built before any test's SetUp() has run.
    // The form is asked for only when a test calls open().
    EmailDataFileForm &(*open)();
    const char *caption;
    const char *setting; ///< its environment variable
    const char *recipient;
};
void PrintTo(const MailForm &f, std::ostream *os)
{
    *os << f.name;
}

const MailForm County{"County", []() -> EmailDataFileForm & { return instance<frmEmailDataFileCounty>(); },
                      "Zip And Email Data File To Brelwick ITS", "TAXCOLLECTOR_COUNTYPROBLEMSRECIPIENT",
                      "its@brelwick.example"};
const MailForm Support{"Support", []() -> EmailDataFileForm & { return instance<frmEmailDataFile>(); },
                       "Zip And Email Data File", "TAXCOLLECTOR_SUPPORTRECIPIENT", "support@maker.example"};

// Expected both as the subject and as the text of the mail. "05-1" is the district 05 and the ward
// 1 that SetUp() writes into tbl_District.
const QString MailText = s("Brelwick County Tax Collector Data File - District 05-1");

/// District 05, ward 1; the data folder and the sink as the server; both recipients set.
struct ZipMailTest : test::ProgramTest
{
    // Members are destroyed in reverse order, so the sink and the test database are gone before
    // the folder is removed.
    QTemporaryDir folder;
    std::optional<test::TestDatabase> t;
    std::optional<test::SmtpSink> sink;

    void SetUp() override
    {
        ProgramTest::SetUp();
        // The sink has to exist before its port can be read for the SMTP settings below.
        sink.emplace();
        setEnv("TAXCOLLECTOR_SETTINGS", folder.filePath(s("settings.ini")).toUtf8());
        setEnv("TAXCOLLECTOR_DATAFOLDER", folder.filePath(s("data")).toUtf8());
        setEnv("TAXCOLLECTOR_DATASOURCEPASSWORD", "test");
        setEnv("TAXCOLLECTOR_SMTPHOST", "127.0.0.1");
        setEnv("TAXCOLLECTOR_SMTPPORT", QByteArray::number(sink->port()));
        setEnv("TAXCOLLECTOR_SMTPSECURITY", "None");
        setEnv("TAXCOLLECTOR_SMTPSENDER", "collector@township.example");
        // Takes away any user and password the surrounding environment may hold, so that the tests
        // do not depend on them.
        unsetEnv("TAXCOLLECTOR_SMTPUSER");
        unsetEnv("TAXCOLLECTOR_SMTPPASSWORD");
        for (const MailForm &f : {County, Support})
            setEnv(f.setting, f.recipient);
        t.emplace(DataSourceName());
        t->seedMinimal();
        // Has no WHERE and so changes every row. It must run before LoadDistrictContext(), or the
        // mail's subject would not carry the district the tests expect.
        t->connection().execute(s("UPDATE tbl_District SET District = ?, Ward = ?"), {s("05"), s("1")});
        OpenMainConnection();
        ReadCurrentTaxYear();
        LoadDistrictContext();
    }
    QString dataFolder() const { return folder.filePath(s("data")); }
    QString archive() const { return dataFolder() + s("/Merovin.zip"); }
    /// What stays in the data folder besides the archive: nothing.
    QStringList leftovers() const
    {
        // The archive itself is in this list, so a run that leaves nothing else gives exactly
        // Merovin.zip. Hidden files and folders are listed too; a temporary file with a leading
        // dot would show up.
        return QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

struct ZipMailForms : ZipMailTest, ::testing::WithParamInterface<MailForm>
{
};

// The archive replaces any earlier one whole: its one entry, under the database file's
// own name, is a copy of the database in use, and it goes to the form's recipient.
TEST_P(ZipMailForms, MailTheCheckedArchiveOfTheLiveDatabaseToTheirRecipient)
{
    TAX_SQLITE_ONLY("the database file is zipped");
    const MailForm &m = GetParam();
    writeFile(dataFolder() + s("/old.txt"), "old");
    {
        // Puts an archive with another entry in the place of the new one. If the form only updated
        // it, old.txt would remain beside the database and the check for a single entry would
        // fail. old.txt itself is then removed, since leftovers() would list it.
        archive::cZip earlier;
        earlier.setZipFile(archive());
        earlier.AddFileSpec(dataFolder() + s("/old.txt"));
        ASSERT_EQ(earlier.Zip(), QString());
        QFile::remove(dataFolder() + s("/old.txt"));
    }
    // Written through the program's open connection just before the zipping, and looked for at the
    // end in the copy taken from the archive.
    MainConnection.execute(s("INSERT INTO tbl_County (County) VALUES (?)"), {s("LIVE ROW")});

    EmailDataFileForm &f = m.open();
    f.Show();
    EXPECT_EQ(f.Caption(), s(m.caption));
    // Given before the click, because the box comes up while cmdZipAndEmail_Click() is still
    // running.
    dialogs.answer(mb::OK);
    f.cmdZipAndEmail_Click();

    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.shown()[0].text, s("Brelwick County Tax Collector Data File has been E-Mailed"));
    EXPECT_EQ(dialogs.shown()[0].title, s("Zip And E-Mail Data File"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
    EXPECT_FALSE(f.isLoaded());

    const QList<test::SmtpSink::Message> got = sink->accepted();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].to, QStringList{s(m.recipient)});
    EXPECT_EQ(got[0].subject(), MailText);
    EXPECT_EQ(got[0].text().trimmed(), MailText);
    ASSERT_EQ(got[0].attachments().size(), 1);
    EXPECT_EQ(got[0].attachments()[0].name, s("Merovin.zip"));
    // What was mailed and what stays in the data folder must be the same archive, byte for byte.
    EXPECT_EQ(got[0].attachments()[0].bytes, bytesOf(archive()));

    const QString entry = utilities::mainDatabaseFile().name;
    EXPECT_EQ(entriesOf(archive()), QStringList{entry});
    // The keyword struct is needed here because stat is also the name of the function called
    // below.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(archive()).constData(), &st), 0);
    // The mask leaves the permission bits and drops the file type. 0600 is reading and writing for
    // the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u); // the user's alone
    EXPECT_EQ(leftovers(), QStringList{s("Merovin.zip")});
    // SQLite opens a file, not bytes in memory, so the entry is written out first. It goes beside
    // the data folder, not into it.
    const QString opened = folder.filePath(s("opened.db"));
    writeFile(opened, entryBytes(archive(), entry));
    db::Connection copy;
    // NoCreat=1 keeps the driver from creating an empty database when the file is missing.
    copy.open(s("Driver=SQLite3;Database=%1;NoCreat=1").arg(opened));
    EXPECT_EQ(copy.scalar(s("SELECT COUNT(*) FROM tbl_County WHERE County = ?"), {s("LIVE ROW")}).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(ZipMail, ZipMailForms, ::testing::Values(County, Support),
                         [](const auto &row) { return std::string(row.param.name); });

// One way for the sending to fail: with refuse set the server turns the message down, otherwise
// the form's recipient setting is taken away.
struct SendFailure
{
    const char *name;
    bool refuse;
    const char *reason; ///< part of the box's text after "Error Sending Email."
};
void PrintTo(const SendFailure &c, std::ostream *os)
{
    *os << c.name;
}

struct ZipMailRefused : ZipMailTest, ::testing::WithParamInterface<SendFailure>
{
};

// Not sent: the box gives the reason and the form stays open for another press.
TEST_P(ZipMailRefused, ShowsErrorSendingEmailWithTheReasonAndStaysOpen)
{
    TAX_SQLITE_ONLY("the database file is zipped");
    const SendFailure &c = GetParam();
    // The sink is told to refuse one message only, so the second press below can succeed without
    // any change to it.
    if (c.refuse)
        sink->refuse(1);
    else
        unsetEnv(County.setting);
    EmailDataFileForm &f = County.open();
    f.Show();
    dialogs.answer(mb::OK);
    f.cmdZipAndEmail_Click();

    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("Error Sending Email.\n\n")))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown()[0].text.contains(s(c.reason))) << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(dialogs.shown()[0].title, s("Email Data File"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(sink->accepted().isEmpty());
    // The zipping comes before the sending, so a failed mail still leaves a complete archive with
    // its one entry.
    EXPECT_EQ(entriesOf(archive()).size(), 1); // the archive stays in the data folder

    // The missing setting is put back while the form is open. The second press must pick it up
    // without the form being opened again.
    if (!c.refuse)
        setEnv(County.setting, County.recipient);
    dialogs.answer(mb::OK);
    f.cmdZipAndEmail_Click();
    EXPECT_EQ(sink->accepted().size(), 1);
    EXPECT_FALSE(f.isLoaded());
}

// The reasons differ in origin: the first is the server's reply passed on to the user, the second
// names the setting that has no value.
INSTANTIATE_TEST_SUITE_P(
    ZipMail, ZipMailRefused,
    ::testing::Values(SendFailure{"ServerRefuses", true, "554 5.7.1 Message refused by the test sink"},
                      SendFailure{"NoRecipient", false, "The setting CountyProblemsRecipient is missing"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ZipMailTest, AZipThatCannotBeWrittenMailsNothing)
{
    TAX_SQLITE_ONLY("the database file is zipped");
    // A folder in the archive's place: the archive cannot take its name.
    QDir().mkpath(archive());
    EmailDataFileForm &f = Support.open();
    f.Show();
    dialogs.answer(mb::OK);
    f.cmdZipAndEmail_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("The data file could not be zipped into ") + archive()))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown()[0].text.endsWith(s("\n\nNothing was sent.")));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    EXPECT_TRUE(sink->messages().isEmpty());
    EXPECT_TRUE(f.isLoaded());
    // The one name left is the folder made above: it was not removed, and no half-made archive
    // stands beside it.
    EXPECT_EQ(leftovers(), QStringList{s("Merovin.zip")});
}

// The engine's copy of the database outgrows what the disk takes: the box names the
// archive's folder in the program's words, nothing is left and nothing is sent.
TEST_F(ZipMailTest, ACopyTheDiskRefusesIsToldWithItsFolder)
{
    TAX_SQLITE_ONLY("the database file is zipped");
    EmailDataFileForm &f = Support.open();
    f.Show();
    dialogs.answer(mb::OK);
    {
        // The limit lives only for the click; it ends with the block, before the checks below run.
        test::FileLimit full(40000);
        f.cmdZipAndEmail_Click();
    }
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("The data file could not be written to %1: the disk reported an error. "
                                         "Nothing was saved.\n\nNothing was sent.")
                                           .arg(QDir::toNativeSeparators(QDir(dataFolder()).absolutePath())));
    EXPECT_TRUE(sink->messages().isEmpty());
    // No archive existed before the click, so here even Merovin.zip must be absent, unlike in the
    // test above.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// Runs on either kind of engine, and the expectations turn with serverEngine(): on a server the
// line is shown and the button disabled, with a database file it is the other way round.
TEST_F(ZipMailTest, OnAServerTheFormsSayThereIsNoFileToZip)
{
    for (const MailForm &m : {County, Support}) {
        EmailDataFileForm &f = m.open();
        f.Show();
        bool shown = false;
        for (const Label *l : f.findChildren<Label *>())
            shown = shown || (l->Caption() == EmailDataFileForm::serverLine() && !l->isHidden());
        EXPECT_EQ(shown, test::serverEngine()) << m.name;
        EXPECT_EQ(f.cmdZipAndEmail->isEnabled(), !test::serverEngine()) << m.name;
        // The handler is called directly because the button is disabled. It must do nothing, as
        // the checks after the loop show: no box and no mail for either form. With a database file
        // it is not called, since it would really zip and send.
        if (test::serverEngine())
            f.cmdZipAndEmail_Click(); // nothing to do
        f.Unload();
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(sink->messages().isEmpty());
}

} // namespace
