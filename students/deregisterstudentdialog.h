#pragma once
// "注销学员": a student who leaves the school is logged in 注销记录表 (who,
// why, when) and deleted with all his rows.
#include "data/sqlrunner.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

// The log row of one deregistration.
struct DeregistrationRecord {
    QString clerk;     // 注销经办人
    QString reason;    // 注销原因, trimmed
    QString name;      // 学员姓名, 联系电话, 家庭住址: the student's as listed
    QString phone;
    QString address;
};

enum class DeregistrationOutcome {
    Done,           // logged and deleted
    StudentGone,    // the student was no longer there: nothing written
    Failed,         // the database refused: nothing written (the failure was shown)
};

// The log's moment "yyyy-mm-dd hh:nn" of now.
QString deregistrationMoment();

// Writes the log row and deletes student `id` with his rows, in one
// transaction: both or neither.
DeregistrationOutcome deregisterStudent(qint64 id, const DeregistrationRecord& record);

class DeregisterStudentDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeregisterStudentDialog(QWidget* parent = nullptr);
    ~DeregisterStudentDialog() override;

    StudentPicker* picker;
    QPushButton* btndele;
    QLineEdit* edtjbr;
    QLineEdit* edtzxyy;
    QTableView* DBGrid1;
    QSqlQueryModel* aq;

public slots:
    void prepareForm();
    void search();
    void deregisterCurrentStudent();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void runSearch();
    QString searchedName_;
};

} // namespace rv
