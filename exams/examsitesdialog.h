#pragma once
// "车管所指定考试地点信息": the exam sites named by the traffic authority,
// with their addresses and limits; added here, edited in the grid or in
// "考点信息", deleted here.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rv {

class TableGrid;

class ExamSitesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExamSitesDialog(QWidget* parent = nullptr);

    TableGrid* DBGrid1;
    QLineEdit* edtkdmc;
    QPlainTextEdit* edtdz;
    QLineEdit* edtxbrs;
    QPushButton* btnadd;
    QPushButton* btndelete;
    QPushButton* btnedit;

public slots:
    void addSite();
    void deleteCurrentSite();
    void editCurrentSite();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
