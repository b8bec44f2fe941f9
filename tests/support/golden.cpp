/*
 * Compares a test's text with its golden file, or writes that file when UPDATE_GOLDEN is 1. A
 * failure names the first differing line and gives the command that rewrites the file for the
 * running test. That command contains the program's path, so setProgramPath has to be called
 * before any comparison can fail. sameText uses the same line search on two texts in memory.
 */
#include "golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace test {

namespace {

// Getter and setter share this one static through the reference; it is created on first use.
QString &storedProgramPath()
{
    static QString path;
    return path;
}

/// How to write the golden file of the running test.
QString updateCommand()
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // For test Full of suite Deposit the filter is Deposit.Full; outside a running test it is "*",
    // which selects all tests.
    const QString filter = info ? QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name())
                                : QStringLiteral("*");
    // Both values go into one arg call, so a "%2" within the path isn't replaced.
    return QStringLiteral("UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen %1 --gtest_filter='%2'")
        .arg(QFileInfo(programPath()).absoluteFilePath(), filter);
}

/// The first line where the two texts differ, both sides shown.
QString firstDifference(const QString &expected, const QString &actual, QStringView expectedName = u"golden")
{
    const QStringList want = expected.split(u'\n'), got = actual.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = i < want.size() ? want.at(i) : QStringLiteral("<end of file>");
        const QString g = i < got.size() ? got.at(i) : QStringLiteral("<end of text>");
        if (w != g)
            return QStringLiteral("line %1\n  %2: %3\n  actual: %4").arg(i + 1).arg(expectedName, w, g);
    }
    return QString();
}

} // namespace

QString programPath()
{
    return storedProgramPath();
}

void setProgramPath(const QString &path)
{
    storedProgramPath() = path;
}

QString goldenFolder()
{
    // TAX_GOLDEN_DIR has to be defined as a string literal when this is compiled.
    return QStringLiteral(TAX_GOLDEN_DIR);
}

::testing::AssertionResult matchesGolden(QStringView name, const QString &text)
{
    // Every file lies in the folder of its subsystem or report, none at the top.
    if (!name.contains(u'/'))
        return ::testing::AssertionFailure()
               << "the golden file " << name.toString().toStdString()
               << " has no folder: name it <subsystem or report>/" << name.toString().toStdString();
    const QString path = QDir(goldenFolder()).filePath(name.toString() + QStringLiteral(".txt"));
    // Writing replaces the file and succeeds without comparing, so such a run doesn't check the
    // text. Any value other than 1 compares as usual.
    if (qEnvironmentVariable("UPDATE_GOLDEN") == u"1") {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        out.write(text.toUtf8());
        return ::testing::AssertionSuccess() << "wrote " << path.toStdString();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "the golden file " << path.toStdString()
                                             << " is missing; to write it:\n  " << updateCommand().toStdString();
    const QString expected = QString::fromUtf8(in.readAll());
    // The match is exact, line ends included: a newline missing at the end shows as an empty
    // golden line against <end of text>.
    if (expected == text)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs from the golden file " << path.toStdString() << " at "
                                         << firstDifference(expected, text).toStdString()
                                         << "\nif the change is meant, write it anew:\n  "
                                         << updateCommand().toStdString();
}

::testing::AssertionResult sameText(const QString &expected, const QString &actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the texts differ at "
                                         << firstDifference(expected, actual, u"expected").toStdString();
}

} // namespace test
