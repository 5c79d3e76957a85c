/*
 * Lists the students of one stage whose study-hour flag for that stage is either met or not met.
 * prepareForm fills the stage choice with codes above '1' and below '5' and leaves none chosen, so
 * 查看 first asks for a stage. showStudents then maps the chosen code to its flag column and queries
 * by stage, column and the 0/1 code of the 学时 choice.
 */
#include "exams/studyhoursquerydialog.h"

#include "data/codes.h"
#include "exams/radiogroup.h"
#include "platform/prompter.h"
#include "widgets/windowutil.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQueryModel>

namespace rv {

StudyHoursQueryDialog::StudyHoursQueryDialog(QWidget* parent)
    : ExamQueryDialog("frmxyxsqk", QStringLiteral("学员学时情况"), QStringLiteral("学员"), parent)
{
    rgpjd = named(new RadioGroup(QStringLiteral("进度"), 2, this), "rgpjd");
    RadioGroup1 = named(new RadioGroup(QStringLiteral("学时"), 2, this), "RadioGroup1");
    RadioGroup1->setItems({QStringLiteral("不够"), QStringLiteral("够")}, {QStringLiteral("0"), QStringLiteral("1")});
    RadioGroup1->setItemIndex(0);
    Button1 = button("Button1", QStringLiteral("查看"));
    Button3 = button("Button3", QStringLiteral("导出.."));
    Button2 = button("Button2", QStringLiteral("关闭"));

    auto* top = new QHBoxLayout;
    top->addWidget(rgpjd, 1);
    top->addWidget(RadioGroup1);
    layOut(top, true, {Button1, Button3, Button2});

    connect(Button1, &QPushButton::clicked, this, &StudyHoursQueryDialog::showStudents);
    connect(Button3, &QPushButton::clicked, this, &StudyHoursQueryDialog::exportGrid);
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
}

void StudyHoursQueryDialog::prepareForm()
{
    rgpjd->fillStages(QStringLiteral("bh >'1' and bh<'5'"));
    rgpjd->setItemIndex(-1);
}

void StudyHoursQueryDialog::showStudents()
{
    const QString column = codes::studyHourColumn(rgpjd->code());
    // An empty code and a code with no flag column both stop with the same prompt.
    if (rgpjd->code().isEmpty() || column.isEmpty()) {
        prompter().info(QStringLiteral("请选择进度"));
        return;
    }
    // The column goes in as an Ident and the flag as a number, so neither is quoted text.
    setGridQuery(aq, QStringLiteral("select 姓名,身份证号码,联系电话 from 学员信息表 where 进度状态='%s' and %s=%d order by 姓名,id"),
                 {rgpjd->code(), Ident{column}, RadioGroup1->code().toInt()});
}

} // namespace rv
