// Two workstations on one database: while one imports students (and its
// duplicate question stays open as long as the operator likes), another
// imports or registers at the same time, in a process of its own. Every row
// of both arrives and nobody sees an error.
#include "data/operator.h"
#include "platform/home.h"
#include "platform/osservices.h"
#include "platform/spreadsheet.h"
#include "platform/spreadsheetreader.h"
#include "students/importstudents.h"
#include "students/registerstudentdialog.h"
#include "tests/support/childprocess.h"
#include "tests/students/importsheet.h"
#include "tests/support/dbfixture.h"

#include <QPushButton>
#include <QTextStream>

using rvtest::DbTest;

namespace {

// A sheet of `count` students named <prefix>1.. with numbers from `first`.
QString writeSheet(const QString& path, const QString& prefix, int first, int count)
{
    QList<QStringList> rows;
    for (int r = 0; r < count; ++r)
        rows << rvtest::studentRow(prefix + QString::number(r + 1), first + r);
    return rvtest::writeXls(path, rows);
}

// The other workstation: the database of the test's home folder, its own
// operator, a prompter that agrees to everything and writes down what it
// was told. Prints "said: <text>" for each message and the role's result.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString& homeFolder)
    {
        rv::setHomeDir(homeFolder);
        rv::setSettingsFile(homeFolder + QStringLiteral("/.config/ravadaza.conf"));
        data_.open();
        rv::currentOperator() = rv::Operator{QStringLiteral("二号机"), 1, QStringLiteral("admin")};
    }
    ~OtherWorkstation()
    {
        QTextStream out(stdout);
        for (const QString& t : prompter_.messageTexts())
            out << "said: " << t << "\n";
    }
    bool isOpen() const { return data_.isOpen(); }
    rv::Database& data() { return data_; }

private:
    rvtest::ScriptedPrompter prompter_;
    rv::Database data_;
};

const bool kImportRole = rvtest::registerChildRole(QStringLiteral("import"), [](const QStringList& args) {
    OtherWorkstation w(args.value(0));
    if (!w.isOpen())
        return 2;
    const std::optional<rv::Sheet> sheet = rv::SheetReader::readFirstSheet(args.value(1));
    if (!sheet)
        return 2;
    const rv::StudentImportResult r = rv::importStudents(w.data(), *sheet);
    QTextStream(stdout) << "imported " << r.imported << " of " << r.read << "\n";
    return 0;
});

const bool kRegisterRole = rvtest::registerChildRole(QStringLiteral("register"), [](const QStringList& args) {
    OtherWorkstation w(args.value(0));
    if (!w.isOpen())
        return 2;
    const int count = args.value(1).toInt();
    int done = 0;
    for (int i = 1; i <= count; ++i) {
        rv::NewStudent s;
        s.name = QStringLiteral("登记%1").arg(i);
        s.phone = QStringLiteral("13700000000");
        s.enrolment = QDate(2026, 2, 1);
        s.sex = QStringLiteral("0");
        s.clerk = QStringLiteral("二号机");
        s.licenceType = QStringLiteral("C1");
        s.stage = QStringLiteral("1");
        s.specialType = QStringLiteral("2");
        done += !rv::insertNewStudent(w.data(), s).isEmpty();
    }
    QTextStream(stdout) << "registered " << done << " of " << count << "\n";
    return 0;
});

} // namespace

class WorkstationsTest : public DbTest {
protected:
    int count(const QString& like)
    {
        return scalar(QStringLiteral("select count(*) from 学员信息表 where 姓名 like '%s'"), {like}).toInt();
    }
};

TEST_P(WorkstationsTest, WhileAnImportAsksAnotherWorkstationImportsAndRegisters)
{
    ASSERT_TRUE(kImportRole && kRegisterRole);
    // Here: 300 students, the first of them registered already, so the import
    // asks about it before anything is written.
    const QString mine = writeSheet(home().file(QStringLiteral("一号机.xls")), QStringLiteral("甲"), 1, 300);
    const QString theirs = writeSheet(home().file(QStringLiteral("二号机.xls")), QStringLiteral("乙"), 1001, 300);
    const QStringList first = rvtest::studentRow(QStringLiteral("甲1"), 1);
    exec(QStringLiteral("insert into 学员信息表(姓名,身份证号码,学号) values('%s','%s','%s')"), {first[0], first[7], first[16]});

    QStringList childOutput;
    bool childrenOk = true;
    prompter().whileAsking = [&](const QString&) {
        // The operator is away from his question while the other workstation
        // imports its sheet, then registers ten students one by one.
        for (const auto& [role, args] : {std::pair{QStringLiteral("import"), QStringList{home().path(), theirs}},
                                         std::pair{QStringLiteral("register"), QStringList{home().path(), QStringLiteral("10")}}}) {
            auto child = rvtest::startChild(role, args);
            QString out;
            childrenOk = rvtest::finishChild(*child, &out) && childrenOk;
            childOutput << out.trimmed();
        }
    };
    prompter().file(mine).yes();
    rv::RegisterStudentDialog dlg;
    dlg.show();
    dlg.findChild<QPushButton*>(QStringLiteral("btndr"))->click();

    EXPECT_TRUE(childrenOk);
    EXPECT_EQ(childOutput, (QStringList{QStringLiteral("imported 300 of 300"), QStringLiteral("registered 10 of 10")}));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("所有学员信息都被准确导入。"));
    EXPECT_EQ(prompter().messageTexts().size(), 1);
    EXPECT_EQ(count(QStringLiteral("甲%")), 301);   // the one registered before, and the 300 (its duplicate agreed to)
    EXPECT_EQ(count(QStringLiteral("乙%")), 300);
    EXPECT_EQ(count(QStringLiteral("登记%")), 10);
    // The registrations drew ten different serials.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct 学号) from 学员信息表 where 姓名 like '登记%%'")).toInt(), 10);
}

TEST_P(WorkstationsTest, TwoImportsAtOnceBothArriveWhole)
{
    ASSERT_TRUE(kImportRole);
    const QString mine = writeSheet(home().file(QStringLiteral("一号机.xls")), QStringLiteral("甲"), 1, 1000);
    const QString theirs = writeSheet(home().file(QStringLiteral("二号机.xls")), QStringLiteral("乙"), 5001, 1000);
    // Both start together; which one writes first is the database's affair.
    auto child = rvtest::startChild(QStringLiteral("import"), {home().path(), theirs});
    const std::optional<rv::Sheet> sheet = rv::SheetReader::readFirstSheet(mine);
    ASSERT_TRUE(sheet.has_value());
    const rv::StudentImportResult r = rv::importStudents(db(), *sheet);
    QString out;
    EXPECT_TRUE(rvtest::finishChild(*child, &out));
    EXPECT_EQ(out.trimmed(), QStringLiteral("imported 1000 of 1000"));
    EXPECT_EQ(r.imported, 1000);
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(count(QStringLiteral("甲%")), 1000);
    EXPECT_EQ(count(QStringLiteral("乙%")), 1000);
}

RV_DB_TEST_SUITE(WorkstationsTest);
