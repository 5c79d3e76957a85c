#pragma once
// 补考学员信息: the sittings of one subject within a date range of the
// students who sat that subject more than once.
#include <QDialog>

class QDateEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class RadioGroup;

class ReExamQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReExamQueryDialog(QWidget* parent = nullptr);
    ~ReExamQueryDialog() override;

    QDateEdit* dtpksrq;   // 开始日期
    QDateEdit* dtpjzrq;   // 截止日期
    RadioGroup* rgpjd;    // 进度
    QPushButton* btnck;   // 查看
    QPushButton* btndc;   // 导出..
    QPushButton* Button1; // 关闭
    QTableView* DBGrid1;
    QSqlQueryModel* aq;

public slots:
    void prepareForm();
    void showReExams();
    void exportReExams();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
