#pragma once
// "删除领证日期超过三年的学员": lists the students who collected their
// licence more than three years ago, exports the list, and deletes exactly
// the students listed, with all their rows.
#include <QDialog>
#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace rv {

class DeleteHistoricalDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeleteHistoricalDataDialog(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QStandardItemModel* aq;   // the list as read; each row's id as item data
    QPushButton* btndc;
    QPushButton* btnsc;
    QPushButton* Button1;
    QProgressBar* prgscjd;
    QLabel* lblcutoff;        // the cutoff day in use, so a wrong clock is seen

    // The ids of the rows listed, in list order.
    QList<qint64> listedIds() const;

public slots:
    void reload();
    void exportList();
    void deleteListed();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
