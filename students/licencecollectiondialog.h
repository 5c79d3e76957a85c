#pragma once
// "记录学员领证": the day a student collected his driving licence, one row of
// 学员领证记录表 per student.
#include "data/sqlrunner.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

// Whether student `id` has a licence row: 1 yes, 0 no, −1 when the database
// refused (shown by the runner).
int licenceRecordCount(qint64 id);

// Writes the licence row of student `id`. With `replace` the row he has is
// replaced, in one transaction (a failed insert keeps the old row); without
// it a row written meanwhile by another workstation makes the insert fail
// rather than be overwritten unasked. True when written; a failure is shown.
bool recordLicenceCollection(qint64 id, const QDate& day, const QString& clerk, bool replace);

class LicenceCollectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit LicenceCollectionDialog(QWidget* parent = nullptr);
    ~LicenceCollectionDialog() override;

    StudentPicker* picker;
    QDateEdit* dtplzrq;
    QLineEdit* edtbljbr;
    QLineEdit* edtbh;     // hidden: the id of the current row, "" when none
    QPushButton* Button1;
    QTableView* DBGrid1;
    QSqlQueryModel* aq;

public slots:
    void prepareForm();
    void search();
    void showCurrentStudent();
    void saveCollection();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
