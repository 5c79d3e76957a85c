#pragma once
// "学员信息": everything known about one student, with the basic and the
// classified printouts.
#include "fees/printouts.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

class StudentDetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StudentDetailsDialog(QWidget* parent = nullptr);
    ~StudentDetailsDialog() override;

    StudentPicker* picker;
    QTableView* DBGrid1;
    QSqlQueryModel* aqxueyuan;
    QLineEdit* edtbz;
    QLabel* imgxp;
    QLabel* StaticText1;
    QLabel* stcsyxx;
    QLabel* stcykcj;
    QLabel* stcxsgbg;
    QPlainTextEdit* Memo1;   // 考试情况
    QPlainTextEdit* Memo2;   // 约车记录
    QPlainTextEdit* Memo3;   // 缴费记录
    QPushButton* Button3;    // 打印基本信息
    QPushButton* Button2;    // 打印分类信息

    // How the printouts are shown (the preview by default).
    ReportViewer showReport;

    // The picture shown (and handed to the basic printout).
    const QImage& photo() const { return photo_; }

public slots:
    void prepareForm();
    void search();
    void showCurrentStudent();
    void printBasicInformation();
    void printClassifiedInformation();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int currentRow() const;   // −1 when none
    // Loads a printout's template for the current student: his row, or −1
    // when there is none or the template is missing (said).
    int startPrintout(Report& report, const QString& templateFile);
    QString field(int row, const char* column) const;
    QImage photo_;
    // The lines of the panes, as the classified printout takes them.
    QStringList exams_, practice_, payments_;
};

} // namespace rv
