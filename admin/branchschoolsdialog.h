#pragma once
// 分校信息: the branch schools. The window keeps its instance and reads the
// list again each time it is shown.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rv {

class TableGrid;

class BranchSchoolsDialog : public QDialog {
    Q_OBJECT
public:
    explicit BranchSchoolsDialog(QWidget* parent = nullptr);

    QLineEdit* edtfxmc;
    QPushButton* btnadd;
    QPushButton* btndelete;
    QPushButton* btnedit;
    QCheckBox* CheckBox1;
    TableGrid* DBGrid1;

public slots:
    void addBranch();
    void deleteSelectedBranch();
    void saveGridEdits();

protected:
    void showEvent(QShowEvent* event) override;
};

// The number the next branch gets: the smallest free number from 1.
int nextBranchNumber();

// Deletes branch `number`; with `withStudents` also its students with all
// their rows (deleteStudentCascade). All or nothing: false (and nothing
// deleted) on failure, which is shown after the rollback.
bool deleteBranch(int number, bool withStudents);

} // namespace rv
