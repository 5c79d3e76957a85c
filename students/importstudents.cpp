#include "students/importstudents.h"

#include "data/operator.h"
#include "data/repeatedstatement.h"
#include "data/sqlrunner.h"
#include "data/database.h"
#include "data/codes.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "platform/spreadsheetreader.h"

#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace rv {

namespace {

const QString kBadDate = QStringLiteral("不是有效的日期格式,格式样式:2012-2-15,该条没有被导入");

// A date cell: "" stays "", a year-month-day is re-formatted "yyyy-mm-dd",
// anything else is refused.
bool convertDate(const QString& cell, QString* out)
{
    out->clear();
    if (cell.isEmpty())
        return true;
    const MaskedDate d = readMaskedDate(cell);
    if (d.state != MaskedDateState::Valid)
        return false;
    *out = d.text;
    return true;
}

const QString kInsert = QStringLiteral(
    "insert into 学员信息表(姓名,理论通过日期,报名日期,出生日期,家庭住址,联系电话,驾照类型,身份证号码,分校编号,"
    "特例类型,限定日期,性别,进度状态,下证日期,卡号,技能编号,学号,禁考状态,分校学员,"
    "总学时,状态,报名序列,经办人,录入日期,理论消耗学时,倒桩消耗学时,场内消耗学时,场外消耗学时,领证短信标示)"
    "values('%s','%s','%s','%s','%s','%s','%s','%s',%d,'%s','%s','%s','%s','%s','%s','%s','%s','0','%s',"
    "60,'00000','%s','%s','%s',1,0,0,0,'0')");

const QString kDuplicate = QStringLiteral("select id from 学员信息表 where 身份证号码='%s' and 学号='%s'");

} // namespace

ImportedStudent convertImportRow(const QStringList& cells, QList<int>* badDates, bool* badBranch)
{
    auto cell = [&](int column) { return column <= cells.size() ? cells.at(column - 1).trimmed() : QString(); };
    auto date = [&](int column, QString* out) {
        if (!convertDate(cell(column), out) && badDates)
            badDates->append(column);
    };
    ImportedStudent s;
    s.name = cell(1);
    date(2, &s.theoryDate);
    s.enrolmentDate = cell(3);
    date(4, &s.birthDate);
    s.address = cell(5);
    s.phone = cell(6);
    s.licenceType = cell(7);
    s.idNumber = cell(8);
    // The branch number: empty or 0 is the main school; a whole number is a
    // branch; anything else cannot be stored in the number column.
    const QString branch = cell(9);
    bool ok = true;
    s.branchNumber = branch.isEmpty() ? 0 : branch.toInt(&ok);
    if (!ok) {
        s.branchNumber = 0;
        if (badBranch)
            *badBranch = true;
    }
    s.branchFlag = s.branchNumber == 0 ? codes::kNo : codes::kYes;
    s.specialType = cell(10);
    date(11, &s.deadline);
    s.sex = codes::sexFromText(cell(12));
    s.stage = cell(13);
    date(14, &s.licenceDate);
    s.cardNumber = cell(15);
    s.skillNumber = cell(16);
    s.studentNumber = cell(17);
    return s;
}

