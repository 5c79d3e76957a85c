#pragma once
// The SMS centre: the account's remaining messages and a test message.
#include "messaging/smschannel.h"

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rv {

class SmsCentreDialog : public SmsDialog {
    Q_OBJECT
public:
    explicit SmsCentreDialog(QWidget* parent = nullptr);

    QLineEdit* edtyu;       // 剩余短信条数
    QPushButton* btnxsye;   // 显示
    QGroupBox* GroupBox1;   // 测试
    QLineEdit* edtphone;    // 手机号码
    QLineEdit* edtmsg;      // 短息内容
    QPushButton* btnfs;     // 发送
    QLabel* sstate;

    // Whether the opening check of the latest showing has finished.
    bool openingDone() const { return openingDone_; }

public slots:
    void checkServiceOnShow();
    void showBalance();
    void sendTestMessage();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The account, or nothing (with the status and `button` set as the
    // missing / unreadable file asks).
    std::optional<SmsAccount> account(QPushButton* button);
    bool openingDone_ = false;
};

} // namespace rv
