#pragma once
// 预设排课表参数: which coaches are on duty in each stage, and how many
// students one duty coach takes a day in that stage (进度状态表.xlrs).
#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace rv {

// Coaches not on duty in any stage, in entry order.
QStringList coachesOffDuty();
// The duty coaches of stage `stage`, by name.
QStringList dutyCoachesOf(const QString& stage);
// The daily count of a stage as stored ("" when none).
QString dailyCount(const QString& stage);
// Stores the daily count of a stage; false when it was not stored (reported).
bool saveDailyCount(const QString& stage, int count);

enum class DutyChange { Done, AlreadyOnDuty, Failed };
// Puts a coach on duty in `stage` unless he is on duty somewhere already.
DutyChange putCoachOnDuty(const QString& name, const QString& stage);
// Takes a coach off duty (in every stage); false when the statement failed.
bool takeCoachOffDuty(const QString& name);

class DutyCoachesDialog : public QDialog {
    Q_OBJECT
public:
    explicit DutyCoachesDialog(QWidget* parent = nullptr);

    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    QListWidget* lsbsyjl;
    QListWidget* lsbzqjl;
    QPushButton* Button2;
    QPushButton* Button3;
    QLineEdit* edtxlrs;

    // The stage on show ("" before the first choice) and its count as loaded.
    QString stageOnShow() const { return stageOnShow_; }
    QString loadedCount() const { return loadedCount_; }

public slots:
    void chooseStage(int position);
    void putSelectedOnDuty();
    void takeSelectedOffDuty();
    void done(int result) override;

private:
    bool saveChangedCount();
    void showStage(const QString& stage);
    QString stageOnShow_;
    QString loadedCount_;
};

} // namespace rv
