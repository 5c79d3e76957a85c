#pragma once
// 其他设置: three rows of the parameter table — the days between the last
// exam and the licence ('18'), the study-hour rule of exam bookings ('14')
// and whether students of the theory stage may book a car ('12', kept as it is).
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rv {

class OtherSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OtherSettingsDialog(QWidget* parent = nullptr);

    QLineEdit* edtts;
    QCheckBox* ckksgz;
    QCheckBox* CheckBox1;
    QPushButton* btnsave;

public slots:
    void saveSettings();
};

// The three settings as the window shows them.
struct OtherSettings {
    QString licenceDays;          // '18'
    bool studyHourRule = false;   // '14' = '1'
    bool theoryMayBook = false;   // '12' = 'T'
};
OtherSettings readOtherSettings();
// Writes them ('18', then '12', then '14'); false when a statement failed.
bool saveOtherSettings(const OtherSettings& s);

} // namespace rv
