#pragma once
// "统计": students per training stage of the home school and of one branch,
// all registered students, and the export of one stage's students.
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace rv {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsDialog(QWidget* parent = nullptr);

    // Per stage '1'..'4' (理论, 倒桩, 场内, 场外), index = code − 1.
    struct StageRow {
        QLineEdit* count = nullptr;
        QPushButton* countButton = nullptr;    // 统计
        QPushButton* exportButton = nullptr;   // 导出明细
    };
    std::array<StageRow, 4> home;     // 本校: edtllrs, edtdzrs, edtcnrs, edtcwrs
    std::array<StageRow, 4> branch;   // 分校: edtfxllrs, edtfxdzrs, edtfxcnrs, edtfxcwrs
    QPushButton* btndjrs;             // 登记人数
    QLabel* stcrs;
    QListWidget* lsbfxmc;             // branch names, the number as item data

public slots:
    void prepareForm();
    void countHomeStage(int stageIndex);
    void countBranchStage(int stageIndex);
    void countRegistered();
    void exportHomeStage(int stageIndex);
    void exportBranchStage(int stageIndex);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The chosen branch's number, or nothing (the message is shown).
    bool chosenBranch(int* number, const QString& messageWhenNone);
};

} // namespace rv
