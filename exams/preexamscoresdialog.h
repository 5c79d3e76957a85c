#pragma once
// "记录驾校预考成绩": the school's own pre-exam of one subject, recorded for a
// found student or, as passed, for every identity number of a workbook.
#include "exams/examwidgets.h"
#include "exams/numberbatch.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

// The writes that replace a student's pre-exam result of `subject` ('0'
// 合格, '1' 不合格): the old row is deleted and the new one inserted.
StudentWrites preExamWrites(const QString& subject, const QString& result);
// Those writes for student `id` in a transaction of their own; true when
// committed. A refusal is shown after the rollback.
bool recordPreExam(qint64 id, const QString& subject, const QString& result);

// The batch "批量更新..": every identity number of the workbook whose student
// is in `subject` gets a passed pre-exam.
BatchCommand preExamBatch(const QString& subject);

class PreExamScoresDialog : public QDialog {
    Q_OBJECT
public:
    // `subject`: the subject code '1'..'4' of the menu line.
    explicit PreExamScoresDialog(const QString& subject, QWidget* parent = nullptr);

    const QString& subject() const { return subject_; }

    StudentPicker* picker;
    QLabel* StaticText1;
    QTableView* DBGrid1;
    QSqlQueryModel* aquery;
    AnswerGroup RadioGroup1;
    QPushButton* btnjl;
    QPushButton* btnclose;
    QProgressBar* pgbdrjd;
    QPushButton* btnplgx;

public slots:
    void search();
    void showCurrentStage();
    void recordCurrent();
    void recordFromWorkbook();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString subject_;
};

} // namespace rv
