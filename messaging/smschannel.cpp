/*
 * Holds the machinery the SMS windows share. A process-wide hash keeps each window's remaining
 * count. The probe checks reachability, then the account file, then the balance, and
 * smsOpeningCheck turns the result into status text, button state and the initial count.
 * runSmsBatch handles the preconditions and the log and progress controls, then hands over to
 * sendSmsRows, which walks the rows, calls the service and decrements the count on each success.
 * SmsBusy marks a window busy through a dynamic-property counter so that SmsDialog refuses to
 * close. SmsListCursor keeps a grid's batch position.
 */
#include "messaging/smschannel.h"

#include "data/sqlrunner.h"
#include "data/database.h"
#include "platform/network.h"
#include "platform/prompter.h"
#include "platform/soapclient.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

namespace rv {

namespace {
QHash<QString, int>& counts()
{
    // A function-local static, created on first use and kept until the process ends.
    static QHash<QString, int> c;
    return c;
}
const char* const kBusyProperty = "rvSmsBusy";
} // namespace

// operator[] inserts 0 for a window not yet seen; callers write through the returned reference.
int& smsRemaining(const QString& window) { return counts()[window]; }

void resetSmsRemaining() { counts().clear(); }

void showSmsError(const QString& text) { prompter().message(text, QString(), Icon::Error); }

SmsProbe probeSmsService()
{
    SmsProbe p;
    SmsService& service = smsService();
    // Reachability is tested first, so an offline machine neither reads the account file nor calls
    // the service.
    if (!service.reachable()) {
        p.state = SmsProbe::NoNetwork;
        return p;
    }
    const SmsAccountRead account = readAccountFile();
    if (account.status == SmsAccountRead::Missing) {
        p.state = SmsProbe::NoAccount;
        return p;
    }
    if (account.status == SmsAccountRead::Unreadable) {
        p.state = SmsProbe::AccountUnreadable;
        p.error = account.error;
        return p;
    }
    const SoapResult r = service.balance(account.account.sn, account.account.pwd);
    if (!r.ok) {
        p.state = SmsProbe::CallFailed;
        p.error = r.error;
        return p;
    }
    p.state = SmsProbe::Balance;
    p.balance = r.value;
    return p;
}

SmsProbe probeSmsServiceShowing(QLabel* status, QWidget* busyWindow)
{
    // Lives until the return, so busyWindow's buttons stay disabled and the dialog stays
    // unclosable through every probe step.
    SmsBusy busy(busyWindow);
    if (status)
        status->setText(QStringLiteral("正在连接短信服务.."));
    return probeSmsService();
}

SmsProbe smsOpeningCheck(const QString& window, QAbstractButton* sendButton, QLabel* status, QWidget* busyWindow)
{
    const SmsProbe p = probeSmsServiceShowing(status, busyWindow);
    // apply can only disable the send button, never enable it, so a button disabled earlier stays
    // disabled even on a positive balance.
    auto apply = [&](const QString& text, bool canSend) {
        if (status)
            status->setText(text);
        if (sendButton && !canSend)
            sendButton->setEnabled(false);
    };
    switch (p.state) {
    case SmsProbe::NoNetwork:
        apply(smstext::kNoNetwork, false);
        break;
    case SmsProbe::NoAccount:
        apply(smstext::kNotOpened, false);
        break;
    case SmsProbe::AccountUnreadable:
    case SmsProbe::CallFailed:
        apply(p.error, false);
        showSmsError(p.error);
        break;
    case SmsProbe::Balance:
        // A zero or negative balance leaves the stored count at its previous value.
        if (p.balance > 0) {
            // Clamped to the int range: a balance of 3000000000 becomes 2147483647.
            smsRemaining(window) = static_cast<int>(qMin<qint64>(p.balance, INT_MAX));
            apply(smstext::kCanSend, true);
        } else {
            apply(smstext::kArrears, false);
        }
        break;
    }
    return p;
}

void runWhenShown(QWidget* window, std::function<void()> f)
{
    // Zero delay runs f on the next event-loop pass after showEvent; with window as context, the
    // call is dropped if the window is destroyed first.
    QTimer::singleShot(0, window, std::move(f));
}

SmsBatchOutcome sendSmsRows(const SmsBatch& batch, const SmsAccount& account, const QString& school,
                            const std::function<void(const QString&)>& log,
                            const std::function<void(int, int)>& progress)
{
    SmsBatchOutcome out;
    const bool simulation = !batch.simulationPrefix.isEmpty();
    // Rows still to send: startRow 3 of 10 gives 7, and startRow at or past rowCount gives 0 with
    // no loop passes.
    const int total = qMax(0, batch.rowCount - batch.startRow);
    for (int row = qMax(0, batch.startRow); row < batch.rowCount; ++row) {
        const SmsMessage m = batch.message(row, school);
        // Looked up on every row, so a decrement writes back to the window's shared count.
        int& remaining = smsRemaining(batch.window);
        // Checked before each send. With a count of 2 and every call succeeding, rows 0 and 1 are
        // sent and the run stops at row 2 with nextRow 2, so a later send resumes there.
        if (remaining <= 0) {
            prompter().info(smstext::kExhausted);
            out.end = SmsBatchOutcome::Exhausted;
            out.nextRow = row;
            return out;
        }
        // Simulation still needs a positive count but never decrements it and skips afterAttempt.
        if (simulation) {
            log(batch.simulationPrefix + m.text);
            waitResponsive(batch.simulationPauseMs);
        } else {
            const SoapResult r = smsService().mt(account.sn, account.pwd, m.phone, m.text);
            if (!r.ok) {
                showSmsError(r.error);
                out.end = SmsBatchOutcome::CallFailed;
                // The failed row becomes nextRow, so the next run retries it.
                out.nextRow = row;
                return out;
            }
            // Only a value of 0 uses up the count; a rejected message is logged, counted as
            // failed, and the loop goes on.
            if (r.value == 0) {
                log(smstext::kSentPrefix + m.text);
                --remaining;
                ++out.sent;
            } else {
                log(smstext::kFailedPrefix + m.text);
                ++out.failed;
            }
            if (batch.afterAttempt)
                batch.afterAttempt(row);
        }
        if (progress)
            progress(row - batch.startRow + 1, total);
    }
    out.end = SmsBatchOutcome::Finished;
    // Finished leaves the list after its last row, so a second send without reloading sends
    // nothing.
    out.nextRow = qMax(batch.rowCount, 0);
    return out;
}

SmsBatchOutcome runSmsBatch(const SmsBatch& batch, const SmsBatchUi& ui)
{
    SmsBatchOutcome out;
    out.nextRow = batch.startRow;
    // Checked before the confirmation question, so an empty list never asks.
    if (batch.rowCount <= 0) {
        out.end = SmsBatchOutcome::Empty;
        prompter().info(batch.emptyMessage);
        return out;
    }
    if (!prompter().ask(smstext::kConfirm, QStringLiteral("询问"))) {
        out.end = SmsBatchOutcome::Declined;
        return out;
    }
    const SmsAccountRead account = readAccountFile();
    if (account.status == SmsAccountRead::Unreadable) {
        showSmsError(account.error);
        out.end = SmsBatchOutcome::AccountUnreadable;
        return out;
    }
    // A missing file stops the run only when requireAccount is set; otherwise the loop goes on
    // with whatever account the read returned.
    if (account.status == SmsAccountRead::Missing && batch.requireAccount) {
        if (ui.sendButton)
            ui.sendButton->setEnabled(false);
        if (ui.status)
            ui.status->setText(smstext::kNotOpened);
        out.end = SmsBatchOutcome::NoAccount;
        return out;
    }
    // Database parameter "10" is read once and handed to every message.
    const QString school = db().param(QStringLiteral("10"));

    if (ui.coveredByLog)
        ui.coveredByLog->hide();
    if (ui.log) {
        ui.log->show();
        ui.log->appendPlainText(smstext::kPreparing);
    }
    if (ui.progress) {
        // When startRow is at or past rowCount, qMax keeps the maximum at least 1, because
        // QProgressBar shows a busy indicator for a 0..0 range.
        ui.progress->setRange(0, qMax(1, batch.rowCount - batch.startRow));
        ui.progress->setValue(0);
        ui.progress->show();
    }
    {
        // Buttons are disabled and closing is refused only for the loop; both are restored before
        // the closing message appears.
        SmsBusy busy(ui.window);
        out = sendSmsRows(
            batch, account.account, school,
            [&](const QString& line) {
                if (ui.log)
                    ui.log->appendPlainText(line);
            },
            [&](int done, int) {
                if (ui.progress)
                    ui.progress->setValue(done);
            });
    }
    if (ui.progress)
        ui.progress->hide();
    // After CallFailed the error is already shown, so the closing message is skipped; Exhausted
    // shows both its own notice and the closing message.
    if (out.end != SmsBatchOutcome::CallFailed)
        prompter().info(batch.closingMessage);
    return out;
}

SmsBusy::SmsBusy(QWidget* window) : window_(window)
{
    if (!window)
        return;
    // A counter rather than a flag keeps the window busy under nested scopes: two nested SmsBusy
    // give 2, and the inner one's end leaves 1.
    window->setProperty(kBusyProperty, window->property(kBusyProperty).toInt() + 1);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // Each scope records the states it found, so an inner scope records false and restores
        // false; the outer scope then puts back the original states.
        buttons_.emplace_back(b, b->isEnabled());
        b->setEnabled(false);
    }
}

