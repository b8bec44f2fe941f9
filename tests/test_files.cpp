#include "codepage.h"
#include "filefault.h"
#include "files.h"
#include "pinnedlocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// --- Windows code page 1252 -------------------------------------------------------------

TEST(Windows1252, WritesTheCodePagesOwnBytesAndAQuestionMarkForTheRest)
{
    const struct
    {
        const char *text; // UTF-8
        QByteArray bytes;
    } cases[] = {
        {"O\u2019BRIEN", "O\x92"
                         "BRIEN"}, // the curly apostrophe of a typed name
        {"\u201cJR\u201d \u2013 \u20ac5", "\x93JR\x94 \x96 \x80"
                                          "5"},
        {"Mu\u00f1oz \u00e9\u00ff\u00a0", "Mu\xf1oz \xe9\xff\xa0"}, // the Latin-1 half is itself
        {"\u0160\u017e\u0178\u0192\u2122", "\x8a\x9e\x9f\x83\x99"},
        {"\u0100 \u4e2d", "? ?"}, // not in the code page
        {"a\U0001F600b", "a?b"},  // one character outside the basic plane: one "?"
        {"plain, \"quoted\"\r\n", "plain, \"quoted\"\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::toWindows1252(s(c.text)), c.bytes) << c.text;
    const QChar lone(char16_t(0xD800));
    EXPECT_EQ(core::toWindows1252(QString(lone) + u'x'), QByteArray("?x"));
}

// Where a text first leaves the code page: what toWindows1252 would write as "?".
TEST(Windows1252, SaysWhereATextFirstHoldsACharacterItCannotCarry)
{
    const struct
    {
        const char *text; // UTF-8
        qsizetype at;
    } cases[] = {
        {"O\u2019BRIEN \u20ac \u00ff", -1}, // the code page's own
        {"a question? mark", -1},           // a "?" is itself
        {"DOE \U0001F600", 4},              // outside the basic plane
        {"\u0100BC", 0},
        {"MU\u00d1OZ \u4e2d", 6},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::firstNotInWindows1252(s(c.text)), c.at) << c.text;
    EXPECT_EQ(core::firstNotInWindows1252(QString(QChar(char16_t(0xDC00))) + u'x'), 0); // a lone half
}

TEST(Windows1252, ReadsEveryByteAndWritesItBackTheSame)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = core::fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x92], QChar(0x2019));
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    EXPECT_EQ(text[0x81], QChar(0x0081)); // undefined in the code page: read as Windows reads it
    EXPECT_EQ(core::toWindows1252(text), all);
}

// --- writing files ---------------------------------------------------------------------

TEST(FileWrites, AFullDiskGivesTheSystemsReasonAndLeavesNoPartOfTheFile)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    QTemporaryDir dir;
    const QString target = dir.filePath(s("RE01County202201.txt"));
    write(target, "the earlier file\r\n");

    // The limit cuts the write short half-way; the rest, written again, is refused.
    const QString reason = test::inChildWithFileLimit(100000, [&] {
        core::PendingFile f(target);
        return f.prepare(QByteArray(300000, 'x'));
    });
    EXPECT_EQ(reason, s("File too large"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{s("RE01County202201.txt")});
    EXPECT_EQ(bytes(target), QByteArray("the earlier file\r\n"));

    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(core::writeAll(full, "a line\r\n"), s("No space left on device"));
    ::close(full);
}

