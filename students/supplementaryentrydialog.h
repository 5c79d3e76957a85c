#pragma once
// "补录学员信息": adds the data that arrive after enrolment (skill-test
// number, study-hour card number, theory pass date) to a student's row, with
// when and by whom.
#include "data/sqlrunner.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class MaskedDateEdit;
class StudentPicker;

// Writes the supplementary data of student `id`: skill number and card
// number (trimmed), the theory pass date ("yyyy-mm-dd" or "" to remove it),
// and now / the operator as 补录日期 / 补录经办人. The rows changed, −1 when the
// database refused (reported by the runner).
int saveSupplement(qint64 id, const QString& skillNumber, const QString& cardNumber, const QString& theoryDate,
                   const QString& clerk);

class SupplementaryEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit SupplementaryEntryDialog(QWidget* parent = nullptr);

    StudentPicker* picker;
    QLineEdit* edtxm;
    QLineEdit* edtkh;
    QLineEdit* edtjnbh;
    MaskedDateEdit* dtpkytgsj;
    QLineEdit* edtbljbr;
    QLineEdit* edtbh;
    QPushButton* btnxg;
    QTableView* DBGrid1;
    QSqlQueryModel* aqxg;

public slots:
    void prepareForm();
    void search();
    void showCurrentStudent();
    void saveChanges();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int runSearch();
    void loadRow(int row);
    QString searchPattern_;
    SqlArgs searchArgs_;
};

} // namespace rv
