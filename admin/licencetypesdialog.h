#pragma once
// 驾照类型: the licence types offered wherever a licence type is chosen.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class TableGrid;

class LicenceTypesDialog : public QDialog {
    Q_OBJECT
public:
    explicit LicenceTypesDialog(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QPushButton* btntj;
    QPushButton* btnxg;
    QPushButton* btnsc;
    TableGrid* DBGrid1;

public slots:
    void addType();
    void saveGridEdits();
    void deleteSelectedType();
};

} // namespace rv
