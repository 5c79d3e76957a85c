#pragma once
// The frame the exam query windows share: the read-only grid `DBGrid1` over
// its query `aq`, the form prepared each time the window is shown, date
// pickers, buttons, and the plain list export of the grid.
#include <QDialog>

class QDate;
class QDateEdit;
class QLayout;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

class ExamQueryDialog : public QDialog {
    Q_OBJECT
public:
    ~ExamQueryDialog() override;

    QTableView* DBGrid1;
    QSqlQueryModel* aq;

public slots:
    // Fills the controls as the window opens (each time it is shown).
    virtual void prepareForm() = 0;

protected:
    ExamQueryDialog(const char* objectName, const QString& title, const QString& gridName, QWidget* parent);
    void showEvent(QShowEvent* e) override;

    QDateEdit* dateEdit(const char* name);
    QPushButton* button(const char* name, const QString& text);
    // Two labelled date pickers, one above the other, with `beside` at their right.
    QLayout* rangeBeside(const QString& fromLabel, QDateEdit* from, const QString& toLabel, QDateEdit* to,
                         QWidget* beside);
    // The grid above, `controls` below or above it, the buttons in a row at
    // the right of the bottom.
    void layOut(QLayout* controls, bool controlsOnTop, const QList<QPushButton*>& buttons);
    // "导出..": the grid as a list with its headings (nothing when empty).
    void exportGrid();
};

} // namespace rv
