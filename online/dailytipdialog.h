/*
 * Declares the tip dialog: the widgets its constructor builds, the index of the tip on show, and
 * the done and showEvent overrides that save the reminder choice and centre the window.
 */
#pragma once
// The daily tip.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QTextEdit;
class QLabel;

namespace rv {

class DailyTipDialog : public QDialog {
    Q_OBJECT
public:
    explicit DailyTipDialog(QWidget* parent = nullptr);

    QLabel* lbltitle;
    QTextEdit* memtip;
    QPushButton* suiButton1;     // next
    QCheckBox* suiCheckBox1;     // 启动提醒
    QPushButton* btnclose;

    int current() const { return current_; }

public slots:
    void showNextTip();

protected:
    void done(int r) override;
    void showEvent(QShowEvent* e) override;

private:
    void showTip();
    QStringList tips_;
    // Index into tips_; stays 0 when there are no tips.
    int current_ = 0;
};

} // namespace rv
