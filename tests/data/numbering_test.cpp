#include "data/numbering.h"

#include <gtest/gtest.h>

TEST(SmallestFreeNumber, TakesTheFirstGapOrTheNumberAfterTheLargest)
{
    struct Case {
        QList<int> numbers;
        int from;
        int expected;
    };
    const Case cases[] = {
        // Roles: the built-in role 1 is always there, new roles start at 2.
        {{1}, 2, 2},
        {{1, 2, 4}, 2, 3},
        {{1, 2, 3}, 2, 4},
        {{1, 2, 3, 5}, 2, 4},
        {{1, 3, 5}, 2, 2},          // role 2 deleted
        {{}, 2, 2},
        // Branch schools and charge items start at 1.
        {{}, 1, 1},
        {{1, 2, 4}, 1, 3},
        {{1, 2, 3}, 1, 4},
        {{1, 3}, 1, 2},
        {{2, 3}, 1, 1},
        {{0, 1, 2}, 1, 3},          // the home school's 0 is not a branch
        // A number used twice is still one number.
        {{2, 2, 3}, 2, 4},
        {{1, 1, 3}, 1, 2},
        // Out of order input gives the same answer as sorted input.
        {{4, 1, 2}, 1, 3},
        {{-5, 7}, 1, 1},
    };
    for (const Case& c : cases) {
        QStringList shown;
        for (int n : c.numbers)
            shown << QString::number(n);
        EXPECT_EQ(rv::smallestFreeNumber(c.numbers, c.from), c.expected)
            << "numbers {" << shown.join(QLatin1Char(',')).toStdString() << "} from " << c.from;
    }
}
