/*
 * Lists, for a date range and one stage from 1 to 4, the sittings in 约考成绩表 of students who sat
 * that stage more than once. prepareForm sets both dates to today and reloads the stage choices
 * with none chosen. showReExams requires a stage, runs the select into the grid model aq and
 * renames the stage column.
 */
#include "exams/reexamquerydialog.h"

#include "data/dates.h"
#include "exams/radiogroup.h"
#include "platform/prompter.h"
#include "widgets/windowutil.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSqlQueryModel>

namespace rv {

ReExamQueryDialog::ReExamQueryDialog(QWidget* parent)
    : ExamQueryDialog("frmbkxy", QStringLiteral("补考学员信息"), QStringLiteral("补考学员"), parent)
{
    dtpksrq = dateEdit("dtpksrq");
    dtpjzrq = dateEdit("dtpjzrq");
    rgpjd = named(new RadioGroup(QStringLiteral("进度"), 2, this), "rgpjd");
    btnck = button("btnck", QStringLiteral("查看"));
    btndc = button("btndc", QStringLiteral("导出.."));
    Button1 = button("Button1", QStringLiteral("关闭"));

    layOut(rangeBeside(QStringLiteral("开始日期"), dtpksrq, QStringLiteral("截止日期"), dtpjzrq, rgpjd), true,
           {btnck, btndc, Button1});

    connect(btnck, &QPushButton::clicked, this, &ReExamQueryDialog::showReExams);
    connect(btndc, &QPushButton::clicked, this, &ReExamQueryDialog::exportGrid);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

void ReExamQueryDialog::prepareForm()
{
    dtpksrq->setDate(today());
    dtpjzrq->setDate(today());
    rgpjd->fillStages(QStringLiteral("bh between '1' and '4'"));
    // No stage is preselected, so the operator has to choose one before 查看 shows anything.
    rgpjd->setItemIndex(-1);
}

void ReExamQueryDialog::showReExams()
{
    const QString code = rgpjd->code();
    if (code.isEmpty()) {
        prompter().info(QStringLiteral("请选择进度"));
        return;
    }
    // A re-exam student sat this subject more than once (any dates). His
    // sittings are counted through the index on 学员, for the sittings of
    // the range only.
    const int n = setGridQuery(
        aq,
        QStringLiteral("select a.姓名,a.身份证号码,a.联系电话,b.考试成绩,b.考试日期,b.考点名称,c.statename "
                       "from 学员信息表 a,约考成绩表 b,进度状态表 c where b.学员=a.id and b.进度状态=c.bh "
                       "and b.考试日期 between '%s' and '%s' and b.进度状态='%s' "
                       "and (select count(*) from 约考成绩表 d where d.学员=b.学员 and d.进度状态=b.进度状态)>1 "
                       "order by a.姓名,c.statename,b.考试日期,a.id"),
        {dateText(dtpksrq->date()), dateText(dtpjzrq->date()), code});
    // Column 6 is c.statename, the seventh selected column; the header is set only when the query
    // ran (n not negative).
    if (n >= 0)
        aq->setHeaderData(6, Qt::Horizontal, QStringLiteral("进度"));
}

} // namespace rv
