#pragma once
// 取消预约: cancels scheduled lessons of one student: each chosen record of
// 排课记录 goes together with its row of 课程表.
#include <QDate>
#include <QDialog>
#include <vector>

class QListWidget;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

struct LessonRecord {
    qint64 id = 0;
    QString day;     // 预约日期
    QString coach;
    QString stage;
};

// The student's lesson records from `from` on, by day.
std::vector<LessonRecord> lessonRecordsFrom(qint64 student, const QDate& from);

enum class Cancellation { Done, Gone, Failed };
// Cancels record `recordId` in one transaction: the one 课程表 row of the same
// coach, day, student, stage and car, and the record. Gone: the record was
// no longer there (cancelled elsewhere). Failed: reported, nothing changed.
Cancellation cancelLesson(qint64 recordId);

class CancelLessonsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CancelLessonsDialog(QWidget* parent = nullptr);
    ~CancelLessonsDialog() override;

    StudentPicker* picker;
    QTableView* DBGrid1;
    QSqlQueryModel* aqxueyuan;
    QListWidget* lsbyyjl;   // item data: the record's id
    QPushButton* btnqxyy;
    QPushButton* btnclose;

public slots:
    void search();
    void showRecordsOfCurrentStudent();
    void cancelSelected();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace rv
