#pragma once
// 输出课程表: writes the day list of every ticked coach who has lessons on
// the chosen day in the chosen stage, one .xls file each in 排课表.
#include <QDialog>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace rv {

class DayListsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DayListsDialog(QWidget* parent = nullptr);

    QListWidget* cklsbzqjl;   // item data: the coach's name
    QToolButton* spbqx;
    QDateEdit* dtpqsrq;
    QGroupBox* rgpjd;
    QButtonGroup* rgpjdItems;
    QPushButton* btndc;
    QProgressBar* prbdczt;
    QLabel* StaticText2;

    // The school name written on every list (parameter '10').
    QString schoolName() const { return school_; }

public slots:
    void exportDayLists();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Writes one coach's list; false when the run must stop (reported).
    bool exportCoach(const QString& coach, const QString& day, const QString& stage);
    void setInputEnabled(bool enabled);
    QString school_;
};

} // namespace rv
