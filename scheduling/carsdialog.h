#pragma once
// 车辆信息: the school's cars, added by plate, edited in the grid, deleted by row.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class TableGrid;

class CarsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CarsDialog(QWidget* parent = nullptr);

    TableGrid* DBGrid1;
    QLineEdit* edtcph;
    QPushButton* btnadd;
    QPushButton* btndele;
    QPushButton* Button1;

public slots:
    void addCar();
    void deleteCurrentCar();
    void saveGridEdits();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace rv