TEST(FileWrites, APendingFileTakesItsNameOnlyWhenCommitted)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(s("RE01County202201.txt"));
    write(target, "the earlier file\r\n");
    {
        core::PendingFile f(target);
        ASSERT_EQ(f.prepare("never named\r\n"), QString());
        EXPECT_EQ(bytes(f.preparedPath()), QByteArray("never named\r\n"));
        EXPECT_EQ(bytes(target), QByteArray("the earlier file\r\n"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{s("RE01County202201.txt")});

    core::PendingFile f(target);
    ASSERT_EQ(f.prepare("the new file\r\n"), QString());
    ASSERT_EQ(f.commit(), QString());
    EXPECT_EQ(bytes(target), QByteArray("the new file\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{s("RE01County202201.txt")});
}

// Two workstations writing one name into one folder at once: each writes a file of its
// own, and each commit names a whole file.
TEST(FileWrites, TwoWritersOfOneNameEachCommitTheirOwnWholeFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(s("RETURNS05-2022.txt"));
    const QByteArray first(100000, 'a');
    const QByteArray second(50000, 'b');
    core::PendingFile one(target);
    core::PendingFile other(target);
    ASSERT_EQ(one.prepare(first), QString());
    ASSERT_EQ(other.prepare(second), QString());
    EXPECT_NE(one.preparedPath(), other.preparedPath());
    EXPECT_EQ(bytes(one.preparedPath()), first);
    ASSERT_EQ(one.commit(), QString());
    EXPECT_EQ(bytes(target), first);
    ASSERT_EQ(other.commit(), QString());
    EXPECT_EQ(bytes(target), second);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{s("RETURNS05-2022.txt")});
}

// A writer killed half-way leaves its temporary file; the next writer of the name removes
// it, and passes by the one a living writer holds.
TEST(FileWrites, TheNextWriterRemovesWhatAKilledWriterLeftAndNoLivingWritersFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(s("RETURNS05-2022.txt"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        core::PendingFile killed(target);
        const bool ok = killed.prepare("killed half-way\r\n").isEmpty();
        (void)!::write(ready[1], ok ? "y" : "n", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(answer, 'y');
    const auto all = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    ASSERT_EQ(all().size(), 1);
    const QString leftover = dir.filePath(all()[0]);

    core::PendingFile living(target);
    ASSERT_EQ(living.prepare("a living writer's\r\n"), QString());
    EXPECT_FALSE(QFile::exists(leftover));
    core::PendingFile next(target);
    ASSERT_EQ(next.prepare("the next writer's\r\n"), QString());
    EXPECT_EQ(bytes(living.preparedPath()), QByteArray("a living writer's\r\n"));
    EXPECT_EQ(all().size(), 2);
    ASSERT_EQ(living.commit(), QString());
    ASSERT_EQ(next.commit(), QString());
    EXPECT_EQ(bytes(target), QByteArray("the next writer's\r\n"));
    EXPECT_EQ(all(), QStringList{s("RETURNS05-2022.txt")});
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A file the program writes is the user's alone until it has its name, whatever the
// file mask, and then too, unless its folder is one a group shares (set-group-ID):
// then that group may read it. A commit whose rename fails keeps its file the user's
// alone, as a writer killed at the rename does.
TEST(FileWrites, AFileIsTheUsersAloneUntilNamedAndThenUnlessAGroupSharesItsFolder)
{
    const struct Mask
    {
        mode_t before = ::umask(022); // a mask that lets everyone read
        ~Mask() { ::umask(before); }
    } mask;
    const struct
    {
        const char *name;
        mode_t folder;
        mode_t named;
    } cases[] = {
        {"ownFolder", 0755, 0600},
        {"sharedFolder", 02770, 0640},
        {"groupFolderWithoutSetGid", 0770, 0600},
        {"setGidFolderTheGroupCannotRead", 02700, 0600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.folder), 0);
        const QString target = dir.filePath(s("RE01County202201.txt"));
        core::PendingFile f(target);
        ASSERT_EQ(f.prepare("a line\r\n"), QString());
        EXPECT_EQ(modeOf(f.preparedPath()), mode_t(0600));
        ASSERT_EQ(f.commit(), QString());
        EXPECT_EQ(modeOf(target), c.named);

        // Taken up again from what a killed writer left.
        const QString other = dir.filePath(s("RE01County202202.txt"));
        {
            core::PendingFile killed(other);
            ASSERT_EQ(killed.prepare("a line\r\n"), QString());
            killed.keepPrepared();
        }
        const core::Leftovers left = core::pendingLeftovers(other);
        ASSERT_EQ(left.free.size(), 1);
        EXPECT_EQ(modeOf(left.free[0]), mode_t(0600));
        QString reason;
        ASSERT_TRUE(core::takeLeftover(
            left.free[0], other, core::Access::Usual, [](const QByteArray &) { return true; }, &reason))
            << reason.toStdString();
        EXPECT_EQ(modeOf(other), c.named);

        // A rename that fails (a folder holds the name) keeps the file as it was made.
        const QString blocked = dir.filePath(s("RE01County202203.txt"));
        ASSERT_TRUE(QDir().mkpath(blocked + s("/inside")));
        core::PendingFile refused(blocked);
        ASSERT_EQ(refused.prepare("a line\r\n"), QString());
        EXPECT_NE(refused.commit(), QString());
        EXPECT_TRUE(refused.preparedPath().endsWith(s(".part")));
        EXPECT_EQ(modeOf(refused.preparedPath()), mode_t(0600));
    }
}

TEST(FileWrites, FoldersAreMadeDownToTheLastAndAFileInTheWayIsNamed)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    QTemporaryDir dir;
    EXPECT_EQ(core::makeFolder(dir.filePath(s("a/b/Distributions"))), QString());
    EXPECT_TRUE(QFileInfo(dir.filePath(s("a/b/Distributions"))).isDir());
    EXPECT_EQ(core::makeFolder(dir.filePath(s("a/b/Distributions"))), QString());
    write(dir.filePath(s("blocker")), "a file");
    EXPECT_EQ(core::makeFolder(dir.filePath(s("blocker/Distributions"))), s("Not a directory"));
    EXPECT_EQ(core::makeFolder(dir.filePath(s("blocker"))), s("Not a directory"));
}

} // namespace
