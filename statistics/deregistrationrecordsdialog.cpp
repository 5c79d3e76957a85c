/*
 * Shows the log of deregistered students in a grid, exports it and clears it. reload() fills the
 * grid's model from 注销记录表 in id order, with the id as a hidden first column. exportRecords() and
 * clearRecords() both read back from that model instead of querying again, so they act on what was
 * last loaded. Clearing deletes up to the highest id shown, then reloads.
 */
#include "statistics/deregistrationrecordsdialog.h"

#include "data/database.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "widgets/windowutil.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

namespace {
// The grid's first column is the row's id, kept for clearing, not shown.
constexpr int kIdColumn = 0;
}

bool clearDeregistrationLog(qint64 lastShown)
{
    // Runs on the shared mainQuery rather than a query of its own. Success is judged by
    // lastRunError() being empty, not by a row count, so deleting no rows still counts as cleared.
    runSqlFormat(*db().mainQuery, QStringLiteral("delete from 注销记录表 where id<=%d"), {lastShown}, false, true);
    return lastRunError().isEmpty();
}

DeregistrationRecordsDialog::DeregistrationRecordsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmyzxxy"));
    setWindowTitle(QStringLiteral("已注销学员信息"));

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("已注销学员"));
    btndc = named(new QPushButton(QStringLiteral("导出"), this), "btndc");
    btnclear = named(new QPushButton(QStringLiteral("清除记录"), this), "btnclear");
    Button1 = named(new QPushButton(QStringLiteral("关闭"), this), "Button1");
    for (QPushButton* b : {btndc, btnclear, Button1})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btndc);
    buttons->addWidget(btnclear);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(760, 420);

    connect(btndc, &QPushButton::clicked, this, &DeregistrationRecordsDialog::exportRecords);
    connect(btnclear, &QPushButton::clicked, this, &DeregistrationRecordsDialog::clearRecords);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

DeregistrationRecordsDialog::~DeregistrationRecordsDialog()
{
    aq->clear();   // its query goes before the connection may close
}

void DeregistrationRecordsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows made by the program reload; restoring a minimized window keeps the rows already
    // loaded.
    if (!e->spontaneous())
        reload();
}

void DeregistrationRecordsDialog::reload()
{
    setGridQuery(aq,
                 QStringLiteral("select id,注销经办人,注销日期,学员姓名,联系电话,家庭住址,注销原因 from 注销记录表 "
                                "where 1=1 order by id"),
                 {});
    DBGrid1->setColumnHidden(kIdColumn, true);
}

void DeregistrationRecordsDialog::exportRecords()
{
    // An empty grid exports nothing and shows no message.
    if (aq->rowCount() == 0)
        return;
    QList<QStringList> rows;
    rows.reserve(aq->rowCount());
    for (int r = 0; r < aq->rowCount(); ++r) {
        const QSqlRecord rec = aq->record(r);
        QStringList row;
        // Starting after the id makes the six exported columns line up with the six headings
        // below.
        for (int c = kIdColumn + 1; c < rec.count(); ++c)
            row << rec.value(c).toString();
        rows << row;
    }
    ListExportOptions options;
    options.warnFirst = true;
    exportList({QStringLiteral("注销经办人"), QStringLiteral("注销日期"), QStringLiteral("姓名"), QStringLiteral("联系电话"),
                QStringLiteral("家庭住址"), QStringLiteral("注销原因")},
               rows, options);
}

void DeregistrationRecordsDialog::clearRecords()
{
    if (!prompter().ask(QStringLiteral("你确认要执行清除记录的操作吗？"), QStringLiteral("询问")))
        return;
    // Rows are ordered by id, so the last row holds the highest id shown. An empty grid gives a
    // bound of 0.
    const int last = aq->rowCount() - 1;
    const qint64 lastShown = last < 0 ? 0 : aq->record(last).value(kIdColumn).toLongLong();
    const bool cleared = clearDeregistrationLog(lastShown);
    // Reloads whether or not the delete worked, so the grid shows what is left in the table.
    reload();
    if (cleared)
        prompter().message(QStringLiteral("已清除"), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
