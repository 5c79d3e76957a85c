#pragma once
// The ports of the external devices (ID-card reader, SMS modem) in shebei.ini.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class DeviceSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceSettingsDialog(QWidget* parent = nullptr);

    QLineEdit* edtjk;      // 读卡器端口号
    QLineEdit* edtdxm;     // 短息猫端口号
    QPushButton* btnsave;  // 保存
    QPushButton* btnclose; // 退出

public slots:
    void loadSettings();
    void saveSettings();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
