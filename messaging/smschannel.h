#pragma once
// What every SMS window shares: the opening check, the remaining count, the
// batch send with its log pane, the outbox row of the modem channel, and the
// dialog base that refuses to close while a call runs.
//
// A notice window of the web-service channel supplies only its recipients,
// its text, its per-recipient update and its closing message:
//
//     class BannedStudentsDialog : public rv::SmsDialog {            // refuses to close while busy
//         ...
//         void showEvent(QShowEvent* e) override {
//             SmsDialog::showEvent(e);
//             rv::runWhenShown(this, [this] {            // after the window is painted
//                 rv::smsOpeningCheck(QStringLiteral("Tfrmjkxy"), Button1, sstate, this);
//             });
//         }
//         void sendNotices() {
//             rv::SmsBatch b;
//             b.window = QStringLiteral("Tfrmjkxy");     // whose remaining count
//             b.rowCount = model->rowCount();
//             b.startRow = cursor->row();                // rv::SmsListCursor on the grid
//             b.emptyMessage = QStringLiteral("没有学员目标可发送!");
//             b.message = [&](int row, const QString& school) {
//                 return rv::SmsMessage{phoneOf(row), nameOf(row) + " " + notice + school};
//             };
//             b.afterAttempt = [&](int row) { /* update the row's flag */ };
//             b.closingMessage = QStringLiteral("短信发送完毕。");
//             const rv::SmsBatchOutcome o = rv::runSmsBatch(b, {this, Button1, sstate, memsm, DBGrid1});
//             cursor->moveTo(o.nextRow);
//         }
//     };
//
// The practice and exam notices with their simulation mode use probeSmsService()
// for their own opening variant, and SmsBatch::simulationPrefix /
// requireAccount for theirs.
#include "messaging/smsaccount.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTableView;

