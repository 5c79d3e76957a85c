#include "widgets/maskeddateedit.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(MaskedDateEdit, UntouchedIsNoDateAndTypedDatesConvert)
{
    rv::MaskedDateEdit edit;
    edit.show();
    // Untouched: the blanks of the mask, read as no date (Qt's text() says "--").
    EXPECT_EQ(edit.displayText(), rv::untouchedDateText());
    EXPECT_EQ(edit.text(), QStringLiteral("--"));
    EXPECT_EQ(edit.date().state, rv::MaskedDateState::Empty);
    EXPECT_TRUE(edit.isUntouched());

    edit.setFocus();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QStringLiteral("20120205"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("2012-02-05"));
    EXPECT_EQ(edit.date().state, rv::MaskedDateState::Valid);
    EXPECT_EQ(edit.date().text, QStringLiteral("2012-02-05"));

    // Half typed or impossible: refused by the caller's message.
    edit.clearDate();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QStringLiteral("201202"));
    EXPECT_EQ(edit.date().state, rv::MaskedDateState::Invalid);
    edit.setDateText(QStringLiteral("2012-02-30"));
    EXPECT_EQ(edit.date().state, rv::MaskedDateState::Invalid);

    // A stored date shows as it is; an empty one gives back the untouched field.
    edit.setDateText(QStringLiteral("2026-12-11"));
    EXPECT_EQ(edit.date().text, QStringLiteral("2026-12-11"));
    edit.setDateText(QString());
    EXPECT_EQ(edit.displayText(), rv::untouchedDateText());
    // Letters never get in.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QStringLiteral("ab12"));
    EXPECT_EQ(edit.displayText().left(4), QStringLiteral("12  "));
}
