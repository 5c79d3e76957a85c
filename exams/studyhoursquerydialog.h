#pragma once
// 学员学时情况: the students of one stage whose study-hour flag for it is met,
// or not met.
#include <QDialog>

class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class RadioGroup;

class StudyHoursQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit StudyHoursQueryDialog(QWidget* parent = nullptr);
    ~StudyHoursQueryDialog() override;

    RadioGroup* rgpjd;        // 进度 (倒桩, 场内, 场外)
    RadioGroup* RadioGroup1;  // 学时: 不够 / 够
    QPushButton* Button1;     // 查看
    QPushButton* Button3;     // 导出..
    QPushButton* Button2;     // 关闭
    QTableView* DBGrid1;
    QSqlQueryModel* aq;

public slots:
    void prepareForm();
    void showStudents();
    void exportStudents();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
