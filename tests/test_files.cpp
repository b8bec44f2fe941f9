#include "codepage.h"
#include "filefault.h"
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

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
        {"O\u2019BRIEN", "O\x92" "BRIEN"},      // the curly apostrophe of a typed name
        {"\u201cJR\u201d \u2013 \u20ac5", "\x93JR\x94 \x96 \x80" "5"},
        {"Mu\u00f1oz \u00e9\u00ff\u00a0", "Mu\xf1oz \xe9\xff\xa0"}, // the Latin-1 half is itself
        {"\u0160\u017e\u0178\u0192\u2122", "\x8a\x9e\x9f\x83\x99"},
        {"\u0100 \u4e2d", "? ?"},               // not in the code page
        {"a\U0001F600b", "a?b"},                // one character outside the basic plane: one "?"
        {"plain, \"quoted\"\r\n", "plain, \"quoted\"\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::toWindows1252(s(c.text)), c.bytes) << c.text;
    const QChar lone(char16_t(0xD800));
    EXPECT_EQ(core::toWindows1252(QString(lone) + u'x'), QByteArray("?x"));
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
    QTemporaryDir dir;
    const QString target = dir.filePath(s("RE01County202201.txt"));
    write(target, "the earlier file\r\n");

    // The limit cuts the write short half-way; the rest, written again, is refused.
    const QString reason = test::inChildWithFileLimit(100000, [&] {
        core::PendingFile f(target);
        return f.prepare(QByteArray(300000, 'x'));
    });
    EXPECT_EQ(reason, s("File too large"));
    EXPECT_FALSE(QFile::exists(target + s(".part")));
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{s("RE01County202201.txt")});

    core::PendingFile f(target);
    ASSERT_EQ(f.prepare("the new file\r\n"), QString());
    ASSERT_EQ(f.commit(), QString());
    EXPECT_EQ(bytes(target), QByteArray("the new file\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{s("RE01County202201.txt")});
}

TEST(FileWrites, FoldersAreMadeDownToTheLastAndAFileInTheWayIsNamed)
{
    QTemporaryDir dir;
    EXPECT_EQ(core::makeFolder(dir.filePath(s("a/b/Distributions"))), QString());
    EXPECT_TRUE(QFileInfo(dir.filePath(s("a/b/Distributions"))).isDir());
    EXPECT_EQ(core::makeFolder(dir.filePath(s("a/b/Distributions"))), QString());
    write(dir.filePath(s("blocker")), "a file");
    EXPECT_EQ(core::makeFolder(dir.filePath(s("blocker/Distributions"))), s("Not a directory"));
    EXPECT_EQ(core::makeFolder(dir.filePath(s("blocker"))), s("Not a directory"));
}

} // namespace
