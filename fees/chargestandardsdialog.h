#pragma once
// "收费标准": the fee of an item for a licence type, and "修改收费标准",
// which changes one fee.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class ChargeStandardsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChargeStandardsDialog(QWidget* parent = nullptr);
    ~ChargeStandardsDialog() override;

    QComboBox* cmbsfxm;      // item names, the item number as item data
    QComboBox* cmbjzlx;
    QLineEdit* edtfy;
    QPushButton* btntj;
    QPushButton* btnsc;
    QPushButton* btnxg;
    QTableView* DBGrid1;
    QSqlQueryModel* aqbz;

public slots:
    void prepareForm();
    void addStandard();
    void deleteCurrentStandard();
    void editCurrentStandard();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void reloadGrid();
    qint64 currentId() const;   // 0 when no row
    bool editOpen_ = false;
};

class EditStandardDialog : public QDialog {
    Q_OBJECT
public:
    EditStandardDialog(qint64 id, const QString& item, const QString& licenceType, qint64 fee,
                       QWidget* parent = nullptr);

    QLabel* sctxm;
    QLabel* sctjz;
    QLineEdit* edtfy;
    QPushButton* Button1;

    qint64 standardId() const { return id_; }

public slots:
    void save();

private:
    qint64 id_;
};

// A digits-only fee field (at most the digits that always fit the columns).
void makeFeeField(QLineEdit* edit);

} // namespace rv
