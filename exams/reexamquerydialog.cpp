#include "exams/reexamquerydialog.h"

#include "data/dates.h"
#include "exams/radiogroup.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "widgets/windowutil.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

ReExamQueryDialog::ReExamQueryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmbkxy"));
    setWindowTitle(QStringLiteral("补考学员信息"));

    auto dateEdit = [this](const char* name) {
        auto* d = named(new QDateEdit(this), name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(today());
        return d;
    };
    dtpksrq = dateEdit("dtpksrq");
    dtpjzrq = dateEdit("dtpjzrq");
    rgpjd = named(new RadioGroup(QStringLiteral("进度"), 2, this), "rgpjd");
    btnck = named(new QPushButton(QStringLiteral("查看"), this), "btnck");
    btndc = named(new QPushButton(QStringLiteral("导出.."), this), "btndc");
    Button1 = named(new QPushButton(QStringLiteral("关闭"), this), "Button1");
    for (QPushButton* b : {btnck, btndc, Button1})
        b->setAutoDefault(false);
    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("补考学员"));

    auto* dates = new QVBoxLayout;
    auto* from = new QHBoxLayout;
    from->addWidget(labelFor(QStringLiteral("开始日期"), dtpksrq, this));
    from->addWidget(dtpksrq);
    auto* to = new QHBoxLayout;
    to->addWidget(labelFor(QStringLiteral("截止日期"), dtpjzrq, this));
    to->addWidget(dtpjzrq);
    dates->addLayout(from);
    dates->addLayout(to);
    auto* top = new QHBoxLayout;
    top->addLayout(dates);
    top->addWidget(rgpjd, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnck);
    buttons->addWidget(btndc);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(720, 460);

    connect(btnck, &QPushButton::clicked, this, &ReExamQueryDialog::showReExams);
    connect(btndc, &QPushButton::clicked, this, &ReExamQueryDialog::exportReExams);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

ReExamQueryDialog::~ReExamQueryDialog()
{
    aq->clear();
}

void ReExamQueryDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        prepareForm();
}

void ReExamQueryDialog::prepareForm()
{
    dtpksrq->setDate(today());
    dtpjzrq->setDate(today());
    rgpjd->fillStages(QStringLiteral("bh between '1' and '4'"));
    rgpjd->setItemIndex(-1);
}

void ReExamQueryDialog::showReExams()
{
    const QString code = rgpjd->code();
    if (code.isEmpty()) {
        prompter().info(QStringLiteral("请选择进度"));
        return;
    }
    // A re-exam student sat this subject more than once (any dates).
    const int n = setGridQuery(
        aq,
        QStringLiteral("select a.姓名,a.身份证号码,a.联系电话,b.考试成绩,b.考试日期,b.考点名称,c.statename "
                       "from 学员信息表 a,约考成绩表 b,进度状态表 c where b.学员=a.id and b.进度状态=c.bh "
                       "and b.考试日期 between '%s' and '%s' and b.进度状态='%s' "
                       "and b.学员 in (select 学员 from 约考成绩表 where 进度状态='%s' group by 学员 having count(*)>1) "
                       "order by a.姓名,c.statename,b.考试日期,a.id"),
        {dateText(dtpksrq->date()), dateText(dtpjzrq->date()), code, code});
    if (n >= 0)
        aq->setHeaderData(6, Qt::Horizontal, QStringLiteral("进度"));
}

void ReExamQueryDialog::exportReExams()
{
    if (aq->rowCount() == 0)
        return;
    ListExportOptions options;
    options.warnFirst = true;
    exportList(*aq, options);
}

} // namespace rv
