#include "exams/studyhoursquerydialog.h"

#include "data/codes.h"
#include "exams/radiogroup.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "widgets/windowutil.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

StudyHoursQueryDialog::StudyHoursQueryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmxyxsqk"));
    setWindowTitle(QStringLiteral("学员学时情况"));

    rgpjd = named(new RadioGroup(QStringLiteral("进度"), 2, this), "rgpjd");
    RadioGroup1 = named(new RadioGroup(QStringLiteral("学时"), 2, this), "RadioGroup1");
    RadioGroup1->setItems({QStringLiteral("不够"), QStringLiteral("够")}, {QStringLiteral("0"), QStringLiteral("1")});
    RadioGroup1->setItemIndex(0);
    Button1 = named(new QPushButton(QStringLiteral("查看"), this), "Button1");
    Button3 = named(new QPushButton(QStringLiteral("导出.."), this), "Button3");
    Button2 = named(new QPushButton(QStringLiteral("关闭"), this), "Button2");
    for (QPushButton* b : {Button1, Button3, Button2})
        b->setAutoDefault(false);
    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("学员"));

    auto* top = new QHBoxLayout;
    top->addWidget(rgpjd, 1);
    top->addWidget(RadioGroup1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(560, 440);

    connect(Button1, &QPushButton::clicked, this, &StudyHoursQueryDialog::showStudents);
    connect(Button3, &QPushButton::clicked, this, &StudyHoursQueryDialog::exportStudents);
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
}

StudyHoursQueryDialog::~StudyHoursQueryDialog()
{
    aq->clear();
}

void StudyHoursQueryDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        prepareForm();
}

void StudyHoursQueryDialog::prepareForm()
{
    rgpjd->fillStages(QStringLiteral("bh >'1' and bh<'5'"));
    rgpjd->setItemIndex(-1);
}

void StudyHoursQueryDialog::showStudents()
{
    const QString column = codes::studyHourColumn(rgpjd->code());
    if (rgpjd->code().isEmpty() || column.isEmpty()) {
        prompter().info(QStringLiteral("请选择进度"));
        return;
    }
    setGridQuery(aq, QStringLiteral("select 姓名,身份证号码,联系电话 from 学员信息表 where 进度状态='%s' and %s=%d order by 姓名,id"),
                 {rgpjd->code(), Ident{column}, RadioGroup1->code().toInt()});
}

void StudyHoursQueryDialog::exportStudents()
{
    if (aq->rowCount() == 0)
        return;
    ListExportOptions options;
    options.warnFirst = true;
    exportList(*aq, options);
}

} // namespace rv
