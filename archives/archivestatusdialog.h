#pragma once
// "学员档案状态详细信息": where a student's archive is, whether the papers
// of the chosen stage are in or out, and their history.
#include "data/sqlrunner.h"

#include <QDialog>

class QLabel;
class QSqlQueryModel;
class QTableView;

namespace rv {

class ArchiveTypeChoice;
class StudentPicker;

class ArchiveStatusDialog : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveStatusDialog(QWidget* parent = nullptr);
    ~ArchiveStatusDialog() override;

    ArchiveTypeChoice* rdgdalx;
    StudentPicker* picker;
    QTableView* DBGrid1;     // the archives found
    QSqlQueryModel* aq;
    QLabel* stccqzt;         // the status of the current archive
    QTableView* DBGrid2;     // its history for the type searched
    QSqlQueryModel* aqls;

public slots:
    void prepareForm();
    void search();
    void showCurrentArchive();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void clearHistory();
    int searchedType_ = 1;   // the type of the last 查看: a new choice counts from the next one
};

} // namespace rv
