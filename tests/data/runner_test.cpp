/*
 * Tests the SQL runner. prepareStatement turns a printf-like pattern and its arguments into SQL
 * with ? markers plus a list of bound values. runSql and runSqlFormat execute that SQL on an
 * rv::SqlQuery, take flags for whether the statement is a select and whether to show errors, and
 * return a row count. Failures are reported through the fixture's prompter and kept in
 * lastRunError(). The plain tests check the rewriting and its refusals without a database. The
 * DbTest cases use a live connection to check counts, error reporting, literal storage of awkward
 * text, and transactions through begin, commit, rollback and inTransaction.
 */
#include "data/sqlrunner.h"
#include "tests/support/dbfixture.h"

using rvtest::DbTest;

TEST(PrepareStatement, MarkersBecomeBoundParametersNeverText)
{
    struct Case { const char* pattern; rv::SqlArgs args; const char* sql; QVariantList binds; };
    // Each case gives the pattern, its arguments, the SQL expected after rewriting and the values
    // expected to be bound. A quoted '%s' or a bare %d becomes one ?, with %d binding a qlonglong.
    // A doubled %% turns into a literal percent sign. '%0.5d' formats 42 as 00042 before binding.
    // '%%%s%%' binds the argument wrapped in percent signs. An Ident is written into the SQL as a
    // name, and nothing is bound for it.
    const Case cases[] = {
        {"update 参数表 set 参数内容 ='%s' where 参数编号='20'", {QStringLiteral("42")},
         "update 参数表 set 参数内容 =? where 参数编号='20'", {QStringLiteral("42")}},
        {"select * from 学员信息表 where id=%d", {7}, "select * from 学员信息表 where id=?", {qlonglong(7)}},
        {"select * from t where 姓名 like '%%%s%%'", {QStringLiteral("5%_")}, "select * from t where 姓名 like ?",
         {QStringLiteral("%5%_%")}},
        {"select '%0.5d'", {42}, "select ?", {QStringLiteral("00042")}},
        {"select '%s' || '%s'", {QStringLiteral("it's"), QStringLiteral("' or '1'='1")}, "select ? || ?",
         {QStringLiteral("it's"), QStringLiteral("' or '1'='1")}},
        {"select '100%%' , 'a''b', '%%s'", {}, "select '100%' , 'a''b', '%s'", {}},
        {"select * from t where a like '%课时%'", {}, "select * from t where a like '%课时%'", {}},
        {"update 学员信息表 set %s='1' where id=%d", {rv::Ident{QStringLiteral("倒桩消耗学时")}, 3},
         "update 学员信息表 set 倒桩消耗学时='1' where id=?", {qlonglong(3)}},
    };
    for (const Case& c : cases) {
        const rv::PreparedStatement st = rv::prepareStatement(QString::fromUtf8(c.pattern), c.args);
        EXPECT_TRUE(st.error.isEmpty()) << c.pattern << ": " << st.error.toStdString();
        EXPECT_EQ(st.sql, QString::fromUtf8(c.sql)) << c.pattern;
        EXPECT_EQ(st.binds, c.binds) << c.pattern;
    }
}

TEST(PrepareStatement, RefusesWhatDoesNotFit)
{
    struct Case { const char* pattern; rv::SqlArgs args; };
    // Each case must set error: too few or too many arguments, text where %d needs an integer, an
    // Ident that is not a plain name, and an Ident placed inside quotes.
    const Case cases[] = {
        {"select %d", {}},                                                       // too few
        {"select %d", {1, 2}},                                                   // too many
        {"select * from t where id=%d", {QStringLiteral("1 or 1=1")}},            // not an integer
        {"update 学员信息表 set %s='1'", {rv::Ident{QStringLiteral("x=1; drop table 参数表; --")}}},
        {"select '%s'", {rv::Ident{QStringLiteral("姓名")}}},                      // a name inside quotes
    };
    for (const Case& c : cases)
        EXPECT_FALSE(rv::prepareStatement(QString::fromUtf8(c.pattern), c.args).error.isEmpty()) << c.pattern;
}

TEST(LikeContains, EscapesTheWildcards)
{
    // Each %, _ and backslash gets a backslash put before it, and the result is wrapped in %. A
    // like search with escape '\\' therefore matches the text anywhere, exactly as it stands.
    EXPECT_EQ(rv::likeContains(QStringLiteral("a%b_c\\")), QStringLiteral("%a\\%b\\_c\\\\%"));
}

