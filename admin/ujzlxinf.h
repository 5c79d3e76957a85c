#pragma once
// 驾照类型: the licence types offered wherever a licence type is chosen.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class TableGrid;

class Tfrmjzlx : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmjzlx(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QPushButton* btntj;
    QPushButton* btnxg;
    QPushButton* btnsc;
    TableGrid* DBGrid1;

public slots:
    void btntjClick();
    void btnxgClick();
    void btnscClick();
};

} // namespace rv