namespace rv {

// The texts of the channel.
namespace smstext {
inline const QString kNoNetwork = QStringLiteral("未连接网络..");
inline const QString kNotOpened = QStringLiteral("短信服务还没有开通，请联系松石坊工作室开通服务。");
inline const QString kCanSend = QStringLiteral("可发送短信。");
inline const QString kArrears = QStringLiteral("已欠费，请充值。具体充值方式请查看通告");
inline const QString kConfirm = QStringLiteral("你确认要发送短信通知吗？");
inline const QString kExhausted = QStringLiteral("短信费用已耗尽，请充值后再发");
inline const QString kPreparing = QStringLiteral("准备发送......");
inline const QString kSentPrefix = QStringLiteral("发送成功:");
inline const QString kFailedPrefix = QStringLiteral("发送失败:");
inline const QString kSubmitted = QStringLiteral("数据已经提交到短信发送系统，稍后即可发送..");
} // namespace smstext

// The remaining count of a window (by its class name), kept for the life of
// the process; 0 at start.
int& smsRemaining(const QString& window);
// Forgets every count (tests).
void resetSmsRemaining();

// Errors of the channel (a failed call, an unreadable account file) are shown
// as the application's general error handler shows an error: the text, the
// application's name as caption, the error icon.
void showSmsError(const QString& text);

// The steps every opening check shares: internet, account, balance.
struct SmsProbe {
    enum State { NoNetwork, NoAccount, AccountUnreadable, CallFailed, Balance } state = NoNetwork;
    qint64 balance = 0;   // Balance
    QString error;        // AccountUnreadable, CallFailed
};
// Runs the steps; nothing is shown. While it waits the windows repaint.
SmsProbe probeSmsService();
// The same with "正在连接短信服务.." in `status` (may be null) and the
// commands of `busyWindow` disabled while it waits.
SmsProbe probeSmsServiceShowing(QLabel* status, QWidget* busyWindow);

// The opening check of a web-service notice window: no internet -> send
// button disabled, "未连接网络.."; no account -> "短信服务还没有开通…",
// disabled; balance n > 0 -> "可发送短信。" and the remaining count is n;
// n = 0 -> "已欠费…", disabled. A failed call or an unreadable account file is
// shown (showSmsError), its text goes to the status and the send button is
// disabled. The window's commands are disabled while it runs. Returns the probe.
SmsProbe smsOpeningCheck(const QString& window, QAbstractButton* sendButton, QLabel* status, QWidget* busyWindow);

// Runs `f` once the window has been shown and painted (from showEvent).
void runWhenShown(QWidget* window, std::function<void()> f);

// One message of a batch.
struct SmsMessage {
    QString phone;
    QString text;
};

struct SmsBatch {
    QString window;                  // whose remaining count
    int rowCount = 0;                // rows of the list
    int startRow = 0;                // the list's current row (rowCount = after the last)
    QString emptyMessage;            // shown (title "提示") when rowCount is 0
    std::function<SmsMessage(int row, const QString& school)> message;
    std::function<void(int row)> afterAttempt;   // per-recipient update, after every attempt; may be empty
    QString closingMessage;          // title "提示"
    // Variants of the practice and exam notices.
    bool requireAccount = true;      // false: a missing account leaves Sn and Pwd empty and the run goes on
    QString simulationPrefix;        // non-empty: simulation: log prefix + text, pause, no call, no update
    int simulationPauseMs = 1000;
};

struct SmsBatchOutcome {
    enum End { Empty, Declined, NoAccount, AccountUnreadable, Finished, Exhausted, CallFailed } end = Empty;
    int nextRow = 0;   // where the list stands afterwards; rowCount = after the last row
    int sent = 0;
    int failed = 0;
};

// The loop alone (steps 6 a-d): from `startRow` to the end, stopping with the
// exhausted-count message when the remaining count is 0, and with the call's
// error when a call fails. `log` receives each line.
SmsBatchOutcome sendSmsRows(const SmsBatch& batch, const SmsAccount& account, const QString& school,
                            const std::function<void(const QString&)>& log,
                            const std::function<void(int done, int total)>& progress = {});

// The controls the batch works on.
struct SmsBatchUi {
    QWidget* window = nullptr;             // its commands are disabled while the batch runs
    QAbstractButton* sendButton = nullptr; // disabled when the account file is missing
    QLabel* status = nullptr;              // sstate
    QPlainTextEdit* log = nullptr;         // memsm: shown when the send starts
    QWidget* coveredByLog = nullptr;       // hidden while the log is shown (the grid), may be null
    QProgressBar* progress = nullptr;      // may be null
};

// The whole batch send: empty list -> emptyMessage; the question; the
// account; the school name (parameter '10'); the log pane with "准备发送......";
// the loop; the closing message (not after a failed call).
SmsBatchOutcome runSmsBatch(const SmsBatch& batch, const SmsBatchUi& ui);

// Disables every button of a window while it lives and puts the previous
// states back; the window counts as busy meanwhile (see SmsDialog).
class SmsBusy {
public:
    explicit SmsBusy(QWidget* window);
    ~SmsBusy();
    SmsBusy(const SmsBusy&) = delete;
    SmsBusy& operator=(const SmsBusy&) = delete;

private:
    QPointer<QWidget> window_;
    std::vector<std::pair<QPointer<QAbstractButton>, bool>> buttons_;
};
bool isSmsBusy(const QWidget* window);

// A dialog that cannot be closed while a call or a batch runs in it.
class SmsDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;
};

// The position of a grid's list as a batch walks it: the grid's current row
// (the first after rewind()), or after the last row once a batch went to the
// end, so that a second send without a new search sends nothing.
class SmsListCursor : public QObject {
    Q_OBJECT
public:
    // `view` must have its model.
    explicit SmsListCursor(QTableView* view);
    void rewind();          // after (re)loading the list
    int row() const;        // 0 .. rowCount
    void moveTo(int row);   // after a batch

private:
    QTableView* view_;
    int row_ = 0;
    bool moving_ = false;
};

// One row of the modem channel's table `outbox` (ExpressLevel 2, empty
// Sender). False when the statement failed (the runner has said so).
bool submitOutbox(const QString& phone, const QString& text, const QString& time, int port);

} // namespace rv
