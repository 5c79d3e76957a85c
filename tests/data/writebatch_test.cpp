// Writes that belong together, and the statement prepared once for many rows.
#include "data/repeatedstatement.h"
#include "data/writebatch.h"
#include "tests/scheduling/schedfixture.h"

namespace {

// Uses the scheduling fixture for its coach-row helper, its prompter and its query helpers.
class WriteBatchTest : public schedtest::SchedTest {};

TEST_P(WriteBatchTest, ARepeatedStatementBindsEveryRowAsTheRunnerWould)
{
    // Each case gives a pattern with printf-style markers, the rows bound into it, and the rows
    // expected back.
    struct Case {
        const char* what;
        QString pattern;
        std::vector<rv::SqlArgs> rows;
        QStringList expected;
    };
    const QString insert = QStringLiteral("insert into 课程表(教练,训练日期,学员,进度状态,教练车) values");
    // The first case carries a quote and a literal "%s" inside the values, and both must reach the
    // table unchanged; the second binds two values into one quoted literal; the third passes an
    // integer for a quoted marker, which reads back as the text 4.
    const Case cases[] = {
        {"one value per marker",
         insert + QStringLiteral("('%s','%s',%d,'%s','%s')"),
         {{QStringLiteral("王-强!"), QStringLiteral("2026-03-01"), 1, QStringLiteral("3"), QStringLiteral("湘A'1")},
          {QStringLiteral("李%s"), QStringLiteral("2026-03-02"), 2, QStringLiteral("3"), QString()}},
         {QStringLiteral("王-强!|2026-03-01|1|3|湘A'1"), QStringLiteral("李%s|2026-03-02|2|3|")}},
        {"a literal made of two markers and text",
         insert + QStringLiteral("('%s-%s','%s',%d,'3','')"),
         {{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("2026-03-03"), 3},
          {QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("2026-03-04"), 4}},
         {QStringLiteral("甲-乙|2026-03-03|3|3|"), QStringLiteral("丙-丁|2026-03-04|4|3|")}},
        {"a number given for a text marker",
         insert + QStringLiteral("('%s','%s',%d,'%s','')"),
         {{QStringLiteral("戊"), QStringLiteral("2026-03-05"), 5, QStringLiteral("2")},
          {QStringLiteral("己"), QStringLiteral("2026-03-06"), 6, 4}},
         {QStringLiteral("戊|2026-03-05|5|2|"), QStringLiteral("己|2026-03-06|6|4|")}},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("delete from 课程表"));
        // One statement is built from the pattern and reused for every row of the case.
        rv::RepeatedStatement st(c.pattern);
        for (const rv::SqlArgs& args : c.rows)
            EXPECT_TRUE(st.run(args)) << c.what << ": " << st.error().toStdString();
        // coalesce turns an absent coach car into "", so the row bound with an empty QString
        // compares as an empty field.
        EXPECT_EQ(rows(QStringLiteral("select 教练,训练日期,学员,进度状态,coalesce(教练车,'') from 课程表 order by 学员")), c.expected)
            << c.what;
    }
    // A failure names the statement with the row's values.
    rv::RepeatedStatement st(QStringLiteral("insert into 课程表x(教练) values('%s')"));
    EXPECT_FALSE(st.run({QStringLiteral("王-强!")}));
    EXPECT_TRUE(st.error().contains(QStringLiteral("'王-强!'"))) << st.error().toStdString();
}

TEST_P(WriteBatchTest, TheFirstFailureRollsBackAndIsShownOnceAfterwards)
{
    addCoachRow(QStringLiteral("甲"));
    bool inside = false;
    // The second statement fails, so the third is skipped and the callback's true return still
    // does not commit.
    const bool committed = rv::writeInOneTransaction([&](rv::WriteBatch& w) {
        w.run(QStringLiteral("delete from 教练信息表"));
        w.run(QStringLiteral("delete from 没有这张表"));
        w.run(QStringLiteral("insert into 教练信息表(姓名) values('乙')"));   // skipped
        // Records whether any message appeared while still inside the transaction; the error is
        // expected to be shown only after the rollback.
        inside = prompter().said.empty();
        return true;
    });
    EXPECT_FALSE(committed);
    EXPECT_TRUE(inside);
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    EXPECT_TRUE(prompter().said[0].text.contains(QStringLiteral("没有这张表")));
    // The delete before the failure was rolled back, so the coach row is still there.
    EXPECT_EQ(rows(QStringLiteral("select 姓名 from 教练信息表")), QStringList{QStringLiteral("甲")});

    // Cleared so that the second batch can be checked for silence.
    prompter().clear();
    EXPECT_TRUE(rv::writeInOneTransaction([&](rv::WriteBatch& w) {
        // run returns the number of affected rows; the single coach row gives 1, so the batch
        // commits.
        return w.run(QStringLiteral("update 教练信息表 set 姓名='%s'"), {QStringLiteral("丙")}) == 1;
    }));
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(rows(QStringLiteral("select 姓名 from 教练信息表")), QStringList{QStringLiteral("丙")});
}

RV_DB_TEST_SUITE(WriteBatchTest);

} // namespace
