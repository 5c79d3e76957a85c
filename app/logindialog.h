#pragma once
// The login window.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    QLineEdit* edtdlh;
    QLineEdit* MaskEdit1;
    QPushButton* btnlog;
    QPushButton* btnqx;

public slots:
    void logIn();
    void cancelLogin();
};

// The login id the window starts with: the last one that logged in on this
// workstation (a setting of its user), "admin" before the first login.
QString lastLoginId();

// Checks a login id and password against 管理员信息表 and, when they match,
// fills the current operator (upgrading a password stored in the clear).
bool tryLogin(const QString& loginId, const QString& password);

} // namespace rv
