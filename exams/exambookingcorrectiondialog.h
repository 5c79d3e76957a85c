#pragma once
// "修正约考记录": a booked student who will not sit the exam of the chosen
// day is taken off that day's bookings and put back on the waiting list.
#include "data/sqlrunner.h"

#include <QDialog>
#include <QString>

class QDateEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

class ExamBookingCorrectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExamBookingCorrectionDialog(QWidget* parent = nullptr);

    StudentPicker* picker;
    QDateEdit* dtpksrq;
    QPushButton* btnxz;
    QTableView* DBGrid1;
    QSqlQueryModel* aq;

public slots:
    void search();
    void withdrawCurrentStudent();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int runSearch();
    QString searchPattern_;
    SqlArgs searchArgs_;
    QString searchDate_;   // the exam date the grid was searched with
};

} // namespace rv
