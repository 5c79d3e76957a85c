#pragma once
// What the retrieval window ("提取档案") and the filing window ("归档")
// share: find a student's archives, choose the archive type, and record that
// its papers were taken out or filed back.
#include "archives/archives.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class ArchiveTypeChoice;

class ArchiveMovementDialog : public QDialog {
    Q_OBJECT
public:
    StudentPicker* picker;
    QTableView* DBGrid1;
    QSqlQueryModel* aq;
    ArchiveTypeChoice* rdgdalx;
    QLineEdit* personEdit;   // edttdr 提档人 / edtgdr 归档人
    QDateEdit* dtprq;        // 提档日期 / 归档日期
    QLineEdit* edtjbr;       // 经办人
    QPushButton* Button1;    // 提档 / 归档

public slots:
    void prepareForm();
    void search();
    void recordMovement();

protected:
    ArchiveMovementDialog(ArchiveAction action, QWidget* parent);
    ~ArchiveMovementDialog() override;
    void showEvent(QShowEvent* e) override;

private:
    int runSearch();
    ArchiveAction action_;
    QString pattern_;
    SqlArgs args_;
};

} // namespace rv
