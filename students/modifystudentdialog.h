#pragma once
// "修改学员信息": corrects the enrolment data of a student in training. The
// student is found with the picker, the found rows fill a grid, the current
// row fills the fields and "保存" writes them back with one update.
#include "data/sqlrunner.h"
#include "data/dates.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class MaskedDateEdit;
class StudentPicker;

// What the fields of the window hold when "保存" is pressed.
struct StudentEdits {
    QString name;            // trimmed
    QString licenceType;
    QString idNumber;
    QString address;
    QString phone;           // trimmed
    MaskedDate enrolment;
    MaskedDate birth;
    QString sex;             // item index of 性别 in decimal
    QString skillNumber;
    QString cardNumber;
    bool branch = false;     // 分校学员 ticked
    bool branchChosen = false;
    int branchNumber = 0;
    bool nonResident = false;
    MaskedDate permitEnd;    // 居住证失效日期
    bool student = false;
    MaskedDate leavingDay;   // 学员离校日期
    QString remark;
};

// The first check that fails, in the order the window checks them.
enum class EditProblem {
    None,
    Required,          // name, licence type or phone empty
    Enrolment,         // the enrolment date does not convert
    Birth,             // a birth date typed that does not convert
    BranchName,        // 分校学员 ticked without a branch
    PermitEnd,         // 外地人员 ticked without the permit's end
    LeavingDay,        // 学生 ticked without the day of leaving
    Deadline,          // the deadline taken does not convert
};

// The outcome of the checks: the problem, and the values the update writes.
struct CheckedEdits {
    EditProblem problem = EditProblem::None;
    QString specialType = QStringLiteral("2");
    QString deadline;                          // "yyyy-mm-dd" or ""
    QString branchFlag = QStringLiteral("F");
    int branchNumber = 0;
};
CheckedEdits checkStudentEdits(const StudentEdits& e);

// The message of a problem ("" for None).
QString editProblemText(EditProblem p);

// Writes the edits of student `id` (one update of 学员信息表). The number of
// rows changed, −1 when the database refused (reported by the runner).
int updateStudentRow(qint64 id, const StudentEdits& e, const CheckedEdits& c);

class ModifyStudentDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModifyStudentDialog(QWidget* parent = nullptr);

    StudentPicker* picker;
    QLineEdit* edtxm;
    QLineEdit* edtxh;
    QLineEdit* edtkh;
    MaskedDateEdit* medtbmrq;
    MaskedDateEdit* medtcsrq;
    QLineEdit* edtlxdh;
    QLineEdit* edtjtzz;
    QComboBox* cmbjzlx;
    QLineEdit* edtsfzh;
    QLineEdit* edtjnbh;
    QCheckBox* ckxs;
    QCheckBox* ckwdr;
    MaskedDateEdit* medtsxrq;
    MaskedDateEdit* medtlxrq;
    QGroupBox* rdgxb;
    QButtonGroup* rdgxbItems;
    QCheckBox* ckfxxy;
    QComboBox* cmbfxmc;
    QComboBox* cmbfxbh;
    QLineEdit* edtbz;
    QLineEdit* edtbh;
    QPushButton* btnxg;
    QTableView* DBGrid1;
    QSqlQueryModel* aqxg;

public slots:
    void prepareForm();
    void search();
    void showCurrentStudent();
    void branchNameChosen(int index);
    void saveChanges();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int runSearch();
    void loadRow(int row);
    void clearFields();
    // The statement of the last search, run again after saving.
    QString searchPattern_;
    SqlArgs searchArgs_;
};

} // namespace rv
