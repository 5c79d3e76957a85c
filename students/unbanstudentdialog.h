#pragma once
// "解禁学员": shows why a found student is banned from booking exams and
// practice, and lifts the ban.
#include "data/sqlrunner.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

// The reason shown for a ban code (trimmed): "0", "1", "2"; `current` for
// any other value (the text stays as it was).
QString banReasonText(const QString& banCode, const QString& current);

// Sets 禁考状态 of student `id` back to '0'. The rows changed, −1 when the
// database refused (reported by the runner).
int liftBan(qint64 id);

class UnbanStudentDialog : public QDialog {
    Q_OBJECT
public:
    explicit UnbanStudentDialog(QWidget* parent = nullptr);

    StudentPicker* picker;
    QPushButton* btnjiejin;
    QTableView* DBGrid1;
    QSqlQueryModel* aq;
    QLabel* stcbjyy;

public slots:
    void prepareForm();
    void search();
    void showCurrentStudent();
    void liftCurrentBan();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int runSearch();
    QString searchPattern_;
    SqlArgs searchArgs_;
};

} // namespace rv