// Adds nothing to DbTest; the separate name gives these cases their own suite for
// RV_DB_TEST_SUITE.
class RunnerTest : public DbTest {};

TEST_P(RunnerTest, CountsRowsAndAffectedRows)
{
    rv::SqlQuery& q = *db().mainQuery;
    // With the select flag set, runSql returns the number of rows and leaves q on the first row,
    // so the five stages give 5 and bh reads 1.
    EXPECT_EQ(rv::runSql(q, QStringLiteral("select bh from 进度状态表 order by bh"), true, true), 5);
    EXPECT_EQ(q.str(QStringLiteral("bh")), QStringLiteral("1"));
    // str takes either a column name or an index. After next(), index 0 is the bh of the second
    // row.
    q.next();
    EXPECT_EQ(q.str(0), QStringLiteral("2"));
    // locate moves to the row whose bh is 4; positions count from 0, so that row is at 3.
    EXPECT_TRUE(q.locate(QStringLiteral("bh"), QStringLiteral("4")));
    EXPECT_EQ(q.position(), 3);
    // A select that matches nothing: 0 and an open, empty result.
    EXPECT_EQ(rv::runSql(q, QStringLiteral("select bh from 进度状态表 where bh='9'"), true, true), 0);
    // A select that matches nothing still leaves the query open, empty and at eof.
    EXPECT_TRUE(q.isOpen());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    // An update that matches nothing / matches three rows.
    EXPECT_EQ(rv::runSql(q, QStringLiteral("update 进度状态表 set xss=3 where bh='9'"), false, true), 0);
    EXPECT_EQ(rv::runSql(q, QStringLiteral("update 进度状态表 set xss=3 where bh between '2' and '4'"), false, true), 3);
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(RunnerTest, ReportsAFailureInOneFixedFormAndGoesOn)
{
    rv::SqlQuery& q = *db().mainQuery;
    // A statement that fails to parse returns -1 as a select and shows exactly one message, with
    // the 出错 caption and the error icon.
    EXPECT_EQ(rv::runSql(q, QStringLiteral("selec bh frm 进度状态表"), true, true), -1);
    ASSERT_EQ(prompter().said.size(), 1u);
    const rvtest::Said& s = prompter().said[0];
    EXPECT_EQ(s.caption, QStringLiteral("出错"));
    EXPECT_EQ(s.icon, rv::Icon::Error);
    // The message starts with a fixed prefix that quotes the failing statement, followed by
    // further text that must also contain a double space.
    EXPECT_TRUE(s.text.startsWith(QStringLiteral("运行Sql语句“selec bh frm 进度状态表”时出错："))) << s.text.toStdString();
    EXPECT_TRUE(s.text.contains(QStringLiteral("  "))) << s.text.toStdString();
    // Not shown when asked so; −1 for a select, 0 for the rest.
    EXPECT_EQ(rv::runSql(q, QStringLiteral("selec 1"), true, false), -1);
    EXPECT_EQ(rv::runSql(q, QStringLiteral("updat x"), false, false), 0);
    EXPECT_EQ(prompter().said.size(), 1u);
    // The query is usable again.
    EXPECT_EQ(rv::runSql(q, QStringLiteral("select 1"), true, true), 1);
}

TEST_P(RunnerTest, ValuesWithQuotesAndPercentSignsAreStoredAsTheyStand)
{
    // The value mixes a quote, percent signs, format markers and text that would rewrite the where
    // clause if pasted into the SQL. Because it is bound instead, the update changes exactly one
    // row and the text reads back unchanged.
    const QString hostile = QStringLiteral("O'Brien 100% ' or '1'='1 %s %d");
    EXPECT_EQ(rv::runSqlFormat(*db().mainQuery, QStringLiteral("update 参数表 set 参数内容='%s' where 参数编号='10'"),
                            {hostile}, false, true), 1);
    EXPECT_EQ(db().param(QStringLiteral("10")), hostile);
    // The parameter table still holds its nine rows, so the value did not alter the statement.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 参数表")).toInt(), 9);
    // A like search finds the text literally.
    EXPECT_EQ(rv::runSqlFormat(*db().mainQuery, QStringLiteral("select 参数编号 from 参数表 where 参数内容 like '%s' escape '\\'"),
                            {rv::likeContains(QStringLiteral("100%"))}, true, true), 1);
    // With % and _ escaped, searching for 1_0 matches nothing, although an unescaped _ would match
    // the 100 in the stored text.
    EXPECT_EQ(rv::runSqlFormat(*db().mainQuery, QStringLiteral("select 参数编号 from 参数表 where 参数内容 like '%s' escape '\\'"),
                            {rv::likeContains(QStringLiteral("1_0"))}, true, true), 0);
    EXPECT_TRUE(prompter().said.empty()) << prompter().lastMessage().toStdString();
}

TEST_P(RunnerTest, ParameterSerialRoundTripsAsDecimalText)
{
    // Parameter 20 is stored as text, and serial+1 written through a %s argument must read back as
    // the same decimal string.
    const int serial = db().param(QStringLiteral("20")).toInt();
    rv::runSqlFormat(*db().mainQuery, QStringLiteral("update 参数表 set 参数内容 ='%s' where 参数编号='20'"),
                  {QString::number(serial + 1)}, false, true);
    EXPECT_EQ(db().param(QStringLiteral("20")), QString::number(serial + 1));
    // The branch number compared quoted and unquoted.
    addStudent(QStringLiteral("李四"));
    // The new student's branch number is 0 and matches both the numeric literal 0 and the bound
    // text '0', so both forms of comparison work.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表 where 分校编号=0")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表 where 分校编号='%s'"), {QStringLiteral("0")}).toInt(), 1);
}

TEST_P(RunnerTest, TransactionsRollBack)
{
    // Rolling back removes the inserted plate, so the count is 0; the same insert is then
    // committed and kept.
    ASSERT_TRUE(db().beginTransaction());
    exec(QStringLiteral("insert into 车辆信息表(车辆编号) values('%s')"), {QStringLiteral("苏A12345")});
    ASSERT_TRUE(db().rollbackTransaction());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 车辆信息表")).toInt(), 0);
    ASSERT_TRUE(db().beginTransaction());
    exec(QStringLiteral("insert into 车辆信息表(车辆编号) values('%s')"), {QStringLiteral("苏A12345")});
    ASSERT_TRUE(db().commitTransaction());
    EXPECT_EQ(scalar(QStringLiteral("select 车辆编号 from 车辆信息表")).toString(), QStringLiteral("苏A12345"));
}

TEST_P(RunnerTest, WorkInATransactionIsKeptWholeOrNotAtAll)
{
    // The lambda reports success only when lastRunError() is empty after the runner call, and the
    // transaction bodies use that result to stop early.
    auto insert = [&](const char* plate) {
        rv::runSqlFormat(*db().mainQuery, QStringLiteral("insert into 车辆信息表(车辆编号) values('%s')"), {QString::fromUtf8(plate)},
                      false, true);
        return rv::lastRunError().isEmpty();
    };
    // inTransaction returns true when the body does, and both plates are then kept.
    EXPECT_TRUE(db().inTransaction([&] { return insert("苏A00001") && insert("苏A00002"); }));
    // A failing statement in the middle: reported by the runner, and the rows
    // before it are rolled back (PostgreSQL has aborted the transaction by then).
    EXPECT_FALSE(db().inTransaction([&] {
        // The && chain stops at the insert into a table that does not exist, so 苏A00004 is never
        // tried and the body returns false; 苏A00003 is then rolled back.
        return insert("苏A00003") && rv::runSql(*db().mainQuery, QStringLiteral("insert into 没有的表 values(1)"), false, true) > 0
               && insert("苏A00004");
    }));
    // The failing insert produces the only message shown.
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    EXPECT_EQ(rows(QStringLiteral("select 车辆编号 from 车辆信息表 order by 车辆编号")),
              (QStringList{QStringLiteral("苏A00001"), QStringLiteral("苏A00002")}));
    // No transaction can be begun: reported, and the work never runs outside one.
    prompter().clear();
    // With the connection closed no transaction can begin. inTransaction must return false without
    // calling the body and show one message starting with 无法开始事务.
    db().closeConnection();
    bool ran = false;
    EXPECT_FALSE(db().inTransaction([&] { return ran = true; }));
    EXPECT_FALSE(ran);
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_TRUE(prompter().said[0].text.startsWith(QStringLiteral("无法开始事务"))) << prompter().lastMessage().toStdString();
    // After reopen, the two plates committed by the first transaction are still there.
    ASSERT_TRUE(db().reopen());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 车辆信息表")).toInt(), 2);
}

RV_DB_TEST_SUITE(RunnerTest);
