#pragma once
// "收费项目": the named charge items. A new item gets the smallest number
// that neither an item nor a standard uses; names are edited in the grid.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class TableGrid;

class ChargeItemsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChargeItemsDialog(QWidget* parent = nullptr);

    QLineEdit* edtmc;
    QLineEdit* edtbh;
    QPushButton* btntj;
    QPushButton* Button2;
    TableGrid* DBGrid1;

public slots:
    void prepareForm();
    void addItem();
    void deleteCurrentItem();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showNextNumber();
};

} // namespace rv
