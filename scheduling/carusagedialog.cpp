/*
 * Lists who used one car for practice between two dates, one line per 排课记录 row, in a read-only
 * text box. Each program show refills the car list from 车辆信息表 and sets the range to the last 15
 * days. The view button runs carUsageLines and replaces the text with its lines.
 */
#include "scheduling/carusagedialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "scheduling/querycontrols.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

QStringList carUsageLines(const QString& car, const QDate& from, const QDate& to)
{
    SqlQuery q(db().connection());
    // Both ends of the range are included, and the car must match 教练车 exactly after trimming.
    const int n = runSqlFormat(q,
                               QStringLiteral("select a.姓名,c.statename,b.预约日期 from 学员信息表 a ,排课记录 b,进度状态表 c "
                                              "where a.id=b.学员 and c.bh=b.进度状态 and b.预约日期 between '%s' and '%s' "
                                              "and b.教练车='%s' order by b.预约日期,b.id"),
                               {dateText(from), dateText(to), car.trimmed()}, true, true);
    // A failed query returns no lines, so showUsage leaves the text box empty.
    if (n < 0)
        return {};
    // A header line with the count comes first; for example, n of 2 gives three lines.
    QStringList lines{QStringLiteral("共有%1条记录信息").arg(n)};
    // Each row is read where the query stands before stepping, so this depends on the runner
    // leaving the query on the first row, as other callers' direct q.integer(0) does. Each line is
    // day, name, then stage name.
    for (int i = 0; i < n; ++i, q.next())
        lines << q.str(2) + QLatin1Char(' ') + q.str(0) + QLatin1Char(' ') + q.str(1);
    return lines;
}

CarUsageDialog::CarUsageDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmclsyqk"));
    setWindowTitle(QStringLiteral("车辆使用情况"));

    dtpqsrq = datePicker(this, "dtpqsrq");
    dtpjzrq = datePicker(this, "dtpjzrq");
    cmbcl = named(new QComboBox(this), "cmbcl");
    // A typed plate is searched as written but is not added to the list.
    cmbcl->setEditable(true);
    cmbcl->setInsertPolicy(QComboBox::NoInsert);
    Button1 = named(new QPushButton(QStringLiteral("查看"), this), "Button1");
    memxy = named(new QPlainTextEdit(this), "memxy");
    memxy->setReadOnly(true);
    memxy->setAccessibleName(QStringLiteral("使用情况"));

    auto* top = new QGridLayout;
    top->addWidget(labelFor(QStringLiteral("起始日期"), dtpqsrq, this), 0, 0);
    top->addWidget(dtpqsrq, 0, 1);
    top->addWidget(labelFor(QStringLiteral("截止日期"), dtpjzrq, this), 0, 2);
    top->addWidget(dtpjzrq, 0, 3);
    top->addWidget(labelFor(QStringLiteral("车辆"), cmbcl, this), 1, 0);
    top->addWidget(cmbcl, 1, 1, 1, 2);
    top->addWidget(Button1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(memxy, 1);
    resize(460, 420);

    connect(Button1, &QPushButton::clicked, this, &CarUsageDialog::showUsage);
}

void CarUsageDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // The car list is refilled on every program show, so cars added in the cars dialog appear
    // here.
    fillChoices(cmbcl, QStringLiteral("select 车辆编号 from 车辆信息表 where 1=1 order by id"));
    dtpqsrq->setDate(today().addDays(-15));
    dtpjzrq->setDate(today());
}

void CarUsageDialog::showUsage()
{
    const QString car = cmbcl->currentText().trimmed();
    if (car.isEmpty()) {
        prompter().info(QStringLiteral("请输入要检索的车辆信息"));
        cmbcl->setFocus();
        return;
    }
    const QStringList lines = carUsageLines(car, dtpqsrq->date(), dtpjzrq->date());
    // The old result is cleared before new lines are set, so a failed query shows an empty box.
    memxy->clear();
    if (!lines.isEmpty())
        memxy->setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace rv
