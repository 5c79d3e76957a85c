#pragma once
// "约考规则设置": the study hours of the exam-booking rules, kept as the
// parameters '07' (倒桩), '08' (场内) and '09' (场外). The menu line is hidden.
#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace rv {

class ExamBookingRulesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExamBookingRulesDialog(QWidget* parent = nullptr);

    // 新规则: the three working rows, and the theory box without action.
    QLineEdit* edtdzxss;
    QLineEdit* edtcnxss;
    QLineEdit* edtcwxss;
    QPushButton* btndz;
    QPushButton* btncn;
    QPushButton* btncw;
    QLineEdit* edtllxss;
    QPushButton* btnll;
    // 旧规则, 时间节点 and 关闭.
    QLineEdit* edtjllxss;
    QLineEdit* edtjdzxss;
    QLineEdit* edtjcnxss;
    QLineEdit* edtjcwxss;
    QDateEdit* dtpsjjd;
    QPushButton* btnclose;

public slots:
    void loadParameters();
    // "设置" of a working row: the box's text into its parameter.
    void setParameter(QLineEdit* box, const QString& code);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
