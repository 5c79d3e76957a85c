#pragma once
// 教练信息: the list of coaches with an entry line to add one, the editor of
// the current coach, and deleting.
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rv {

class CoachEntry;
class TableGrid;

class CoachesDialog : public QDialog {
    Q_OBJECT
public:
    explicit CoachesDialog(QWidget* parent = nullptr);
    ~CoachesDialog() override;

    TableGrid* DBGrid1;
    QLineEdit* edtxm;
    QComboBox* cmbjlc;
    QLineEdit* edtlxdh;
    QComboBox* edtxlcd1;
    QPushButton* btnadd;
    QPushButton* Button1;
    QPushButton* btndele;

public slots:
    void addCoachFromEntry();
    void editCurrentCoach();
    void deleteCurrentCoach();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<CoachEntry> entry_;
};

} // namespace rv
