#pragma once
// "收费详单": the charges taken on one day, their total and the export of
// the list.
#include <QDialog>
#include <QDate>
#include <optional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

// The sum of every charge of `day` ("yyyy-mm-dd"), also of students who are
// gone; nothing when the day has no charges (or the select failed, reported).
std::optional<qint64> dayChargesTotal(const QString& day);

class DayChargesDialog : public QDialog {
    Q_OBJECT
public:
    explicit DayChargesDialog(QWidget* parent = nullptr);
    ~DayChargesDialog() override;

    QDateEdit* DateTimePicker1;
    QPushButton* Button1;
    QLineEdit* edthj;
    QPushButton* btndc;
    QTableView* DBGrid1;
    QSqlQueryModel* aqxd;

public slots:
    void showCharges();
    void exportCharges();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