StudentImportResult importStudents(Database& dm, const Sheet& sheet, const ImportProgress& progress)
{
    StudentImportResult result;
    int total = 0;
    for (int row = kImportFirstRow; row <= kImportLastRow && !sheet.cell(row, 1).isEmpty(); ++row)
        ++total;
    auto fail = [&](const QString& name) { result.failureList = name + QStringLiteral("、") + result.failureList; };

    // First every row is read and checked and every question asked, with no
    // transaction open: the operator may take his time over a question while
    // other workstations go on writing.
    std::vector<ImportedStudent> accepted;
    QSet<QPair<QString, QString>> acceptedKeys;   // 身份证号码 and 学号 of the rows to store
    {
        RepeatedStatement duplicate(kDuplicate, dm.connection());
        for (int i = 0; i < total; ++i) {
            const int row = kImportFirstRow + i;
            QStringList cells;
            for (int c = 1; c <= kImportColumns; ++c)
                cells << sheet.cell(row, c);
            QList<int> badDates;
            bool badBranch = false;
            ImportedStudent s = convertImportRow(cells, &badDates, &badBranch);
            ++result.read;
            for (int k = 0; k < badDates.size(); ++k)
                prompter().message(kBadDate, QStringLiteral("提示"), Icon::Warning);
            if (!badDates.isEmpty() || badBranch) {
                fail(s.name);
            } else {
                // Registered already, or earlier in this sheet.
                const QPair<QString, QString> key{s.idNumber, s.studentNumber};
                bool found = acceptedKeys.contains(key);
                if (!found) {
                    if (duplicate.run({s.idNumber, s.studentNumber})) {
                        found = duplicate.query().next();
                        duplicate.query().finish();
                    } else {
                        reportSqlFailure(duplicate.error());
                    }
                }
                if (found && !prompter().ask(QStringLiteral("发现学员:") + s.name + QStringLiteral("有重复记录,要导入该条数据吗？"),
                                             QStringLiteral("询问"))) {
                    ++result.skipped;
                } else {
                    acceptedKeys.insert(key);
                    accepted.push_back(std::move(s));
                }
            }
            // Keep the window painting while a long sheet is read.
            if (progress && i % 50 == 49)
                progress(0, 0);
        }
    }
    if (accepted.empty())
        return result;

    // Then the accepted rows are written in one transaction, each behind a
    // savepoint that always stands just after the last stored row: a row the
    // database refuses is rolled back to it and loses only itself (on
    // PostgreSQL an error would otherwise abort the rest). The runner's
    // messages about refused rows are shown once the transaction has ended.
    if (!dm.beginTransaction()) {
        prompter().message(QStringLiteral("导入没有完成，无法开始事务：") + dm.transactionError(), QStringLiteral("出错"),
                           Icon::Error);
        for (const ImportedStudent& s : accepted)
            fail(s.name);
        return result;
    }
    QStringList stored;   // names, in order, for the failure list of a refused commit
    {
        QSqlQuery savepoint(dm.connection());
        auto keepRow = [&] {
            if (dm.engine() == Engine::Postgres) {
                // One round trip instead of two: the server takes both commands at once.
                savepoint.exec(QStringLiteral("release savepoint rv_import_row; savepoint rv_import_row"));
            } else {
                savepoint.exec(QStringLiteral("release savepoint rv_import_row"));
                savepoint.exec(QStringLiteral("savepoint rv_import_row"));
            }
        };
        savepoint.exec(QStringLiteral("savepoint rv_import_row"));
        RepeatedStatement insert(kInsert, dm.connection());
        const QString clerk = currentOperator().name;
        const QString entered = nowText();
        const int n = int(accepted.size());
        for (int i = 0; i < n; ++i) {
            const ImportedStudent& s = accepted[size_t(i)];
            const QDate enrolment = dateFromText(s.enrolmentDate);
            const bool ok = insert.run({s.name, s.theoryDate, s.enrolmentDate, s.birthDate, s.address, s.phone,
                s.licenceType, s.idNumber, s.branchNumber, s.specialType, s.deadline, s.sex, s.stage,
                s.licenceDate, s.cardNumber, s.skillNumber, s.studentNumber, s.branchFlag,
                enrolment.isValid() ? enrolmentMonth(enrolment) : QString(), clerk, entered});
            if (!ok)
                reportSqlFailure(insert.error());
            if (ok) {
                ++result.imported;
                stored << s.name;
                keepRow();
            } else {
                savepoint.exec(QStringLiteral("rollback to savepoint rv_import_row"));
                fail(s.name);
            }
            if (progress)
                progress(i + 1, n);
        }
    }
    if (!dm.commitTransaction()) {
        const QString why = dm.transactionError();
        dm.rollbackTransaction();
        prompter().message(QStringLiteral("导入没有完成，数据库拒绝提交：") + why, QStringLiteral("出错"), Icon::Error);
        result.imported = 0;
        for (const QString& name : stored)
            fail(name);
    }
    return result;
}

QString importClosingText(const StudentImportResult& result)
{
    if (result.failureList.isEmpty())
        return QStringLiteral("所有学员信息都被准确导入。");
    return result.failureList + QStringLiteral("的信息没有导入请检查信息格式");
}

} // namespace rv
