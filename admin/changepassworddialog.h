#pragma once
// 修改密码: the logged-in administrator changes his own password.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* parent = nullptr);

    QLineEdit* edtOldPws;
    QLineEdit* edtNewPws;
    QLineEdit* edtAgian;
    QPushButton* btnedit;
    QPushButton* btnclose;

public slots:
    void changeOwnPassword();
    void closeWindow();
};

enum class PasswordChange { Changed, EmptyNew, Mismatch, WrongOld, Failed };

// Checks the old password of the account `loginId` against its stored hash
// and stores the new one hashed. Blanks count; only an empty new password is
// refused. A failing statement is reported by the runner (without the hash).
PasswordChange changePassword(const QString& loginId, const QString& oldPassword, const QString& newPassword,
                              const QString& repeated);

} // namespace rv
