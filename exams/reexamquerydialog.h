#pragma once
// 补考学员信息: the sittings of one subject within a date range of the
// students who sat that subject more than once.
#include "exams/examquerydialog.h"

namespace rv {

class RadioGroup;

class ReExamQueryDialog : public ExamQueryDialog {
    Q_OBJECT
public:
    explicit ReExamQueryDialog(QWidget* parent = nullptr);

    QDateEdit* dtpksrq;   // 开始日期
    QDateEdit* dtpjzrq;   // 截止日期
    RadioGroup* rgpjd;    // 进度
    QPushButton* btnck;   // 查看
    QPushButton* btndc;   // 导出..
    QPushButton* Button1; // 关闭

public slots:
    void prepareForm() override;
    void showReExams();
};

} // namespace rv
