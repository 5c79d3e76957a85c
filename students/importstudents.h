#pragma once
// The bulk import of students from a spreadsheet: one student per row of the
// first worksheet, rows 2 to 1001, 17 columns per row:
//
//   1 姓名        2 理论通过日期*  3 报名日期      4 出生日期*     5 家庭住址
//   6 联系电话    7 驾照类型       8 身份证号码    9 分校编号     10 特例类型
//  11 限定日期*  12 性别 (男/女)  13 进度状态    14 下证日期*    15 卡号
//  16 技能编号   17 学号
//
// (* dates: "2012-2-15" is stored as "2012-02-15"; a cell that is not a date
// refuses its row.) Reading stops at the first row whose name is empty.
#include <QString>
#include <QStringList>

#include <functional>

namespace rv {

class Sheet;
class Database;

// The rows the import reads.
constexpr int kImportFirstRow = 2;
constexpr int kImportLastRow = 1001;
constexpr int kImportColumns = 17;

// One data row of the sheet, converted for storing.
struct ImportedStudent {
    QString name, theoryDate, enrolmentDate, birthDate, address, phone, licenceType, idNumber;
    int branchNumber = 0;
    QString branchFlag;      // 分校学员 'T'/'F'
    QString specialType, deadline, sex, stage, licenceDate, cardNumber, skillNumber, studentNumber;
};

// Converts the cells of one row (columns 1..17, trimmed). Each date cell that
// is not a date adds its column to `badDates`; a branch number that is not a
// whole number sets `badBranch`. The row may be stored when both stay empty.
ImportedStudent convertImportRow(const QStringList& cells, QList<int>* badDates, bool* badBranch);

// What an import did.
struct StudentImportResult {
    int read = 0;            // data rows read (up to the first empty name)
    int imported = 0;        // rows stored
    int skipped = 0;         // duplicates the operator chose not to import
    QString failureList;     // names of the rows not stored, the last first, each followed by "、"
};

// Called after each row written with the rows written and the rows to write;
// while the sheet is read and checked, every few rows with (0, 0).
using ImportProgress = std::function<void(int done, int total)>;

// Imports the rows of `sheet` into 学员信息表. First every row is read and
// checked, with no transaction open: bad dates are told as they are met, and a
// student whose identity number and student number are already registered (or
// came earlier in the sheet) is imported only when the operator agrees. Then
// the accepted rows are written in one transaction, each behind a savepoint of
// its own, so that a row the database refuses loses only itself; the runner's
// messages about such rows follow the transaction. The rows not stored are
// named in the result's failure list.
StudentImportResult importStudents(Database& dm, const Sheet& sheet, const ImportProgress& progress = {});

// The closing message: "所有学员信息都被准确导入。" or the failure list
// followed by "的信息没有导入请检查信息格式".
QString importClosingText(const StudentImportResult& result);

} // namespace rv
