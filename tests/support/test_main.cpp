#include "golden.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>

int main(int argc, char **argv)
{
    // Headless, unless a test's runner gives it a display of its own (a window manager's).
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariableIsEmpty("TAX_TEST_QPA") ? QByteArray("offscreen") : qgetenv("TAX_TEST_QPA"));
    test::setProgramPath(QString::fromLocal8Bit(argv[0]));
    // ctest pins the zone and locale (TZ, LC_ALL); a run may ask for others, which the
    // programs and what they start then see instead.
    if (!qEnvironmentVariableIsEmpty("TAX_TEST_TZ"))
        qputenv("TZ", qgetenv("TAX_TEST_TZ"));
    if (!qEnvironmentVariableIsEmpty("TAX_TEST_LOCALE"))
        qputenv("LC_ALL", qgetenv("TAX_TEST_LOCALE"));
    tzset();
    std::setlocale(LC_ALL, "C");
    // Tests never read or write the user's own settings, data or documents.
    // The font cache stays where it was, or every test program would rebuild it.
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        qputenv("XDG_CACHE_HOME", qgetenv("HOME") + "/.cache");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
