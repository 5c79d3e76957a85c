#pragma once
// 车辆使用情况: the practice sessions of one car within a date range.
#include <QDate>
#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

namespace rv {

// The lines shown for car `car` (trimmed) from `from` to `to`, both included:
// "共有<n>条记录信息", then "<day> <name> <stage>" per session in day order.
// Nothing when the statement failed (the runner has said so).
QStringList carUsageLines(const QString& car, const QDate& from, const QDate& to);

class CarUsageDialog : public QDialog {
    Q_OBJECT
public:
    explicit CarUsageDialog(QWidget* parent = nullptr);

    QDateEdit* dtpqsrq;    // 起始日期
    QDateEdit* dtpjzrq;    // 截止日期
    QComboBox* cmbcl;      // 车辆
    QPushButton* Button1;  // 查看
    QPlainTextEdit* memxy;

public slots:
    void showUsage();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
