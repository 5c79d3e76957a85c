#pragma once
// "录入考试成绩": the result of a found student's sitting of one subject; a
// pass moves him to the next stage, and he may be banned from booking.
#include "exams/examwidgets.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

class ExamResultsDialog : public QDialog {
    Q_OBJECT
public:
    // `subject`: the subject code '1'..'4' of the menu line.
    explicit ExamResultsDialog(const QString& subject, QWidget* parent = nullptr);

    StudentPicker* picker;
    QLabel* StaticText1;
    QTableView* DBGrid1;
    QSqlQueryModel* aquery;
    QTableView* DBGrid2;
    QSqlQueryModel* aqinfor;
    AnswerGroup RadioGroup1;
    QDateEdit* DateTimePicker1;
    QCheckBox* ckjzzt;
    QPushButton* btnjl;
    QPushButton* btncolse;

public slots:
    void search();
    void showCurrentStudent();
    void recordResult();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString subject_;
    bool searched_ = false;
};

} // namespace rv
