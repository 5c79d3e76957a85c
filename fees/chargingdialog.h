#pragma once
// "收费记录": one payment of one student. The student is found with the
// picker, the item's fee comes from the charge standard for the student's
// licence type, an item priced per class hour asks for the hours bought
// ("追加课时数"), and the charge can be followed by lifting the student's ban,
// a receipt and the student's charge list.
#include "fees/charges.h"
#include "fees/printouts.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class StudentPicker;

class ChargingDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChargingDialog(QWidget* parent = nullptr);
    ~ChargingDialog() override;

    StudentPicker* picker;
    QLabel* stcjzlx;
    QLineEdit* edtbz;
    QComboBox* cmbxm;        // item names, the item number as item data
    QLineEdit* edtje;
    QLineEdit* edtjbr;
    QPushButton* btnsave;
    QCheckBox* CheckBox2;
    QPushButton* Button2;
    QTableView* DBGrid1;
    QSqlQueryModel* aqxueyuan;
    QTableView* DBGsf;
    QSqlQueryModel* aqsf;

    // How receipts and charge lists are shown (the preview by default).
    ReportViewer showReport;

    // The amount to charge (whole yuan), nothing when there is none.
    std::optional<qint64> amount() const { return amount_; }
    const PendingHours& pendingHours() const { return pending_; }

public slots:
    void prepareForm();
    void search();
    void showCurrentStudent();
    void itemChosen(int index);
    void confirmCharge();
    void printChargeList();

protected:
    void showEvent(QShowEvent* e) override;

private:
    qint64 currentStudentId() const;   // 0 when none
    QString currentStudentField(const char* column) const;
    std::optional<int> currentItem() const;
    void priceCurrentItem();
    void askHours();
    void setAmount(const std::optional<qint64>& amount);
    void loadCharges(qint64 student);
    void printReceipt(const QString& student, const QString& item);

    QString school_;
    bool searched_ = false;
    bool hoursOpen_ = false;
    std::optional<qint64> price_;    // the fee of the item for the student
    std::optional<qint64> amount_;   // what is charged: the fee, or fee × hours
    PendingHours pending_;
};

} // namespace rv
