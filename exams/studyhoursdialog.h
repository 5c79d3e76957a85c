#pragma once
// "录入学时数": whether a student has completed the minimum study hours of
// one subject (the subject's flag column of 学员信息表), set for a found
// student or, as met, for every study-hour card number of a workbook.
#include "exams/examwidgets.h"
#include "exams/numberbatch.h"

#include <QDialog>
#include <QString>

class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

// The write of `value` (0 not met, 1 met) into the study-hour flag `column`.
StudentWrites studyHourWrites(const QString& column, int value);
// That write for student `id`. The rows changed, −1 when the database refused
// (reported by the runner).
int setStudyHourFlag(qint64 id, const QString& column, int value);

// The batch "批量录入..": every student whose card number is in the workbook
// gets the flag `column` set, whatever his stage.
BatchCommand studyHourBatch(const QString& column);

class StudyHoursDialog : public QDialog {
    Q_OBJECT
public:
    // `subject`: the subject code of the menu line ('2'..'4'); `column` its
    // flag column (from the subject table).
    StudyHoursDialog(const QString& subject, const QString& column, QWidget* parent = nullptr);
    // The window of a menu line; null for a code without a flag column.
    static StudyHoursDialog* forSubject(const QString& subject, QWidget* parent);

    StudentPicker* picker;
    QTableView* DBGrid1;
    QSqlQueryModel* aq;
    AnswerGroup RadioGroup1;
    QPushButton* btnxg;
    QPushButton* btnpldr;
    QProgressBar* prbjdt;
    QPushButton* btngb;

public slots:
    void search();
    void updateCurrent();
    void markFromWorkbook();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int runSearch();
    QString subject_;
    QString column_;
    QString searchPattern_;
    SqlArgs searchArgs_;
};

} // namespace rv
