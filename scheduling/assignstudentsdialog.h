#pragma once
// 分派学员给教练: an intake list imported from a spreadsheet is split into as
// many groups as coaches are ticked, balanced by sex and age; each group is
// written as the text file "第<i>组.txt" in the home folder.
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace rv {

class AssignStudentsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AssignStudentsDialog(QWidget* parent = nullptr);

    QListWidget* cklsbxy;      // 学员: the entries, each with its fields as item data
    QListWidget* cklsbjl;      // 教练
    QToolButton* spbqx;        // 全选 (students)
    QToolButton* SpeedButton1; // 全选 (coaches)
    QPushButton* Button6;      // 导入学员..
    QCheckBox* CheckBox1;      // 追加
    QPushButton* Button5;      // 开始分派
    QPlainTextEdit* memsm;     // 分派规则说明

public slots:
    void importStudents();
    void assign();

private:
    void fillCoaches();
};

} // namespace rv