SmsBusy::~SmsBusy()
{
    for (auto& [b, enabled] : buttons_) {
        // QPointer skips buttons deleted while busy.
        if (b)
            b->setEnabled(enabled);
    }
    if (window_)
        window_->setProperty(kBusyProperty, window_->property(kBusyProperty).toInt() - 1);
}

bool isSmsBusy(const QWidget* window) { return window && window->property(kBusyProperty).toInt() > 0; }

void SmsDialog::done(int r)
{
    // While busy, accept, reject and Escape do nothing.
    if (isSmsBusy(this))
        return;
    QDialog::done(r);
}

void SmsDialog::closeEvent(QCloseEvent* e)
{
    if (isSmsBusy(this)) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

SmsListCursor::SmsListCursor(QTableView* view) : QObject(view), view_(view)
{
    // Follows the user's row changes; moving_ keeps moveTo's own index change from overwriting
    // row_, and invalid indexes are ignored.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!moving_ && current.isValid())
                    row_ = current.row();
            });
}

void SmsListCursor::rewind() { moveTo(0); }

int SmsListCursor::row() const
{
    const int n = view_->model() ? view_->model()->rowCount() : 0;
    // Clamped to the current model. If row_ is 8 and the list reloads with 5 rows, row() returns
    // 5, after the last row.
    return qBound(0, row_, n);
}

void SmsListCursor::moveTo(int row)
{
    row_ = qMax(0, row);
    QAbstractItemModel* m = view_->model();
    moving_ = true;
    // A row past the end clears the grid's selection and current index, while row_ keeps the
    // position after the last row.
    if (m && row_ < m->rowCount()) {
        view_->setCurrentIndex(m->index(row_, 0));
    } else {
        view_->selectionModel()->clearSelection();
        view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    moving_ = false;
}

bool submitOutbox(const QString& phone, const QString& text, const QString& time, int port)
{
    SqlQuery q(db().connection());
    runSqlFormat(q,
              QStringLiteral("insert into outbox( ExpressLevel,Sender,ReceiverMobileNo,Msg,SendTime,CommPort)"
                             "values(2,'','%s','%s','%s',%d)"),
              {phone, text, time, port}, false, true);
    // Success is judged only by the runner having recorded no error for this statement.
    return lastRunError().isEmpty();
}

} // namespace rv
