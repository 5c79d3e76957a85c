#pragma once
// "未参加考试学员": a found student's absence from his sitting of one
// subject, optionally with a ban from booking.
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

class ExamAbsenteesDialog : public QDialog {
    Q_OBJECT
public:
    // `subject`: the subject code '1'..'4' of the menu line.
    explicit ExamAbsenteesDialog(const QString& subject, QWidget* parent = nullptr);

    StudentPicker* picker;
    QLabel* stcjdzt;
    QTableView* DBGrid1;
    QSqlQueryModel* aq1;
    QTableView* DBGrid2;
    QSqlQueryModel* aq2;
    QDateEdit* dtpkssj;
    QCheckBox* CheckBox1;
    QPushButton* btnjl;
    QPushButton* btnclose;

public slots:
    void search();
    void showCurrentStudent();
    void recordCurrentAbsence();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int runSearch();
    QString subject_;
    QString searchedName_;
};

} // namespace rv
