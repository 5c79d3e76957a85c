#pragma once
// 训练场地: the training grounds, added by name, renamed in the grid, deleted by row.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class TableGrid;

class TrainingGroundsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TrainingGroundsDialog(QWidget* parent = nullptr);

    TableGrid* DBGrid1;
    QLineEdit* edtcd;
    QPushButton* btnzj;
    QPushButton* btnxg;
    QPushButton* btnsc;

public slots:
    void addGround();
    void saveGridEdits();
    void deleteCurrentGround();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace rv
