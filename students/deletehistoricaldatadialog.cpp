/*
 * Builds the dialog that lists students whose licence day falls before a cutoff derived from
 * today, exports that list and deletes those students. reload reads the students through
 * listOldStudents and stores the student's id as item data on every cell, so listedIds can later
 * recover exactly the ids on screen. deleteListed captures those ids, asks for confirmation,
 * passes them to purgeStudents in batches of kPurgeBatch with progress callbacks, and then
 * reloads. The list is rebuilt each time the program shows the dialog.
 */
#include "students/deletehistoricaldatadialog.h"

#include "data/clock.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "students/oldstudents.h"
#include "widgets/windowutil.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

namespace {
constexpr int kIdRole = Qt::UserRole;
}

DeleteHistoricalDataDialog::DeleteHistoricalDataDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsjwh"));
    setWindowTitle(QStringLiteral("删除领证日期超过三年的学员"));

    aq = new QStandardItemModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("领证日期超过三年的学员"));
    lblcutoff = named(new QLabel(this), "lblcutoff");
    btndc = named(new QPushButton(QStringLiteral("导出.."), this), "btndc");
    btnsc = named(new QPushButton(QStringLiteral("删除"), this), "btnsc");
    Button1 = named(new QPushButton(QStringLiteral("关闭"), this), "Button1");
    for (QPushButton* b : {btndc, btnsc, Button1})
        b->setAutoDefault(false);
    prgscjd = named(new QProgressBar(this), "prgscjd");
    prgscjd->setAccessibleName(QStringLiteral("删除进度"));
    prgscjd->setValue(0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(prgscjd, 1);
    buttons->addWidget(btndc);
    buttons->addWidget(btnsc);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblcutoff);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(800, 480);

    connect(btndc, &QPushButton::clicked, this, &DeleteHistoricalDataDialog::exportList);
    connect(btnsc, &QPushButton::clicked, this, &DeleteHistoricalDataDialog::deleteListed);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

void DeleteHistoricalDataDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows the program requests reload the list; a spontaneous show keeps the list the
    // operator last saw.
    if (!e->spontaneous())
        reload();
}

void DeleteHistoricalDataDialog::reload()
{
    const QDate day = today();
    const QDate cutoff = purgeCutoff(day);
    lblcutoff->setText(QStringLiteral("列出领证日期早于 %1 的学员（今天是 %2，往前推 1095 天）").arg(dateText(cutoff), dateText(day)));
    const QList<OldStudent> students = listOldStudents(cutoff);
    // clear also drops the headers, so they are set again on every reload.
    aq->clear();
    aq->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("身份证号码"), QStringLiteral("学号"),
                                   QStringLiteral("家庭住址"), QStringLiteral("联系电话"), QStringLiteral("领证日期"),
                                   QStringLiteral("id")});
    aq->setRowCount(int(students.size()));
    for (int r = 0; r < students.size(); ++r) {
        const OldStudent& s = students[r];
        const QStringList cells{s.name, s.idNumber, s.studentNumber, s.address, s.phone, s.licenceDay, QString::number(s.id)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QStandardItem(cells[c]);
            // Every cell carries the id, although listedIds reads only column 0.
            item->setData(s.id, kIdRole);
            aq->setItem(r, c, item);
        }
    }
    // The first row becomes current when there is one.
    if (!students.isEmpty())
        DBGrid1->setCurrentIndex(aq->index(0, 0));
}

QList<qint64> DeleteHistoricalDataDialog::listedIds() const
{
    QList<qint64> ids;
    ids.reserve(aq->rowCount());
    for (int r = 0; r < aq->rowCount(); ++r)
        ids << aq->index(r, 0).data(kIdRole).toLongLong();
    return ids;
}

void DeleteHistoricalDataDialog::exportList()
{
    if (aq->rowCount() == 0)
        return;
    QList<QStringList> rows;
    rows.reserve(aq->rowCount());
    for (int r = 0; r < aq->rowCount(); ++r) {
        QStringList row;
        // Copies as many columns from the left as oldStudentHeadings names, taking each cell's
        // display text.
        for (int c = 0; c < oldStudentHeadings().size(); ++c)
            row << aq->index(r, c).data().toString();
        rows << row;
    }
    ListExportOptions options;
    options.doneMessage = QStringLiteral("已导出");
    rv::exportList(oldStudentHeadings(), rows, options);
}

void DeleteHistoricalDataDialog::deleteListed()
{
    if (aq->rowCount() == 0)
        return;
    // Exactly the students on the screen while the operator confirms.
    const QList<qint64> ids = listedIds();
    // A refused confirmation returns before any button or the progress bar changes.
    if (!prompter().ask(QStringLiteral("你确认要删除这些学员的所有信息吗？删除后数据不可恢复。"), QStringLiteral("询问")))
        return;
    // Export, delete and close stay disabled for the whole purge; the between-batch callback also
    // excludes user input, so the list cannot be re-exported, deleted again or closed in the
    // middle of a purge.
    for (QPushButton* b : {btndc, btnsc, Button1})
        b->setEnabled(false);
    // The bar runs from 0 to the number of ids, and both callbacks report the count done so far.
    prgscjd->setMaximum(int(ids.size()));
    const PurgeOutcome outcome = purgeStudents(
        ids,
        [this](int done, int) {
            prgscjd->setValue(done);
            // Between batches, with no transaction open: the window handles its events.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        kPurgeBatch,
        [this](int done, int) {
            // Inside a batch only the bar is painted: no event may run (a timer
            // could write into the open transaction).
            prgscjd->setValue(done);
            // repaint paints at once instead of scheduling an update, because no event loop runs
            // inside a batch.
            prgscjd->repaint();
        });
    for (QPushButton* b : {btndc, btnsc, Button1})
        b->setEnabled(true);
    // Reloads so the list matches the database after the purge, whatever the outcome; the outcome
    // only shapes the closing message.
    reload();
    prompter().message(purgeClosingText(outcome), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
