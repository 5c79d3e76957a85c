/*
 * Checks the small text helpers: how a masked date field's text is read into empty, valid or
 * invalid with its stored form; the zero-filled date and time texts; the student number made from
 * a day and a serial; and the fixed lists that turn subject codes into column or stage names.
 */
#include "data/codes.h"
#include "data/dates.h"

#include <gtest/gtest.h>

using rv::MaskedDateState;

TEST(MaskedDate, ReadsTheFieldAsTheWindowsDo)
{
    struct Case { const char* text; MaskedDateState state; const char* stored; };
    // Blank, underscore-filled or separator-only text is Empty. Single-digit months and days,
    // padded by spaces or not, are zero-filled. An impossible date, or a field only partly filled,
    // is Invalid and stores nothing.
    const Case cases[] = {
        {"    -  -  ", MaskedDateState::Empty, ""},
        {"--", MaskedDateState::Empty, ""},          // Qt's text() of an untouched mask
        {"____-__-__", MaskedDateState::Empty, ""},
        {"2012-02-05", MaskedDateState::Valid, "2012-02-05"},
        {"2012- 2- 5", MaskedDateState::Valid, "2012-02-05"},
        {"2012-2-5", MaskedDateState::Valid, "2012-02-05"},
        {"2012-02-30", MaskedDateState::Invalid, ""},
        {"2012-13-01", MaskedDateState::Invalid, ""},
        {"2012-  -01", MaskedDateState::Invalid, ""},
        {"20  -01-01", MaskedDateState::Invalid, ""},
    };
    for (const Case& c : cases) {
        const rv::MaskedDate d = rv::readMaskedDate(QString::fromUtf8(c.text));
        EXPECT_EQ(d.state, c.state) << c.text;
        EXPECT_EQ(d.text, QString::fromUtf8(c.stored)) << c.text;
    }
}

TEST(DateTexts, SortAsDatesBecauseTheyAreZeroFilled)
{
    // Because months are zero-filled, plain string comparison orders these as dates: "2012-02-05"
    // sorts before "2012-10-01".
    EXPECT_LT(rv::dateText(QDate(2012, 2, 5)), rv::dateText(QDate(2012, 10, 1)));
    EXPECT_EQ(rv::momentText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("2026-01-02 03:04:05"));
    EXPECT_EQ(rv::enrolmentMonth(QDate(2026, 3, 9)), QStringLiteral("202603"));
}

TEST(StudentNumber, DayOfEntryAndSerialPaddedToFiveDigits)
{
    // The number is the entry day as yyMMdd followed by the serial padded to five digits: 261211
    // and 00042.
    EXPECT_EQ(rv::studentNumber(QDate(2026, 12, 11), 42), QStringLiteral("26121100042"));
    // The serial is padded, never cut.
    EXPECT_EQ(rv::studentNumber(QDate(2026, 12, 11), 100000), QStringLiteral("261211100000"));
}

TEST(Codes, SubjectColumnsComeFromFixedLists)
{
    EXPECT_EQ(rv::codes::studyHourColumn(QStringLiteral("2")), QStringLiteral("倒桩消耗学时"));
    EXPECT_EQ(rv::codes::archiveStatusColumn(QStringLiteral("4")), QStringLiteral("场外档案状态"));
    EXPECT_EQ(rv::codes::stageName(QStringLiteral("3")), QStringLiteral("科二项目路"));
    // Codes outside the fixed list come back as an empty name. That covers "0", "5", empty,
    // SQL-like text and "12", so only listed column names are ever returned.
    for (const char* bad : {"0", "5", "", "1 or 1=1", "12"})
        EXPECT_TRUE(rv::codes::studyHourColumn(QString::fromLatin1(bad)).isEmpty()) << bad;
    EXPECT_EQ(rv::codes::sexFromText(QStringLiteral("男")), QStringLiteral("0"));
    EXPECT_EQ(rv::codes::sexFromText(QStringLiteral("女")), QStringLiteral("1"));
}
