#pragma once
// "考点信息": one exam site edited, opened from the site list.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rv {

class ExamSiteEditDialog : public QDialog {
    Q_OBJECT
public:
    // `id`: the site's key in 考点信息表.
    explicit ExamSiteEditDialog(qint64 id, QWidget* parent = nullptr);

    QLineEdit* edtkdmc;
    QLineEdit* edtxbrs;
    QPlainTextEdit* edtdz;
    QPushButton* Button1;
    QPushButton* Button2;

public slots:
    void loadSite();
    void saveSite();

protected:
    void showEvent(QShowEvent* e) override;

private:
    qint64 id_;
};

} // namespace rv
