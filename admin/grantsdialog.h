#pragma once
// 分配角色权限: which permissions a role holds. Every grant and revocation is
// written at once; the operators of the role see the change at their next login.
#include <QDialog>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace rv {

class GrantsDialog : public QDialog {
    Q_OBJECT
public:
    explicit GrantsDialog(QWidget* parent = nullptr);

    QComboBox* cmbjiaose;      // the roles; each item carries its number
    QListWidget* lsbsyqx;      // 权限列表: permissions the role does not hold
    QListWidget* lsbjsqx;      // 角色权限列表: permissions it holds
    QPushButton* btnfp;        // ">"
    QPushButton* btnqc;        // "<"
    QPushButton* btnqbfp;      // ">>"
    QPushButton* btnqbqc;      // "<<"

    // The chosen role's number, 0 when none is chosen.
    int currentRole() const;

public slots:
    void roleChosen();
    void grantSelected();
    void revokeSelected();
    void grantAll();
    void revokeAll();
    void availableDoubleClicked(QListWidgetItem* item);
    void grantedDoubleClicked(QListWidgetItem* item);

private:
    void fillAllPermissions();
    // Grants the item's permission to the chosen role: 1, 0 when the role is
    // gone, −1 on failure (reported).
    int grant(QListWidgetItem* item);
    // Says the chosen role is gone and reads the roles again.
    void roleGone();
    bool revoke(QListWidgetItem* item);
    void enableActions();
};

} // namespace rv
