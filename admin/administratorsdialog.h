#pragma once
// 维护管理员: the administrators who log in, each with one role. Passwords are
// stored as Argon2id hashes and never shown; administrators of the built-in
// role 1 are not listed.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rv {

class TableGrid;

class AdministratorsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AdministratorsDialog(QWidget* parent = nullptr);

    QLineEdit* edtxm;
    QLineEdit* edtdlh;
    QComboBox* cmbjs;     // each item carries its role number
    QLineEdit* edtmm;
    QPushButton* btntj;
    QPushButton* btnsc;
    TableGrid* DBGrid1;

public slots:
    void addFromForm();
    void deleteSelected();
};

struct NewAdministrator {
    QString name;
    QString loginId;
    int role = 0;
    QString password;   // as typed; stored hashed
};

// The refusal for an administrator about to be added ("" when he may be
// added) and the control it concerns.
enum class AdminField { None, Name, Role, LoginId, Password };
struct AdminCheck {
    QString message;
    AdminField field = AdminField::None;
};
AdminCheck checkNewAdministrator(const QString& name, int roleIndex, const QString& loginId,
                                 const QString& password, const QString& roleText);

// Inserts the administrator with his password hashed; false when the database
// refused it (a login id already in use), which is reported without the hash.
bool addAdministrator(const NewAdministrator& a);

} // namespace rv
