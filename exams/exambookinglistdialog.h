#pragma once
// 生成约考单 of one subject: the waiting students are assigned to an exam
// date and to the ticked sites, and the bookings of a date are written as
// the exam roster (花名册) and the name list (人员名单) into 约考单.
#include "exams/rosterpages.h"
#include "exams/subjects.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace rv {

// The bookings of `date` and `subject` as roster lines, in the order of the
// students' theory pass day. False when the select failed (reported).
bool loadBookedLines(const QString& date, const QString& subject, QList<RosterLine>* out);

// The bookings of `date` and `subject` counted per licence type, in type
// order. False when the select failed (reported).
bool countBookingsByLicenceType(const QString& date, const QString& subject, QList<QPair<QString, int>>* out);
// "C1:12人 C2:3人  合计:15人"
QString licenceTotalsText(const QList<QPair<QString, int>>& counts);

class ExamBookingListDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExamBookingListDialog(const QString& subject, QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;   // 考试日期
    QListWidget* cklsbxy;         // 学员列表
    QLabel* stcfhtjrs;            // 总人数
    QLabel* stcyx;                // 已选
    QToolButton* spbqx;           // 全选 (students)
    QListWidget* cklsbkd;         // 考点列表
    QToolButton* SpeedButton1;    // 全选 (sites)
    QPushButton* Button3;         // 批量分派到考点
    QPushButton* btndc;           // 导出(花名册)..
    QPushButton* btnrymd;         // 导出(人员名单)..
    QLabel* StaticText2;
    QPushButton* Button1;         // 提取学员 (hidden)
    QProgressBar* pbwrite;

    QString subject() const { return subject_.code; }
    QString schoolName() const { return school_; }

public slots:
    void prepareForm();
    void loadStudents();
    void loadSites();
    void assignToSites();
    void exportRosters();
    void exportNameLists();
    void tickAllStudents(bool on);
    void tickAllSites(bool on);
    void countTickedStudents();

protected:
    void showEvent(QShowEvent* e) override;

private:
    enum class Sheets { Roster, NameList };
    void exportSheets(Sheets kind);

    ExamSubject subject_;
    QString school_;
};

} // namespace rv
