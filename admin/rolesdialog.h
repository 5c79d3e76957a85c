#pragma once
// 编辑角色: the roles. The built-in role 1 is never listed or changed; new
// roles take the smallest free number from 2.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rv {

class TableGrid;

class RolesDialog : public QDialog {
    Q_OBJECT
public:
    explicit RolesDialog(QWidget* parent = nullptr);

    QLineEdit* edtjsmc;
    QLineEdit* edtbh;
    QPushButton* btntj;
    QPushButton* btncs;
    TableGrid* DBGrid1;

public slots:
    void addRole();
    void deleteChosenRole();

private:
    void showNextNumber();
};

// The number the next role gets.
int nextRoleNumber();

// Fills `box` with the roles that may be given or changed (from 2), each item
// carrying its number, and leaves none chosen.
void fillRoleChoices(QComboBox* box);
// Said when a role chosen on the screen was deleted at another workstation.
QString roleGoneMessage();

// Deletes a role and its grants together; false when nothing changed.
bool deleteRole(int role);

} // namespace rv
