#pragma once
// "录入档案信息": enters a student's paper archive (its number and where it
// is stored).
#include "data/sqlrunner.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

class ArchiveEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveEntryDialog(QWidget* parent = nullptr);
    ~ArchiveEntryDialog() override;

    StudentPicker* picker;
    QTableView* DBGrid1;
    QSqlQueryModel* aq;
    QLineEdit* edtdcbh;   // 档案编号: the current student's 学号
    QLineEdit* edtcfwz;   // 存放位置
    QLineEdit* edtlry;    // 录入员
    QPushButton* btnlr;

public slots:
    void prepareForm();
    void search();
    void showCurrentStudent();
    void enterCurrentArchive();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
