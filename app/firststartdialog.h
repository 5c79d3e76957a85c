#pragma once
// The first start: no database yet. Asks for the school's name and the first
// administrator's login id and password (twice) and creates the database.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class FirstStartDialog : public QDialog {
    Q_OBJECT
public:
    // `file`: the embedded database file to create.
    explicit FirstStartDialog(const QString& file, QWidget* parent = nullptr);

    QLineEdit* edtjxmc;    // 驾校名称
    QLineEdit* edtdlh;     // 登录号
    QLineEdit* edtmm;      // 密码
    QLineEdit* edtqrmm;    // 确认密码
    QPushButton* btnok;
    QPushButton* btncancel;

public slots:
    void createFirstDatabase();

private:
    QString file_;
};

// What a login id may hold: digits and the lower-case letters a to z.
bool isValidLoginId(const QString& id);

} // namespace rv
