/*
 * Edits the two port keys of shebei.ini's [port] section in a small form. Each show the program
 * requests reloads both fields from the file. 保存 writes both keys back together, and only when the
 * file already exists. Problems go through prompter(): a missing file warns on load and informs on
 * save, and a failed write shows the writer's error.
 */
#include "messaging/devicesettingsdialog.h"

#include "widgets/windowutil.h"
#include "messaging/devicesettings.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QShowEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

DeviceSettingsDialog::DeviceSettingsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmwzsb"));
    setWindowTitle(QStringLiteral("外接设备参数设置"));

    // Digits only: other keys are swallowed.
    edtjk = named(new QLineEdit(this), "edtjk");
    // Four digits cover the USB range 1001–1006 shown beside the field.
    acceptOnly(edtjk, QStringLiteral("0-9"), 4);
    edtdxm = named(new QLineEdit(this), "edtdxm");
    // Two digits cover serial ports 1–16, the only range listed for the modem.
    acceptOnly(edtdxm, QStringLiteral("0-9"), 2);
    btnsave = new QPushButton(QStringLiteral("保存"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnclose = new QPushButton(QStringLiteral("退出"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));

    auto* grid = new QGridLayout;
    auto* lbljk = new QLabel(QStringLiteral("读卡器端口号"), this);
    lbljk->setBuddy(edtjk);
    auto* lbldxm = new QLabel(QStringLiteral("短息猫端口号"), this);
    lbldxm->setBuddy(edtdxm);
    grid->addWidget(lbljk, 0, 0);
    grid->addWidget(edtjk, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("串口:1--16"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("USB:1001--1006"), this), 0, 3);
    grid->addWidget(lbldxm, 1, 0);
    grid->addWidget(edtdxm, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("串口:1--16"), this), 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnsave);
    buttons->addWidget(btnclose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnsave, &QPushButton::clicked, this, &DeviceSettingsDialog::saveSettings);
    connect(btnclose, &QPushButton::clicked, this, &QDialog::close);
}

void DeviceSettingsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows, such as restoring from minimised, come from the window system and keep
    // whatever the operator has typed.
    if (!e->spontaneous())
        loadSettings();
}

void DeviceSettingsDialog::loadSettings()
{
    const QString path = deviceSettingsPath();
    const IniRead jk = readIniValue(path, QStringLiteral("port"), QStringLiteral("sfzport"));
    const IniRead dxm = readIniValue(path, QStringLiteral("port"), QStringLiteral("smsport"));
    // A missing key or file gives an empty field; left() cuts a longer stored value to the field's
    // limit, so a five-digit value in the file shows as its first four digits.
    edtjk->setText(jk.value.value_or(QString()).left(edtjk->maxLength()));
    edtdxm->setText(dxm.value.value_or(QString()).left(edtdxm->maxLength()));
    if (!jk.fileRead)
        prompter().warn(QStringLiteral("shebei.ini设备连接配置文件丢失"));
}

void DeviceSettingsDialog::saveSettings()
{
    const QString path = deviceSettingsPath();
    // A missing file ends the save here with a message, before anything is written.
    if (!QFileInfo(path).isFile()) {
        prompter().info(QStringLiteral("shebei.ini文件丢失，请联系管理员修复程序"));
        return;
    }
    QString error;
    if (!writeIniValues(path, QStringLiteral("port"),
                        {{QStringLiteral("sfzport"), edtjk->text()}, {QStringLiteral("smsport"), edtdxm->text()}},
                        &error)) {
        prompter().warn(QStringLiteral("shebei.ini无法写入：%1").arg(error));
        return;
    }
    prompter().info(QStringLiteral("更新成功"));
}

} // namespace rv
