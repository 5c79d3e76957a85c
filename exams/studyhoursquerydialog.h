#pragma once
// 学员学时情况: the students of one stage whose study-hour flag for it is met,
// or not met.
#include "exams/examquerydialog.h"

namespace rv {

class RadioGroup;

class StudyHoursQueryDialog : public ExamQueryDialog {
    Q_OBJECT
public:
    explicit StudyHoursQueryDialog(QWidget* parent = nullptr);

    RadioGroup* rgpjd;        // 进度 (倒桩, 场内, 场外)
    RadioGroup* RadioGroup1;  // 学时: 不够 / 够
    QPushButton* Button1;     // 查看
    QPushButton* Button3;     // 导出..
    QPushButton* Button2;     // 关闭

public slots:
    void prepareForm() override;
    void showStudents();
};

} // namespace rv
