#pragma once
// Free-text SMS: one typed text to a list imported from a spreadsheet, handed
// to the SMS-modem service through the table outbox.
#include "messaging/smschannel.h"

#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace rv {

class Sheet;

struct SmsRecipient {
    QString name;
    QString phone;
};

// The recipient list from the first sheet: rows 1 to 1000 (no heading row),
// column A name and column B phone, trimmed; reading stops at the first row
// whose column A is empty.
std::vector<SmsRecipient> recipientsFromSheet(const Sheet& sheet);
// The modem port from the text of shebei.ini's smsport: nothing when it is
// empty or not a whole number; `message` gets what to tell the operator.
std::optional<int> smsPortFromText(const QString& text, QString* message);

class FreeTextSmsDialog : public SmsDialog {
    Q_OBJECT
public:
    explicit FreeTextSmsDialog(QWidget* parent = nullptr);

    QListWidget* cklsbxy;   // 发送对象
    QToolButton* spbqx;     // 全选
    QPlainTextEdit* mmsg;   // 内容
    QPlainTextEdit* memsm;  // log
    QPushButton* btndr;     // 导入..
    QPushButton* btnMsg;    // 发短信
    QProgressBar* pbsend;

public slots:
    void importRecipients();
    void queueMessages();
    void tickAll(bool down);
};

} // namespace rv
