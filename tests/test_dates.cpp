#include "dates.h"

#include <gtest/gtest.h>

TEST(Dates, WhatTheSystemCanRead)
{
    struct Case
    {
        const char16_t *text;
        QDate expected;
    };
    const Case cases[] = {
        {u"10/03/2022", QDate(2022, 10, 3)},
        {u"1-2-22", QDate(2022, 1, 2)},
        {u" 12/31/1999 ", QDate(1999, 12, 31)},
        {u"6/5/29", QDate(2029, 6, 5)}, // 00-29 are this century
        {u"6/5/30", QDate(1930, 6, 5)}, // 30-99 the last
        {u"02/29/2024", QDate(2024, 2, 29)},
        {u"02/30/2022", QDate()}, // no such day
        {u"13/01/2022", QDate()},
        {u"2022-10-03", QDate()}, // year first is not read
        {u"10/03-2022", QDate()}, // one separator throughout
        {u"10/03/022", QDate()},
        {u"", QDate()},
        {u"04/15/2022'", QDate()},  // nothing after the year
        {u"04/15/2022\n", QDate()}, // blanks around it, no other white space
        {u"\t04/15/2022", QDate()},
        {u"04/15/2022\u00a0", QDate()},
        {u"\u0660\u0664/15/2022", QDate()}, // digits 0 to 9 only
        {u"12/31/9999", QDate(9999, 12, 31)},
    };
    for (const Case &c : cases) {
        const auto d = core::parseDate(c.text);
        if (c.expected.isValid()) {
            ASSERT_TRUE(d.has_value()) << QString::fromUtf16(c.text).toStdString();
            EXPECT_EQ(*d, c.expected);
        } else {
            EXPECT_FALSE(d.has_value()) << QString::fromUtf16(c.text).toStdString();
        }
    }
}

TEST(Dates, Formats)
{
    EXPECT_EQ(core::shortDate(QDate(2022, 3, 7)), QStringLiteral("03/07/2022"));
    EXPECT_EQ(core::compactDate(QDate(2022, 10, 3)), QStringLiteral("20221003"));
    EXPECT_TRUE(core::shortDate(QDate()).isEmpty());
}
