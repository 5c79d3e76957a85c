/*
 * Builds the SMS centre dialog: a read-only remaining-count row with its show button, and a test
 * group that sends one message to a typed number. Each showing re-enables both buttons and runs a
 * reachability check after the window is painted, disabling them when the service cannot be
 * reached. Each button click reads the account file afresh through account(), then makes one
 * service call inside an SmsBusy scope, so the dialog's buttons are disabled and it refuses to
 * close until the call returns. Failed calls are shown through showSmsError.
 */
#include "messaging/smscentredialog.h"

#include "platform/soapclient.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

SmsCentreDialog::SmsCentreDialog(QWidget* parent) : SmsDialog(parent)
{
    setObjectName(QStringLiteral("frmdxzx"));
    setWindowTitle(QStringLiteral("短信中心设置"));

    edtyu = new QLineEdit(this);
    edtyu->setObjectName(QStringLiteral("edtyu"));
    // Only showBalance writes this field.
    edtyu->setReadOnly(true);
    btnxsye = new QPushButton(QStringLiteral("显示"), this);
    btnxsye->setObjectName(QStringLiteral("btnxsye"));

    GroupBox1 = new QGroupBox(QStringLiteral("测试"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    edtphone = new QLineEdit(GroupBox1);
    edtphone->setObjectName(QStringLiteral("edtphone"));
    edtphone->setMaxLength(12);
    edtmsg = new QLineEdit(GroupBox1);
    edtmsg->setObjectName(QStringLiteral("edtmsg"));
    edtmsg->setMaxLength(100);
    btnfs = new QPushButton(QStringLiteral("发送"), GroupBox1);
    btnfs->setObjectName(QStringLiteral("btnfs"));

    sstate = new QLabel(QStringLiteral("。"), this);
    sstate->setObjectName(QStringLiteral("sstate"));
    sstate->setWordWrap(true);

    auto* top = new QHBoxLayout;
    auto* lblyu = new QLabel(QStringLiteral("剩余短信条数"), this);
    lblyu->setBuddy(edtyu);
    top->addWidget(lblyu);
    top->addWidget(edtyu, 1);
    top->addWidget(btnxsye);

    auto* test = new QFormLayout;
    auto* lblphone = new QLabel(QStringLiteral("手机号码"), GroupBox1);
    lblphone->setBuddy(edtphone);
    auto* lblmsg = new QLabel(QStringLiteral("短息内容"), GroupBox1);
    lblmsg->setBuddy(edtmsg);
    test->addRow(lblphone, edtphone);
    test->addRow(lblmsg, edtmsg);
    auto* testLayout = new QVBoxLayout(GroupBox1);
    testLayout->addLayout(test);
    auto* sendRow = new QHBoxLayout;
    sendRow->addStretch();
    sendRow->addWidget(btnfs);
    testLayout->addLayout(sendRow);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GroupBox1);
    layout->addWidget(sstate);
    resize(420, 240);

    connect(btnxsye, &QPushButton::clicked, this, &SmsCentreDialog::showBalance);
    connect(btnfs, &QPushButton::clicked, this, &SmsCentreDialog::sendTestMessage);
}

void SmsCentreDialog::showEvent(QShowEvent* e)
{
    SmsDialog::showEvent(e);
    // Cleared before the deferred check is queued, so openingDone() reads false from the showing
    // until checkServiceOnShow finishes.
    openingDone_ = false;
    // Deferred to the event loop, so the window paints before the blocking reachability call.
    runWhenShown(this, [this] { checkServiceOnShow(); });
}

void SmsCentreDialog::checkServiceOnShow()
{
    // The window is kept between openings: every opening starts afresh, so a
    // connection that came back (or an account file installed meanwhile)
    // enables the commands again.
    btnxsye->setEnabled(true);
    btnfs->setEnabled(true);
    sstate->setText(QStringLiteral("。"));
    bool reachable = false;
    {
        // The scope covers only the call; the buttons get back the enabled states set above before
        // the unreachable branch disables them.
        SmsBusy busy(this);
        reachable = smsService().reachable();
    }
    if (!reachable) {
        btnfs->setEnabled(false);
        btnxsye->setEnabled(false);
        sstate->setText(smstext::kNoNetwork);
    }
    openingDone_ = true;
}

std::optional<SmsAccount> SmsCentreDialog::account(QPushButton* button)
{
    const SmsAccountRead a = readAccountFile();
    // Only the clicked button is disabled; the other stays usable.
    if (a.status == SmsAccountRead::Missing) {
        button->setEnabled(false);
        sstate->setText(smstext::kNotOpened);
        return std::nullopt;
    }
    // An unreadable file shows the error but leaves the button enabled, so the user can retry.
    if (a.status == SmsAccountRead::Unreadable) {
        showSmsError(a.error);
        return std::nullopt;
    }
    return a.account;
}

void SmsCentreDialog::showBalance()
{
    const auto a = account(btnxsye);
    if (!a)
        return;
    SoapResult r;
    {
        SmsBusy busy(this);
        // On success r.value is written into edtyu as the remaining count; on failure the field
        // keeps its old text.
        r = smsService().balance(a->sn, a->pwd);
    }
    if (!r.ok) {
        showSmsError(r.error);
        return;
    }
    edtyu->setText(QString::number(r.value));
}

void SmsCentreDialog::sendTestMessage()
{
    const auto a = account(btnfs);
    if (!a)
        return;
    SoapResult r;
    {
        SmsBusy busy(this);
        // Phone and text are trimmed but not checked, so empty fields still reach the service.
        r = smsService().mt(a->sn, a->pwd, edtphone->text().trimmed(), edtmsg->text().trimmed());
    }
    if (!r.ok) {
        showSmsError(r.error);
        return;
    }
    // Only a value of 0 counts as sent; any other value reports failure, while a failed call shows
    // the error and leaves sstate as it was.
    sstate->setText(r.value == 0 ? QStringLiteral("发送成功") : QStringLiteral("发送失败"));
}

} // namespace rv
