#pragma once
// 自主预排课: the scheduling run. The operator picks a stage, a period, a
// threshold day and days of this month, ticks booked students and duty
// coaches, and runs; the lessons are worked out first, confirmed by the
// operator, then written in one transaction.
#include <QDate>
#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace rv {

class SchedulingDialog : public QDialog {
    Q_OBJECT
public:
    explicit SchedulingDialog(QWidget* parent = nullptr);

    QGroupBox* grpsj;
    std::array<QCheckBox*, 31> ck{};   // ck[0] is ck1
    QGroupBox* RadioGroup2;
    QButtonGroup* RadioGroup2Items;
    QGroupBox* rdgsdlx;
    QButtonGroup* rdgsdlxItems;
    QDateEdit* dtpsjf;
    QListWidget* cklsbxy;   // item data: the student's id
    QListWidget* cklsbjl;   // item data: the coach's name, and his car (Qt::UserRole + 1)
    QToolButton* spbqx;
    QToolButton* SpeedButton1;
    QLabel* stcrs;
    QLabel* stcyx;
    QGroupBox* RadioGroup3;
    QButtonGroup* RadioGroup3Items;
    QProgressBar* pbxy;
    QPushButton* btnpk;

    // The day the day boxes were prepared for.
    QDate preparedDay() const { return preparedDay_; }
    // Whether the box of a day is shown as having lessons of the stage.
    bool dayMarked(int day) const;

    static constexpr int kCarRole = Qt::UserRole + 1;

public slots:
    void prepareDayBoxes();
    void loadLists();
    void runScheduling();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void markDaysWithLessons();
    void showTickedCount();
    void setRunning(bool running);
    QDate preparedDay_;
};

} // namespace rv
