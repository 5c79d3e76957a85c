#pragma once
// "已注销学员信息": the log of deregistered students (注销记录表), its export
// and its clearing.
#include <QDialog>

class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

// Deletes the log rows up to id `lastShown` (those the operator saw; a row
// logged meanwhile by another workstation stays). True when the delete
// succeeded (a failure is shown by the runner).
bool clearDeregistrationLog(qint64 lastShown);

class DeregistrationRecordsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeregistrationRecordsDialog(QWidget* parent = nullptr);
    ~DeregistrationRecordsDialog() override;

    QTableView* DBGrid1;
    QSqlQueryModel* aq;
    QPushButton* btndc;
    QPushButton* btnclear;
    QPushButton* Button1;

public slots:
    void reload();
    void exportRecords();
    void clearRecords();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
