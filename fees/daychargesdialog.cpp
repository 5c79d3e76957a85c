/*
 * Lists the charges of one chosen day together with the student's name and ID number, shows the
 * day's total and exports the list. showCharges fills the grid and the total with separate
 * queries. The grid's inner join leaves out charges whose student is no longer in 学员信息表, while
 * dayChargesTotal sums every charge, so the total can be more than the listed amounts add up to.
 */
#include "fees/daychargesdialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "fees/money.h"
#include "platform/spreadsheetexport.h"
#include "widgets/windowutil.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

std::optional<qint64> dayChargesTotal(const QString& day)
{
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, QStringLiteral("select sum(收费额) as 合计 from 其他收费表 where 日期='%s'"), {day}, true, true);
    // A sum over no rows still returns one row holding NULL, so a day with no charges gives
    // nothing rather than 0.
    if (n <= 0 || q.value(0).isNull())
        return std::nullopt;
    return q.integer(0);
}

DayChargesDialog::DayChargesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsfxd"));
    setWindowTitle(QStringLiteral("收费详单"));

    DateTimePicker1 = named(new QDateEdit(this), "DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setDate(today());
    Button1 = named(new QPushButton(QStringLiteral("显示详单"), this), "Button1");
    edthj = named(new QLineEdit(QStringLiteral("0"), this), "edthj");
    edthj->setReadOnly(true);
    btndc = named(new QPushButton(QStringLiteral("导出"), this), "btndc");
    for (QPushButton* b : {Button1, btndc})
        b->setAutoDefault(false);
    aqxd = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqxd, "DBGrid1", QStringLiteral("收费详单"));

    auto* top = new QHBoxLayout;
    top->addWidget(labelFor(QStringLiteral("日期"), DateTimePicker1, this));
    top->addWidget(DateTimePicker1);
    top->addWidget(Button1);
    top->addStretch();
    top->addWidget(labelFor(QStringLiteral("合计"), edthj, this));
    top->addWidget(edthj);
    top->addWidget(new QLabel(QStringLiteral("￥"), this));
    top->addWidget(btndc);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    resize(720, 480);

    connect(Button1, &QPushButton::clicked, this, &DayChargesDialog::showCharges);
    connect(btndc, &QPushButton::clicked, this, &DayChargesDialog::exportCharges);
}

DayChargesDialog::~DayChargesDialog() { aqxd->clear(); }

void DayChargesDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        DateTimePicker1->setDate(today());
}

void DayChargesDialog::showCharges()
{
    const QString day = dateText(DateTimePicker1->date());
    setGridQuery(aqxd,
                 QStringLiteral("select b.姓名,b.身份证号码,a.收费项,a.收费额,a.经办人 from 其他收费表 a ,学员信息表 b "
                                "where a.学员 = b.id and a.日期 ='%s' order by a.日期,a.收费项,a.id"),
                 {day});
    // The total comes from its own query, not from the grid's rows.
    edthj->setText(amountText(dayChargesTotal(day)));
}

void DayChargesDialog::exportCharges()
{
    // Before showCharges, or for a day with no listed charges, nothing is exported.
    if (aqxd->rowCount() == 0)
        return;
    ListExportOptions options;
    options.warnFirst = true;
    options.suggestedName = QStringLiteral("收费详单") + dateText(DateTimePicker1->date());
    exportList(*aqxd, options);
}

} // namespace rv
