#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <clocale>

// The zone and locale the test programs run in: the pinned New York and C, or those a run
// asks for by TAX_TEST_TZ and TAX_TEST_LOCALE. A run that asked for others and did not
// get them fails here, rather than passing as a run in New York.
TEST(Environment, IsTheZoneAndLocaleTheRunAskedFor)
{
    const QByteArray zone =
        qEnvironmentVariableIsEmpty("TAX_TEST_TZ") ? QByteArray("America/New_York") : qgetenv("TAX_TEST_TZ");
    const QByteArray locale =
        qEnvironmentVariableIsEmpty("TAX_TEST_LOCALE") ? QByteArray("C") : qgetenv("TAX_TEST_LOCALE");

    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zone);
    // The C library's local time, which QDateTime's local time is, in that zone: summer
    // and winter.
    const QTimeZone asked(zone);
    ASSERT_TRUE(asked.isValid()) << zone.toStdString();
    for (const QDate day : {QDate(2022, 1, 15), QDate(2022, 7, 15)}) {
        const QDateTime local(day, QTime(12, 0));
        EXPECT_EQ(local.offsetFromUtc(), asked.offsetFromUtc(local)) << day.toString(Qt::ISODate).toStdString();
    }

    // The C library's locale (Qt's start-up takes the environment's; its numbers go back
    // to C's once a connection is made) and Qt's own.
    for (const int category : {LC_CTYPE, LC_TIME, LC_COLLATE})
        EXPECT_STREQ(std::setlocale(category, nullptr), locale.constData()) << category;
    EXPECT_EQ(QLocale::system().name(), QString::fromLatin1(locale).section(u'.', 0, 0));
}
